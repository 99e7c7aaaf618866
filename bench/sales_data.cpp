#include "bench/goods_data.h"

#include <QDate>

#include <random>

// Sales bills as a busy shop has them: numbers X + machine 01 + day + serial, spread evenly
// over the two years before July 2026, customers 1..1000, amounts of their three lines.
void fillSalesBills(Database &db, int bills, int linesPerBill, int goodsCount, quint32 seed)
{
    std::mt19937 dice(seed);
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    constexpr int kCustomers = 1000;
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_客户资料"), {"编号", "名称", "shopid"}, kCustomers,
        [](int index) {
            return QVariantList{index + 1, QStringLiteral("客户%1").arg(index + 1), 1};
        });
    const QDate first(2024, 7, 1);
    const int days = int(first.daysTo(QDate(2026, 6, 30))) + 1;
    const auto dayOf = [&](int bill) { return first.addDays(qint64(bill) * days / bills); };
    const auto numberOf = [&](int bill) {
        // The serial repeats every 9000 bills: no day of the data holds that many.
        return QStringLiteral("X01") + dayOf(bill).toString(QStringLiteral("yyyyMMdd")) +
               QString::number(1000 + bill % 9000);
    };
    insertGeneratedRows(
        db, QStringLiteral("销售主表"),
        {"销售单号", "客户编号", "销售员", "销售仓库", "输入日期", "销售日期", "销售总额",
         "实收金额", "销售成本", "开单人员", "shopid"},
        bills, [&](int bill) {
            const QDate day = dayOf(bill);
            const QString amount = QString::number(10 + roll(5000)) + QStringLiteral(".50");
            return QVariantList{
                numberOf(bill),         1 + roll(kCustomers),   0, 1, day, day, amount, amount,
                QStringLiteral("1.00"), QStringLiteral("基准"), 1};
        });
    insertGeneratedRows(
        db, QStringLiteral("销售明细"),
        {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价"}, bills * linesPerBill,
        [&](int line) {
            return QVariantList{
                numberOf(line / linesPerBill),  1 + roll(goodsCount), 0, 1 + roll(5),
                QString::number(1 + roll(300)), QStringLiteral("1")};
        });
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"销售明细", "商品资料", "Zorvik_客户资料"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    }
}
