/*
 * Generates sales orders and their lines in two passes. Number, day, customer order number and
 * completion are computed from the order's index, so a line repeats its header's values without
 * reading them back. Customers, goods, quantities and prices are drawn from a generator seeded by
 * the caller. No customer or goods rows are written here, so the ids drawn refer to rows that have
 * to come from elsewhere.
 */
#include "bench/goods_data.h"

#include <QDate>

#include <random>

// Sales orders numbered D + machine 02 + day + serial, spread over the two years before July
// 2026 (or the spread's period); a completed order has its lines delivered in full.
void fillSalesOrders(Database &db, int orders, int linesPerOrder, int goodsCount, quint32 seed,
                     const TradeSpread &spread)
{
    std::mt19937 dice(seed);
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    const QDate first(2024, 7, 1);
    const int days = int(first.daysTo(QDate(2026, 6, 30))) + 1;
    const int customers = spread.partnerCount(1000);
    const auto dayOf = [&](int order) { return spread.dayOf(first, days, order, orders); };
    // Serials run from 1000 to 9999: order 8999 ends in 9999 and order 9000 in 1000 again, so
    // numbers stay unique only while orders 9000 apart fall on different days.
    const auto numberOf = [&](int order) {
        return QStringLiteral("D02") + dayOf(order).toString(QStringLiteral("yyyyMMdd")) +
               QString::number(1000 + order % 9000);
    };
    // Every fourth order is complete: 0, 4, 8 and so on.
    const auto done = [](int order) { return order % 4 == 0 ? 1 : 0; };
    insertGeneratedRows(db, QStringLiteral("销售订单主表"),
                        {"订单号", "客户订单号", "客户", "业务员", "开单日期", "交货日期",
                         "输入日期", "订单金额", "开单人", "完成", "shopid"},
                        orders, [&](int order) {
                            const QDate day = dayOf(order);
                            return QVariantList{
                                numberOf(order),
                                QStringLiteral("PO%1").arg(order),
                                1 + roll(customers),
                                spread.salesmenPerBranch > 0
                                    ? spread.staffOf(0, spread.salesmenPerBranch, order)
                                    : 1,
                                day,
                                day.addDays(7),
                                day,
                                QString::number(100 + roll(5000)),
                                QStringLiteral("基准"),
                                done(order),
                                spread.branchOf(order)};
                        });
    insertGeneratedRows(db, QStringLiteral("销售订单明细"),
                        {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价", "件数量",
                         "完成", "完成数量", "客户订单号"},
                        orders * linesPerOrder, [&](int line) {
                            // With five lines per order, row 12 belongs to order 2.
                            const int order = line / linesPerOrder;
                            // Drawn once and kept, as another roll would give another number and
                            // 数量, 件数量 and 完成数量 have to agree: 30 ordered means 30 delivered when
                            // complete and 0 when open.
                            const int quantity = 1 + roll(50);
                            return QVariantList{numberOf(order),
                                                1 + roll(goodsCount),
                                                0,
                                                quantity,
                                                QString::number(1 + roll(300)),
                                                QStringLiteral("1"),
                                                quantity,
                                                done(order),
                                                done(order) * quantity,
                                                QStringLiteral("PO%1").arg(order)};
                        });
    // PostgreSQL plans by gathered statistics, which the bulk load has outdated.
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"销售订单主表", "销售订单明细"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    }
}
