#pragma once

#include "payroll/sheet/wage_sheet.h"

#include <QWidget>

class DataGrid;
class DataModule;
class DepartmentTree;
class Report;
class QComboBox;
class QLineEdit;
class QToolButton;

// "工资发放资料管理": the monthly wage sheet with 生成, 重新计算 and 查询.
class TYgzbfrm : public QWidget {
    Q_OBJECT
public:
    TYgzbfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
             QWidget *parent = nullptr);

    QToolButton *b3, *b1, *k2, *k1; // 退出, 查询, 重新计算, 生成
    QToolButton *print;             // 打印: the three prints
    QLineEdit *f3;                  // the chosen department's name; empty: all
    QToolButton *f3Button;          // shows and hides the department tree
    DepartmentTree *Tree2;
    QComboBox *f1, *f2; // year, month
    QLineEdit *m1, *m2; // 工资总额, 已发总额
    DataGrid *G_1;

    void b1Click();
    void k1Click();
    void k2Click();
    void f2CloseUp();
    void MenuItem3Click(); // 打印工资详细报表
    void MenuItem4Click(); // 打印单人计件明细表
    void MenuItem2Click(); // 打印员工工资银行转入报表

private:
    void focusNamed(const QString &name);
    void showTotals();
    void printSheet(const QString &templateName);

    Session &m_session;
    Messages &m_messages;
    Report &m_report;
    WageSheetRules m_rules;
    std::optional<int> m_department; // picked in the tree
};
