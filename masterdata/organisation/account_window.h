#pragma once

#include "masterdata/organisation/accounts.h"
#include "masterdata/organisation/register_window.h"

class DatasetModel;
class QChartView;
class QPieSeries;

// "账户管理": the money accounts, their cash flow and a pie chart of their balances.
class TMBankfrm : public RegisterWindow {
    Q_OBJECT
public:
    TMBankfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QToolButton *RzToolButton1; // 刷新
    DataGrid *cashFlowGrid;
    QChartView *chart;
    QPieSeries *balances;

protected:
    void showState() override;

private:
    // The cash flow of the current account (after the list, when asked) and the chart.
    void reload(bool accounts);
    void refreshChart();

    AccountRules &m_rules;
};
