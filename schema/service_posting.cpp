/*
 * Keeps the rows that depend on a service ticket in line with it: follow-up, receivable, customer
 * statement line, stored profit and the link to its parts sale. A saver first locks and reads the
 * ticket, then passes values on to the writers, which find their rows by completion number. Open
 * tickets all share the number "-", so the lookup by completion number and the writers of those
 * rows turn it away. Profit is worked out from what is stored, so fees and sale number must be
 * written before it is updated.
 */
#include "schema/service_posting.h"

#include "core/data/database.h"
#include "core/data/dialect.h"

#include <QSqlQuery>

namespace {

// Both lookups share this one select. The column name is pasted into the SQL text, so it must be a
// constant from the code, while the number is bound as a parameter. The dialect's locking clause
// is appended directly after ":n" and has to bring its own leading space.
std::optional<LockedTicket> lockTicketWhere(Database &db, const QString &column,
                                            const QString &number)
{
    QSqlQuery row = db.exec(
        QStringLiteral("select 报障单号,维护单号,完成,收款金额,收款,销售单号,上门服务费,人工收费,"
                       "配件收费,客户编号,shopid,完成日期 from Zorvik_维护资料 where %1=:n%2")
            .arg(column, db.dialect().forUpdate()),
        {{QStringLiteral("n"), number}});
    if (!db.next(row))
        return std::nullopt;
    // The values are read by position, so a change to the select list must be matched here. A NULL
    // 完成日期 becomes an invalid date.
    LockedTicket ticket;
    ticket.reportNo = row.value(0).toString();
    ticket.completionNo = row.value(1).toString();
    ticket.completed = row.value(2).toInt() != 0;
    ticket.received = Money::fromSql(row.value(3));
    ticket.collected = row.value(4).toInt() != 0;
    ticket.partsSaleNo = row.value(5).toString();
    ticket.callOutFee = Money::fromSql(row.value(6));
    ticket.labourFee = Money::fromSql(row.value(7));
    ticket.partsFee = Money::fromSql(row.value(8));
    ticket.customerId = row.value(9).toInt();
    ticket.branchId = row.value(10).toInt();
    ticket.completedOn = row.value(11).toDateTime().date();
    return ticket;
}

} // namespace

std::optional<LockedTicket> LockTicketByReport(Database &db, const QString &reportNo)
{
    return lockTicketWhere(db, QStringLiteral("报障单号"), reportNo);
}

std::optional<LockedTicket> LockTicketByCompletion(Database &db, const QString &completionNo)
{
    // "-" stands on every open ticket, so a search for it would lock some unrelated ticket.
    if (completionNo == OpenTicketNumber)
        return std::nullopt;
    return lockTicketWhere(db, QStringLiteral("维护单号"), completionNo);
}

void WriteTicketFollowUp(Database &db, const TicketPostingValues &ticket)
{
    if (ticket.completionNo == OpenTicketNumber || ticket.completionNo.isEmpty())
        return;
    // Values are matched to columns by position: the key, then the eight columns rewritten on
    // every save, then shopid, which is written only when the row is made. A new column needs its
    // value at the same place in the list below.
    db.exec(
        Dialect::upsert(QStringLiteral("Zorvik_业务跟进"), {QStringLiteral("业务单号")},
                        {QStringLiteral("业务日期"), QStringLiteral("跟进说明"),
                         QStringLiteral("跟进原因"), QStringLiteral("客户名称"),
                         QStringLiteral("联系人"), QStringLiteral("电话"), QStringLiteral("地址"),
                         QStringLiteral("业务员")},
                        {QStringLiteral("shopid")}),
        Dialect::upsertParams(
            {ticket.completionNo, ticket.businessDate,
             QStringLiteral("原因:") + ticket.faultCause + QStringLiteral(" 解决:") + ticket.remedy,
             QStringLiteral("维护业务"), SqlText(ticket.customerName), SqlText(ticket.contact),
             SqlText(ticket.phone), SqlText(ticket.address), SqlText(ticket.technician),
             ticket.branchId}));
}

void WriteTicketReceivable(Database &db, const TicketPostingValues &ticket, bool collectionLocked)
{
    // An open ticket has no rows of its own: "-" is every open ticket's number.
    if (ticket.completionNo == OpenTicketNumber || ticket.completionNo.isEmpty())
        return;
    const SqlParams keys{{QStringLiteral("a"), ticket.completionNo},
                         {QStringLiteral("p"), TicketReceivableCode},
                         {QStringLiteral("s"), TicketStatementCode}};
    // Once money has come in, the amounts and the branch stay as they were and the rows are
    // updated in place. Deleting and inserting them again, as below, would lose whatever the
    // settlement has recorded on them.
    if (collectionLocked) {
        db.exec(QStringLiteral("update 财_客户对账表 set 客户编号=:b,业务日期=:c where 单号=:a "
                               "and 业务编号=:s"),
                {{QStringLiteral("a"), ticket.completionNo},
                 {QStringLiteral("s"), TicketStatementCode},
                 {QStringLiteral("b"), ticket.customerId},
                 {QStringLiteral("c"), ticket.businessDate}});
        db.exec(QStringLiteral("update 财_借贷表 set 业务日期=:b,单位编号=:c where 单号=:a "
                               "and 项目=:p"),
                {{QStringLiteral("a"), ticket.completionNo},
                 {QStringLiteral("p"), TicketReceivableCode},
                 {QStringLiteral("b"), ticket.businessDate},
                 {QStringLiteral("c"), ticket.customerId}});
        return;
    }
    // The business code in each condition confines the delete to the ticket's own rows, leaving
    // others with the same 单号 alone.
    db.exec(
        QStringLiteral("delete from 财_借贷表 where 单号=:a and 项目=:p"),
        {{QStringLiteral("a"), ticket.completionNo}, {QStringLiteral("p"), TicketReceivableCode}});
    db.exec(
        QStringLiteral("delete from 财_客户对账表 where 单号=:a and 业务编号=:s"),
        {{QStringLiteral("a"), ticket.completionNo}, {QStringLiteral("s"), TicketStatementCode}});
    // Comes after the deletes on purpose: if the amount due falls from 120 to 0, the old rows must
    // go and no new ones follow.
    if (ticket.amountDue.isZero())
        return;
    // One text serves both inserts, so the statement line and the open item carry the same amount.
    const QString amount = ticket.amountDue.toSqlText();
    db.exec(QStringLiteral("insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额,"
                           "shopid) values (:a,:b,:c,:d,:e,:f)"),
            {{QStringLiteral("a"), ticket.completionNo},
             {QStringLiteral("b"), ticket.customerId},
             {QStringLiteral("c"), ticket.businessDate},
             {QStringLiteral("d"), TicketStatementCode},
             {QStringLiteral("e"), amount},
             {QStringLiteral("f"), ticket.branchId}});
    db.exec(QStringLiteral("insert into 财_借贷表(项目,单号,备注,借款,类别,业务日期,单位编号,"
                           "shopid) values (:a,:b,:c,:d,:e,:f,:g,:k)"),
            {{QStringLiteral("a"), TicketReceivableCode},
             {QStringLiteral("b"), ticket.completionNo},
             {QStringLiteral("c"), QStringLiteral("维护未收款")},
             {QStringLiteral("d"), amount},
             {QStringLiteral("e"), QStringLiteral("借")},
             {QStringLiteral("f"), ticket.businessDate},
             {QStringLiteral("g"), ticket.customerId},
             {QStringLiteral("k"), ticket.branchId}});
}

// Fees of 50, 80 and 200 with parts lines of 3 × 20 and 1 × 45 give 330 − 105 = 225. The result
// can be negative when the parts cost more than the fees bring in. An unknown ticket gives zero.
Money TicketProfit(Database &db, const QString &reportNo)
{
    QSqlQuery ticket = db.exec(QStringLiteral("select 上门服务费,人工收费,配件收费,销售单号 from "
                                              "Zorvik_维护资料 where 报障单号=:n"),
                               {{QStringLiteral("n"), reportNo}});
    if (!db.next(ticket))
        return Money();
    Money profit = Money::fromSql(ticket.value(0)) + Money::fromSql(ticket.value(1)) +
                   Money::fromSql(ticket.value(2));
    const QString saleNo = ticket.value(3).toString();
    // Releases the first query before the next one runs on the same connection; the sale number
    // has been copied out by then.
    ticket.finish();
    // Without a parts sale there is no cost to take off, so the profit is the sum of the fees.
    if (saleNo.isEmpty())
        return profit;
    QSqlQuery lines = db.exec(QStringLiteral("select 数量,进价 from Zorvik_销售明细 where 单号=:n"),
                              {{QStringLiteral("n"), saleNo}});
    while (db.next(lines))
        profit -= Money::fromSql(lines.value(0)).times(Money::fromSql(lines.value(1)));
    return profit;
}

void UpdateTicketProfit(Database &db, const QString &reportNo)
{
    // TicketProfit reads the row as stored, not values held in memory, so call this after the
    // fees, the sale number and the sale's lines have been written.
    db.exec(QStringLiteral("update Zorvik_维护资料 set 利润=:p where 报障单号=:n"),
            {{QStringLiteral("p"), TicketProfit(db, reportNo).toSqlText()},
             {QStringLiteral("n"), reportNo}});
}

const PostingKind &TicketPartsPosting()
{
    // Built once, on the first call, and then shared, so the returned reference stays valid for
    // the rest of the program. Fields not set here keep PostingKind's defaults.
    static const PostingKind kind = [] {
        PostingKind parts;
        parts.title = QStringLiteral("维修用料");
        parts.headerTable = QStringLiteral("Zorvik_销售主表");
        parts.numberColumn = QStringLiteral("单号");
        parts.lineTable = QStringLiteral("Zorvik_销售明细");
        parts.dateColumn = QStringLiteral("销售日期");
        parts.flowType = QStringLiteral("维修用料");
        parts.warehouseColumn = QStringLiteral("仓库");
        return parts;
    }();
    return kind;
}

void PostTicketPartsSale(Database &db, const LockedTicket &ticket, const QString &saleNo,
                         Money partsFee)
{
    // Must come before the profit update, which reads 销售单号 and 配件收费 back from this row. With the
    // old number still there, the cost of the wrong sale would be taken off.
    db.exec(QStringLiteral("update Zorvik_维护资料 set 销售单号=:a,配件收费=:c where 报障单号=:b"),
            {{QStringLiteral("a"), SqlText(saleNo)},
             {QStringLiteral("c"), partsFee.toSqlText()},
             {QStringLiteral("b"), ticket.reportNo}});
    UpdateTicketProfit(db, ticket.reportNo);
    // An open ticket has no receivable yet, and after a collection the amount due is fixed. In
    // both cases the new parts fee reaches only the ticket itself.
    if (!ticket.completed || ticket.collectionLocked())
        return;
    // Fills only what WriteTicketReceivable uses. The customer's name, contact and the texts stay
    // empty, so these values must not go to WriteTicketFollowUp, which would overwrite the stored
    // ones.
    TicketPostingValues values;
    values.completionNo = ticket.completionNo;
    values.businessDate = ticket.completedOn;
    values.customerId = ticket.customerId;
    // Uses the new parts fee, because `ticket` still holds the one read when the row was locked.
    // With fees of 50 and 80 and parts going from 200 to 150 the amount due is 280, where
    // ticket.amountDue() would still say 330.
    values.amountDue = ticket.callOutFee + ticket.labourFee + partsFee;
    values.branchId = ticket.branchId;
    // False is right here because a ticket with a locked collection has already returned above.
    WriteTicketReceivable(db, values, false);
}
