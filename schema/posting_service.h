#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "schema/posting_kind.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// What the account-set database posts by itself when a document is saved or deleted: the
// approval row, goods-flow rows with warehouse stock, stock totals and average cost, the open
// item, order completion and the header total. Every call runs inside the caller's saving
// transaction (it joins it), so a document and its postings are saved together or not at all;
// the same on both engines.
//
// Average cost (商品资料.平均价) is a moving weighted average over all warehouses, changed only
// by incoming cost-bearing movements (FlowType::costBearing):
//   stock Q > 0 before the movement: A' = (Q·A + q·p) / (Q + q), rounded to four decimals;
//   stock Q ≤ 0: A' = p (stock that is not there carries no value to average with).
// Taking such a movement back (its flow row deleted) runs the formula backwards: with Q' = Q − q
// left, A' = (Q·A − q·p) / Q' when Q' > 0 and that value is not negative; otherwise the average
// stays. Other movements never change the average; their flow rows record it as 价格.
class PostingService {
public:
    explicit PostingService(Database &db);

    // After the header and lines of `number` are stored.
    void post(const PostingKind &kind, const QString &number, int operatorId);
    // Deletes the stored lines of `number` and takes back everything they posted: flow rows
    // with their stock and average cost, the open item, order completion. The approval row
    // stays: a rewritten document keeps it.
    void removeLines(const PostingKind &kind, const QString &number);
    // Deleting a document: its lines as removeLines, and its approval row. The header is the
    // caller's.
    void removeDocument(const PostingKind &kind, const QString &number);

    // One goods movement into or out of a warehouse.
    struct Movement {
        int goods = 0;
        int warehouse = 0;
        Money in; // quantities in the main unit (four decimals)
        Money out;
        Money price; // the unit cost of a cost-bearing movement
        QString flowType;
    };
    // Writes the flow rows of the movements under `number` dated `moment`, and moves stock,
    // stock totals and average cost.
    void addMovements(const QString &number, const QDateTime &moment,
                      const QList<Movement> &movements);
    // Deletes every flow row of `number` and takes back its stock and average cost.
    void removeFlows(const QString &number);
    // Applies the stocktaking count `number` (仓库盘点主表 and its lines): the one place where the
    // program sets stock instead of moving it. With the goods locked, each line in line order
    // sets the stock of its goods in the count's warehouse (a missing row made) to the counted
    // 数量, and records one '仓库盘点' flow row dated `moment`: 进数量 the counted quantity,
    // 出数量 the stock just before, 价格 the line's 平均价. The row's 进 − 出 is the correction,
    // so the flow rows still sum to the stock; being Recorded, it never moves stock again.
    // Each line's 现存数量 becomes the stock it replaced, and 盈亏金额 (with the approval row's
    // amount) what the correction changed: Σ (数量 − 现存数量) × 平均价, which is returned. The
    // caller has locked the header and checked that the count is not applied yet.
    Money applyCount(const QString &number, const QDateTime &moment);
    // Counts again what the stored lines of `kind` (and of every kind filling the same order
    // lines) received of each order: the order lines' 完成数量 and 完成, and the order's own
    // 完成 when the rule names its header.
    void recomputeOrders(const PostingKind &kind, const QStringList &orders);

private:
    struct GoodsState {
        Money stock;
        Money average;
        bool changed = false;
    };
    QHash<int, GoodsState> lockGoods(QList<int> goods);
    void writeGoods(const QHash<int, GoodsState> &goods);
    void moveStock(const QMap<std::pair<int, int>, Money> &changes);
    void updateBuyPrices(const PostingKind &kind, const QList<int> &goods);
    QStringList ordersNamed(const PostingKind &kind, const QString &number);

    Database &m_db;
};

// The first goods (by 商品编号) of the lines of document `number` whose stock in the warehouse
// the document takes it from is below zero, by name; nothing when none is. Asked after the
// document's postings, which locked its goods, so the stock read counts every other saver that
// committed meanwhile. Every goods of the lines is checked alike: loose goods linked to a pack
// goods (关联商品) have a stock of their own that no posting fills from the pack.
std::optional<QString> ShortStockGoods(Database &db, const PostingKind &kind,
                                       const QString &number);

// The approval row of a document: inserted open, or, when the number has one, rewritten
// without touching its branch, its approval state or its approver.
struct ApprovalRow {
    QString number;
    int code = 0; // 业务编号
    QDate date;   // 业务时间
    QString text; // 说明
    Money amount;
    int operatorId = 0;
    int branchId = 0; // shopid, written only with a new row
};
void WriteApprovalRow(Database &db, const ApprovalRow &row);
// Repair for documents of `kind` left without an approval row (saved before the postings made
// one with every header): gives each an open row from its header, as a save would, with
// operator 0. Returns how many rows were made.
int RestoreApprovalRows(Database &db, const PostingKind &kind);

// 财_账户.金额 is the sum of 收入金额 − 支出金额 of the account's cash-flow rows: writers of
// 财_现金流量表 move it by what they add or take away.
void MoveAccountBalance(Database &db, int account, Money change);
// Deletes the cash-flow rows of `number` and takes their amounts off their accounts.
void RemoveCashFlow(Database &db, const QString &number);

// Zorvik_客户资料.预付款 is the customer's prepayment balance: writers of prepayment rows move
// it by what they add or take away. A lowering never takes it below 0: it changes nothing and
// answers false when the balance is short (concurrent lowerings queue on the customer's row).
bool MovePrepaymentBalance(Database &db, int customer, Money change);
