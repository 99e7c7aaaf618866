/*
 * Keeps the ticket list's dataset, filter and last query, and decides what may be done with the
 * current ticket. Filters, searches and jumps to a ticket all build a TicketListQuery and pass it
 * to open(), which remembers it so that reload() can repeat it. Delete and collect work on the
 * current row in the same order: branch guard, right, state of the ticket, question, change,
 * reload. Entry requests are only prepared here; the window opens the dialog with them.
 */
#include "service/tickets/ticket_list_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/messages.h"
#include "common/routines/quick_settlement.h"
#include "common/routines/session.h"
#include "service/tickets/ticket_actions.h"

namespace {

constexpr int NewRight = 143;
constexpr int ModifyRight = 144;
constexpr int DeleteRight = 145;
constexpr int CollectRight = 57;

} // namespace

TicketListRules::TicketListRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_tickets(dm.Connection1())
{
    // The amount due is not stored but added up from three fees: 50 on-site, 80 labour and 120
    // parts give 250. collectCurrent decides by this sum whether the ticket is free of charge.
    m_tickets.addCalculatedField(QStringLiteral("应收款"), [](const Dataset &row) {
        return (row.asMoney(QStringLiteral("上门服务费")) +
                row.asMoney(QStringLiteral("人工收费")) + row.asMoney(QStringLiteral("配件收费")))
            .toSqlText();
    });
    // The calculation returns SQL text, so the column is given the money type explicitly.
    m_tickets.setFieldType(QStringLiteral("应收款"), FieldType::money());
}

QString TicketListRules::branchAndFilter() const
{
    // A branch set by setBranch replaces the session's filter altogether and is not combined with
    // it. Branch 3 gives " and shopid=3"; the leading " and " is needed because the text is
    // appended to a where clause.
    return m_branch ? QStringLiteral(" and shopid=%1").arg(m_branch) : m_session.BranchAndFilter;
}

void TicketListRules::open(const TicketListQuery &query)
{
    // The query is stored before it is opened because reload() and caption() work from this copy.
    m_query = query;
    m_dm.OpenPagedList(m_tickets, query.select, query.params, query.keys, query.keys, true);
}

void TicketListRules::showFilter(TicketFilter filter)
{
    m_filter = filter;
    open(BuildTicketList(m_tickets.connection()->dialect(), filter, {}, branchAndFilter(),
                         m_session.currentDateTime()));
}

TicketListRules::SearchOutcome TicketListRules::search(TicketSearchField field, const QString &text)
{
    // An empty text counts as a request for everything, so it also drops the filter chosen before.
    if (text.isEmpty()) {
        showFilter(TicketFilter::All);
        return SearchOutcome::ShowedAll;
    }
    // The prompt still standing in the box is not a search; filter and list stay as they are.
    if (text == SearchPromptText)
        return SearchOutcome::FocusText;
    // BuildTicketList makes the same switch for its own copy of the filter. Repeating it here
    // keeps filter() in step with the list, and the window sets its radio button from that.
    if (m_filter == TicketFilter::Overdue)
        m_filter = TicketFilter::Unfinished;
    open(BuildTicketList(m_tickets.connection()->dialect(), m_filter, TicketSearch{field, text},
                         branchAndFilter(), m_session.currentDateTime()));
    return SearchOutcome::Searched;
}

void TicketListRules::reload(const QString &reportNo)
{
    // The same query is run with its old values, so an overdue list keeps the time at which it was
    // first built. An empty number skips the search for the row.
    open(m_query);
    if (!reportNo.isEmpty())
        m_tickets.locate(QStringLiteral("报障单号"), reportNo);
}

bool TicketListRules::isOverdue(int row) const
{
    // A completed ticket is not overdue, however late it was finished. The row is passed in
    // because the grid asks about rows other than the current one.
    return m_tickets.valueAt(row, QStringLiteral("完成")).toInt() == 0 &&
           m_tickets.valueAt(row, QStringLiteral("规定日期")).toDateTime() <
               m_session.currentDateTime();
}

QStringList TicketListRules::overdueAlerts()
{
    const TicketListQuery overdue =
        OverdueTicketsQuery(branchAndFilter(), m_session.currentDateTime());
    // The alerts are read straight from the connection, so the shown list and its current ticket
    // are not disturbed.
    QSqlQuery rows = m_dm.Connection1()->exec(overdue.select, overdue.params);
    QStringList texts;
    while (m_dm.Connection1()->next(rows))
        texts << OverdueAlertText(rows.value(0).toString(), rows.value(1).toString(),
                                  rows.value(2).toString(), rows.value(3).toInt() != 0,
                                  rows.value(4).toString());
    return texts;
}

bool TicketListRules::showTicket(const QString &completionNo)
{
    // The exact lookup comes first, so an unknown number returns false with list and filter
    // unchanged. A "-" in 维护单号 does not count as a completion number.
    const QString reportNo =
        m_dm.Connection1()
            ->scalar(QStringLiteral("select 报障单号 from Zorvik_维护资料 where 维护单号=:n and "
                                    "维护单号<>'-'"),
                     {{QStringLiteral("n"), completionNo}})
            .toString();
    if (reportNo.isEmpty())
        return false;
    m_filter = TicketFilter::All;
    // The blank branch text lifts the branch restriction, as BuildTicketList trims it and adds
    // nothing. The search is a pattern match over both number columns and may show several
    // tickets, so locate() then picks the one found above.
    open(BuildTicketList(m_tickets.connection()->dialect(), TicketFilter::All,
                         TicketSearch{TicketSearchField::Number, completionNo}, QStringLiteral(" "),
                         m_session.currentDateTime()));
    return m_tickets.locate(QStringLiteral("报障单号"), reportNo);
}

QString TicketListRules::currentReportNo() const
{
    return m_tickets.isEmpty() ? QString() : m_tickets.asString(QStringLiteral("报障单号"));
}

bool TicketListRules::refusedByRightOrEmpty(int right)
{
    // The right is tested before the empty list, so an operator without it sees only that refusal.
    // True means stop, and the message has already been shown.
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, right))
        return true;
    if (!m_tickets.isEmpty())
        return false;
    m_messages.ShowInfo(QStringLiteral("没有数据可以进行操作,请先输入数据!"));
    return true;
}

std::optional<TicketEntryRequest> TicketListRules::entryRequest(TicketEntryMode mode, bool copy)
{
    TicketEntryRequest request;
    request.mode = mode;
    request.copy = copy;
    // Receiving needs no current ticket unless it copies one; a plain new ticket therefore works
    // on an empty list and carries no number.
    if (mode == TicketEntryMode::Receive) {
        if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, NewRight) ||
            (copy && m_tickets.isEmpty()))
            return std::nullopt;
        if (copy)
            request.reportNo = currentReportNo();
        return request;
    }
    if (refusedByRightOrEmpty(ModifyRight))
        return std::nullopt;
    request.reportNo = currentReportNo();
    // 维护完成 on a ticket that is already completed opens it for editing instead, so it goes through
    // the same money lock as 修改.
    const bool completed = m_tickets.asInt(QStringLiteral("完成")) != 0;
    if (mode == TicketEntryMode::Complete && !completed)
        return request;
    request.mode = TicketEntryMode::Edit;
    // A part payment locks as firmly as a settled ticket: 收款 0 with 收款金额 100 already gives true.
    request.collectionLocked = m_tickets.asInt(QStringLiteral("收款")) != 0 ||
                               m_tickets.asMoney(QStringLiteral("收款金额")) > Money();
    return request;
}

void TicketListRules::deleteCurrent()
{
    // The branch guard needs a row to look at; an empty list passes on to the next check, which
    // reports it.
    if (!m_tickets.isEmpty() && DocumentGuards(m_session, m_dm).BranchGuard(m_messages, m_tickets))
        return;
    if (refusedByRightOrEmpty(DeleteRight))
        return;
    const QString reportNo = currentReportNo();
    // The state is taken from the shown row so that a hopeless delete is refused before the
    // operator is asked.
    LockedTicket shown;
    shown.completed = m_tickets.asInt(QStringLiteral("完成")) != 0;
    shown.partsSaleNo = m_tickets.asString(QStringLiteral("销售单号"));
    shown.collected = m_tickets.asInt(QStringLiteral("收款")) != 0;
    if (const std::optional<QString> refusal = TicketDeleteRefusal(shown)) {
        m_messages.ShowInfo(*refusal);
        return;
    }
    if (!m_messages.ConfirmDelete(
            QStringLiteral("是否删除 %1-%2 的维护报障单据?")
                .arg(m_tickets.asString(QStringLiteral("客户名称")), reportNo)))
        return;
    // DeleteTicket can still refuse although the shown row passed. The list is read again in both
    // cases, before the message appears.
    const std::optional<QString> refusal = DeleteTicket(*m_dm.Connection1(), reportNo);
    reload(reportNo);
    m_messages.ShowInfo(refusal ? *refusal : QStringLiteral("数据删除成功！"));
}

void TicketListRules::collectCurrent()
{
    if (!m_tickets.isEmpty() && DocumentGuards(m_session, m_dm).BranchGuard(m_messages, m_tickets))
        return;
    if (refusedByRightOrEmpty(CollectRight))
        return;
    if (m_tickets.asInt(QStringLiteral("完成")) == 0) {
        m_messages.ShowInfo(NotCompletedText);
        return;
    }
    const QString reportNo = currentReportNo();
    const Money due = m_tickets.asMoney(QStringLiteral("应收款"));
    // Nothing due means there is no payment to enter, so the operator is asked whether the repair
    // is free. AskYesNoIsNo is true for No, which leaves the ticket uncollected.
    if (due.isZero()) {
        if (m_messages.AskYesNoIsNo(QStringLiteral("本单是否免收费维护?")))
            return;
        const std::optional<QString> refusal = WaiveTicketFee(*m_dm.Connection1(), reportNo);
        reload(reportNo);
        m_messages.ShowInfo(refusal ? *refusal : QStringLiteral("免收费维护收款成功!"));
        return;
    }
    QuickSettlement *settlement = m_dm.quickSettlement();
    if (!settlement)
        return;
    // The settlement receives the whole amount due and what has come in so far, not the
    // difference: with 250 due and 100 received, full is 250 and settled is 100. The ticket is
    // identified by its completion number here, while the reload uses the report number.
    SettleRequest request;
    request.mode = 1;
    request.headerTable = QStringLiteral("Zorvik_维护资料");
    request.numberColumn = QStringLiteral("维护单号");
    request.number = m_tickets.asString(QStringLiteral("维护单号"));
    request.partnerId = m_tickets.asInt(QStringLiteral("客户编号"));
    request.partnerName = m_tickets.asString(QStringLiteral("客户名称"));
    request.date = m_tickets.value(QStringLiteral("完成日期")).toDateTime().date();
    request.amountColumn = QStringLiteral("借款");
    request.full = due;
    request.settled = m_tickets.asMoney(QStringLiteral("收款金额"));
    request.caption = QStringLiteral("维护收款");
    settlement->settle(request);
    reload(reportNo);
}
