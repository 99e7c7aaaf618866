#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "service/followups/follow_up_list.h"

class DataModule;
class Messages;
struct Session;

inline const QString FollowUpSearchPrompt = QStringLiteral("请输入查询内容");

// The rules of the follow-up window "客户部业务跟进/回访": its radio lists and search, read
// page by page, the current follow-up and the list print. No widgets.
class FollowUpListRules {
public:
    FollowUpListRules(Session &session, DataModule &dm, Messages &messages);

    Dataset &followUps() { return m_followUps; }

    // A radio button's own list, ignoring the search box.
    void showState(FollowUpState state);
    // 查询: the text in the field within the chosen state (the prompt counts as empty).
    void search(FollowUpState state, FollowUpSearchField field, const QString &text);
    // Runs the current list again (its radio or search choice), on the same follow-up where
    // it is still listed.
    void rerun();
    // The 业务单号 to confirm; none, after the empty-list message, when the list is empty.
    std::optional<QString> currentBusinessNo();
    // 打印: the list under "业务跟进资料" with the common variables; none on an empty list.
    std::optional<PrintJob> printJob();

private:
    void open(const FollowUpListQuery &query);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_followUps;
    FollowUpListQuery m_query;
};
