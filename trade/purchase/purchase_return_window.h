#pragma once

#include "trade/purchase/purchase_return.h"
#include "trade/purchase/purchase_window.h"

class QLineEdit;

// The purchase-return window "采购退货": the frame with the return's header, the supplier first.
class Tinprobackfrm : public PurchaseWindow {
    Q_OBJECT
public:
    explicit Tinprobackfrm(const WindowContext &context);

private:
    void showTotal();

    PurchaseReturnRules m_rules;
    QLineEdit *m1 = nullptr;
};
