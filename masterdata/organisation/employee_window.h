#pragma once

#include "masterdata/organisation/employees.h"
#include "masterdata/organisation/register_window.h"

class QLabel;

// "雇员资料管理/固定工资录入": the employee register; the fixed pay is shown on demand.
class TEmpfrm : public RegisterWindow {
    Q_OBJECT
public:
    TEmpfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
            QWidget *parent = nullptr);

    QToolButton *b10; // 显示固定工资
    QLabel *payTotal;

public slots:
    // The fixed-pay panel, shown or hidden; also run by the payroll tiles.
    void b10Click();

protected:
    void showState() override;

private:
    TEmpfrm(Session &session, DataModule &dm, Messages &messages, EmployeeRules *rules,
            Report &report, QWidget *parent);
    void showFixedPay(bool shown);

    EmployeeRules &m_rules;
    bool m_payShown = false;
};
