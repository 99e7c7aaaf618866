#pragma once

#include "trade/purchase/purchase_order.h"
#include "trade/purchase/purchase_window.h"

class QLineEdit;

// The purchase-order window "采购订单管理": the frame with the order's header controls, the
// supplier's contact boxes and the order total to four decimals.
class TPur_DJfrm : public PurchaseWindow {
    Q_OBJECT
public:
    explicit TPur_DJfrm(const WindowContext &context);

private:
    void showSupplier();
    void showTotal();
    void pickSupplier();

    PurchaseOrderRules m_rules;
    QLineEdit *E_contact = nullptr, *E_phone = nullptr, *E_fax = nullptr, *E_address = nullptr;
    QLineEdit *m1 = nullptr;
};
