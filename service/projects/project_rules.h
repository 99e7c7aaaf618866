#pragma once

#include "common/frame/record_rules.h"

#include <QDate>

// The search bar of the projects: the text kinds of the radio buttons and the states of the
// pick list ("未完成" is 完成=0 and so includes cancelled projects).
enum class ProjectText { CustomerOrContact, ProjectOrNeeds };
enum class ProjectStatus { Open, Completed, Cancelled, All };
// The quick queries: every open project, the open ones past their deadline, the open ones with
// an appointment due, the completed ones not yet visited.
enum class ProjectQuickQuery { Open, Overdue, AppointmentDue, Unvisited };

// The projects' statements, all of the branch (the bound day is today): the opening list of
// open projects by order day; a search by the bound, escaped text and the status, the latest
// order first; the quick queries.
RecordQuery ProjectOpeningQuery(const QString &branchFilter);
RecordQuery ProjectSearchQuery(const Dialect &dialect, ProjectText kind, ProjectStatus status,
                               const QString &text, const QString &branchFilter);
RecordQuery ProjectQuickQueryOf(ProjectQuickQuery query, const QDate &today,
                                const QString &branchFilter);
// The text the search box shows at start; a search with it looks for that very text.
inline const QString ProjectSearchHint = QStringLiteral("请输入查询内容");

// The save checks of a project and of a follow-up, in the order the operator meets them.
QList<RecordCheck> ProjectChecks();
QList<RecordCheck> ProjectFollowUpChecks();

// One open, uncancelled project as the reminder sees it: its deadline and the latest next day
// of its follow-ups (null without one).
struct ProjectReminderRow {
    QString customer;
    QString project;
    QDate deadline;
    QDate latestNext;
};
// The reminder's statement: the branch's open, uncancelled projects with the latest 下次日期
// of each from one grouped subquery.
QString ProjectReminderQuery(const QString &branchFilter);
// The reminder's messages: first each project past its deadline, then each whose latest
// appointment is due or that has none, in the order of the rows.
QStringList ProjectReminders(const QList<ProjectReminderRow> &rows, const QDate &today);

// The rules of the projects window (number "7…"): the project list with its follow-ups as the
// detail, reloaded on every move of the project list. A closed project is never deleted and
// its follow-ups go with it; quick queries are refused while editing as the search is. The
// follow-up panel has its own two states, idle and entering, and writes no log row.
class ProjectRules : public RecordRules {
public:
    ProjectRules(Session &session, DataModule &dm, Messages &messages);

    bool QuickQuery(ProjectQuickQuery query);
    bool SearchProjects(ProjectText kind, ProjectStatus status, const QString &text);
    // The reminder's messages for the branch today.
    QStringList Reminders();

    Dataset &followUps() { return m_followUps; }
    bool isEnteringFollowUp() const { return m_enteringFollowUp; }
    // The follow-up commands act on a saved current project, else they do nothing.
    bool NewFollowUp();
    bool ModifyFollowUp();
    // True when saved; `focus` names the field of a failed check.
    bool SaveFollowUp(QString &focus);
    void CancelFollowUp();
    bool DeleteFollowUp();

protected:
    RecordQuery openingQuery() const override;
    void fillNew(Dataset &row) override;
    QString saveQuestion(bool isNew) const override;
    std::optional<QString> deleteRefusal() const override;
    void deleteDependents(Database &db) override;
    void deleted() override { readFollowUps(); }
    QList<QPair<QString, QVariant>> printVariables(int) override;
    QList<ReportData::Item> morePrintData(int) override;

private:
    // The current project's number when it is saved; empty otherwise.
    QString savedProject() const;
    void readFollowUps();
    // A search of the project list, refused while a follow-up is entered.
    bool searchProjects(const RecordQuery &query);

    Dataset m_followUps;
    bool m_enteringFollowUp = false;
};
