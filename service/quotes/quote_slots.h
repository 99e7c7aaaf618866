#pragma once

#include "core/data/money.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

enum class QuoteSide { Left, Right, Wide };

// One component slot of an assembly quote. The slot number orders the goods list's target and
// the prints; the price and cost columns carry their own suffix, and three text columns hold
// other parts than their names say (声卡 the headset, MODEM the camera, 软驱 the cooler).
struct QuoteSlot {
    int number;             // 1..19
    const char *label;      // the row's label
    const char *textColumn; // the component's description
    int suffix;             // of 价格n and 进价n
    const char *iconWord;   // the goods category the row's icon lists; nullptr: it only retargets
    QuoteSide side;
    int screenRow; // top to bottom within its side

    QString text() const { return QString::fromUtf8(textColumn); }
    QString priceColumn() const { return QStringLiteral("价格%1").arg(suffix); }
    QString costColumn() const { return QStringLiteral("进价%1").arg(suffix); }
};

inline constexpr int QuoteSlotCount = 19;
// Every slot, in slot order; entry, sums, picks, copy and print read this table only.
const std::array<QuoteSlot, QuoteSlotCount> &QuoteSlots();
// The slot of that number (1..19).
const QuoteSlot &QuoteSlotNumber(int number);
// The side whose slots the goods list covers while it fills that slot: the other one, so the
// slot being filled stays in sight.
inline QuoteSide GoodsListSideFor(int number)
{
    return QuoteSlotNumber(number).side == QuoteSide::Left ? QuoteSide::Right : QuoteSide::Left;
}

// A field's value in the quote shown.
using QuoteField = std::function<QVariant(const QString &field)>;
// 价格: the sum of the slots' prices; 装机成本: of their costs (a missing one counts 0).
Money QuotePriceSum(const QuoteField &value);
Money QuoteCostSum(const QuoteField &value);
// 装机利润 of one set and 总计金额 of the quote.
inline Money QuoteProfit(Money price, Money cost)
{
    return price - cost;
}
Money QuoteTotal(int quantity, Money price);

// The fields 复制配置新增 takes from the shown quote: 型号, the component texts, 特点, the prices
// and the costs; never 联系电话 nor the employees.
QStringList CopiedQuoteFields();
