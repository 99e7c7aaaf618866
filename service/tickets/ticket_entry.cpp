/*
 * Prepares, fills and stores the one ticket behind the entry dialog. The constructor loads it,
 * copies it or starts it anew by mode and proposes its numbers; the pick and lookup methods then
 * overwrite parts of it from the database, while the dialog edits the rest through ticket(). Typed
 * numbers go through takeNumbers, because a text may not fit its column. save runs the checks,
 * asks, stores and reloads, and turns the mode to Edit, so a later save works on the stored
 * ticket.
 */
#include "service/tickets/ticket_entry.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/result_columns.h"
#include "service/tickets/ticket_store.h"

namespace {

// The statement must select the number first and the text second, as the columns are read by
// position; the rows keep the statement's order.
QList<PickRow> pickRows(Database &db, const QString &sql, const SqlParams &params)
{
    QSqlQuery rows = db.exec(sql, params);
    QList<PickRow> result;
    while (db.next(rows))
        result << PickRow{rows.value(0).toInt(), rows.value(1).toString()};
    return result;
}

// The dialog's number boxes: the ticket column each is stored in, its caption and the decimals
// it shows.
struct NumberBox {
    TicketField box;
    const char *column;
    const char *caption;
    int decimals;
};
// takeNumbers pairs these rows by index with its own array of texts, so their order must stay
// VipNo, CallOutFee, LabourFee. Messages use the caption, which for the labour fee differs from
// the column name.
const NumberBox NumberBoxes[] = {
    {TicketField::VipNo, "贵宾号", "贵宾号", 0},
    {TicketField::CallOutFee, "上门服务费", "上门服务费", 2},
    {TicketField::LabourFee, "人工收费", "维护收费", 2},
};

} // namespace

TicketEntryRules::TicketEntryRules(Session &session, DataModule &dm, Messages &messages,
                                   const TicketEntryRequest &request)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_mode(request.mode)
    , m_collectionLocked(request.collectionLocked)
    , m_departments(dm.Connection1())
{
    Database &db = *dm.Connection1();
    for (const NumberBox &number : NumberBoxes)
        m_numberRules.append(
            {number.box, TableColumnRule(db, TicketTable, QString::fromUtf8(number.column))
                             .withAtMostDecimals(number.decimals)});
    // Read once, so the dates set below count from the same moment: a ticket received on 1 March
    // at 10:00 is due on 3 March at 10:00.
    const QDateTime now = session.currentDateTime();
    if (m_mode != TicketEntryMode::Receive) {
        LoadTicket(db, request.reportNo, m_ticket);
    } else {
        if (request.copy && LoadTicket(db, request.reportNo, m_ticket)) {
            // The machine and the customer stay; the rest starts anew.
            Ticket copied;
            // Only the fields listed here travel; the others, such as the fault cause, the fees,
            // the department and the completion, get the defaults of a new Ticket. A field added
            // to Ticket stays behind until it is listed.
            copied.model = m_ticket.model;
            copied.machineNo = m_ticket.machineNo;
            copied.boughtHere = m_ticket.boughtHere;
            copied.underWarranty = m_ticket.underWarranty;
            copied.softwareFault = m_ticket.softwareFault;
            copied.hardwareFault = m_ticket.hardwareFault;
            copied.onSite = m_ticket.onSite;
            copied.receiptNo = m_ticket.receiptNo;
            copied.customerId = m_ticket.customerId;
            copied.customerName = m_ticket.customerName;
            copied.contact = m_ticket.contact;
            copied.company = m_ticket.company;
            copied.phone = m_ticket.phone;
            copied.address = m_ticket.address;
            m_ticket = copied;
        }
        // Set after the copy, because assigning the copied ticket replaces the whole record, dates
        // and number included.
        m_ticket.reportedAt = now;
        m_ticket.dueAt = now.addDays(2);
        // A proposal: StoreTicket may answer with another number, which save then tells the clerk.
        m_ticket.reportNo =
            NewBillNo(db, session, QStringLiteral("B"), TicketTable, QStringLiteral("报障单号"));
    }
    // Must follow LoadTicket, which fills the ticket from the database and would replace this date
    // and number.
    if (m_mode == TicketEntryMode::Complete) {
        m_ticket.completedAt = now;
        m_ticket.completionNo =
            NewBillNo(db, session, QStringLiteral("W"), TicketTable, QStringLiteral("维护单号"));
    }
}

QString TicketEntryRules::banner() const
{
    return m_mode == TicketEntryMode::Receive
               ? QStringLiteral("维护接单，录入客户资料、故障，打印客户报障派单，客户送修回执。")
               : QStringLiteral("维护完成，请录入各项维护数据，打印结算资料给客户。");
}

TicketField TicketEntryRules::firstField() const
{
    return m_mode == TicketEntryMode::Receive ? TicketField::CustomerName : TicketField::FaultCause;
}

ColumnRule TicketEntryRules::numberRule(TicketField box) const
{
    for (const auto &[field, rule] : m_numberRules)
        if (field == box)
            return rule;
    return {};
}

// Works in two passes: the loop judges the texts, and the ticket is written only after it, so a
// return from inside the loop leaves all three numbers alone. Without `tell` the loop runs to its
// end: with 12 as VIP number and "abc" as call-out fee, 12 is taken and the old fee stays.
std::optional<TicketField> TicketEntryRules::takeNumbers(const TicketNumberTexts &typed, bool tell)
{
    const QString texts[] = {typed.vipNo.trimmed(), typed.callOutFee.trimmed(),
                             typed.labourFee.trimmed()};
    bool storable[std::size(NumberBoxes)] = {};
    for (std::size_t index = 0; index < std::size(NumberBoxes); ++index) {
        const NumberBox &number = NumberBoxes[index];
        const QString &text = texts[index];
        const ColumnRule rule = numberRule(number.box);
        const QString caption = QString::fromUtf8(number.caption);
        std::optional<QString> refusal = rule.refusal(text, caption);
        // A blank box holds no amount: 0.
        const std::optional<Money> amount = text.isEmpty() ? Money() : Money::parse(text);
        // The second branch reads the amount, which is certain to exist there because a text that
        // did not parse is caught here. With a scale of 2, 12.50 equals its rounded self and
        // passes, while 12.345 does not.
        if (!refusal && !amount)
            refusal = QStringLiteral("%1“%2”不是有效的数字，请重新输入!").arg(caption, text);
        // The column would keep the number rounded: not the one shown.
        else if (!refusal && amount->rounded(rule.scale) != *amount)
            refusal =
                QStringLiteral("%1最多只能有%2位小数，请重新输入!").arg(caption).arg(rule.scale);
        storable[index] = !refusal;
        if (refusal && tell) {
            m_messages.ShowInfo(*refusal);
            return number.box;
        }
    }
    // A blank box passes the loop and counts as 0, which is also what toInt gives for an empty
    // text.
    if (storable[0])
        m_ticket.vipNo = texts[0].toInt();
    if (storable[1])
        m_ticket.callOutFee = Money::parse(texts[1]).value_or(Money());
    if (storable[2])
        m_ticket.labourFee = Money::parse(texts[2]).value_or(Money());
    return std::nullopt;
}

// The same member Dataset is closed and opened anew at each call, so a reference from an earlier
// call shows the new rows.
Dataset &TicketEntryRules::departments()
{
    m_departments.close();
    m_departments.setSql(QStringLiteral("select 编号,部门名称,所属部门 from 部门资料 where "
                                        "shopid=:s or 编号=0 order by 编号"),
                         {{QStringLiteral("s"), m_session.CurrentBranchId}});
    m_departments.open();
    return m_departments;
}

// Namesakes are ordered by number, which keeps their places in the list steady from call to call.
QList<PickRow> TicketEntryRules::technicians(int departmentId)
{
    return pickRows(
        *m_dm.Connection1(),
        QStringLiteral("select 编号,名字 from 雇员资料 where 部门代码=:d and shopid=:s "
                       "and 离职=0 order by 名字,编号"),
        {{QStringLiteral("d"), departmentId}, {QStringLiteral("s"), m_session.CurrentBranchId}});
}

QList<PickRow> TicketEntryRules::customers(const QString &text)
{
    // The customer register's search, its first page in the register's order.
    Dataset found(m_dm.Connection1());
    m_dm.OpenCustomerList(found, text);
    // Rows are copied out, since the Dataset ends with this method; its columns are read by name,
    // so their order does not matter.
    QList<PickRow> rows;
    for (int row = 0; row < found.recordCount(); ++row)
        rows << PickRow{found.valueAt(row, QStringLiteral("编号")).toInt(),
                        found.valueAt(row, QStringLiteral("名称")).toString()};
    return rows;
}

// An unknown number leaves the ticket as it was, since nothing is set before the row is found. The
// company mark follows the register both ways, whereas lookupReceipt can only set it.
void TicketEntryRules::pickCustomer(int customerId)
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 名称,联系人,电话,地址,公私 from Zorvik_客户资料 where 编号=:n"),
        {{QStringLiteral("n"), customerId}});
    if (!m_dm.Connection1()->next(row))
        return;
    m_ticket.customerId = customerId;
    m_ticket.customerName = row.value(0).toString();
    m_ticket.contact = row.value(1).toString();
    m_ticket.phone = row.value(2).toString();
    m_ticket.address = row.value(3).toString();
    m_ticket.company = row.value(4).toInt() != 0;
}

// Searches by the ticket's own receipt number, so the box must have been read into the ticket
// first. Both joins are left joins: a receipt without a customer record gives an empty name, and
// one without a goods record gives a null model, which leaves the ticket's model alone.
bool TicketEntryRules::lookupReceipt()
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select r.公司企业,coalesce(c.名称,''),r.电话,r.地址,g.品名 from "
                       "Zorvik_新机记录 r left join Zorvik_客户资料 c on c.编号=r.客户编号 "
                       "left join 商品资料 g on g.商品编号=r.销售型号 where r.回执单号=:a"),
        {{QStringLiteral("a"), m_ticket.receiptNo}});
    if (!m_dm.Connection1()->next(row)) {
        m_messages.Inform(QStringLiteral("购机资料库没此客户资料,操作取消!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    if (row.value(0).toInt() != 0)
        m_ticket.company = true;
    m_ticket.customerName = row.value(1).toString();
    // The query selects no contact, so a dash replaces the previous one.
    m_ticket.contact = QStringLiteral("-");
    m_ticket.phone = row.value(2).toString();
    m_ticket.address = row.value(3).toString();
    if (!row.value(4).isNull())
        m_ticket.model = row.value(4).toString();
    return true;
}

// The focus is set when a check fails, not when the store refuses. Exceptions other than
// TicketStoreRefused go on to the caller, with the mode unchanged.
TicketEntryRules::SaveOutcome TicketEntryRules::save(bool partsBeingEdited,
                                                     std::optional<TicketField> &focus)
{
    Database &db = *m_dm.Connection1();
    if (const std::optional<TicketCheckFailure> failure =
            FirstFailingTicketCheck(db, m_mode, m_ticket, partsBeingEdited)) {
        m_messages.ShowInfo(failure->text);
        focus = failure->focus;
        return SaveOutcome::Refused;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否输入或更新维护资料？")))
        return SaveOutcome::Cancelled;
    TicketStoreResult stored;
    try {
        stored = StoreTicket(db, m_session, m_mode, m_ticket);
    } catch (const TicketStoreRefused &refused) {
        m_messages.ShowInfo(refused.text());
        return SaveOutcome::Refused;
    }
    // The messages from here on depend on the mode the ticket was stored in, so they must come
    // before the switch to Edit.
    m_messages.ShowInfo(m_ticket.customerName + (m_mode == TicketEntryMode::Receive
                                                     ? QStringLiteral(" 维护单资料输入成功!")
                                                     : QStringLiteral(" 维护单资料修改成功!")));
    if (stored.numberChanged)
        m_messages.ShowInfo(
            QStringLiteral("单号已被其它电脑使用，本单已保存为 %1!")
                .arg(m_mode == TicketEntryMode::Complete ? stored.completionNo : stored.reportNo));
    m_mode = TicketEntryMode::Edit;
    // Reloaded by the number the store returned, which can differ from the one proposed when the
    // dialog opened.
    LoadTicket(db, stored.reportNo, m_ticket);
    return SaveOutcome::Stored;
}
