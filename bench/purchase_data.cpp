/*
 * Generates purchase orders with five lines each, then receipts with ten lines each, half of which
 * refer to an order. Rows gather in two shared lists that are written out and emptied every 5,000
 * documents, which bounds memory. Everything runs in one transaction, and the seeded draws make
 * the data repeatable as long as their order is kept.
 */
#include "bench/goods_data.h"

#include "core/data/transaction.h"
#include "schema/batch_insert.h"

#include <QDate>

#include <random>

// Purchase orders and receipts over two years from June 2022 (or the spread's period), of
// suppliers 1..50 (or the spread's partners).
void fillPurchases(Database &db, int orders, int receiptLines, int goodsCount, quint32 seed,
                   const TradeSpread &spread)
{
    std::mt19937 purchaseDice(seed);
    const auto roll = [&purchaseDice](int sides) { return int(purchaseDice() % quint32(sides)); };
    const QDate first = spread.firstDay.isValid() ? spread.firstDay : QDate(2022, 6, 1);
    // The default period ends on 2024-05-30, as rolls run from 0 to 729.
    const int days = spread.firstDay.isValid() ? spread.days : 730;
    const int suppliers = spread.partnerCount(50);
    constexpr int batch = 5000;
    QList<QVariantList> headers, lines;
    // Writes headers before their lines and empties both lists, so the receipts can reuse what the
    // orders left.
    const auto flush = [&](const QString &headerTable, const QStringList &headerColumns,
                           const QString &lineTable, const QStringList &lineColumns) {
        InsertRows(db, headerTable, headerColumns, headers);
        InsertRows(db, lineTable, lineColumns, lines);
        headers.clear();
        lines.clear();
    };
    const QStringList orderColumns{"订单号",   "开单日期", "交货日期", "客户",
                                   "订单金额", "完成",     "shopid"};
    const QStringList orderLineColumns{"单号",     "商品编号", "单位编号", "数量",
                                       "商品价格", "完成",     "完成数量"};
    Transaction transaction(db);
    for (int order = 0; order < orders; ++order) {
        const QDate day = first.addDays(roll(days));
        // Every fourth order is complete, and its flag and finished quantity, 10 of 10, agree in
        // header and lines. The amount of 500 is five lines of 10 at 10.
        const bool done = order % 4 == 0;
        headers.append({QStringLiteral("K%1").arg(order, 9, 10, QLatin1Char('0')), day,
                        day.addDays(7), 1 + roll(suppliers), QStringLiteral("500"), done ? 1 : 0,
                        spread.branchOf(order)});
        for (int line = 0; line < 5; ++line)
            lines.append({headers.last().first(), 1 + roll(goodsCount), 0, QStringLiteral("10"),
                          QStringLiteral("10"), done ? 1 : 0, done ? QStringLiteral("10") : "0"});
        // The second test writes the partial last batch: 12,000 orders flush at 5,000, 10,000 and
        // 12,000. This must follow the line loop, which reads the number from the last header.
        if (headers.size() == batch || order + 1 == orders)
            flush(QStringLiteral("进货订单主表"), orderColumns, QStringLiteral("进货订单明细"),
                  orderLineColumns);
    }
    const QStringList receiptColumns{"进货单号", "进货商编号", "进货日期", "仓库编号",
                                     "进货金额", "订单编号",   "shopid"};
    const QStringList receiptLineColumns{"单号",     "商品编号", "数量",
                                         "单位编号", "商品价格", "订单号"};
    // Rounds down: 25 lines asked for give 2 receipts with 20 lines.
    const int receipts = receiptLines / 10;
    for (int receipt = 0; receipt < receipts; ++receipt) {
        // Even receipts name an existing order, in the same format as above; odd ones carry "-".
        // Testing orders first avoids a roll with 0 sides.
        const QString order = receipt % 2 == 0 && orders > 0
                                  ? QStringLiteral("K%1").arg(roll(orders), 9, 10, QLatin1Char('0'))
                                  : QStringLiteral("-");
        headers.append({QStringLiteral("J%1").arg(receipt, 9, 10, QLatin1Char('0')),
                        1 + roll(suppliers), first.addDays(roll(days)), spread.warehouseOf(receipt),
                        QStringLiteral("100"), order, spread.branchOf(receipt)});
        for (int line = 0; line < 10; ++line)
            lines.append({headers.last().first(), 1 + roll(goodsCount), QStringLiteral("1"), 0,
                          QString::number(1 + roll(100)), order});
        if (headers.size() == batch || receipt + 1 == receipts)
            flush(QStringLiteral("进货主表"), receiptColumns, QStringLiteral("进货明细"),
                  receiptLineColumns);
    }
    // Leaving earlier through an exception keeps neither orders nor receipts.
    transaction.commit();
}
