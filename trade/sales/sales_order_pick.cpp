/*
 * Links sales bills to sales orders in both directions. ImportSalesOrderLines copies what an order
 * still has to deliver into the bill being edited, and SalesOrderPick looks up the customer's
 * order number and has the delivered quantities counted again. The 客户订单号 written on each imported
 * line is the key that the later recount works with.
 */
#include "trade/sales/sales_order_pick.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "schema/posting_service.h"
#include "schema/sales_posting.h"

QString SalesOrderPick::customerOrderNumber(Database &db, const QString &orderNumber)
{
    const QVariant reference =
        db.scalar(QStringLiteral("select 客户订单号 from 销售订单主表 where 订单号=:n"),
                  {{"n", orderNumber}});
    // "-" stands for no order; ImportSalesOrderLines treats an order box holding it like an empty
    // one.
    return reference.isValid() ? reference.toString() : QStringLiteral("-");
}

void SalesOrderPick::MarkSalesOrderDone(Database &db, const QStringList &customerOrderNumbers)
{
    // The recount uses the connection handed in, so it belongs to whatever transaction the caller
    // has open there.
    PostingService(db).recomputeOrders(SalesBillPosting(), customerOrderNumbers);
}

bool ImportSalesOrderLines(DocumentFrame &frame, DataModule &dm, Messages &messages,
                           bool deliveryData)
{
    Dataset &header = frame.header();
    const QString order = header.asString(QStringLiteral("订单编号")).trimmed();
    if (!frame.editing() || order.isEmpty() || order == u"-")
        return false;
    Database &db = *dm.Connection1();
    if (deliveryData) {
        QSqlQuery found =
            db.exec(QStringLiteral("select 电话,地址,预付款 from 销售订单主表 where 订单号=:n"),
                    {{"n", order}});
        if (db.next(found)) {
            header.setValue(QStringLiteral("送货电话"), found.value(0).toString());
            // The address is cut to its first 50 characters.
            header.setValue(QStringLiteral("送货地址"), found.value(1).toString().left(50));
            header.setValue(QStringLiteral("预付款"), Money::fromSql(found.value(2)).toSqlText());
        }
    }
    Dataset &lines = frame.lines();
    // A true answer here means the operator declined. An empty bill is not asked about.
    if (!lines.isEmpty() && messages.AskYesNoIsNo(ReplaceLinesQuestion))
        return false;
    // The cost is today's, in the line's unit, as a line typed now would have it.
    QSqlQuery open = db.exec(
        QStringLiteral("select o.商品编号,o.数量-o.完成数量,o.单位编号,o.商品价格,"
                       "g.平均价*coalesce(case when p.比例>0 then p.比例 end,1),o.商品备注,"
                       "o.件数量,o.件规格,o.件单位,o.客户订单号 from 销售订单明细 o join 商品资料 "
                       "g on g.商品编号=o.商品编号 left join 商品价格 p on p.编号=o.单位编号 "
                       "where o.单号=:n and o.完成=0 and o.数量>o.完成数量 order by o.自动编号"),
        {{"n", order}});
    // Removal works on the current row, so the cursor is put on the first row each time until none
    // is left.
    while (!lines.isEmpty()) {
        lines.first();
        lines.remove();
    }
    const QString number = frame.number();
    while (db.next(open)) {
        lines.append();
        lines.setValue(QStringLiteral("单号"), number);
        lines.setValue(QStringLiteral("商品编号"), open.value(0).toInt());
        lines.setValue(QStringLiteral("数量"),
                       Money::fromSql(open.value(1)).rounded(2).toSqlText());
        lines.setValue(QStringLiteral("单位编号"), open.value(2).toInt());
        lines.setValue(QStringLiteral("商品价格"), Money::fromSql(open.value(3)).toSqlText());
        lines.setValue(QStringLiteral("进价"), Money::fromSql(open.value(4)).toSqlText());
        lines.setValue(QStringLiteral("商品备注"), open.value(5).toString());
        lines.setValue(QStringLiteral("件数量"), Money::fromSql(open.value(6)).toSqlText());
        lines.setValue(QStringLiteral("件规格"), Money::fromSql(open.value(7)).toSqlText());
        lines.setValue(QStringLiteral("件单位"), open.value(8).toString());
        lines.setValue(QStringLiteral("客户订单号"), open.value(9).toString());
        // Each line is posted before the next append, so windows following the bill refresh their
        // footer line by line.
        lines.post();
    }
    // The former lines are gone by now, so any line present came from the order.
    return !lines.isEmpty();
}

void OpenOrderLinesOfGoods(DataModule &dm, Dataset &rows, int customer, int goods)
{
    // Ordered and delivered quantities are listed side by side, not subtracted as in the import.
    // Finished lines and terminated orders are left out, and a line without a matching unit row
    // stays, with 单位 null.
    dm.RunSql(rows,
              QStringLiteral("select t.名称 as 订货客商,n.客户订单号,n.交货日期,m.数量,m.完成数量,"
                             "e.单位,m.商品价格 from 销售订单明细 m join 销售订单主表 n on "
                             "n.订单号=m.单号 join Zorvik_客户资料 t on t.编号=n.客户 left join "
                             "商品价格 e on e.编号=m.单位编号 where n.客户=:b and m.完成=0 and "
                             "n.终止=0 and m.商品编号=:a order by n.客户订单号 desc"),
              {{"a", goods}, {"b", customer}});
}
