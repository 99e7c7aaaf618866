/*
 * Maintains approval rows and the running balances of accounts and prepaying customers. Balances
 * move by relative updates in SQL, never by writing back a value read earlier. Removing a cash
 * flow reverses its effect on the accounts before deleting its rows, and does both in one
 * transaction.
 */
#include "schema/posting_service.h"

#include "schema/batch_insert.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>

// Approval rows and the balances postings move: accounts, cash flows and prepayments.

int RestoreApprovalRows(Database &db, const PostingKind &kind)
{
    // Kinds that choose their terms by a header flag also have code 0 here, such as loans and
    // other income or expense, so no rows are restored for them.
    if (kind.approvalCode == 0)
        return 0;
    Transaction transaction(db);
    // Only documents without an approval row are selected, so a second run adds nothing and
    // existing rows keep their 审核 state. Restored rows are open, with operator 0, and show amount
    // 0 when the kind names no amount column.
    QSqlQuery made = db.exec(
        QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid,审核,"
                       "审核人) select h.%1,:code,h.%2,:title,%3,0,h.%4,0,0 from %5 h where not "
                       "exists (select 1 from 财_审核 a where a.单号=h.%1)")
            .arg(SqlName(kind.numberColumn), SqlName(kind.dateColumn),
                 kind.approvalAmountColumn.isEmpty()
                     ? QStringLiteral("0")
                     : QStringLiteral("h.") + SqlName(kind.approvalAmountColumn),
                 SqlName(kind.branchColumn), SqlName(kind.headerTable)),
        {{"code", kind.approvalCode}, {"title", SqlText(kind.title).left(50)}});
    const int rows = made.numRowsAffected();
    transaction.commit();
    return rows;
}

void WriteApprovalRow(Database &db, const ApprovalRow &row)
{
    const SqlParams values{{"a", row.number},
                           {"b", row.code},
                           {"c", row.date},
                           {"d", SqlText(row.text).left(50)},
                           {"e", row.amount.toSqlText()},
                           {"f", row.operatorId}};
    // A new number's row in one statement; a number that has one already inserts nothing and
    // has it rewritten.
    SqlParams insert = values;
    // The branch is bound for the insert alone: the update below has no :i, so a rewritten row
    // keeps the branch it was first given.
    insert.insert(QStringLiteral("i"), row.branchId);
    if (db.exec(
              QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid) "
                             "select :a,:b,:c,:d,:e,:f,:i where not exists (select 1 from "
                             "财_审核 where 单号=:a)"),
              insert)
            .numRowsAffected() > 0)
        return;
    db.exec(QStringLiteral("update 财_审核 set 业务编号=:b,业务时间=:c,说明=:d,金额=:e,操作员=:f "
                           "where 单号=:a"),
            values);
}

void MoveAccountBalance(Database &db, int account, Money change)
{
    // A zero change would still write the account's row, so it is skipped.
    if (change.isZero())
        return;
    db.exec(QStringLiteral("update 财_账户 set 金额=金额+:d where 账户编号=:a"),
            {{"d", change.toSqlText()}, {"a", account}});
}

void RemoveCashFlow(Database &db, const QString &number)
{
    Transaction transaction(db);
    QSqlQuery rows =
        db.exec(QStringLiteral("select 账户,收入金额,支出金额 from 财_现金流量表 where 单号=:n"),
                {{"n", number}});
    // The changes are collected before any account is updated, so the query is read to its end
    // first. Each is expense minus income, the reverse of the flow: income 100 with expense 0
    // gives −100, and expense 40 with income 0 gives +40.
    QList<std::pair<int, Money>> changes;
    while (db.next(rows))
        changes.append(
            {rows.value(0).toInt(), Money::fromSql(rows.value(2)) - Money::fromSql(rows.value(1))});
    for (const auto &[account, change] : changes)
        MoveAccountBalance(db, account, change);
    db.exec(QStringLiteral("delete from 财_现金流量表 where 单号=:n"), {{"n", number}});
    transaction.commit();
}

bool MovePrepaymentBalance(Database &db, int customer, Money change)
{
    // An increase, or a change of zero, needs no check of the balance; the result is then true if
    // the customer exists.
    if (change >= Money())
        return db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款+:a where 编号=:k"),
                       {{"a", change.toSqlText()}, {"k", customer}})
                   .numRowsAffected() == 1;
    // Check and deduction are one statement, so the balance cannot fall between them. With 预付款 50,
    // a change of −80 takes 80, fails 50>=80, alters no row and returns false; a change of −50
    // succeeds and leaves 0. An unknown customer also gives false, so the caller must look at the
    // result.
    const Money taken = -change;
    return db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款-:a "
                                  "where 编号=:k and 预付款>=:a"),
                   {{"a", taken.toSqlText()}, {"k", customer}})
               .numRowsAffected() == 1;
}
