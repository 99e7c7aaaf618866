#pragma once

#include "payroll/sheet/unit_work_analysis.h"

#include <QWidget>

class DataGrid;
class DataModule;
class DepartmentTree;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
struct Session;

// "计件工资明细、汇总分析": the piece-work sums of a date range, listed by department.
class TYyfkyzbfrm : public QWidget {
    Q_OBJECT
public:
    TYyfkyzbfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QToolButton *b0, *b1, *print; // 退出, 查询, 打印 (preview and the two exports)
    QComboBox *com1, *f1, *f2;    // name kind, name, operation
    QDateEdit *dt1, *dt2;
    QLineEdit *m1, *m2, *m3; // 件数量, 总数量, 总金额
    QLabel *band;
    DataGrid *g1;
    DepartmentTree *Tree2; // shown when the name box is switched to departments

    void b1Click();

private:
    void query();

    Session &m_session;
    Messages &m_messages;
    UnitWorkAnalysis m_analysis;
};
