/*
 * Builds the select for the follow-up list from a state, an optional search and the branch filter.
 * The conditions are collected in one where clause, which goes either into a plain select or into
 * an inner one cut to the newest rows.
 */
#include "service/followups/follow_up_list.h"

#include "core/data/dialect.h"

namespace {

// The result goes into the SQL as a column name, so it comes from these literals and never from
// input.
const char *searchColumn(FollowUpSearchField field)
{
    switch (field) {
    case FollowUpSearchField::Description:
        return "跟进说明";
    case FollowUpSearchField::Reason:
        return "跟进原因";
    case FollowUpSearchField::Customer:
        break;
    }
    return "客户名称";
}

// Each condition brings its own leading " and", which the 1=1 at the start of the where clause
// makes valid.
const char *stateCondition(FollowUpState state)
{
    switch (state) {
    case FollowUpState::Confirmed:
        return " and 完成<>0";
    case FollowUpState::Open:
        return " and 完成=0";
    case FollowUpState::All:
        break;
    }
    return "";
}

} // namespace

FollowUpListQuery BuildFollowUpList(const Dialect &dialect, FollowUpState state,
                                    const std::optional<FollowUpSearch> &search,
                                    const QString &branchAndFilter)
{
    FollowUpListQuery query;
    QString where = QStringLiteral("1=1") + QString::fromUtf8(stateCondition(state));
    const bool searched = search && !search->text.isEmpty();
    if (searched) {
        where += QStringLiteral(" and ") + QString::fromUtf8(searchColumn(search->field)) + u' ' +
                 dialect.caseInsensitiveLike(search->text) + QStringLiteral(" :text") +
                 Dialect::likeEscape();
        query.params.insert(QStringLiteral("text"), Dialect::likeContains(search->text));
    }
    if (!branchAndFilter.trimmed().isEmpty())
        where += branchAndFilter;
    // An empty search is not the same as no search: the open state without a search is unlimited,
    // but with an empty text it is limited. With a text, no state is limited.
    const bool limited = !searched && (search || state != FollowUpState::Open);
    // The limit sits in the inner select, so conditions appended after the outer 1=1 narrow the
    // newest rows instead of changing which ones are taken.
    if (limited)
        query.select = QStringLiteral("select * from (select * from Zorvik_业务跟进 where %1 "
                                      "order by 业务日期 desc,自动编号 desc limit %2) recent "
                                      "where 1=1")
                           .arg(where)
                           .arg(RecentFollowUpCount);
    else
        query.select = QStringLiteral("select * from Zorvik_业务跟进 where ") + where;
    return query;
}
