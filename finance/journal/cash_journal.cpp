/*
 * Turns a cash journal search into SQL, sums the rows it finds, and closes them under a new
 * closing number. CashJournalCondition builds one condition with its bound values, and the sums
 * and the closing both use it, so they select by the same rules. CashJournalSums must run first:
 * its row count, highest row number and closed flag are what CloseCashRows checks the table
 * against before and while it writes. Two smaller helpers list the kinds of movement and add up
 * counted cash.
 */
#include "finance/journal/cash_journal.h"

#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "finance/settlement/settlement.h"

namespace {

const QString ClosingTable = QStringLiteral("财_结账记录主表");
const QString ClosingNumber = QStringLiteral("结账单号");

// The text starts with " and ", so it can only be appended to a condition that already holds
// something; All adds nothing.
QString StatusCondition(CashJournalSearch::Status status)
{
    switch (status) {
    case CashJournalSearch::Status::Open:
        return QStringLiteral(" and 结算=0");
    case CashJournalSearch::Status::Closed:
        return QStringLiteral(" and 结算<>0");
    case CashJournalSearch::Status::All:
        break;
    }
    return {};
}

} // namespace

// Collects the condition piece by piece, each piece adding its text and its bound value together.
// The account list always comes first, which is why every later piece can start with " and ".
CashJournalFilter CashJournalCondition(Database &db, const Session &session,
                                       const CashJournalSearch &search)
{
    // The branch's few accounts by number, so the server plans each by what it holds (from a
    // subquery it guesses, and reads every row where the index by account and date would do).
    QSqlQuery accounts =
        db.exec(QStringLiteral("select 账户编号 from 财_账户 %1").arg(session.BranchWhereFilter));
    QStringList placeholders;
    CashJournalFilter filter;
    while (db.next(accounts)) {
        // Three accounts give the names b0, b1 and b2 and the condition 账户 in (:b0,:b1,:b2).
        const QString name = QStringLiteral("b%1").arg(placeholders.size());
        placeholders << u':' + name;
        filter.params.insert(name, accounts.value(0));
    }
    // With no accounts the list would be "in ()", which is not valid standard SQL; 1=0 finds
    // nothing and still lets the later pieces follow.
    filter.condition = placeholders.isEmpty()
                           ? QStringLiteral("1=0")
                           : QStringLiteral("账户 in (%1)").arg(placeholders.join(u','));
    // Returns before the kind of search, machine and dates are looked at, so those fields may hold
    // anything here.
    if (search.everyOpenRow) {
        filter.condition += StatusCondition(CashJournalSearch::Status::Open);
        return filter;
    }
    switch (search.by) {
    case CashJournalSearch::By::Account:
        filter.condition += QStringLiteral(" and 账户=:account");
        filter.params.insert(QStringLiteral("account"), search.account);
        break;
    case CashJournalSearch::By::Kind:
    case CashJournalSearch::By::Operator:
        // No text finds every kind or operator (both columns are never null): no condition,
        // so the totals can be read from the account index alone.
        if (search.text.isEmpty())
            break;
        filter.condition +=
            QStringLiteral(" and %1 %2 :text%3")
                .arg(search.by == CashJournalSearch::By::Kind ? QStringLiteral("款项类别")
                                                              : QStringLiteral("操作员"),
                     db.dialect().caseInsensitiveLike(search.text), Dialect::likeEscape());
        filter.params.insert(QStringLiteral("text"), Dialect::likeContains(search.text));
        break;
    }
    filter.condition += StatusCondition(search.status);
    if (search.machine) {
        filter.condition += QStringLiteral(" and 机号=:machine");
        filter.params.insert(QStringLiteral("machine"), *search.machine);
    }
    // Both ends belong to the range, so equal dates find the rows of that one day.
    filter.condition += QStringLiteral(" and 输入日期 between :from and :to");
    filter.params.insert(QStringLiteral("from"), search.from);
    filter.params.insert(QStringLiteral("to"), search.to);
    return filter;
}

CashJournalTotals CashJournalSums(Database &db, const Session &session,
                                  const CashJournalSearch &search)
{
    const CashJournalFilter filter = CashJournalCondition(db, session, search);
    // When no row matches, count(*) is 0 and max(结算) is null, which toInt reads as 0, so an empty
    // list doesn't count as holding closed rows.
    QSqlQuery row = db.exec(
        QStringLiteral("select count(*),sum(收入金额),sum(支出金额),max(自动编号),max(结算) from "
                       "财_现金流量表 where %1")
            .arg(filter.condition),
        filter.params);
    CashJournalTotals totals;
    if (db.next(row)) {
        totals.rows = row.value(0).toInt();
        totals.income = Money::fromSql(row.value(1));
        totals.expense = Money::fromSql(row.value(2));
        totals.lastRow = row.value(3).toLongLong();
        totals.holdsClosed = row.value(4).toInt() != 0;
    }
    return totals;
}

CashClosing CloseCashRows(Database &db, const Session &session, const CashJournalSearch &search,
                          const CashJournalTotals &listed)
{
    // A list already known to hold closed rows is refused before a number is taken; the check
    // inside the save catches rows closed since the list was read.
    if (listed.holdsClosed)
        throw SettlementRefused(ClosedRowListedText);
    CashJournalFilter filter = CashJournalCondition(db, session, search);
    // Rows numbered above the last one listed were entered after the operator's list was read, so
    // they stay open for a later closing.
    filter.condition += QStringLiteral(" and 自动编号<=:last");
    filter.params.insert(QStringLiteral("last"), listed.lastRow);
    CashClosing closing;
    RunNumberedSave(db, [&] {
        closing.number = TakeBillNo(db, session, QStringLiteral("U"), ClosingTable, ClosingNumber);
        QSqlQuery found = db.exec(QStringLiteral("select count(*),sum(收入金额),sum(支出金额),"
                                                 "sum(case when 结算<>0 then 1 else 0 end) "
                                                 "from 财_现金流量表 where %1")
                                      .arg(filter.condition),
                                  filter.params);
        db.next(found);
        if (found.value(3).toInt() != 0)
            throw SettlementRefused(ClosedRowListedText);
        if (found.value(0).toInt() != listed.rows)
            throw SettlementRefused(StaleListText);
        closing.income = Money::fromSql(found.value(1));
        closing.expense = Money::fromSql(found.value(2));
        // The sums must be read before this, as it ends the select and gives up its result before
        // the writes begin.
        found.finish();
        // One detail row per row closed, written while the rows still read open.
        SqlParams detail = filter.params;
        // The number goes into a copy, so filter.params still matches the update below, whose text
        // has no :n.
        detail.insert(QStringLiteral("n"), closing.number);
        db.exec(QStringLiteral("insert into 财_结账记录明细(结账单号,结算单号) select :n,单号 from "
                               "财_现金流量表 where %1 and 结算=0")
                    .arg(filter.condition),
                detail);
        // Rows closed or deleted by someone else between the count and this update (which waits
        // for their transactions) are not counted again: the whole closing is refused.
        closing.rows = db.exec(QStringLiteral("update 财_现金流量表 set 结算=1 where %1 and 结算=0")
                                   .arg(filter.condition),
                               filter.params)
                           .numRowsAffected();
        // If 5 rows were listed and another closing took one of them, the update changes only 4
        // and the closing is refused.
        if (closing.rows != listed.rows)
            throw SettlementRefused(StaleListText);
        SqlParams header = {{"n", closing.number},
                            {"d", session.CurrentDate},
                            {"o", session.CurrentOperatorId},
                            {"i", closing.income.toSqlText()},
                            {"e", closing.expense.toSqlText()}};
        db.exec(QStringLiteral("insert into 财_结账记录主表(结账单号,输入日期,结算人员,收入,支出) "
                               "values (:n,:d,:o,:i,:e)"),
                header);
        LogOperation(db, session, QStringLiteral("现金结算-") + closing.number);
    });
    return closing;
}

// For the kinds A and B the recursion yields A, B and then null: the null ends it and the outer
// condition drops it. An empty table starts with null and so gives an empty list.
QStringList CashKinds(Database &db)
{
    // Each step takes the next kind above the last through the index (a loose index scan, which
    // neither engine plans for a plain distinct).
    QSqlQuery rows = db.exec(
        QStringLiteral("with recursive kinds(kind) as ("
                       " select min(款项类别) from 财_现金流量表"
                       " union all"
                       " select (select min(款项类别) from 财_现金流量表 where 款项类别>kinds.kind)"
                       " from kinds where kinds.kind is not null)"
                       " select kind from kinds where kind is not null"));
    QStringList kinds;
    while (db.next(rows))
        kinds << rows.value(0).toString();
    return kinds;
}

// The counts must be in the order of the values below, highest first: 2 in the first place, 3 in
// the eighth and 1 in the last make 200 + 1.5 + 0.1 = 201.6.
Money CountedCash(const std::array<int, 10> &counts)
{
    // Kept as decimal text because 0.1 and 0.2 have no exact binary form.
    static const char *const values[] = {"100", "50", "20",  "10",  "5",
                                         "2",   "1",  "0.5", "0.2", "0.1"};
    Money total;
    for (size_t i = 0; i < counts.size(); ++i)
        total += Money::fromInt(counts[i]).times(*Money::parse(QString::fromLatin1(values[i])));
    return total;
}
