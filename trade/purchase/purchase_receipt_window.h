#pragma once

#include "trade/purchase/purchase_receipt.h"
#include "trade/purchase/purchase_window.h"

class QCheckBox;
class QLineEdit;

// The purchase-receipt window "采购进仓": the frame with the receipt's header, the supplier and
// order finders, the order import, the price warning and the three totals.
class TIn_profrm : public PurchaseWindow {
    Q_OBJECT
public:
    explicit TIn_profrm(const WindowContext &context);

private:
    void showSupplier();
    void showTotals();
    void pickSupplier();
    void pickOrder();
    void loadGoodsEdit();
    void saveGoodsEdit();

    PurchaseReceiptRules m_rules;
    QLineEdit *e4 = nullptr;
    QLineEdit *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
    // The in-bill goods edit panel and the goods it shows.
    QWidget *goodsPanel = nullptr;
    QList<QLineEdit *> goodsBoxes;
    QCheckBox *c_quoted = nullptr;
    int m_editedGoods = 0;
};
