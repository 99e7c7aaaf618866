#pragma once

#include "trade/sales/bill_browser.h"

#include <QWidget>

class DataGrid;
class DocumentWindows;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedLayout;
struct WindowContext;

// A bill browser: saved bills by date, number or partner and branch; a double click opens the
// bill in its window.
class BillBrowserWindow : public QWidget {
    Q_OBJECT
public:
    BillBrowserWindow(const WindowContext &context, const BillBrowserKind &kind,
                      QWidget *parent = nullptr);

    BillBrowser &logic() { return m_logic; }

private:
    void query();
    void showAmounts();
    void openBill();
    void pickPartner();
    void toggleProfit();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    DocumentWindows &m_documents;
    BillBrowser m_logic;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QCheckBox *c3 = nullptr;
    QComboBox *com1 = nullptr;
    QLineEdit *cb1 = nullptr;
    QLabel *jglable = nullptr, *amountsLabel = nullptr, *footerLabel = nullptr, *m5 = nullptr;
    DataGrid *g1 = nullptr, *g2 = nullptr;
    QStackedLayout *pages = nullptr; // the list, p1 (profit)
};

// "销售单查询": sales bills.
class TYSellfrm : public BillBrowserWindow {
    Q_OBJECT
public:
    explicit TYSellfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "采购单查询": purchase receipts.
class TYPurfrm : public BillBrowserWindow {
    Q_OBJECT
public:
    explicit TYPurfrm(const WindowContext &context, QWidget *parent = nullptr);
};
