#pragma once

#include "core/data/dataset.h"
#include "service/tickets/ticket.h"
#include "service/tickets/ticket_list.h"

class DataModule;
class Messages;
struct Session;

inline const QString SearchPromptText = QStringLiteral("请输入查询内容");

// What the ticket entry dialog is opened with by the list.
struct TicketEntryRequest {
    TicketEntryMode mode = TicketEntryMode::Receive;
    bool copy = false;             // 复制新增: the current ticket's machine and customer
    bool collectionLocked = false; // money came in: fees and parts fixed
    QString reportNo;              // the ticket to edit or complete; empty when received
    bool printDesign = false; // the list's 打印格式设计 switch governs the dialog's prints
};

// The rules of the ticket list window "报障维护管理": its filters and search, the current ticket,
// the overdue alert, delete, collect and the entry requests. No widgets.
class TicketListRules {
public:
    TicketListRules(Session &session, DataModule &dm, Messages &messages);

    Dataset &tickets() { return m_tickets; }
    QString caption() const { return m_query.caption; }
    TicketFilter filter() const { return m_filter; }
    // The shown tickets of one branch only (the decision centre's unfinished list); 0: the
    // operator's own branch filter.
    void setBranch(int shopid) { m_branch = shopid; }

    void showFilter(TicketFilter filter);
    enum class SearchOutcome { Searched, ShowedAll, FocusText };
    // A search in the field; a 超时未完成 filter becomes 未完成 (filter() tells).
    SearchOutcome search(TicketSearchField field, const QString &text);
    // Reads the list again and stays on that ticket (or the first row when it is gone).
    void reload(const QString &reportNo);
    // A ticket not completed whose deadline passed: drawn red.
    bool isOverdue(int row) const;
    // The alert texts of the overdue tickets, one box each.
    QStringList overdueAlerts();

    // Moves to the ticket of that completion number (all tickets, whatever the filter); false
    // when there is none.
    bool showTicket(const QString &completionNo);

    // The entry dialog's request for 新增, 复制新增, 修改 and 维护完成 after its right and
    // checks; nothing when refused (the reason shown).
    std::optional<TicketEntryRequest> entryRequest(TicketEntryMode mode, bool copy);
    // 删除 and 收款 of the current ticket, with their rights, guards, questions and messages;
    // the list is read again afterwards on the same ticket.
    void deleteCurrent();
    void collectCurrent();

private:
    QString currentReportNo() const;
    bool refusedByRightOrEmpty(int right);
    void open(const TicketListQuery &query);
    QString branchAndFilter() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_tickets;
    TicketFilter m_filter = TicketFilter::All;
    TicketListQuery m_query;
    int m_branch = 0;
};
