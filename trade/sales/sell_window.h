#pragma once

#include "masterdata/goods/goods_picking_windows.h"
#include "trade/sales/sales_bill.h"
#include "trade/sales/sales_history.h"
#include "trade/sales/sales_order_pick.h"

#include <QWidget>

class DataGrid;
class DocumentFrameWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;
struct WindowContext;

// "销售管理": the sales bill window. The document frame runs the bill; this adds the header
// controls, the customer, the price boxes, the discount label and the footer amounts.
class TSell_frm : public QWidget {
    Q_OBJECT
public:
    explicit TSell_frm(const WindowContext &context, QWidget *parent = nullptr);
    ~TSell_frm() override;

    SalesBillRules &rules() { return m_rules; }
    DocumentFrame &frame() { return *m_frame; }

    // Called back by the finder after a customer pick.
    Q_INVOKABLE void ApplyCustomerChannel();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void pickCustomer();
    void showCustomer();
    void showBoxes();
    void showFooter();
    void openSerials();
    // The goods in the entry panel changed: the customer's prices of it, the buttons.
    void entryGoodsChanged();
    void showCustomerGoodsHistory();
    void togglePurchasePrices();
    // b7 and b8: the customer's record and the bill's profit over the whole window.
    void showCustomerRecord();
    void showProfit();
    void showStatusPanes();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    SalesOrderPick m_orders;
    SalesBillRules m_rules;
    SalesHistory m_history;
    GoodsPickingDialogs m_picking;
    DocumentFrame *m_frame = nullptr;
    DocumentFrameWidget *m_view = nullptr;
    QLineEdit *a3 = nullptr, *a13 = nullptr, *a2 = nullptr;
    QComboBox *R1 = nullptr, *e_units = nullptr;
    QCheckBox *c1 = nullptr, *c3 = nullptr;
    QLabel *footer = nullptr;
    QToolButton *b9 = nullptr, *b11 = nullptr;
    DataGrid *g2 = nullptr, *g4 = nullptr;
    QStackedLayout *pages = nullptr; // the bill, p2 (record), p1 (profit)
    QLabel *recordTotal = nullptr, *profitTotal = nullptr;
    int m_historyGoods = 0;
};
