/*
 * Settles amounts against open items and takes such settlements back. A SettleTarget names the
 * table, its columns, the expression for the full amount and the callbacks for detail lines, so
 * the same two functions can serve different tables. Followers are further tables that hold the
 * same document number and whose settled amount and flag move along. Neither function opens a
 * transaction, so the caller has to supply one: it keeps the row locks and lets a refusal undo the
 * lines already written.
 */
#include "finance/open_items.h"

#include "core/app/quick_settlement.h"
#include "core/data/sql_name.h"
#include "finance/settlement.h"

#include <algorithm>

namespace {

// A static inside a function exists from its first use, so followers can be registered regardless
// of the order in which source files are initialised. OpenItemTarget points at this same list and
// therefore sees later additions.
QList<SettleFollower> &followers()
{
    static QList<SettleFollower> list = {
        {QStringLiteral("财_客户挂账"), QStringLiteral("单号"), QStringLiteral("结算金额"),
         QStringLiteral("结算")},
        // A service ticket's fee is collected through the open item of its completion number.
        {QStringLiteral("Zorvik_维护资料"), QStringLiteral("维护单号"), QStringLiteral("收款金额"),
         QStringLiteral("收款")},
    };
    return list;
}

// The change is signed: positive when settling, negative when reversing. The flag is taken from
// the main item's result and is not worked out from the follower's own amounts.
void MoveFollowers(Database &db, const SettleTarget &target, const QString &document, Money change,
                   bool closes)
{
    if (!target.followers)
        return;
    for (const SettleFollower &f : *target.followers) {
        // Table and column names cannot be bound as parameters, so they go through SqlName while
        // the values are bound. A follower table without this document simply has no row to
        // update.
        db.exec(QStringLiteral("update %1 set %2=%2+:a,%3=:b where %4=:n")
                    .arg(SqlName(f.table), SqlName(f.amountColumn), SqlName(f.flagColumn),
                         SqlName(f.numberColumn)),
                {{"a", change.toSqlText()}, {"b", closes ? 1 : 0}, {"n", document}});
    }
}

} // namespace

// There is no test for duplicates; registering the same follower twice would move its amount twice
// per settlement.
void AddSettleFollower(const SettleFollower &follower)
{
    followers().append(follower);
}

const SettleTarget &OpenItemTarget()
{
    // The full amount sits in one of two columns. A 贷 row, or a 退 row whose 单位编号1 is -1, uses 贷款;
    // a 退 row with 单位编号1 = 7 uses 借款.
    static const SettleTarget target = {
        QStringLiteral("财_借贷表"),
        QStringLiteral("单号"),
        QStringLiteral(
            "case when 类别='贷' or (类别='退' and 单位编号1=-1) then 贷款 else 借款 end"),
        QStringLiteral("结算金额"),
        QStringLiteral("结算"),
        [](Database &db, const SettleLine &line) {
            // 结算金额 keeps what was settled before this line, so adding 本次款项 to it gives the total
            // after it.
            db.exec(QStringLiteral("insert into 财_结算明细(单号,单据号,总金额,结算金额,本次款项) "
                                   "values (:a,:b,:c,:d,:e)"),
                    {{"a", line.settlement},
                     {"b", line.document},
                     {"c", line.full.toSqlText()},
                     {"d", line.before.toSqlText()},
                     {"e", line.amount.toSqlText()}});
        },
        [](Database &db, const QString &settlement, const QString &document) {
            db.exec(QStringLiteral("delete from 财_结算明细 where 单号=:a and 单据号=:b"),
                    {{"a", settlement}, {"b", document}});
        },
        &followers(),
    };
    return target;
}

// Takes the items by value because it filters and sorts its own copy; the returned lines follow
// document order, not the caller's. A document listed twice is handled twice, the second time
// against the amount already raised: two items of 60 on a document of 100 leave 40 due for the
// second, which is refused.
QList<SettleLine> SettleItems(Database &db, const SettleTarget &target, const QString &settlement,
                              QList<SettleItem> items)
{
    // Zero amounts are skipped, not refused, so the result can be shorter than the input or even
    // empty.
    items.removeIf([](const SettleItem &item) { return item.amount.isZero(); });
    // One order for every saver, so two receipts over the same items never deadlock.
    std::sort(items.begin(), items.end(),
              [](const SettleItem &a, const SettleItem &b) { return a.document < b.document; });
    QList<SettleLine> lines;
    for (const SettleItem &item : items) {
        if (item.amount < Money())
            throw SettlementRefused(
                QStringLiteral("单据%1：结算金额不能为负数!").arg(item.document));
        // The row is read with the dialect's locking clause so that the amount checked here is
        // still the stored one when it is updated below. amountExpression goes in unquoted because
        // it is an expression and not a name, so it must stay a constant of the program.
        QSqlQuery row = db.exec(QStringLiteral("select %1,%2,%3 from %4 where %5=:n%6")
                                    .arg(target.amountExpression, SqlName(target.settledColumn),
                                         SqlName(target.flagColumn), SqlName(target.table),
                                         SqlName(target.numberColumn), db.dialect().forUpdate()),
                                {{"n", item.document}});
        if (!row.next())
            throw SettlementRefused(
                QStringLiteral("单据%1：%2").arg(item.document, NoOpenItemText));
        SettleLine line{settlement, item.document, Money::fromSql(row.value(0)),
                        Money::fromSql(row.value(1)), item.amount};
        // Read before finish(), which releases the result row; the query is finished before
        // further statements run.
        const bool closed = row.value(2).toInt() != 0;
        row.finish();
        if (closed)
            throw SettlementRefused(
                QStringLiteral("单据%1已结清款项，操作取消!").arg(item.document));
        // With 500 in full and 200 settled before, 300 is due. An item of 300 closes the document,
        // 100 leaves it open with 300 settled, and 301 is refused.
        const Money due = line.full - line.before;
        if (item.amount > due)
            throw SettlementRefused(
                QStringLiteral("单据%1：%2").arg(item.document, OverSettleText));
        line.closes = item.amount == due;
        target.writeLine(db, line);
        db.exec(QStringLiteral("update %1 set %2=%2+:a,%3=:b where %4=:n")
                    .arg(SqlName(target.table), SqlName(target.settledColumn),
                         SqlName(target.flagColumn), SqlName(target.numberColumn)),
                {{"a", item.amount.toSqlText()}, {"b", line.closes ? 1 : 0}, {"n", item.document}});
        MoveFollowers(db, target, item.document, item.amount, line.closes);
        lines.append(line);
    }
    return lines;
}

// Undoes one line by adding its negated amount and always clears the flag, so a closed item
// becomes open again. The amount is not compared with the stored detail line, so the caller must
// pass the one that was settled: reversing 100 of 300 settled leaves 200.
void ReverseSettleLine(Database &db, const SettleTarget &target, const QString &settlement,
                       const SettleItem &line)
{
    const Money back = -line.amount;
    db.exec(QStringLiteral("update %1 set %2=%2+:a,%3=0 where %4=:n")
                .arg(SqlName(target.table), SqlName(target.settledColumn),
                     SqlName(target.flagColumn), SqlName(target.numberColumn)),
            {{"a", back.toSqlText()}, {"n", line.document}});
    MoveFollowers(db, target, line.document, back, false);
    target.deleteLine(db, settlement, line.document);
}
