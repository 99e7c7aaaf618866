#pragma once

#include "schema/line_day_summary.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class Database;

// How a goods-flow type moves stock. In and Out rows are written by the postings and change
// 仓库库存 by 进数量 − 出数量; Recorded rows (stocktaking) are written by a window that has
// set the stock itself, so writing or deleting them changes no stock.
enum class StockDirection { In, Out, Recorded };

struct FlowType {
    QString word; // 商品流通表.类型
    StockDirection direction;
    // An incoming movement whose price is what the goods cost: it enters the moving average.
    bool costBearing = false;
};

// The twenty flow types the goods-flow report offers, with their direction.
const QList<FlowType> &FlowTypes();
// Null for a word that is not a flow type.
const FlowType *FindFlowType(const QString &word);

// The open item (财_借贷表) a document leaves: a receivable '借' from a customer, a payable
// '贷' to a supplier or a return debt '退', for the amount of a header column.
struct OpenItemRule {
    enum class Partner { Customer, Supplier }; // 单位编号 or 单位编号1; the other stays −1
    enum class Side { Debit, Credit };         // 借款 (the partner owes) or 贷款 (owed to it)
    QString category;                          // '借', '贷' or '退'
    Side side = Side::Debit;
    Partner partner = Partner::Customer;
    QString partnerColumn; // header column holding the partner's 编号
    QString amountColumn;  // header column holding the amount
    int code = 0;          // 财_借贷表.项目: the business code
    QString termColumn; // header column of the term in days: 期限日期 = date + term ("" none)
    QString dueDateColumn; // header column holding 期限日期 itself ("" none)
};

// Lines that name an order fill that order's lines: 完成数量 and 完成. An order line table has
// 单号, 商品编号, 数量, 单位编号, 完成数量 and 完成; the received quantity of a goods is spread
// over the order's lines of that goods in the order of `orderLineKey`, each filled to its
// 数量, the last one taking any excess.
struct OrderMatchRule {
    QString lineOrderColumn; // column of the document's lines naming the order's 单号
    QString orderLineTable;
    QString orderLineKey;
    // The order's header (its number column): locked before its lines are recounted, and its
    // 完成 set to 1 when no line is open, else 0. A line naming an order that is not there is
    // refused. Empty: the header is left alone.
    QString orderTable;
    QString orderNumberColumn;
    // The order lines' column holding what the document's lines name: the order's 单号, or a
    // number the order's header and lines both carry (sales orders: 客户订单号).
    QString orderLineReferenceColumn = QStringLiteral("单号");
};

// One document kind as the postings see it: where its header and lines are and what a saved
// document of it posts. Lines name their document in lineNumberColumn; those of a kind that moves
// stock, totals its lines or keeps the buy price also 商品编号, 数量, 单位编号 and 商品价格.
struct PostingKind {
    QString title; // 财_审核.说明 of its approval rows, e.g. "采购进仓"
    QString headerTable;
    QString numberColumn;
    QString lineTable;
    // The lines' column naming their document's number.
    QString lineNumberColumn = QStringLiteral("单号");
    QString dateColumn;                              // the business date in the header
    QString branchColumn = QStringLiteral("shopid"); // the header's branch

    // Stock: the flow type of every line, into or out of the header's warehouse. An empty
    // flow type moves no stock.
    QString flowType;
    QString warehouseColumn;
    // The flow type chosen by the header instead: the value of `column` through `types` (loss
    // and overflow: 损溢类型 "报损" or "报溢"). A value outside the map refuses the save.
    struct FlowTypeChoice {
        QString column;
        QMap<QString, QString> types; // header value → flow type
    };
    std::optional<FlowTypeChoice> flowTypeChoice;
    // A second movement of every line, of its own flow type into or out of the warehouse of
    // another header column (a transfer leaves 调出仓 and enters 调入仓). Both legs are posted
    // together, so every goods is locked once; either warehouse missing refuses the save.
    struct CounterLeg {
        QString flowType;
        QString warehouseColumn;
    };
    std::optional<CounterLeg> counterLeg;
    // A movement of the header's own goods besides the lines, of its own flow type into or out
    // of the header's warehouse (a split takes its goods out, an assembly brings its product
    // in): 数量 main units of the goods at 价格 each (the cost of an incoming cost-bearing
    // leg). Posted with the lines, in one set of movements; no goods or a quantity of 0 refuses
    // the save.
    struct HeaderLeg {
        QString flowType;
        QString goodsColumn;
        QString quantityColumn;
        QString priceColumn;
    };
    std::optional<HeaderLeg> headerLeg;
    // Lines in another unit than the main one count 数量 × 商品价格.比例 and cost
    // 商品价格 ÷ 比例 per main unit.
    bool convertUnits = true;
    // Header column of a discount in percent that lowers the cost of every line ("" none).
    QString discountColumn;
    // 商品资料.进价 follows the newest line of this kind (by date, then line) naming the goods:
    // its 商品价格 per main unit; it stays when no line is left.
    bool keepsBuyPrice = false;

    // Header column set to the sum of the lines' 数量 × 商品价格, rounded to cents; empty
    // when the window writes its amounts itself.
    QString totalColumn;
    // 财_审核.业务编号 of the open approval row every saved document gets; 0: none.
    int approvalCode = 0;
    QString approvalAmountColumn; // header column shown as 财_审核.金额; empty: 0
    // Kinds whose header flag says what the document is (money lent or borrowed, income or
    // expense): the approval row's text, code and amount column by that flag (stored 0 or not),
    // in place of the three above.
    struct ApprovalTerms {
        QString title;
        int code = 0;
        QString amountColumn;
    };
    struct ApprovalByFlag {
        QString column;
        ApprovalTerms set;   // the flag not 0
        ApprovalTerms clear; // the flag 0
    };
    std::optional<ApprovalByFlag> approvalByFlag;
    std::optional<OpenItemRule> openItem;
    std::optional<OrderMatchRule> orderMatch;
    // Daily totals of the lines that the posting keeps with them, in the order it locks their
    // rows: those by goods first, then those by branch alone.
    QList<LineDaySummary> lineDaySummaries;

    // A rule of this kind alone, run after the shared postings of a save.
    std::function<void(Database &, const QString &number)> extraPosting;
    // A check of this kind alone before a document is deleted, in the deleting transaction;
    // throws to refuse.
    std::function<void(Database &, const QString &number)> beforeDelete;

    bool movesStock() const { return !flowType.isEmpty() || flowTypeChoice.has_value(); }
    bool writesApproval() const { return approvalCode != 0 || approvalByFlag.has_value(); }
};

// Every document kind that posts. Each subsystem adds the rows of its documents here.
const QList<PostingKind> &PostingKinds();
// The kind whose header table this is; null when none posts.
const PostingKind *FindPostingKind(const QString &headerTable);
