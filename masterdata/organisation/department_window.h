#pragma once

#include "masterdata/organisation/departments.h"
#include "masterdata/organisation/register_window.h"

class QLabel;
class QTreeWidget;

// "部门管理": the department tree with the positions of the chosen department.
class TDeparfrm : public RegisterWindow {
    Q_OBJECT
public:
    TDeparfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QTreeWidget *Tree1;
    DataGrid *g1;              // the staff of the chosen department
    QLabel *staffCount;        // "本部门共 n 人"
    DataGrid *g2;              // the positions
    QToolButton *n1, *n2, *n3; // position new/save, modify/cancel, delete
    QLineEdit *m1;             // the position's name

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTree();
    void showStaff();
    void showPositionState();

    DepartmentRules &m_rules;
    PositionRules m_positions;
};
