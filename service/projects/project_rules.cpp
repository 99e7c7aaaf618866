/*
 * Builds the SQL for the project lists and keeps the rules for projects and their follow-ups. Free
 * functions turn a search or quick query into a RecordQuery and rows into reminder messages,
 * without touching the database themselves. ProjectRules feeds them the session's branch filter
 * and current date and runs the results. Opening the project list or moving in it reloads the
 * follow-ups. A follow-up entry starts with New or Modify and ends with a successful Save, a
 * Cancel or a reload; in between, m_enteringFollowUp makes project searches refuse.
 */
#include "service/projects/project_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"

namespace {

QString T(const char *text)
{
    return QString::fromUtf8(text);
}

// Ends in "where ", so a condition has to follow before the branch filter, which is appended as it
// stands and brings its own leading "and".
const QString ProjectSelect = QStringLiteral("select * from Zorvik_商务安排 where ");
// Projects taken on the same day tie on 接单时间; 单号 then gives them a fixed order.
const QStringList ByOrderDay = {QStringLiteral("接单时间"), QStringLiteral("单号")};

// SQL binds "and" tighter than "or", so a condition with an "or" at its top level must come in
// parentheses. Otherwise the branch filter would restrict only its last part and rows of other
// branches would appear.
RecordQuery ByOrderDayQuery(const QString &condition, const QString &branchFilter,
                            SqlParams params = {}, bool descending = false)
{
    return {ProjectSelect + condition + branchFilter, std::move(params), ByOrderDay, ByOrderDay,
            descending};
}

// A null date gives an empty string, so a project without that date prints a blank.
QString DateText(const Dataset &row, const QString &field)
{
    return row.value(field).toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

RecordQuery ProjectOpeningQuery(const QString &branchFilter)
{
    return ByOrderDayQuery(T("完成=0"), branchFilter);
}

// For Open the condition reads "(客户 … or 联系人 …) and 完成=0", followed by the branch filter. The
// operator's text travels only as the bound :text, never inside the SQL. The two-argument arg()
// fills %1 and %2 in one pass, so a percent sign in the first replacement isn't taken for a
// marker.
RecordQuery ProjectSearchQuery(const Dialect &dialect, ProjectText kind, ProjectStatus status,
                               const QString &text, const QString &branchFilter)
{
    // Each entry but All starts with " and " because it is appended after the bracketed text
    // condition.
    static const QHash<ProjectStatus, QString> states = {
        {ProjectStatus::Open, T(" and 完成=0")},
        {ProjectStatus::Completed, T(" and 完成=1")},
        {ProjectStatus::Cancelled, T(" and 取消=1")},
        {ProjectStatus::All, QString()}};
    const QString texts = kind == ProjectText::CustomerOrContact
                              ? T("(客户 %1 :text%2 or 联系人 %1 :text%2)")
                              : T("(项目 %1 :text%2 or 需求 %1 :text%2)");
    return ByOrderDayQuery(
        texts.arg(dialect.caseInsensitiveLike(text), Dialect::likeEscape()) + states.value(status),
        branchFilter, {{QStringLiteral("text"), Dialect::likeContains(text)}}, true);
}

RecordQuery ProjectQuickQueryOf(ProjectQuickQuery query, const QDate &today,
                                const QString &branchFilter)
{
    // Both date comparisons include today: with today the 10th, a deadline on the 10th is already
    // listed, one on the 11th isn't.
    static const QHash<ProjectQuickQuery, QString> conditions = {
        {ProjectQuickQuery::Open, T("完成=0")},
        {ProjectQuickQuery::Overdue, T("完成=0 and 规定时间<=:a")},
        // Any follow-up's next day counts here, and cancelled projects are not left out.
        {ProjectQuickQuery::AppointmentDue,
         T("完成=0 and exists (select 1 from Zorvik_商务跟进 n where n.商务号=Zorvik_商务安排.单号 "
           "and n.下次日期<=:a)")},
        // The branch filter as every other list has it: other branches' projects stay hidden.
        {ProjectQuickQuery::Unvisited, T("完成=1 and 跟进=0")}};
    // Only the two conditions that contain :a get the parameter, so a statement is never given a
    // value it has no placeholder for.
    SqlParams params;
    if (query == ProjectQuickQuery::Overdue || query == ProjectQuickQuery::AppointmentDue)
        params.insert(QStringLiteral("a"), today);
    return ByOrderDayQuery(conditions.value(query), branchFilter, params);
}

QList<RecordCheck> ProjectChecks()
{
    const auto closed = [](const Dataset &row) {
        return row.asInt(T("完成")) != 0 || row.asInt(T("取消")) != 0;
    };
    // A check's function returns true to refuse the record; the message and the field to focus
    // follow it. The test for both flags stands before the one for the closing details, so a
    // project marked both completed and cancelled is told about the flags first.
    return {
        RequireDate(T("接单时间"), T("接单日期不能为空,请重新输入!")),
        RequireEmployee(T("接单人员"), T("接单人员不能为空,请重新输入!")),
        RequireText(T("客户"), T("客户名称不能为空,请重新输入!")),
        RequireText(T("联系人"), T("联系人名字不能为空,请重新输入!")),
        RequireText(T("联系"), T("联系方式不能为空,请重新输入!")),
        RequireText(T("项目"), T("工程项目不能为空,请重新输入!")),
        RequireText(T("需求"), T("工程需求不能为空,请重新输入!")),
        RequireDate(T("规定时间"), T("规定日期不能为空,请重新输入!")),
        {[](const Dataset &row) { return row.asInt(T("完成")) != 0 && row.asInt(T("取消")) != 0; },
         T("完成和销单只能选其中之一,请重新选择!"), T("完成")},
        {[closed](const Dataset &row) {
             // Completing and cancelling share 完成时间 and 销单人员. With 取消=1, a date but no employee,
             // the save is still refused, and the focus goes to 完成时间 although that field is
             // filled.
             return closed(row) &&
                    (HasNoDate(row, T("完成时间")) || NoEmployee(row, T("销单人员")));
         },
         T("完成和销单需输入日期和执行人员,请重新选择!"), T("完成时间")},
        {[](const Dataset &row) {
             // Looks at 跟进 alone, so a project marked as visited needs the visit's date and
             // employee whether it is closed or not.
             return row.asInt(T("跟进")) != 0 &&
                    (HasNoDate(row, T("跟进时间")) || NoEmployee(row, T("跟进人员")));
         },
         T("回访需输入日期和执行人员,请重新选择!"), T("跟进时间")},
    };
}

QList<RecordCheck> ProjectFollowUpChecks()
{
    return {
        RequireText(T("跟进"), T("跟进内容不能为空,请重新输入!")),
        RequireDate(T("跟进日期"), T("跟进时间不能为空,请重新输入!")),
        RequireEmployee(T("跟进人员"), T("跟进人员不能为空,请重新输入!")),
        RequireDate(T("下次日期"), T("下次跟进时间不能为空,请重新输入!")),
    };
}

// The subquery runs against the outer project and yields null when it has no follow-ups, which
// later shows up as an invalid latestNext. The branch filter has to stay between the where
// conditions and the "order by". Reminders() reads the columns by these names, including the alias
// 日期.
QString ProjectReminderQuery(const QString &branchFilter)
{
    return T("select m.客户, m.项目, m.规定时间, (select max(n.下次日期) from Zorvik_商务跟进 n "
             "where n.商务号=m.单号) as 日期 from Zorvik_商务安排 m where m.完成=0 and m.取消=0") +
           branchFilter + T(" order by m.接单时间, m.单号");
}

// One project can give two messages. With today the 10th, a deadline on the 10th and no follow-up,
// it appears in the first loop as overdue and in the second as never met. With a deadline on the
// 12th and a latest next day on the 9th, only the second loop reports it.
QStringList ProjectReminders(const QList<ProjectReminderRow> &rows, const QDate &today)
{
    QStringList messages;
    for (const ProjectReminderRow &row : rows)
        if (row.deadline.isValid() && row.deadline <= today)
            messages
                << T("客户:%1 - 项目:%2   超时未完成,请注意跟进!").arg(row.customer, row.project);
    for (const ProjectReminderRow &row : rows) {
        // Must be tested before the comparison: a null QDate sorts below valid dates, so a project
        // without an appointment would otherwise be reported as having one that is due.
        if (!row.latestNext.isValid())
            messages << T("客户<%1> - 项目<%2> 约见客户工作未进行,请商务部员工安排时间跟进!")
                            .arg(row.customer, row.project);
        else if (row.latestNext <= today)
            messages << T("客户(%1) - 项目(%2) 约见客户工作已到期,请商务部员工注意跟进!")
                            .arg(row.customer, row.project);
    }
    return messages;
}

ProjectRules::ProjectRules(Session &session, DataModule &dm, Messages &messages)
    : RecordRules(session, dm, messages,
                  {QStringLiteral("Zorvik_商务安排"),
                   QStringLiteral("单号"),
                   QStringLiteral("单号"),
                   QStringLiteral("7"),
                   QStringLiteral("输入日期"),
                   QStringLiteral("商务工程单"),
                   QStringLiteral("商务工程管理"),
                   ProjectChecks(),
                   {{QStringLiteral("工程分配单"), QStringLiteral("商务工程分配单"),
                     QStringLiteral("商务工程资料")}}})
    , m_followUps(dm.Connection1())
{
    // 跟进人 shows the employee's name for the number stored in 跟进人员. It draws on Q_Employee, which
    // openingQuery() opens.
    m_followUps.addLookupField(QStringLiteral("跟进人"), QStringLiteral("跟进人员"), &dm.Q_Employee,
                               QStringLiteral("编号"), QStringLiteral("名字"));
    // afterScroll covers moves within the list, afterOpen a newly opened one. With m_followUps as
    // the context object, the connections end when it is destroyed, so the lambdas can't reach it
    // afterwards.
    QObject::connect(&list(), &Dataset::afterScroll, &m_followUps, [this] { readFollowUps(); });
    QObject::connect(&list(), &Dataset::afterOpen, &m_followUps, [this] { readFollowUps(); });
}

// Besides giving the query, opens the two lookups that the follow-up list and the printed form
// take their names from.
RecordQuery ProjectRules::openingQuery() const
{
    m_dm.EnsureOpen(m_dm.Q_Employee);
    m_dm.EnsureOpen(m_dm.Q_Department);
    return ProjectOpeningQuery(m_session.BranchAndFilter);
}

void ProjectRules::fillNew(Dataset &row)
{
    row.setValue(QStringLiteral("接单时间"), m_session.CurrentDate);
}

QString ProjectRules::saveQuestion(bool isNew) const
{
    return (isNew ? QStringLiteral("是否新增商务工程单-") : QStringLiteral("是否修改商务工程单-")) +
           list().asString(QStringLiteral("项目"));
}

std::optional<QString> ProjectRules::deleteRefusal() const
{
    // Either flag is enough to refuse; nullopt lets the deletion go on.
    if (list().asInt(QStringLiteral("完成")) == 0 && list().asInt(QStringLiteral("取消")) == 0)
        return std::nullopt;
    return QStringLiteral("本单已完成或已销单,不能删除!");
}

void ProjectRules::deleteDependents(Database &db)
{
    // A later project of the day may get the freed number back: it must not inherit these.
    db.exec(QStringLiteral("delete from Zorvik_商务跟进 where 商务号=:n"),
            {{QStringLiteral("n"), number()}});
}

// A new result would fire afterOpen, and readFollowUps() would then throw away the entry in
// progress. Refusing here keeps what the operator has typed.
bool ProjectRules::searchProjects(const RecordQuery &query)
{
    if (m_enteringFollowUp) {
        MsgInProgress(m_messages);
        return false;
    }
    return Search(query);
}

bool ProjectRules::QuickQuery(ProjectQuickQuery query)
{
    return searchProjects(
        ProjectQuickQueryOf(query, m_session.CurrentDate, m_session.BranchAndFilter));
}

bool ProjectRules::SearchProjects(ProjectText kind, ProjectStatus status, const QString &text)
{
    return searchProjects(ProjectSearchQuery(m_dm.Connection1()->dialect(), kind, status, text,
                                             m_session.BranchAndFilter));
}

QStringList ProjectRules::Reminders()
{
    // A separate dataset, so the reminder leaves the project list and its current row alone.
    Dataset rows(m_dm.Connection1());
    m_dm.RunSql(rows, ProjectReminderQuery(m_session.BranchAndFilter));
    QList<ProjectReminderRow> reminders;
    for (int row = 0; row < rows.recordCount(); ++row)
        reminders.append({rows.valueAt(row, QStringLiteral("客户")).toString(),
                          rows.valueAt(row, QStringLiteral("项目")).toString(),
                          rows.valueAt(row, QStringLiteral("规定时间")).toDate(),
                          rows.valueAt(row, QStringLiteral("日期")).toDate()});
    return ProjectReminders(reminders, m_session.CurrentDate);
}

// A project still being entered counts as having no number, which makes the follow-up commands
// refuse until it is saved.
QString ProjectRules::savedProject() const
{
    return editState() == EditState::New ? QString() : number();
}

// Loads the current project's follow-ups, oldest first, with 编号 deciding within a day. A running
// entry is cancelled first and its flag dropped, since its row doesn't survive the reload and the
// flag would otherwise block searches and new entries. The update table is named because the rows
// are later edited, posted and removed through this dataset.
void ProjectRules::readFollowUps()
{
    if (m_enteringFollowUp) {
        m_followUps.cancel();
        m_enteringFollowUp = false;
    }
    m_followUps.setUpdateTable(QStringLiteral("Zorvik_商务跟进"), {QStringLiteral("编号")});
    m_dm.RunSql(
        m_followUps,
        QStringLiteral("select * from Zorvik_商务跟进 where 商务号=:n order by 跟进日期, 编号"),
        {{QStringLiteral("n"), savedProject()}});
}

bool ProjectRules::NewFollowUp()
{
    const QString project = savedProject();
    if (project.isEmpty() || m_enteringFollowUp)
        return false;
    if (!m_followUps.isOpen())
        readFollowUps();
    m_followUps.append();
    // Ties the row to its project; without it the next readFollowUps() wouldn't find the
    // follow-up.
    m_followUps.setValue(QStringLiteral("商务号"), project);
    m_followUps.setValue(QStringLiteral("跟进日期"), m_session.CurrentDate);
    m_enteringFollowUp = true;
    return true;
}

// Puts the current follow-up into editing and replaces its 跟进日期 with today, so a saved change
// carries the day it was made unless the operator picks another. IsEmptyData stands last in the
// test, so it is reached only with a saved project and no entry running.
bool ProjectRules::ModifyFollowUp()
{
    if (savedProject().isEmpty() || m_enteringFollowUp || IsEmptyData(m_messages, m_followUps))
        return false;
    m_followUps.edit();
    m_followUps.setValue(QStringLiteral("跟进日期"), m_session.CurrentDate);
    m_enteringFollowUp = true;
    return true;
}

// Runs the checks, then posts. A failed check or a failed post leaves m_enteringFollowUp set, so
// the operator can correct the entry and save again or cancel it.
bool ProjectRules::SaveFollowUp(QString &focus)
{
    if (!m_enteringFollowUp)
        return false;
    static const QList<RecordCheck> checks = ProjectFollowUpChecks();
    if (const RecordCheck *refused = FirstRefusal(checks, m_followUps)) {
        m_messages.ShowInfo(refused->message);
        focus = refused->focus;
        return false;
    }
    // Caught here so that the caller gets false with the entry state intact; the flag is cleared
    // only after post() has returned.
    try {
        m_followUps.post();
    } catch (const std::exception &error) {
        m_messages.ShowError(error); // the entry stays
        return false;
    }
    m_enteringFollowUp = false;
    return true;
}

void ProjectRules::CancelFollowUp()
{
    if (!m_enteringFollowUp)
        return;
    m_followUps.cancel();
    m_enteringFollowUp = false;
}

bool ProjectRules::DeleteFollowUp()
{
    // The question comes last, so the operator is asked only when there is a row that can be
    // deleted.
    if (savedProject().isEmpty() || m_enteringFollowUp || !m_followUps.isOpen() ||
        m_followUps.isEmpty() || !ConfirmDeleteRecord(m_messages))
        return false;
    m_followUps.remove();
    return true;
}

QList<QPair<QString, QVariant>> ProjectRules::printVariables(int)
{
    const Dataset &row = list();
    // The project row stores employee numbers; the form prints names, so each field goes through
    // the lookup.
    const auto employee = [&](const char *field) {
        return m_dm.Q_Employee.lookupValue(QStringLiteral("编号"), row.value(T(field)),
                                           QStringLiteral("名字"));
    };
    // The closing lines take 销单人员 and 完成时间 for completed and cancelled projects alike, as
    // ProjectChecks() demands both fields in either case.
    return {
        {T("标题"), m_session.CompanyName + T("商务工程跟进单")},
        {T("客户联系人"), row.asString(T("联系人"))},
        {T("规定到期时间"), DateText(row, T("规定时间"))},
        {T("接单人员"), employee("接单人员")},
        {T("接单日期"), DateText(row, T("接单时间"))},
        {T("移交人员"), employee("移交人员")},
        {T("移交部门"),
         m_dm.Q_Department.lookupValue(QStringLiteral("编号"), row.value(T("移交部门")),
                                       QStringLiteral("部门名称"))},
        {T("移交日期"), DateText(row, T("移交时间"))},
        {T("结单人员"), employee("销单人员")},
        {T("结单日期"), DateText(row, T("完成时间"))},
        {T("跟进人员"), employee("跟进人员")},
        {T("跟进日期"), DateText(row, T("跟进时间"))},
    };
}

QList<ReportData::Item> ProjectRules::morePrintData(int)
{
    // Prints the rows currently loaded, which are the current project's, because m_followUps is
    // reloaded with each move.
    return {{QStringLiteral("工程跟进资料"), DatasetSource(&m_followUps)}};
}
