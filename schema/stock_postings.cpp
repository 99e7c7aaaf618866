#include "schema/stock_postings.h"

#include "core/data/database.h"
#include "core/data/db_error.h"

namespace {

// A stock document's header: number 单号, its branch in shopid, its lines by 单号.
PostingKind stockDocument(const char *title, const char *header, const char *lines,
                          const char *date, int approvalCode, const char *amount)
{
    PostingKind kind;
    kind.title = QString::fromUtf8(title);
    kind.headerTable = QString::fromUtf8(header);
    kind.numberColumn = QStringLiteral("单号");
    kind.lineTable = QString::fromUtf8(lines);
    kind.dateColumn = QString::fromUtf8(date);
    kind.approvalCode = approvalCode;
    kind.approvalAmountColumn = QString::fromUtf8(amount);
    return kind;
}

} // namespace

const PostingKind &StockTransferPosting()
{
    static const PostingKind kind = [] {
        PostingKind transfer =
            stockDocument("仓库调拨", "仓库调拨主表", "仓库调拨明细", "日期", 90403, "金额");
        transfer.flowType = QStringLiteral("仓库调出");
        transfer.warehouseColumn = QStringLiteral("调出仓");
        transfer.counterLeg =
            PostingKind::CounterLeg{QStringLiteral("仓库调入"), QStringLiteral("调入仓")};
        return transfer;
    }();
    return kind;
}

const PostingKind &StockLossPosting()
{
    static const PostingKind kind = [] {
        PostingKind loss = stockDocument("产品报损溢", "产品报损溢主表", "产品报损溢明细",
                                         "业务日期", 90408, "成本金额");
        loss.warehouseColumn = QStringLiteral("所属仓库");
        loss.flowTypeChoice =
            PostingKind::FlowTypeChoice{QStringLiteral("损溢类型"),
                                        {{QStringLiteral("报损"), QStringLiteral("产品报损")},
                                         {QStringLiteral("报溢"), QStringLiteral("产品报溢")}}};
        return loss;
    }();
    return kind;
}

const PostingKind &MaterialRequisitionPosting()
{
    static const PostingKind kind = [] {
        PostingKind requisition = stockDocument("仓库领料", "仓库领料主表", "仓库领料明细",
                                                "业务日期", 90404, "领料金额");
        requisition.flowType = QStringLiteral("仓库领料");
        requisition.warehouseColumn = QStringLiteral("领料仓");
        return requisition;
    }();
    return kind;
}

const PostingKind &MaterialReturnPosting()
{
    static const PostingKind kind = [] {
        PostingKind back = stockDocument("仓库退料", "仓库退料主表", "仓库退料明细", "业务日期",
                                         90405, "退料金额");
        back.flowType = QStringLiteral("仓库退料");
        back.warehouseColumn = QStringLiteral("退料仓");
        return back;
    }();
    return kind;
}

const PostingKind &StockInPosting()
{
    static const PostingKind kind = [] {
        PostingKind stockIn = stockDocument("产品进仓", "仓库进仓主表", "仓库进仓明细", "进仓日期",
                                            90402, "进仓金额");
        stockIn.numberColumn = QStringLiteral("进仓单号");
        stockIn.flowType = QStringLiteral("产品进仓");
        stockIn.warehouseColumn = QStringLiteral("进仓仓库");
        return stockIn;
    }();
    return kind;
}

const PostingKind &SplitPosting()
{
    static const PostingKind kind = [] {
        PostingKind split = stockDocument("产品拆分", "产品拆分主表", "产品拆分明细", "拆分日期",
                                          90407, "拆分金额");
        split.flowType = QStringLiteral("拆分进仓");
        split.warehouseColumn = QStringLiteral("拆分仓库");
        split.headerLeg =
            PostingKind::HeaderLeg{QStringLiteral("拆分出仓"), QStringLiteral("拆分商品"),
                                   QStringLiteral("拆分数量"), QStringLiteral("成本价格")};
        return split;
    }();
    return kind;
}

const PostingKind &AssemblyPosting()
{
    static const PostingKind kind = [] {
        PostingKind assembly = stockDocument("产品组装", "产品组装主表", "产品组装明细", "组装日期",
                                             90406, "组装金额");
        assembly.flowType = QStringLiteral("组合出仓");
        assembly.warehouseColumn = QStringLiteral("组装仓库");
        assembly.headerLeg =
            PostingKind::HeaderLeg{QStringLiteral("组合进仓"), QStringLiteral("组装商品"),
                                   QStringLiteral("组装数量"), QStringLiteral("成本价格")};
        return assembly;
    }();
    return kind;
}

const PostingKind &StocktakingPosting()
{
    static const PostingKind kind = [] {
        PostingKind count = stockDocument("仓库盘点", "仓库盘点主表", "仓库盘点明细", "盘点日期",
                                          90401, "盈亏金额");
        count.numberColumn = QStringLiteral("盘点单号");
        count.warehouseColumn = QStringLiteral("盘点仓库");
        count.beforeDelete = [](Database &db, const QString &number) {
            if (db.scalar(QStringLiteral("select 1 from 仓库盘点主表 where 盘点单号=:n and "
                                         "更新<>0") +
                              db.dialect().forUpdate(),
                          {{"n", number}})
                    .isValid())
                throw DbError(QStringLiteral("本单已更新库存,不能更改或删除,!"));
        };
        return count;
    }();
    return kind;
}
