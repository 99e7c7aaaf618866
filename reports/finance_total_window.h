#pragma once

#include "reports/finance_total.h"

#include <QWidget>

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class Report;
struct WindowContext;

// "财务业务总报表": the thirty business and finance sums of a date range over the rows of
// 财_业务总结, with the radio buttons choosing the rows shown and the debit, credit and balance.
class TYywzjfrm : public QWidget {
    Q_OBJECT
public:
    explicit TYywzjfrm(const WindowContext &context, QWidget *parent = nullptr);

    FinanceTotal &logic() { return m_logic; }

private:
    void query();
    void showRows();
    QWidget *printButton();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    FinanceTotal m_logic;
    QDateEdit *dt1 = nullptr, *dt2 = nullptr;
    QList<QRadioButton *> m_options; // c1 … c4
    QLabel *band = nullptr;
    DataGrid *g1 = nullptr;
    QLineEdit *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
};
