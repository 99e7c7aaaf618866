#pragma once

#include "trade/purchase/purchase_return.h"
#include "trade/purchase/purchase_window.h"

class DataGrid;
class QComboBox;
class QLineEdit;

// The purchase-return window "采购退货": the frame with the return's header, the supplier first.
class Tinprobackfrm : public PurchaseWindow {
    Q_OBJECT
public:
    explicit Tinprobackfrm(const WindowContext &context);

private:
    void showTotal();
    // The line panel's unit list and the supplier's history follow the goods being entered.
    void showEntry();
    void toggleHistory();

    PurchaseReturnRules m_rules;
    QLineEdit *m1 = nullptr;
    QComboBox *e_units = nullptr;
    DataGrid *g2 = nullptr;
    QString m_shownGoods; // the goods whose history was shown last
};
