/*
 * Composes the SQL, bound values and caption of the ticket list, and the query and wording of the
 * overdue alerts. BuildTicketList joins a filter condition, an optional search test and the branch
 * condition into one where clause, taking the filter and search parts from the small switch
 * functions. Nothing here runs a query: TicketListRules opens the result and keeps it for
 * reloading.
 */
#include "service/tickets/ticket_list.h"

#include "core/data/dialect.h"

namespace {

const char *filterCaption(TicketFilter filter)
{
    // The switch has no default, so a compiler can warn about a filter left out; All takes the
    // return at the end.
    switch (filter) {
    case TicketFilter::Overdue:
        return "所有报障后未按规定时间完成的业务数据";
    case TicketFilter::Unfinished:
        return "所有未完成的业务数据";
    case TicketFilter::Uncollected:
        return "所有已完成服务、未收款的业务数据";
    case TicketFilter::All:
        break;
    }
    // The 500 is written out in the text and must change together with RecentTicketCount.
    return "近期500条业务数据";
}

const char *filterCondition(TicketFilter filter)
{
    // Each condition starts with " and " because it is appended to 1=1. Only Overdue names :now,
    // and BuildTicketList binds it for that filter alone.
    switch (filter) {
    case TicketFilter::Overdue:
        return " and 完成=0 and 规定日期<=:now";
    case TicketFilter::Unfinished:
        return " and 完成=0";
    case TicketFilter::Uncollected:
        return " and 收款=0 and 完成<>0";
    case TicketFilter::All:
        break;
    }
    return "";
}

const char *searchFieldName(TicketSearchField field)
{
    switch (field) {
    case TicketSearchField::Customer:
        return "客户名称";
    case TicketSearchField::Number:
        return "业务单号";
    case TicketSearchField::MachineNo:
        return "机器编号";
    case TicketSearchField::ReceiptNo:
        break;
    }
    return "回执编号";
}

QStringList searchColumns(TicketSearchField field)
{
    switch (field) {
    case TicketSearchField::Customer:
        return {QStringLiteral("客户名称"), QStringLiteral("联系人")};
    case TicketSearchField::Number:
        return {QStringLiteral("报障单号"), QStringLiteral("维护单号")};
    case TicketSearchField::MachineNo:
        return {QStringLiteral("机器编号")};
    case TicketSearchField::ReceiptNo:
        break;
    }
    return {QStringLiteral("回执单号")};
}

} // namespace

TicketListQuery BuildTicketList(const Dialect &dialect, TicketFilter filter,
                                const std::optional<TicketSearch> &search,
                                const QString &branchAndFilter, const QDateTime &now)
{
    // This comes first because the condition, the :now value and the caption below all depend on
    // the filter.
    if (search && filter == TicketFilter::Overdue)
        filter = TicketFilter::Unfinished;
    TicketListQuery query;
    QString where = QStringLiteral("1=1") + QString::fromUtf8(filterCondition(filter));
    if (filter == TicketFilter::Overdue)
        query.params.insert(QStringLiteral("now"), now);
    query.caption = QString::fromUtf8(filterCaption(filter)) + TicketCaptionSuffix;
    if (search) {
        // All columns test the same :text, so one bound value serves them. The brackets keep the
        // "or" inside the filter: 客户名称 under 未完成 gives 1=1 and 完成=0 and (客户名称 … or 联系人 …).
        QStringList tests;
        const QString like = dialect.caseInsensitiveLike(search->text);
        for (const QString &column : searchColumns(search->field))
            tests << column + u' ' + like + QStringLiteral(" :text") + Dialect::likeEscape();
        where += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + u')';
        query.params.insert(QStringLiteral("text"), Dialect::likeContains(search->text));
        // The two-argument arg() fills both places in one pass, so a %1 typed by the operator
        // stays plain text.
        query.caption = QStringLiteral("【%1=%2】")
                            .arg(QString::fromUtf8(searchFieldName(search->field)), search->text) +
                        query.caption;
    }
    where += branchAndFilter.trimmed().isEmpty() ? QString() : branchAndFilter;
    // The inner select fixes the newest 500 before paging starts. The outer "where 1=1" leaves a
    // where clause open at the end, as in the plain form, so that conditions can still be
    // appended.
    if (filter == TicketFilter::All && !search)
        query.select = QStringLiteral("select * from (select * from Zorvik_维护资料 where %1 "
                                      "order by 报障日期 desc,报障单号 desc limit %2) recent "
                                      "where 1=1")
                           .arg(where)
                           .arg(RecentTicketCount);
    else
        query.select = QStringLiteral("select * from Zorvik_维护资料 where ") + where;
    return query;
}

TicketListQuery OverdueTicketsQuery(const QString &branchAndFilter, const QDateTime &now)
{
    TicketListQuery query;
    // overdueAlerts reads these columns by position, so their order must match its indexes 0 to 4.
    query.select =
        QStringLiteral("select 客户名称,型号品牌,故障原因,上门,备注 from Zorvik_维护资料 "
                       "where 完成=0 and 规定日期<=:now") +
        (branchAndFilter.trimmed().isEmpty() ? QString() : branchAndFilter) +
        QStringLiteral(" order by 规定日期,报障单号");
    query.params.insert(QStringLiteral("now"), now);
    return query;
}

QString OverdueAlertText(const QString &customer, const QString &model, const QString &fault,
                         bool onSite, const QString &remark)
{
    // For an on-site ticket of 甲 with model M1, fault 卡纸 and remark 急, the text is 需上门服务-<客户>甲 -
    // M1<故障原因>卡纸-急, then the closing reminder.
    QString text = onSite ? QStringLiteral("需上门服务-") : QString();
    text += QStringLiteral("<客户>") + customer + QStringLiteral(" - ") + model +
            QStringLiteral("<故障原因>") + fault;
    if (!remark.isEmpty())
        text += u'-' + remark;
    return text + QStringLiteral("   超时未完成,请注意跟进!");
}
