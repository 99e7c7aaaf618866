/*
 * Deletes a ticket or waives its fee, each in one transaction: the row is locked, its state is
 * judged on that locked row, and only then is it written and committed. Every refusal returns
 * before the write.
 */
#include "service/tickets/ticket_actions.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

std::optional<QString> TicketDeleteRefusal(const LockedTicket &ticket)
{
    // A ticket that fails several tests reports only the first, so a completed and collected one
    // is refused as completed.
    if (ticket.completed)
        return TicketCompletedText;
    if (!ticket.partsSaleNo.isEmpty())
        return TicketHasPartsText;
    if (ticket.collected)
        return TicketCollectedText;
    return std::nullopt;
}

std::optional<QString> DeleteTicket(Database &db, const QString &reportNo)
{
    Transaction transaction(db);
    const std::optional<LockedTicket> ticket = LockTicketByReport(db, reportNo);
    if (!ticket)
        return std::nullopt;
    if (const std::optional<QString> refusal = TicketDeleteRefusal(*ticket))
        return refusal;
    db.exec(QStringLiteral("delete from Zorvik_维护资料 where 报障单号=:n"),
            {{QStringLiteral("n"), reportNo}});
    transaction.commit();
    return std::nullopt;
}

std::optional<QString> WaiveTicketFee(Database &db, const QString &reportNo)
{
    Transaction transaction(db);
    const std::optional<LockedTicket> ticket = LockTicketByReport(db, reportNo);
    // A ticket that is gone gets the same refusal as an unfinished one.
    if (!ticket || !ticket->completed)
        return NotCompletedText;
    if (!ticket->amountDue().isZero())
        return QStringLiteral("本单尚有应收款，不能免收费!");
    // Sets only the 收款 flag; the amount in 收款金额 stays as it is.
    db.exec(QStringLiteral("update Zorvik_维护资料 set 收款=1 where 报障单号=:n"),
            {{QStringLiteral("n"), reportNo}});
    transaction.commit();
    return std::nullopt;
}
