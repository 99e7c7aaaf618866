/*
 * Declares the job type dialog, whose button handlers pass their work to its own JobTypeRules.
 */
#pragma once

#include "payroll/items/job_types.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// "编辑-工种": the job types with 新增/确定, 修改/取消 and 删除.
class TGgbgfrm : public QDialog {
    Q_OBJECT
public:
    TGgbgfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    // The layouts hand these widgets to the dialog, which deletes them with itself.
    DataGrid *G_1;
    QLineEdit *name;
    QComboBox *branch; // 所属机构 (企业体系)
    QPushButton *b0, *b1, *b2;

    void b0Click();
    void b1Click();
    void b2Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showState();

    Messages &m_messages;
    JobTypeRules m_rules;
};
