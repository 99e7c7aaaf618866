/*
 * Describes how purchase orders, receipts and returns post, each as one PostingKind built on first
 * use and shared afterwards. The data names tables, columns, approval and open item, and small
 * functions add what the fields cannot express. Orders and receipts are tied together: saving an
 * order recounts it through the receipt's matching rule, and deletion is refused once its lines
 * show received goods. A return checks the warehouse's stock unless the branch is exempt.
 */
#include "schema/purchase_postings.h"

#include "core/data/database.h"
#include "core/data/db_error.h"
#include "schema/posting_service.h"
#include "schema/stock_shortage.h"

const PostingKind &PurchaseOrderPosting()
{
    static const PostingKind kind = [] {
        PostingKind order;
        order.title = QStringLiteral("采购订单");
        order.headerTable = QStringLiteral("进货订单主表");
        order.numberColumn = QStringLiteral("订单号");
        order.lineTable = QStringLiteral("进货订单明细");
        order.dateColumn = QStringLiteral("开单日期");
        order.approvalCode = 90101;
        order.approvalAmountColumn = QStringLiteral("订单金额");
        // Rewritten lines start from nothing received: the receipts are counted again.
        order.extraPosting = [](Database &db, const QString &number) {
            // The receipt kind is fetched when an order is posted, not while this one is being
            // built.
            PostingService(db).recomputeOrders(PurchaseReceiptPosting(), {number});
        };
        order.beforeDelete = [](Database &db, const QString &number) {
            // Only the lock matters, not the value read. It is taken before the check below so
            // that the answer still holds against others that lock this header.
            db.scalar(QStringLiteral("select 1 from 进货订单主表 where 订单号=:n") +
                          db.dialect().forUpdate(),
                      {{"n", number}});
            // One line with a nonzero 完成数量 is enough to refuse. A null does not satisfy <>0 and so
            // counts as nothing received.
            if (db.scalar(
                      QStringLiteral("select 1 from 进货订单明细 where 单号=:n and 完成数量<>0"),
                      {{"n", number}})
                    .isValid())
                throw DbError(OrderReceivedText);
        };
        return order;
    }();
    return kind;
}

const PostingKind &PurchaseReceiptPosting()
{
    static const PostingKind kind = [] {
        PostingKind receipt;
        receipt.title = QStringLiteral("采购进仓");
        receipt.headerTable = QStringLiteral("进货主表");
        receipt.numberColumn = QStringLiteral("进货单号");
        receipt.lineTable = QStringLiteral("进货明细");
        receipt.dateColumn = QStringLiteral("进货日期");
        receipt.flowType = QStringLiteral("采购进仓");
        receipt.warehouseColumn = QStringLiteral("仓库编号");
        receipt.discountColumn = QStringLiteral("折扣比例");
        receipt.keepsBuyPrice = true;
        receipt.approvalCode = 90102;
        receipt.approvalAmountColumn = QStringLiteral("进货金额");
        // The code and the amount column repeat the approval settings above, so a change to either
        // belongs in both places.
        receipt.openItem = OpenItemRule{QStringLiteral("贷"),
                                        OpenItemRule::Side::Credit,
                                        OpenItemRule::Partner::Supplier,
                                        QStringLiteral("进货商编号"),
                                        QStringLiteral("进货金额"),
                                        90102,
                                        QStringLiteral("付款期限"),
                                        QString()};
        // Receipts refer to an order by its own 订单号, which is why PurchaseOrderPosting passes that
        // number on for the recount.
        receipt.orderMatch = OrderMatchRule{
            QStringLiteral("订单号"), QStringLiteral("进货订单明细"), QStringLiteral("自动编号"),
            QStringLiteral("进货订单主表"), QStringLiteral("订单号")};
        receipt.extraPosting = [](Database &db, const QString &number) {
            // Overwrites 应付金额 at each posting, so a changed 进货金额 carries over and any other value
            // there is lost.
            db.exec(QStringLiteral("update 进货主表 set 应付金额=进货金额 where 进货单号=:n"),
                    {{"n", number}});
        };
        return receipt;
    }();
    return kind;
}

const PostingKind &PurchaseReturnPosting()
{
    static const PostingKind kind = [] {
        PostingKind back;
        back.title = QStringLiteral("采购退货");
        back.headerTable = QStringLiteral("进货退货主表");
        back.numberColumn = QStringLiteral("单号");
        back.lineTable = QStringLiteral("进货退货明细");
        back.dateColumn = QStringLiteral("退货日期");
        back.flowType = QStringLiteral("采购退货");
        back.warehouseColumn = QStringLiteral("仓号");
        back.totalColumn = QStringLiteral("金额");
        back.approvalCode = 90103;
        back.approvalAmountColumn = QStringLiteral("金额");
        // The open item stands on the debit side, opposite to a receipt's, for the same kind of
        // partner.
        back.openItem = OpenItemRule{QStringLiteral("退"),
                                     OpenItemRule::Side::Debit,
                                     OpenItemRule::Partner::Supplier,
                                     QStringLiteral("编号"),
                                     QStringLiteral("金额"),
                                     90103,
                                     QStringLiteral("收款期限"),
                                     QString()};
        // No more than the warehouse holds, in main units, unless the branch lets stock go
        // below zero (企业体系.fssellint).
        back.extraPosting = [](Database &db, const QString &number) {
            // Only a branch that is found and has a nonzero fssellint skips the check. A missing
            // branch or a null setting yields no row, and the stock is checked.
            if (db.scalar(QStringLiteral("select 1 from 进货退货主表 h inner join 企业体系 b on "
                                         "b.autoid=h.shopid where h.单号=:n and b.fssellint<>0"),
                          {{"n", number}})
                    .isValid())
                return;
            // The kind refers to itself through its function. That works because this body runs at
            // posting time, after the static has been built; calling it during construction would
            // re-enter the initialization.
            RefuseStockShortage(db, PurchaseReturnPosting(), number);
        };
        return back;
    }();
    return kind;
}
