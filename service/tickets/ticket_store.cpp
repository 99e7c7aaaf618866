/*
 * Turns a Ticket into database writes. Its fields become a column map, bind gives that map ASCII
 * placeholders, and insertTicket or updateTicket runs the resulting statement. StoreTicket drives
 * this inside RunNumberedSave: a reception confirms a number and inserts the row, while the other
 * modes first lock the stored row, check the edits against it, write the postings and then update
 * the row. Both paths finish with UpdateTicketProfit, after the row is written. A refusal leaves
 * the save as a TicketStoreRefused exception, not as a result.
 */
#include "service/tickets/ticket_store.h"

#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "schema/service_posting.h"

namespace {

// The columns every save writes, in this order, with their values.
SqlParams editedColumns(const Session &session, const Ticket &ticket)
{
    return {{QStringLiteral("型号品牌"), SqlText(ticket.model)},
            {QStringLiteral("机器编号"), SqlText(ticket.machineNo)},
            {QStringLiteral("本店购买"), int(ticket.boughtHere)},
            {QStringLiteral("保修期"), int(ticket.underWarranty)},
            {QStringLiteral("软件维护"), int(ticket.softwareFault)},
            {QStringLiteral("硬件维护"), int(ticket.hardwareFault)},
            {QStringLiteral("上门"), int(ticket.onSite)},
            {QStringLiteral("回执单号"), SqlText(ticket.receiptNo)},
            {QStringLiteral("客户编号"), ticket.customerId},
            {QStringLiteral("客户名称"), SqlText(ticket.customerName)},
            {QStringLiteral("公_私"), int(ticket.company)},
            {QStringLiteral("联系人"), SqlText(ticket.contact)},
            {QStringLiteral("电话"), SqlText(ticket.phone)},
            {QStringLiteral("地址"), SqlText(ticket.address)},
            {QStringLiteral("贵宾号"), ticket.vipNo},
            {QStringLiteral("故障原因"), SqlText(ticket.faultCause)},
            {QStringLiteral("解决办法"), SqlText(ticket.remedy)},
            {QStringLiteral("备注"), SqlText(ticket.remark)},
            {QStringLiteral("服务单位"), ticket.departmentId},
            {QStringLiteral("维护员"), SqlText(ticket.technician)},
            {QStringLiteral("维护员ID"), ticket.technicianId},
            {QStringLiteral("上门服务费"), ticket.callOutFee.toSqlText()},
            {QStringLiteral("人工收费"), ticket.labourFee.toSqlText()},
            {QStringLiteral("规定日期"), ticket.dueAt},
            {QStringLiteral("制单人员"), session.CurrentOperatorId}};
}

// Placeholders must be ASCII: the columns are bound as :c0, :c1, … in the map's order.
struct BoundColumns {
    QStringList names;
    QStringList placeholders;
    SqlParams params;
};

// Names and placeholders grow in the same pass, so index i of one list belongs to index i of the
// other; both statements below depend on that. Columns 地址 and 电话 give the placeholders :c0 and :c1
// and the parameters c0 and c1.
BoundColumns bind(const SqlParams &columns)
{
    BoundColumns bound;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // The size is taken before the name is appended, so numbering starts at c0. The colon
        // belongs only to the SQL text; the parameter key goes without it.
        const QString placeholder = QStringLiteral("c%1").arg(bound.names.size());
        bound.names << it.key();
        bound.placeholders << u':' + placeholder;
        bound.params.insert(placeholder, it.value());
    }
    return bound;
}

// Columns absent from the map are not named in the statement. A reception passes no 维护单号, 完成日期 or
// 完成, so the table decides what they hold.
void insertTicket(Database &db, SqlParams columns)
{
    const BoundColumns bound = bind(columns);
    db.exec(QStringLiteral("insert into Zorvik_维护资料(%1) values (%2)")
                .arg(bound.names.join(u','), bound.placeholders.join(u',')),
            bound.params);
}

void updateTicket(Database &db, const QString &reportNo, const SqlParams &columns)
{
    BoundColumns bound = bind(columns);
    QStringList sets;
    for (int i = 0; i < bound.names.size(); ++i)
        sets << bound.names[i] + u'=' + bound.placeholders[i];
    // The row's key shares the parameter map with the columns; "key" cannot collide with c0, c1
    // and so on.
    bound.params.insert(QStringLiteral("key"), reportNo);
    db.exec(
        QStringLiteral("update Zorvik_维护资料 set %1 where 报障单号=:key").arg(sets.join(u',')),
        bound.params);
}

// completionNo and partsFee are passed in rather than read from the ticket: StoreTicket takes them
// from the locked row or from the number just confirmed.
TicketPostingValues postingValues(const Session &session, const Ticket &ticket,
                                  const QString &completionNo, Money partsFee)
{
    TicketPostingValues values;
    values.completionNo = completionNo;
    values.businessDate = ticket.completedAt.date();
    values.customerId = ticket.customerId;
    // A call-out fee of 30, labour of 50 and parts of 120 make 200 due.
    values.amountDue = ticket.callOutFee + ticket.labourFee + partsFee;
    values.customerName = ticket.customerName;
    values.contact = ticket.contact;
    values.phone = ticket.phone;
    values.address = ticket.address;
    values.faultCause = ticket.faultCause;
    values.remedy = ticket.remedy;
    values.technician = ticket.technician;
    values.branchId = session.CurrentBranchId;
    return values;
}

} // namespace

TicketStoreResult StoreTicket(Database &db, const Session &session, TicketEntryMode mode,
                              const Ticket &ticket, const std::function<void(const char *)> &step)
{
    // Calling an empty std::function throws std::bad_function_call, hence the test before each
    // call.
    const auto reached = [&step](const char *name) {
        if (step)
            step(name);
    };
    TicketStoreResult result;
    RunNumberedSave(db, [&] {
        // The body can run again after a number collision, so result and columns are built afresh
        // inside it; nothing from an abandoned attempt may carry over.
        result = {};
        SqlParams columns = editedColumns(session, ticket);
        if (mode == TicketEntryMode::Receive) {
            // The ticket's own number is only a proposal. The confirmed one goes into the row, the
            // profit update and the result.
            result.reportNo = ConfirmBillNo(db, session, ticket.reportNo, QStringLiteral("B"),
                                            TicketTable, QStringLiteral("报障单号"));
            result.completionNo = OpenTicketNumber;
            reached("number");
            columns.insert(QStringLiteral("报障单号"), result.reportNo);
            columns.insert(QStringLiteral("输入日期"), session.CurrentDate);
            columns.insert(QStringLiteral("报障日期"), ticket.reportedAt);
            columns.insert(QStringLiteral("shopid"), session.CurrentBranchId);
            insertTicket(db, columns);
            reached("ticket");
            UpdateTicketProfit(db, result.reportNo);
            reached("profit");
            // A reception writes no follow-up and no receivable; those belong to the modes below.
            return;
        }
        // Must come before the checks and postings: they rely on the fees, completion number and
        // collection state read under this lock, not on what the dialog loaded.
        const std::optional<LockedTicket> stored = LockTicketByReport(db, ticket.reportNo);
        if (!stored)
            throw TicketStoreRefused(TicketGoneText);
        // Money that came in since the dialog opened fixes the fees it was charged on.
        if (stored->collectionLocked() &&
            (stored->callOutFee != ticket.callOutFee || stored->labourFee != ticket.labourFee))
            throw TicketStoreRefused(FeesLockedText);
        result.reportNo = stored->reportNo;
        result.completionNo = stored->completionNo;
        if (mode == TicketEntryMode::Complete) {
            // Keeps a ticket from being given a second "W" number when two windows complete it.
            if (stored->completionNo != OpenTicketNumber)
                throw TicketStoreRefused(CompletedElsewhereText);
            result.completionNo =
                ConfirmBillNo(db, session, ticket.completionNo, QStringLiteral("W"), TicketTable,
                              QStringLiteral("维护单号"));
            reached("number");
        }
        // The completion number is the one just confirmed or, when not completing, the stored one.
        const TicketPostingValues postings =
            postingValues(session, ticket, result.completionNo, stored->partsFee);
        WriteTicketFollowUp(db, postings);
        WriteTicketReceivable(db, postings, stored->collectionLocked());
        reached("postings");
        // When not completing, these columns stay out of the map, so the update leaves the stored
        // date, number and 完成 as they are.
        if (mode == TicketEntryMode::Complete) {
            columns.insert(QStringLiteral("输入日期"), session.CurrentDate);
            columns.insert(QStringLiteral("完成日期"), ticket.completedAt);
            columns.insert(QStringLiteral("维护单号"), result.completionNo);
            columns.insert(QStringLiteral("完成"), 1);
        }
        updateTicket(db, result.reportNo, columns);
        reached("ticket");
        UpdateTicketProfit(db, result.reportNo);
        reached("profit");
    });
    // The completion number is compared only when completing, the one mode that proposes it. A
    // proposal ending in 7 that was stored ending in 8 sets the flag.
    result.numberChanged =
        result.reportNo != ticket.reportNo ||
        (mode == TicketEntryMode::Complete && result.completionNo != ticket.completionNo);
    return result;
}
