/*
 * Describes each stock document as data: the tables and columns it is stored in, its approval code
 * and how its lines flow. No stock moves here. One helper turns a small shape of literals into a
 * PostingKind, and a second adds the leg of the header's own goods for splits and assemblies; the
 * transfer, loss and count kinds are completed in place. Each accessor builds its kind on the
 * first call and returns the same constant object afterwards, so callers may keep the reference.
 */
#include "schema/stock_postings.h"

#include "core/data/database.h"
#include "core/data/db_error.h"

namespace {

// What every stock document names: its header (number in numberColumn, branch in shopid), its
// lines by 单号, the warehouse its lines move in and, unless the header chooses it, their flow
// type; the approval row's code and amount.
struct StockDocumentShape {
    const char *title;
    const char *header;
    const char *lines;
    const char *date;
    int approvalCode;
    const char *amount;
    const char *warehouse;
    const char *flowType = "";
    const char *numberColumn = "单号";
};

PostingKind stockDocument(const StockDocumentShape &shape)
{
    PostingKind kind;
    kind.title = QString::fromUtf8(shape.title);
    kind.headerTable = QString::fromUtf8(shape.header);
    kind.numberColumn = QString::fromUtf8(shape.numberColumn);
    kind.lineTable = QString::fromUtf8(shape.lines);
    kind.dateColumn = QString::fromUtf8(shape.date);
    kind.approvalCode = shape.approvalCode;
    kind.approvalAmountColumn = QString::fromUtf8(shape.amount);
    kind.warehouseColumn = QString::fromUtf8(shape.warehouse);
    kind.flowType = QString::fromUtf8(shape.flowType);
    return kind;
}

// A document whose header names a goods of its own, moved at 成本价格 with the lines.
PostingKind headerGoodsDocument(const StockDocumentShape &shape, const char *flowType,
                                const char *goods, const char *quantity)
{
    PostingKind kind = stockDocument(shape);
    // The goods and the quantity are names of header columns, read from the document later, not
    // values.
    kind.headerLeg =
        PostingKind::HeaderLeg{QString::fromUtf8(flowType), QString::fromUtf8(goods),
                               QString::fromUtf8(quantity), QStringLiteral("成本价格")};
    return kind;
}

} // namespace

const PostingKind &StockTransferPosting()
{
    static const PostingKind kind = [] {
        PostingKind transfer = stockDocument({"仓库调拨", "仓库调拨主表", "仓库调拨明细", "日期",
                                              90403, "金额", "调出仓", "仓库调出"});
        // The shape's flow type 仓库调出 covers the way out of 调出仓. This second leg records the same
        // lines again on their way into 调入仓, so 5 units on a line go out once and come in once.
        transfer.counterLeg =
            PostingKind::CounterLeg{QStringLiteral("仓库调入"), QStringLiteral("调入仓")};
        return transfer;
    }();
    return kind;
}

const PostingKind &StockLossPosting()
{
    static const PostingKind kind = [] {
        PostingKind loss = stockDocument({"产品报损溢", "产品报损溢主表", "产品报损溢明细",
                                          "业务日期", 90408, "成本金额", "所属仓库"});
        // The shape above gives no flow type because the header decides it: 报损 in 损溢类型 is recorded
        // as 产品报损, 报溢 as 产品报溢.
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
    static const PostingKind kind =
        stockDocument({"仓库领料", "仓库领料主表", "仓库领料明细", "业务日期", 90404, "领料金额",
                       "领料仓", "仓库领料"});
    return kind;
}

const PostingKind &MaterialReturnPosting()
{
    static const PostingKind kind =
        stockDocument({"仓库退料", "仓库退料主表", "仓库退料明细", "业务日期", 90405, "退料金额",
                       "退料仓", "仓库退料"});
    return kind;
}

const PostingKind &StockInPosting()
{
    // The last entry replaces the default number column: this header keeps its number in 进仓单号.
    static const PostingKind kind =
        stockDocument({"产品进仓", "仓库进仓主表", "仓库进仓明细", "进仓日期", 90402, "进仓金额",
                       "进仓仓库", "产品进仓", "进仓单号"});
    return kind;
}

const PostingKind &SplitPosting()
{
    // The flow type inside the shape (拆分进仓) belongs to the lines, the one after it (拆分出仓) to the
    // header's goods.
    static const PostingKind kind =
        headerGoodsDocument({"产品拆分", "产品拆分主表", "产品拆分明细", "拆分日期", 90407,
                             "拆分金额", "拆分仓库", "拆分进仓"},
                            "拆分出仓", "拆分商品", "拆分数量");
    return kind;
}

const PostingKind &AssemblyPosting()
{
    // The mirror of a split: the lines carry the outgoing flow type and the header's goods the
    // incoming one.
    static const PostingKind kind =
        headerGoodsDocument({"产品组装", "产品组装主表", "产品组装明细", "组装日期", 90406,
                             "组装金额", "组装仓库", "组合出仓"},
                            "组合进仓", "组装商品", "组装数量");
    return kind;
}

const PostingKind &StocktakingPosting()
{
    static const PostingKind kind = [] {
        // The empty flow type has to be written out, as the number column comes after it in the
        // shape.
        PostingKind count = stockDocument({"仓库盘点", "仓库盘点主表", "仓库盘点明细", "盘点日期",
                                           90401, "盈亏金额", "盘点仓库", "", "盘点单号"});
        count.beforeDelete = [](Database &db, const QString &number) {
            // A row comes back only for an applied count. With 更新 at 0 or null, or an unknown
            // number, nothing is found and the deletion goes on.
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
