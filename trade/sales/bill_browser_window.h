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
struct WindowContext;

// "销售单查询": saved sales bills by date, number or customer and branch; a double click opens
// the bill in the sales window.
class TYSellfrm : public QWidget {
    Q_OBJECT
public:
    explicit TYSellfrm(const WindowContext &context, QWidget *parent = nullptr);

    BillBrowser &logic() { return m_logic; }

private:
    void query();
    void showAmounts();
    void openBill();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    DocumentWindows &m_documents;
    BillBrowser m_logic;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QCheckBox *c3 = nullptr;
    QComboBox *com1 = nullptr;
    QLineEdit *cb1 = nullptr;
    QLabel *jglable = nullptr, *amountsLabel = nullptr, *footerLabel = nullptr;
    DataGrid *g1 = nullptr, *g2 = nullptr;
};
