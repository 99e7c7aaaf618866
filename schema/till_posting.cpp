#include "schema/till_posting.h"

#include "schema/batch_insert.h"

PostingKind TillSaleKind()
{
    PostingKind kind;
    kind.title = QStringLiteral("POS销售");
    kind.headerTable = QStringLiteral("销售pos主表");
    kind.numberColumn = QStringLiteral("销售单号");
    kind.lineTable = QStringLiteral("销售pos明细");
    kind.dateColumn = QStringLiteral("输入日期");
    kind.flowType = QStringLiteral("pos销售");
    kind.warehouseColumn = QStringLiteral("销售仓库");
    // The till goods sum's sums by goods, on the sale's day (销售日期 holds its time); the
    // finance total's till profit, the decision centre's till cost and the till goods sum's
    // footers of every goods by branch.
    const QPair<QString, QString> quantity{QStringLiteral("数量"), QStringLiteral("l.数量")},
        amount{QStringLiteral("销售金额"), QStringLiteral("l.销售金额")},
        cost{QStringLiteral("进货金额"), QStringLiteral("l.进货金额")};
    kind.lineDaySummaries = {
        LineDaySummary{QStringLiteral("销售pos日汇总"),
                       QStringLiteral("销售日期"),
                       {QStringLiteral("商品编号")},
                       {quantity,
                        amount,
                        cost,
                        {QStringLiteral("商品价格"), QStringLiteral("l.商品价格")},
                        {QStringLiteral("进价"), QStringLiteral("l.进价")}}},
        LineDaySummary{QStringLiteral("销售pos店日汇总"),
                       QStringLiteral("销售日期"),
                       {},
                       {quantity, amount, cost}},
        // The sales' amounts due by branch: the decision centre's and the finance total's till
        // sales.
        LineDaySummary{QStringLiteral("销售pos单据日汇总"),
                       QStringLiteral("销售日期"),
                       {},
                       {{QStringLiteral("实收金额"), QStringLiteral("h.实收金额")}},
                       true}};
    return kind;
}

void StoreTillLines(Database &db, const QString &number, const QList<TillLine> &lines)
{
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const TillLine &line : lines) {
        rows.append({number, line.goods, line.quantity.toSqlText(), line.unit,
                     line.price.toSqlText(), line.cost.toSqlText(),
                     line.quantity.times(line.cost).rounded(2).toSqlText(),
                     line.quantity.times(line.price).rounded(2).toSqlText()});
    }
    InsertRows(db, QStringLiteral("销售pos明细"),
               {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
                QStringLiteral("单位编号"), QStringLiteral("商品价格"), QStringLiteral("进价"),
                QStringLiteral("进货金额"), QStringLiteral("销售金额")},
               rows);
}
