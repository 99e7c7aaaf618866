#include "schema/posting_kind.h"

#include "schema/money_postings.h"
#include "schema/production_postings.h"
#include "schema/purchase_postings.h"
#include "schema/sales_order_posting.h"
#include "schema/sales_posting.h"
#include "schema/sales_return_posting.h"
#include "schema/service_posting.h"
#include "schema/stock_postings.h"
#include "schema/till_posting.h"

const QList<FlowType> &FlowTypes()
{
    using D = StockDirection;
    // Receipts from outside and what production makes bring their own cost; returns,
    // transfers and overflows come back at the cost the goods already carry.
    static const QList<FlowType> types = {
        {QStringLiteral("pos销售"), D::Out},       {QStringLiteral("销售出仓"), D::Out},
        {QStringLiteral("销售退货"), D::In},       {QStringLiteral("采购进仓"), D::In, true},
        {QStringLiteral("采购退货"), D::Out},      {QStringLiteral("商品拆零"), D::In},
        {QStringLiteral("仓库盘点"), D::Recorded}, {QStringLiteral("仓库调出"), D::Out},
        {QStringLiteral("仓库调入"), D::In},       {QStringLiteral("仓库领料"), D::Out},
        {QStringLiteral("仓库退料"), D::In},       {QStringLiteral("产品报损"), D::Out},
        {QStringLiteral("产品报溢"), D::In},       {QStringLiteral("产品进仓"), D::In, true},
        {QStringLiteral("拆分进仓"), D::In, true}, {QStringLiteral("拆分出仓"), D::Out},
        {QStringLiteral("组合进仓"), D::In, true}, {QStringLiteral("组合出仓"), D::Out},
        {QStringLiteral("积分换领"), D::Out},      {QStringLiteral("维修用料"), D::Out},
    };
    return types;
}

const FlowType *FindFlowType(const QString &word)
{
    for (const FlowType &type : FlowTypes()) {
        if (type.word == word)
            return &type;
    }
    return nullptr;
}

const QList<PostingKind> &PostingKinds()
{
    // The finance and service documents add their rows as their windows are built.
    static const QList<PostingKind> kinds = {
        SalesBillPosting(),
        TillSaleKind(),
        PurchaseOrderPosting(),
        PurchaseReceiptPosting(),
        PurchaseReturnPosting(),
        // Sales orders.
        SalesOrderPosting(),
        // Sales returns.
        SalesReturnPosting(),
        // Stock documents.
        StockTransferPosting(),
        StockLossPosting(),
        MaterialRequisitionPosting(),
        MaterialReturnPosting(),
        // Stock-in from production, splitting and assembling.
        StockInPosting(),
        SplitPosting(),
        AssemblyPosting(),
        // Money documents.
        PrepaymentPosting(),
        LoanPosting(),
        CustomerCreditPosting(),
        TransferPosting(),
        IncomeExpensePosting(),
        // Stocktaking.
        StocktakingPosting(),
        // Production.
        ProductionFormulaPosting(),
        MaterialBudgetPosting(),
        ProductionOrderPosting(),
        // Service desk: a ticket's parts sale.
        TicketPartsPosting(),
    };
    return kinds;
}

const PostingKind *FindPostingKind(const QString &headerTable)
{
    for (const PostingKind &kind : PostingKinds()) {
        if (kind.headerTable.compare(headerTable, Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}
