/*
 * Keeps the dataset behind the follow-up window and the query that last filled it. The radio lists
 * and the search both go through open(), which remembers the query so that it can be repeated
 * after a confirmation.
 */
#include "service/followups/follow_up_list_rules.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"

FollowUpListRules::FollowUpListRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_followUps(dm.Connection1())
{
}

void FollowUpListRules::open(const FollowUpListQuery &query)
{
    // Stored before the list is opened, so rerun() repeats the latest choice even if opening it
    // failed.
    m_query = query;
    m_dm.OpenPagedList(m_followUps, query.select, query.params, query.keys, query.keys, true);
}

void FollowUpListRules::showState(FollowUpState state)
{
    // The empty braces mean no search at all, which leaves the open follow-ups without a row
    // limit; an empty search text would bring the limit in.
    open(BuildFollowUpList(m_followUps.connection()->dialect(), state, {},
                           m_session.BranchAndFilter));
}

void FollowUpListRules::search(FollowUpState state, FollowUpSearchField field, const QString &text)
{
    const QString value = text == FollowUpSearchPrompt ? QString() : text;
    open(BuildFollowUpList(m_followUps.connection()->dialect(), state, FollowUpSearch{field, value},
                           m_session.BranchAndFilter));
}

void FollowUpListRules::rerun()
{
    // Read before the list is reopened, since that replaces the current row. An empty list gives
    // an invalid key, and the search for the old row is skipped.
    const QVariant key =
        m_followUps.isEmpty() ? QVariant() : m_followUps.value(QStringLiteral("自动编号"));
    open(m_query);
    if (key.isValid())
        m_followUps.locate(QStringLiteral("自动编号"), key);
}

std::optional<QString> FollowUpListRules::currentBusinessNo()
{
    if (IsEmptyData(m_messages, m_followUps))
        return std::nullopt;
    return m_followUps.asString(QStringLiteral("业务单号"));
}

std::optional<PrintJob> FollowUpListRules::printJob()
{
    // Checked first, so no job is built that points at a dataset without rows.
    if (IsEmptyData(m_messages, m_followUps))
        return std::nullopt;
    PrintJob job;
    job.templateName = QStringLiteral("业务跟进资料");
    job.data = {{QStringLiteral("业务跟进资料"), DatasetSource(&m_followUps)}};
    job.mode = PrintMode::Preview;
    // The common variables are this print's own, not those a previous print left behind.
    job.commonVariables = true;
    return job;
}
