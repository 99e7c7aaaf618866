/*
 * Answers a trace of one goods' movements and checks its stock against them. One transaction
 * records the request, reads the flow rows while adding them up per warehouse and, for a whole
 * history, reads the stock rows into the same per-warehouse entries. The warning text is then made
 * from the finished trace alone, without the database.
 */
#include "schema/stock_trace.h"

#include "core/data/dialect.h"
#include "core/data/transaction.h"

#include <QMap>

namespace {

// A quantity as the operator writes it: no trailing zeros of the four decimals.
QString quantityText(Money quantity)
{
    // 12.5000 becomes 12.5 and 3.0000 becomes 3. Once the point is gone the loop stops, so
    // 100.0000 ends as 100 and not as 1.
    QString text = quantity.toString(4);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

} // namespace

StockTrace RequestStockTrace(Database &db, const StockTraceRequest &request)
{
    Transaction transaction(db);
    // An undated request stores null days and dateid 0. The time is cut to whole seconds.
    db.exec(QStringLiteral("insert into prorunning(proid,shopid,bedate,enddate,dateid,操作员,"
                           "请求时间) values (:g,:s,:b,:e,:d,:o,:t)"),
            {{"g", request.goods},
             {"s", request.branch},
             {"b", request.dated ? QVariant(request.from) : QVariant()},
             {"e", request.dated ? QVariant(request.to) : QVariant()},
             {"d", request.dated ? 1 : 0},
             {"o", request.operatorId},
             {"t", QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch())}});
    SqlParams params{{QStringLiteral("g"), request.goods}};
    QString branch;
    // The condition and its parameter are added together, so a request for branch 0 binds no :s.
    // The same text serves both queries below, which is why both call the warehouse table w.
    if (request.branch != 0) {
        branch = QStringLiteral(" and w.shopid=:s");
        params.insert(QStringLiteral("s"), request.branch);
    }
    QString days;
    if (request.dated) {
        days = QStringLiteral(" and ") + Dialect::dayRange(QStringLiteral("f.日期"));
        params.insert(Dialect::dayRangeParams(request.from, request.to));
    }
    StockTrace trace;
    QMap<int, StockTraceCheck> checks;
    QSqlQuery rows = db.exec(
        QStringLiteral("select f.单号,f.日期,f.类型,f.进数量,f.出数量,f.进出仓,w.仓库名字 from "
                       "商品流通表 f inner join 仓库资料 w on w.仓库编号=f.进出仓 where "
                       "f.商品编号=:g") +
            branch + days + QStringLiteral(" order by f.日期,f.编号"),
        params);
    while (db.next(rows)) {
        StockTraceRow row{rows.value(0).toString(),      rows.value(1).toDateTime(),
                          rows.value(2).toString(),      Money::fromSql(rows.value(3)),
                          Money::fromSql(rows.value(4)), rows.value(5).toInt(),
                          rows.value(6).toString()};
        // The name the counting rows have in the flow-type list, which the window marks red.
        if (row.note == u"仓库盘点")
            row.note = StockTraceCountNote;
        trace.inTotal += row.in;
        trace.outTotal += row.out;
        // The first flow row of a warehouse creates its entry here. In 10, out 4 and out 1 leave
        // its flows at 5.
        StockTraceCheck &check = checks[row.warehouse];
        check.warehouse = row.warehouse;
        check.warehouseName = row.warehouseName;
        check.flows += row.in - row.out;
        trace.rows.append(row);
    }
    rows.finish();
    // The flows of a dated trace cover just the chosen days and cannot add up to today's stock, so
    // its checks stay out of the result and the warning comes out empty.
    if (!request.dated) {
        QSqlQuery stock =
            db.exec(QStringLiteral("select s.仓库编号,w.仓库名字,s.数量 from 仓库库存 s inner join "
                                   "仓库资料 w on w.仓库编号=s.仓库编号 where s.商品编号=:g") +
                        branch,
                    params);
        while (db.next(stock)) {
            // A warehouse with stock but no flow rows gets its entry here, with flows of zero. One
            // with flows but no stock row keeps a stock of zero, so either case shows up as a
            // difference.
            StockTraceCheck &check = checks[stock.value(0).toInt()];
            check.warehouse = stock.value(0).toInt();
            check.warehouseName = stock.value(1).toString();
            check.stock = Money::fromSql(stock.value(2));
        }
        trace.checks = checks.values();
    }
    transaction.commit();
    return trace;
}

QString StockTraceWarning(const StockTrace &trace)
{
    // With no part collected the join gives an empty string.
    QStringList parts;
    for (const StockTraceCheck &check : trace.checks) {
        if (!check.agrees())
            parts << QStringLiteral("库存与流水不符：%1 库存 %2，流水合计 %3")
                         .arg(check.warehouseName, quantityText(check.stock),
                              quantityText(check.flows));
    }
    return parts.join(QStringLiteral("；"));
}
