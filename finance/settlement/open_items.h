#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A table whose rows follow an open item they share a number with: a receipt that settles the
// item raises the row's settled amount and sets its flag as the item's (stored as 1, never
// -1); a reversal takes both back.
struct SettleFollower {
    QString table;
    QString numberColumn;
    QString amountColumn;
    QString flagColumn;
};

// One settlement line as the settle routine read it under lock: `full` and `before` as the
// locked row held them, `amount` settled by this line.
struct SettleLine {
    QString settlement; // the receipt's or payment's number
    QString document;   // the settled document
    Money full;
    Money before;
    Money amount;
    bool closes = false; // pays the rest
};

// Where owing documents keep what they owe and what was settled of it, and how a settlement
// line of them is stored. The open items (财_借贷表, lines in 财_结算明细) are one target; a
// target names its table, its number column, the amount due (an SQL expression over the row),
// its settled total and flag, the writer and deleter of its lines (a settlement's lines go in
// one call, so a target can store them in few statements) and its followers.
struct SettleTarget {
    QString table;
    QString numberColumn;
    QString amountExpression;
    QString settledColumn;
    QString flagColumn;
    std::function<void(Database &, const QList<SettleLine> &)> writeLines;
    std::function<void(Database &, const QString &settlement, const QStringList &documents)>
        deleteLines;
    const QList<SettleFollower> *followers = nullptr;
};

// The open items of 财_借贷表: 借款 for a customer's '借' and a supplier's '退', 贷款 for a '贷'
// and a customer's '退'; lines in 财_结算明细; followed by the credit documents (财_客户挂账)
// and the followers added.
const SettleTarget &OpenItemTarget();
// A table that follows open items by number. A subsystem whose table follows adds it once at
// start, before any settlement runs.
void AddSettleFollower(const SettleFollower &follower);

// One amount to settle on one document.
struct SettleItem {
    QString document;
    Money amount;
};

// Inside the caller's transaction: locks the items of `items` (in number order, a few hundred
// per statement), reads each one's amount and settled total again, and refuses (SettlementRefused
// naming the document) a missing or closed item or an amount above what is due now. Then writes
// the lines with the amounts as read, raises the settled totals, sets the flag where a line pays
// the rest, and moves the followers, each in a statement for many documents. Lines of 0 write
// nothing. Returns the lines written, in number order.
QList<SettleLine> SettleItems(Database &db, const SettleTarget &target, const QString &settlement,
                              QList<SettleItem> items);
// Inside the caller's transaction: takes stored lines back (flag 0, the amounts subtracted, the
// followers likewise) and deletes the lines. The items themselves are never deleted; a document
// without an item only loses its line.
void ReverseSettleLines(Database &db, const SettleTarget &target, const QString &settlement,
                        const QList<SettleItem> &lines);
inline void ReverseSettleLine(Database &db, const SettleTarget &target, const QString &settlement,
                              const SettleItem &line)
{
    ReverseSettleLines(db, target, settlement, {line});
}
