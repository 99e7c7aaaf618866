#pragma once

#include "core/data/money.h"
#include "masterdata/organisation/register_rules.h"

#include <QDate>

#include <optional>

// One receipt line of a supplier's purchase history.
struct PurchaseLine {
    QString number, category, name, unit;
    QVariant quantity;
    Money price;
    Money amount; // 数量 × 商品价格
};

// The receipt lines of one day and what they cost together.
struct PurchaseDay {
    QDate date;
    QList<PurchaseLine> lines;
    Money total;
};

// The supplier register "供货商资料库管理" (TProVfrm): the customer pattern with system rows,
// a search on the notes that ignores branch sharing, and the purchase history.
class SupplierRules : public RegisterRules {
public:
    SupplierRules(Session &session, DataModule &dm, Messages &messages);

    // The last 1000 receipt lines of the current supplier in the operator's branch (every branch
    // for an operator who sees them all), newest first, by day. Nothing, after telling the
    // operator, without right 6, while editing, on an empty list or without receipts.
    std::optional<QList<PurchaseDay>> PurchaseHistory();

protected:
    void fillDefaults(Dataset &row) override;
};
