#pragma once

#include "finance/journal/debt_overview.h"

#include <QWidget>

class DataGrid;
class DocumentWindows;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTimer;
class Report;
struct WindowContext;

// "应收应付管理": the open items of customers or suppliers, read only. The rules are
// DebtOverview's; this holds no SQL.
class TMLoanfrm : public QWidget {
    Q_OBJECT
public:
    explicit TMLoanfrm(const WindowContext &context, QWidget *parent = nullptr);

    DebtOverview &logic() { return m_logic; }

private:
    QWidget *toolbar();
    QWidget *searchBar();
    void readFilter();
    void loadSide();
    void search();
    void showRows();
    void openDocument();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    DocumentWindows &m_documents;
    DebtOverview m_logic;
    QRadioButton *k1 = nullptr, *k2 = nullptr;
    QList<QRadioButton *> m_settled; // c1 所有单据, c2 未结算, c3 已结算
    QList<QRadioButton *> m_fields;  // c4 单据号, c5 借贷单位, c6 备注
    QCheckBox *c10 = nullptr, *ch1 = nullptr;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QLineEdit *f1 = nullptr, *h1 = nullptr, *h2 = nullptr, *h3 = nullptr;
    QTimer *m_typing = nullptr;
    DataGrid *g1 = nullptr;
};
