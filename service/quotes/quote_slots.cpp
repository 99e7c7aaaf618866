/*
 * Holds the one table that maps each component slot to its columns, and the sums and field list
 * derived from it. The callers pass a function that reads a field, so nothing here depends on a
 * dataset.
 */
#include "service/quotes/quote_slots.h"

#include <QStringList>

// Slot n must stay at index n-1. The suffix does not follow the number: slot 10 uses 18 and slots
// 11 to 18 use 10 to 17, so read it from here.
const std::array<QuoteSlot, QuoteSlotCount> &QuoteSlots()
{
    using S = QuoteSide;
    static const std::array<QuoteSlot, QuoteSlotCount> table{{
        {1, "CPU", "CPU", 1, "cpu", S::Left, 0},
        {2, "主板", "主板", 2, "主板", S::Left, 1},
        {3, "内存", "内存", 3, "内存", S::Left, 2},
        {4, "显卡", "显卡", 4, "显卡", S::Left, 3},
        {5, "耳机", "声卡", 5, "耳机", S::Left, 7},
        {6, "硬盘", "硬盘", 6, "硬盘", S::Left, 4},
        {7, "网卡", "网卡", 7, "网卡", S::Left, 5},
        {8, "摄像头", "MODEM", 8, "摄像头", S::Left, 8},
        {9, "显示", "显示器", 9, "显示器", S::Left, 6},
        {10, "办公设备", "办公设备", 18, "办公设备", S::Wide, 9},
        {11, "散热", "软驱", 10, "散热", S::Right, 0},
        {12, "光驱", "光驱", 11, "光驱", S::Right, 1},
        {13, "机箱", "机箱", 12, "机箱", S::Right, 2},
        {14, "电源", "电源", 13, "电源", S::Right, 3},
        {15, "键盘", "键盘", 14, "键盘", S::Right, 4},
        {16, "鼠标", "鼠标", 15, "鼠标", S::Right, 5},
        {17, "音箱", "音箱", 16, "音箱", S::Right, 6},
        {18, "打印机", "打印机", 17, "打印机", S::Right, 7},
        {19, "其它", "其它", 19, nullptr, S::Right, 8},
    }};
    return table;
}

// Out-of-range numbers are clamped, so the lookup cannot fail.
const QuoteSlot &QuoteSlotNumber(int number)
{
    return QuoteSlots().at(std::clamp(number, 1, QuoteSlotCount) - 1);
}

namespace {

// The member pointer selects the price or the cost column, so both sums share one loop.
Money sumOf(const QuoteField &value, QString (QuoteSlot::*column)() const)
{
    Money sum;
    for (const QuoteSlot &slot : QuoteSlots())
        sum += Money::fromSql(value((slot.*column)()));
    return sum;
}

} // namespace

Money QuotePriceSum(const QuoteField &value)
{
    return sumOf(value, &QuoteSlot::priceColumn);
}

Money QuoteCostSum(const QuoteField &value)
{
    return sumOf(value, &QuoteSlot::costColumn);
}

Money QuoteTotal(int quantity, Money price)
{
    return price * quantity;
}

// Gives 59 names: 型号, 19 texts, 特点, 19 prices and 19 costs.
QStringList CopiedQuoteFields()
{
    QStringList fields{QStringLiteral("型号")};
    for (const QuoteSlot &slot : QuoteSlots())
        fields << slot.text();
    fields << QStringLiteral("特点");
    for (const QuoteSlot &slot : QuoteSlots())
        fields << slot.priceColumn();
    for (const QuoteSlot &slot : QuoteSlots())
        fields << slot.costColumn();
    return fields;
}
