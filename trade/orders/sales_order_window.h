#pragma once

#include "trade/orders/sales_order.h"
#include "trade/purchase/purchase_window.h"

class QComboBox;
class QLineEdit;

// The sales-order window "销售订单": the frame with the order's header controls, the pack boxes
// of the entry panel, the customer's contact boxes and the order total.
class TSell_Djfrm : public PurchaseWindow {
    Q_OBJECT
public:
    explicit TSell_Djfrm(const WindowContext &context);

    SalesOrderRules &rules() { return m_rules; }
    // Called back by the finder after a customer pick (caller 23).
    Q_INVOKABLE void FillOrderCustomer();

private:
    void pickCustomer();
    void readPack();
    void showPack();
    void showTotal();

    SalesOrderRules m_rules;
    QLineEdit *e7 = nullptr, *e9 = nullptr, *m1 = nullptr;
    QComboBox *e8 = nullptr, *e_units = nullptr;
};
