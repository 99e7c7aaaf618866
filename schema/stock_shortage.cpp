/*
 * Looks for goods of a document that its warehouse holds below zero and refuses the document by
 * throwing, which needs the stock already moved.
 */
#include "schema/stock_shortage.h"

#include "core/data/database.h"
#include "core/data/db_error.h"
#include "core/data/sql_name.h"

QString StockShortTextOf(const QString &goodsName)
{
    return StockShortText + QLatin1Char('\n') + goodsName;
}

void RefuseStockShortage(Database &db, const PostingKind &kind, const QString &number)
{
    // Testing the goods with `in` gives one row for goods named on two lines. A quantity of
    // exactly 0 passes.
    const QString sql =
        QStringLiteral("select g.品名 from 仓库库存 s join 商品资料 g on g.商品编号=s.商品编号 "
                       "join %1 h on h.%2=s.仓库编号 where h.%3=:n and s.数量<0 and s.商品编号 "
                       "in (select 商品编号 from %4 where %5=:n) order by s.商品编号")
            .arg(SqlName(kind.headerTable), SqlName(kind.warehouseColumn),
                 SqlName(kind.numberColumn), SqlName(kind.lineTable),
                 SqlName(kind.lineNumberColumn));
    QSqlQuery shortage = db.exec(sql, {{"n", number}});
    if (db.next(shortage))
        throw DbError(StockShortTextOf(shortage.value(0).toString()));
}
