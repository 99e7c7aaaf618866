/*
 * Describes how a sales order posts: an approval row, the customer's order number copied to the
 * lines, and a recount of what was delivered. The recount uses the sales bill's matching rule, so
 * the two kinds must agree on 客户订单号 as the link. Deletion is refused once a line shows a delivered
 * quantity.
 */
#include "schema/sales_order_posting.h"

#include "core/data/database.h"
#include "core/data/db_error.h"
#include "schema/posting_service.h"
#include "schema/sales_posting.h"

const PostingKind &SalesOrderPosting()
{
    static const PostingKind kind = [] {
        PostingKind order;
        order.title = QStringLiteral("销售订单");
        order.headerTable = QStringLiteral("销售订单主表");
        order.numberColumn = QStringLiteral("订单号");
        order.lineTable = QStringLiteral("销售订单明细");
        order.dateColumn = QStringLiteral("开单日期");
        order.approvalCode = 90104;
        order.approvalAmountColumn = QStringLiteral("订单金额");
        order.extraPosting = [](Database &db, const QString &number) {
            const SqlParams params{{"n", number}};
            // Lines take the header's number at each posting, so a number changed on the header
            // reaches them before the recount.
            db.exec(QStringLiteral("update 销售订单明细 set 客户订单号=(select h.客户订单号 from "
                                   "销售订单主表 h where h.订单号=:n) where 单号=:n"),
                    params);
            const QString reference = db.scalar(QStringLiteral("select 客户订单号 from "
                                                               "销售订单主表 where 订单号=:n"),
                                                params)
                                          .toString();
            // Bills name an order by 客户订单号, so that value is passed here and not the order's own
            // `number`.
            PostingService(db).recomputeOrders(SalesBillPosting(), {reference});
        };
        order.beforeDelete = [](Database &db, const QString &number) {
            // Locked first: a bill delivering against the order waits, or comes first and is
            // counted here.
            db.scalar(QStringLiteral("select 1 from 销售订单主表 where 订单号=:n") +
                          db.dialect().forUpdate(),
                      {{"n", number}});
            // A null 完成数量 does not match <>0, so such a line does not block the deletion.
            if (db.scalar(
                      QStringLiteral("select 1 from 销售订单明细 where 单号=:n and 完成数量<>0"),
                      {{"n", number}})
                    .isValid())
                throw DbError(OrderDeliveredText);
        };
        return order;
    }();
    return kind;
}
