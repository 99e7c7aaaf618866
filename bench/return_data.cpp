/*
 * Turns existing sales lines into sales returns for the benchmarks' account set. The picked lines
 * are first read into memory, then numbered day by day, then written as one header and one detail
 * row each. Both inserts walk the same list by index, which is what gives a header and its detail
 * row the same number.
 */
#include "bench/goods_data.h"

#include <QDate>

void fillSalesReturns(Database &db, int every)
{
    struct Returned {
        int goods, unit, customer, warehouse, branch;
        QString sale, quantity, price;
        QDate day;
    };
    QList<Returned> returned;
    QSqlQuery lines =
        db.exec(QStringLiteral(
                    "select m.商品编号,m.单位编号,n.客户编号,m.单号,m.数量,m.商品价格,n.销售日期,"
                    "n.销售仓库,n.shopid "
                    "from 销售明细 m inner join 销售主表 n on n.销售单号=m.单号 where "
                    "m.自动编号 % %1=0 order by m.自动编号")
                    .arg(every));
    // The fields are filled by position in the struct's order, not the query's: columns 7 and 8
    // come before 3 to 6.
    while (lines.next())
        returned.append({lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toInt(),
                         lines.value(7).toInt(), lines.value(8).toInt(), lines.value(3).toString(),
                         lines.value(4).toString(), lines.value(5).toString(),
                         lines.value(6).toDate()});
    lines.finish();
    // The sales lines come in the order of their days: each day's returns count from 1001.
    QStringList numbers;
    int serial = 1000;
    for (int index = 0; index < returned.size(); ++index) {
        // Looks only at the row before, so equal days must be adjacent or numbers would repeat.
        // Two returns on one day and one on the next get 1001, 1002 and 1001.
        serial = index > 0 && returned[index].day == returned[index - 1].day ? serial + 1 : 1001;
        numbers << QStringLiteral("T01") +
                       returned[index].day.toString(QStringLiteral("yyyyMMdd")) +
                       QString::number(serial);
    }
    const auto numberOf = [&numbers](int index) { return numbers[index]; };
    insertGeneratedRows(
        db, QStringLiteral("销售退货主表"),
        {"单号", "编号", "退货日期", "输入日期", "仓号", "经手人", "操作员", "金额", "shopid"},
        int(returned.size()), [&](int index) {
            const Returned &r = returned[index];
            return QVariantList{numberOf(index),        r.customer, r.day,   r.day, r.warehouse, 0,
                                QStringLiteral("基准"), r.price,    r.branch};
        });
    // The sale's number goes into 商品备注, which ties the return to its sale.
    insertGeneratedRows(db, QStringLiteral("销售退货明细"),
                        {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价", "商品备注"},
                        int(returned.size()), [&](int index) {
                            const Returned &r = returned[index];
                            return QVariantList{numberOf(index), r.goods, r.unit,
                                                r.quantity,      r.price, QStringLiteral("1"),
                                                r.sale};
                        });
    // A bulk load leaves PostgreSQL's planner without current statistics until the tables are
    // analyzed.
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"销售退货主表", "销售退货明细"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    }
}
