/*
 * Generates sales bills for benchmarks: customers first when the spread sets none, then one header
 * per bill, then the lines, all through insertGeneratedRows. Headers and lines both derive the
 * bill number from the bill's index with the same function, so they join up without a lookup.
 * Amounts, customers, goods and quantities come from one seeded generator, so drawing one more
 * value for a header shifts the draws that follow it.
 */
#include "bench/goods_data.h"

#include <QDate>

#include <random>

// Sales bills as a busy shop has them: numbers X + machine 01 + day + serial, spread evenly
// over the two years before July 2026 (or the spread's period), customers 1..1000, amounts of
// their three lines.
void fillSalesBills(Database &db, int bills, int linesPerBill, int goodsCount, quint32 seed,
                    const TradeSpread &spread)
{
    std::mt19937 dice(seed);
    // Gives 0 to sides - 1; sides is the divisor, so customers and goodsCount must be above zero.
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    const int customers = spread.partnerCount(1000);
    if (spread.partners == 0)
        insertGeneratedRows(
            db, QStringLiteral("Zorvik_客户资料"), {"编号", "名称", "shopid"}, customers,
            [](int index) {
                return QVariantList{index + 1, QStringLiteral("客户%1").arg(index + 1), 1};
            });
    const QDate first(2024, 7, 1);
    // Both end days count: 729 days apart plus one makes 730.
    const int days = int(first.daysTo(QDate(2026, 6, 30))) + 1;
    const auto dayOf = [&](int bill) { return spread.dayOf(first, days, bill, bills); };
    const auto numberOf = [&](int bill) {
        // The serial repeats every 9000 bills: no day of the data holds that many.
        return QStringLiteral("X01") + dayOf(bill).toString(QStringLiteral("yyyyMMdd")) +
               QString::number(1000 + bill % 9000);
    };
    insertGeneratedRows(
        db, QStringLiteral("销售主表"),
        {"销售单号", "客户编号", "销售员", "销售仓库", "输入日期", "销售日期", "销售总额",
         "折扣比例", "折扣金额", "税项比例", "应交税金", "实收金额", "销售成本", "开单人员",
         "shopid"},
        bills, [&](int bill) {
            const QDate day = dayOf(bill);
            // Whole cents keep the sums exact. A discounted 10.50 is 1050 cents: 5% is 52 after
            // truncation, 13% tax on the remaining 998 is 129, and 1127 is received, written as
            // 11.27.
            const qint64 cents = (10 + roll(5000)) * 100 + 50;
            const bool discounted = spread.discountEvery > 0 && bill % spread.discountEvery == 0;
            const qint64 discount = discounted ? cents * 5 / 100 : 0;
            const qint64 tax = discounted ? (cents - discount) * 13 / 100 : 0;
            const auto text = [](qint64 units) { return QString::number(units / 100.0, 'f', 2); };
            const int salesman = spread.salesmenPerBranch > 0
                                     ? spread.staffOf(0, spread.salesmenPerBranch, bill)
                                     : 0;
            return QVariantList{numberOf(bill),
                                1 + roll(customers),
                                salesman,
                                spread.warehouseOf(bill),
                                day,
                                day,
                                text(cents),
                                discounted ? 5 : 0,
                                text(discount),
                                discounted ? 13 : 0,
                                text(tax),
                                text(cents - discount + tax),
                                QStringLiteral("1.00"),
                                QStringLiteral("基准"),
                                spread.branchOf(bill)};
        });
    // With three lines per bill, rows 0 to 2 belong to bill 0 and row 3 starts bill 1.
    insertGeneratedRows(
        db, QStringLiteral("销售明细"),
        {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价"}, bills * linesPerBill,
        [&](int line) {
            return QVariantList{
                numberOf(line / linesPerBill),  1 + roll(goodsCount), 0, 1 + roll(5),
                QString::number(1 + roll(300)), QStringLiteral("1")};
        });
    // Fresh statistics let PostgreSQL plan for the bulk just loaded.
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"销售明细", "商品资料", "Zorvik_客户资料"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    }
}
