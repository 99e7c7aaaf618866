/*
 * Drives ProjectRules, its checks, its query builders and its reminder texts, and apart from the
 * reminder wording test does so against a database of each engine that testEngines returns. Rows
 * arrive either through the rules (New, setValue, Save) or by raw inserts that stand for another
 * machine, and results are read from the bound list or by separate SQL. The messages object hands
 * out queued answers and records what was asked and shown, so expectations on it depend on the
 * calls made earlier in the same test. The expected numbers and days rest on a working day of 11
 * June 2024.
 */
#include "service/projects/project_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

// A null value that still carries the QDate type, so a date field can be emptied without being
// handed a variant of another kind.
const QVariant NoDate = QVariant(QMetaType(QMetaType::QDate));

// Each test gets its own opened ProjectRules on top of the fixture's data, so no edit state passes
// from one test to the next.
class ProjectTest : public ServiceRecordFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the insert and the rules below use its business database,
        // session and dm.
        ServiceRecordFixture::SetUp();
        addBranchEmployees();
        // Department 93 is there for the print test, which expects the stored number to come out
        // as the name 工程部.
        business->exec(
            QStringLiteral("insert into 部门资料(编号,部门名称,shopid) values (93,'工程部',1)"));
        rules = std::make_unique<ProjectRules>(session, *dm, messages);
        // Tests that insert rows directly afterwards run Open, a search or a quick query again
        // before they read the list.
        rules->Open();
    }
    // A new project that passes every check.
    void enterValid()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(rules->New());
        Dataset &row = rules->list();
        // Employee 11 is printed as 李工 and employee 12 as 王工, which the print and follow-up tests
        // rely on.
        row.setValue(QStringLiteral("接单人员"), 11);
        for (const char *field : {"客户", "联系人", "联系", "项目", "需求"})
            row.setValue(QString::fromUtf8(field), QStringLiteral("甲"));
        row.setValue(QStringLiteral("规定时间"), QDate(2024, 7, 1));
    }
    // A project written as another machine would: number, branch, order day, deadline, flags.
    void addProject(const char *number, int branch, const char *deadline, int done, int cancelled,
                    int visited = 0)
    {
        // The number is bound as :n and fills 单号, 客户 and 项目 alike. That is why a search by
        // customer finds these rows by number, and why their reminders repeat it, as in 客户:701 -
        // 项目:701.
        business->exec(
            QStringLiteral("insert into Zorvik_商务安排(单号,shopid,接单时间,规定时间,"
                           "客户,项目,完成,取消,跟进) values (:n,:b,:t,:d,:n,:n,:c,:x,:v)"),
            {{"n", QString::fromLatin1(number)},
             {"b", branch},
             {"t", QDate(2024, 6, 1)},
             {"d", QDate::fromString(QString::fromLatin1(deadline), Qt::ISODate)},
             {"c", done},
             {"x", cancelled},
             {"v", visited}});
    }
    // Only the project number and the next appointment vary; the follow-up itself is by employee
    // 11 on 1 June. The insert bypasses the rules, so an already loaded follow-up list is not told
    // about it.
    void addFollowUp(const char *project, const char *next)
    {
        business->exec(
            QStringLiteral("insert into Zorvik_商务跟进(商务号,跟进,跟进人员,跟进日期,下次日期) "
                           "values (:p,'电话',11,'2024-06-01',:d)"),
            {{"p", QString::fromLatin1(project)},
             {"d", QDate::fromString(QString::fromLatin1(next), Qt::ISODate)}});
    }
    // Collects the numbers of the whole current result. fetchAll comes before recordCount so that
    // the count covers rows not read yet, and sorting means the callers compare membership, not
    // the order of the list.
    QStringList listed()
    {
        QStringList numbers;
        Dataset &list = rules->list();
        list.fetchAll();
        for (int row = 0; row < list.recordCount(); ++row)
            numbers << list.valueAt(row, QStringLiteral("单号")).toString();
        numbers.sort();
        return numbers;
    }
    // Reads the tables past the rules, so it shows what was really stored. Each row becomes one
    // string with its columns joined by a bar, as in 701|2024-06-11.
    QStringList rows(const QString &sql) { return QueryRows(*business, sql); }

    std::unique_ptr<ProjectRules> rules;
};

TEST_P(ProjectTest, ANewProjectStartsWithItsDefaults)
{
    ASSERT_TRUE(rules->New());
    const Dataset &row = rules->list();
    // Made up of the prefix 7, then 01, the day 20240611 and the counter, which starts at 1001.
    EXPECT_EQ(row.asString(QStringLiteral("单号")), QStringLiteral("701202406111001"));
    EXPECT_EQ(row.value(QStringLiteral("接单时间")).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(row.value(QStringLiteral("输入日期")).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(row.asInt(QStringLiteral("shopid")), 1);
}

TEST_P(ProjectTest, ChecksRunInOrder)
{
    const QDate day(2024, 6, 5);
    // The values in set are laid over a valid entry, so a case breaks only what it names. An empty
    // message and focus mean that no check refuses.
    struct Case {
        QList<QPair<const char *, QVariant>> set;
        const char *message; // "" passes
        const char *focus;
    };
    // Where a case breaks two fields, the second belongs to a later check and pins the order: with
    // 接单时间 and 客户 both empty, the date must be reported. The closing and visit checks put the
    // focus on the date even when the employee is what is missing: 完成 ticked with a 完成时间 but no
    // 销单人员 still names 完成时间.
    const QList<Case> cases = {
        {{}, "", ""},
        {{{"接单时间", NoDate}, {"客户", QString()}}, "接单日期不能为空,请重新输入!", "接单时间"},
        {{{"接单人员", 0}, {"联系人", QString()}}, "接单人员不能为空,请重新输入!", "接单人员"},
        {{{"客户", QString()}}, "客户名称不能为空,请重新输入!", "客户"},
        {{{"联系人", QString()}}, "联系人名字不能为空,请重新输入!", "联系人"},
        {{{"联系", QString()}}, "联系方式不能为空,请重新输入!", "联系"},
        {{{"项目", QString()}}, "工程项目不能为空,请重新输入!", "项目"},
        {{{"需求", QString()}, {"规定时间", NoDate}}, "工程需求不能为空,请重新输入!", "需求"},
        {{{"规定时间", NoDate}}, "规定日期不能为空,请重新输入!", "规定时间"},
        // Both ticked is refused even with a closing day and employee.
        {{{"完成", 1}, {"取消", 1}, {"完成时间", day}, {"销单人员", 12}},
         "完成和销单只能选其中之一,请重新选择!",
         "完成"},
        {{{"取消", 1}, {"销单人员", 12}}, "完成和销单需输入日期和执行人员,请重新选择!", "完成时间"},
        {{{"完成", 1}, {"完成时间", day}},
         "完成和销单需输入日期和执行人员,请重新选择!",
         "完成时间"},
        {{{"完成", 1}, {"完成时间", day}, {"销单人员", 12}}, "", ""},
        {{{"跟进", 1}, {"跟进人员", 12}}, "回访需输入日期和执行人员,请重新选择!", "跟进时间"},
        {{{"跟进", 1}, {"跟进时间", day}}, "回访需输入日期和执行人员,请重新选择!", "跟进时间"},
        // The hand-over fields are never required.
        {{{"移交部门", 0}, {"移交人员", 0}, {"跟进时间", day}}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case needs a fresh entry, which works because Cancel at the end of the loop has
        // dropped the previous one.
        enterValid();
        for (const auto &[field, value] : c.set)
            rules->list().setValue(QString::fromUtf8(field), value);
        // The checks run directly on the row, so nothing is saved and no message is shown. The
        // result is null when every check passes; the QString() used then compares equal to the
        // empty text of the case.
        const RecordCheck *refused = FirstRefusal(ProjectChecks(), rules->list());
        EXPECT_EQ(refused ? refused->message : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(refused ? refused->focus : QString(), QString::fromUtf8(c.focus));
        rules->Cancel();
    }
}

TEST_P(ProjectTest, SaveAsksByProjectLogsByNumberAndIsListedOpen)
{
    enterValid();
    rules->list().setValue(QStringLiteral("项目"), QStringLiteral("机房布线"));
    // One answer serves two saves: the first uses up the No, and the second finds nothing queued
    // and goes through.
    messages.answers = {Answer::No};
    QString focus;
    EXPECT_FALSE(rules->Save(focus));
    EXPECT_EQ(rules->editState(), EditState::New); // a No keeps the entry
    ASSERT_TRUE(rules->Save(focus));
    // The refused attempt asked as well, so the same question is expected twice.
    EXPECT_EQ(messages.asked,
              QStringList({"是否新增商务工程单-机房布线", "是否新增商务工程单-机房布线"}));
    ASSERT_TRUE(rules->Modify());
    ASSERT_TRUE(rules->Save(focus));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改商务工程单-机房布线"));
    // Only the two confirmed saves leave a log row; the refused one adds none. The select has no
    // order of its own, hence the sort before comparing.
    QStringList logged = rows(QStringLiteral("select 操作流程 from 操作流程"));
    logged.sort();
    EXPECT_EQ(logged,
              QStringList({"修改商务工程单-701202406111001", "新增商务工程单-701202406111001"}));
    // Saved without touching the three boxes, it is open, uncancelled and unvisited.
    EXPECT_EQ(rows(QStringLiteral("select 完成+取消+跟进 from Zorvik_商务安排")), QStringList{"0"});
    // Reopening makes the list come from the database instead of the row that was just edited.
    rules->Open();
    EXPECT_EQ(listed(), QStringList{"701202406111001"});
}

TEST_P(ProjectTest, SearchAndQuickQueryStatements)
{
    // The last argument is appended to the statement as it stands, so it has to bring its own
    // leading "and".
    const RecordQuery search = ProjectSearchQuery(
        Dialect(Engine::SQLite), ProjectText::ProjectOrNeeds, ProjectStatus::Cancelled,
        QStringLiteral("5%'"), QStringLiteral(" and shopid=1 "));
    EXPECT_EQ(search.sql.toStdString(),
              "select * from Zorvik_商务安排 where (项目 like :text escape '\\' or 需求 like :text "
              "escape '\\') and 取消=1 and shopid=1 ");
    // The typed 5%' becomes %5\%'%. The typed percent sign is escaped to match literally, the
    // outer two let the text stand anywhere, and the quote needs no doubling because the text is a
    // bound parameter.
    EXPECT_EQ(search.params.value(QStringLiteral("text")).toString(), QStringLiteral("%5\\%'%"));
    EXPECT_TRUE(search.descending);
    // 单号 follows the order day as second key, so projects of one day still have a fixed order.
    EXPECT_EQ(search.keys, QStringList({"接单时间", "单号"}));
    const RecordQuery opening = ProjectOpeningQuery(QStringLiteral(" and shopid=1 "));
    // Only 完成 is tested here. A cancelled project that was never completed stays in the opening
    // list, and the delete test needs that to locate its cancelled 702.
    EXPECT_EQ(opening.sql,
              QStringLiteral("select * from Zorvik_商务安排 where 完成=0 and shopid=1 "));
    EXPECT_FALSE(opening.descending);
    const RecordQuery unvisited =
        ProjectQuickQueryOf(ProjectQuickQuery::Unvisited, {}, QStringLiteral(" and shopid=1 "));
    EXPECT_TRUE(unvisited.sql.endsWith(QStringLiteral("完成=1 and 跟进=0 and shopid=1 ")));
}

TEST_P(ProjectTest, SearchesAndQuickQueriesListTheBranchsRows)
{
    addProject("701", 1, "2024-06-11", 0, 0); // due today
    addProject("702", 1, "2024-06-12", 0, 0); // due tomorrow, appointment today
    addProject("703", 1, "2024-06-01", 0, 1); // cancelled, overdue
    addProject("704", 1, "2024-06-01", 1, 0); // completed, not visited
    addProject("705", 1, "2024-06-01", 1, 0, 1);
    addProject("706", 2, "2024-06-01", 1, 0); // another branch's
    addProject("707", 2, "2024-06-01", 0, 0);
    // In branch 1 only 702 has an appointment that has come due: that of 701 is tomorrow, and the
    // past one of 707 belongs to branch 2.
    addFollowUp("702", "2024-06-11");
    addFollowUp("701", "2024-06-12");
    addFollowUp("707", "2024-06-01");
    // A deadline of today already counts as overdue, as 701 shows. Being cancelled does not take
    // 703 out of Open or Overdue, while completion does: 704 has the same past deadline and is
    // listed only as unvisited.
    const QList<QPair<ProjectQuickQuery, QStringList>> quick = {
        {ProjectQuickQuery::Open, {"701", "702", "703"}},
        {ProjectQuickQuery::Overdue, {"701", "703"}},
        {ProjectQuickQuery::AppointmentDue, {"702"}},
        {ProjectQuickQuery::Unvisited, {"704"}},
    };
    for (const auto &[query, numbers] : quick) {
        SCOPED_TRACE(int(query));
        ASSERT_TRUE(rules->QuickQuery(query));
        EXPECT_EQ(listed(), numbers);
    }
    // An empty text lists everything with the chosen status. A lone % is no wildcard and matches
    // nothing, and 请输入查询内容 is not treated as an empty text, which would have listed rows.
    const QList<std::tuple<ProjectStatus, const char *, QStringList>> searches = {
        {ProjectStatus::Open, "70", {"701", "702", "703"}},
        {ProjectStatus::Completed, "", {"704", "705"}},
        {ProjectStatus::Cancelled, "703", {"703"}},
        {ProjectStatus::All, "%", {}},
        {ProjectStatus::All, "请输入查询内容", {}},
    };
    for (const auto &[status, text, numbers] : searches) {
        SCOPED_TRACE(text);
        // The result is true even when nothing is found; false means that the search was not
        // allowed to run, as during an edit.
        ASSERT_TRUE(
            rules->SearchProjects(ProjectText::CustomerOrContact, status, QString::fromUtf8(text)));
        EXPECT_EQ(listed(), numbers);
    }
}

TEST_P(ProjectTest, QuickQueriesAndSearchAreRefusedWhileEditing)
{
    addProject("701", 1, "2024-06-11", 0, 0);
    rules->Open();
    enterValid();
    // Loading another result would throw away the unsaved entry, so both calls must refuse and
    // leave the state and the typed 甲 alone.
    EXPECT_FALSE(rules->QuickQuery(ProjectQuickQuery::Open));
    EXPECT_FALSE(rules->SearchProjects(ProjectText::CustomerOrContact, ProjectStatus::All, {}));
    EXPECT_EQ(rules->editState(), EditState::New);
    EXPECT_EQ(rules->list().asString(QStringLiteral("客户")), QStringLiteral("甲"));
    // With the project entry cancelled, the refusal further down can only come from the follow-up
    // being entered.
    rules->Cancel();
    ASSERT_TRUE(rules->list().locate(QStringLiteral("单号"), QStringLiteral("701")));
    ASSERT_TRUE(rules->NewFollowUp());
    EXPECT_FALSE(rules->QuickQuery(ProjectQuickQuery::Open));
    EXPECT_TRUE(rules->isEnteringFollowUp());
}

TEST_P(ProjectTest, DeletingAProjectTakesItsFollowUpsAndClosedOnesStay)
{
    addProject("701", 1, "2024-06-11", 0, 0);
    addProject("702", 1, "2024-06-11", 0, 1);
    addFollowUp("701", "2024-06-20");
    addFollowUp("702", "2024-06-20");
    rules->Open();
    ASSERT_TRUE(rules->list().locate(QStringLiteral("单号"), QStringLiteral("701")));
    // The follow-up list moves with the located project: the table holds two rows, but only the
    // one of 701 counts here.
    EXPECT_EQ(rules->followUps().recordCount(), 1);
    ASSERT_TRUE(rules->Delete());
    EXPECT_EQ(rows(QStringLiteral("select 商务号 from Zorvik_商务跟进")), QStringList{"702"});
    ASSERT_TRUE(rules->list().locate(QStringLiteral("单号"), QStringLiteral("702")));
    // 702 is cancelled but not completed, so the cancelled flag alone is enough to refuse.
    EXPECT_FALSE(rules->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已完成或已销单,不能删除!"));
}

TEST_P(ProjectTest, FollowUpsFollowTheProjectWithTheirOwnStatesAndChecks)
{
    addProject("701", 1, "2024-06-20", 0, 0);
    addProject("702", 1, "2024-06-20", 0, 0);
    addFollowUp("702", "2024-06-20");
    rules->Open();
    ASSERT_TRUE(rules->list().locate(QStringLiteral("单号"), QStringLiteral("702")));
    EXPECT_EQ(rules->followUps().recordCount(), 1);
    // 跟进人 is the name belonging to employee 11; the insert wrote only the number, into 跟进人员.
    EXPECT_EQ(rules->followUps().asString(QStringLiteral("跟进人")), QStringLiteral("李工"));
    ASSERT_TRUE(rules->list().locate(QStringLiteral("单号"), QStringLiteral("701")));
    EXPECT_EQ(rules->followUps().recordCount(), 0);

    ASSERT_TRUE(rules->NewFollowUp());
    Dataset &followUp = rules->followUps();
    EXPECT_EQ(followUp.asString(QStringLiteral("商务号")), QStringLiteral("701"));
    EXPECT_EQ(followUp.value(QStringLiteral("跟进日期")).toDate(), QDate(2024, 6, 11));
    // Listed in the order the checks run. Each round fills the field just refused, so the next
    // save gets one check further.
    const QList<QPair<const char *, const char *>> checks = {
        {"跟进", "跟进内容不能为空,请重新输入!"},
        {"跟进日期", "跟进时间不能为空,请重新输入!"},
        {"跟进人员", "跟进人员不能为空,请重新输入!"},
        {"下次日期", "下次跟进时间不能为空,请重新输入!"},
    };
    // NewFollowUp has filled in today, so the day is emptied to make its check refuse too.
    followUp.setValue(QStringLiteral("跟进日期"), NoDate);
    QString focus;
    for (const auto &[field, message] : checks) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(rules->SaveFollowUp(focus));
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(message));
        EXPECT_EQ(focus, QString::fromUtf8(field));
        // focus names the refused field, and the value has to fit it: a text, employee 12, or 8
        // June for either date.
        followUp.setValue(focus, focus == QStringLiteral("跟进") ? QVariant("上门勘察")
                                 : focus == QStringLiteral("跟进人员")
                                     ? QVariant(12)
                                     : QVariant(QDate(2024, 6, 8)));
    }
    ASSERT_TRUE(rules->SaveFollowUp(focus));
    EXPECT_FALSE(rules->isEnteringFollowUp());

    // Modifying sets the day to today even when nothing else changes; no log row is written.
    ASSERT_TRUE(rules->ModifyFollowUp());
    // The loop had stored 8 June, so 11 June can only come from ModifyFollowUp.
    EXPECT_EQ(followUp.value(QStringLiteral("跟进日期")).toDate(), QDate(2024, 6, 11));
    ASSERT_TRUE(rules->SaveFollowUp(focus));
    // Employee 12 singles out the follow-up entered here; the one of 702 belongs to employee 11.
    EXPECT_EQ(
        rows(QStringLiteral("select 商务号, 跟进日期 from Zorvik_商务跟进 where 跟进人员=12")),
        QStringList{"701|2024-06-11"});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 操作流程")), QStringList{"0"});

    messages.answers = {Answer::No};
    EXPECT_FALSE(rules->DeleteFollowUp());
    EXPECT_TRUE(rules->DeleteFollowUp());
    // The row left over is the follow-up of 702, which was never selected for deletion.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_商务跟进")), QStringList{"1"});

    // A project not yet saved has no follow-ups to take.
    enterValid();
    EXPECT_FALSE(rules->NewFollowUp());
}

TEST_P(ProjectTest, PrintTakesTheShownProjectsNamesAndDates)
{
    enterValid();
    Dataset &row = rules->list();
    row.setValue(QStringLiteral("联系人"), QStringLiteral("王经理"));
    // The record keeps numbers for department and employee; the print has to turn 93 and 12 into
    // 工程部 and 王工.
    row.setValue(QStringLiteral("移交部门"), 93);
    row.setValue(QStringLiteral("移交人员"), 12);
    row.setValue(QStringLiteral("移交时间"), QDate(2024, 6, 12));
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    const PrintJob job = rules->printJob(0);
    QStringList values;
    for (const auto &[name, value] : job.variables)
        values << name + u'=' + value.toString();
    // Fields left empty still produce a variable with an empty value, such as 结单日期=, and the order
    // of the variables counts too.
    EXPECT_EQ(
        values,
        QStringList({"标题=星光电脑商务工程跟进单", "客户联系人=王经理", "规定到期时间=2024-07-01",
                     "接单人员=李工", "接单日期=2024-06-11", "移交人员=王工", "移交部门=工程部",
                     "移交日期=2024-06-12", "结单人员=", "结单日期=", "跟进人员=", "跟进日期="}));
}

TEST(ProjectReminders, OnlyTheLatestAppointmentCountsAndDeadlinesComeFirst)
{
    const QDate today(2024, 6, 11);
    // Each row holds the customer, the project, the deadline and the latest appointment, where a
    // null date stands for no follow-up.
    const QList<ProjectReminderRow> rows = {
        {"甲", "布线", today, today.addDays(1)},             // due today, appointment tomorrow
        {"乙", "监控", today.addDays(5), QDate()},           // no follow-up
        {"丙", "网站", today.addDays(5), today},             // appointment today
        {"丁", "机房", today.addDays(1), today.addDays(-3)}, // latest appointment past
    };
    // 甲 is due today and gets the deadline line, while its appointment tomorrow adds nothing. 丁 is
    // due tomorrow, so it is reported only for its appointment three days ago.
    EXPECT_EQ(ProjectReminders(rows, today),
              QStringList({"客户:甲 - 项目:布线   超时未完成,请注意跟进!",
                           "客户<乙> - 项目<监控> 约见客户工作未进行,请商务部员工安排时间跟进!",
                           "客户(丙) - 项目(网站) 约见客户工作已到期,请商务部员工注意跟进!",
                           "客户(丁) - 项目(机房) 约见客户工作已到期,请商务部员工注意跟进!"}));
}

TEST_P(ProjectTest, RemindersReadTheBranchsOpenUncancelledProjectsLatestAppointment)
{
    addProject("701", 1, "2024-06-11", 0, 0); // due today; earlier appointment past, latest not
    addProject("702", 1, "2024-06-01", 0, 1); // cancelled
    addProject("703", 2, "2024-06-01", 0, 0); // another branch
    addProject("704", 1, "2024-06-30", 1, 0); // completed
    addFollowUp("701", "2024-06-01");
    addFollowUp("701", "2024-06-12");
    EXPECT_EQ(rules->Reminders(), QStringList{"客户:701 - 项目:701   超时未完成,请注意跟进!"});
    // No Open is needed in between: Reminders reads the database anew and picks up the row
    // inserted since the last call.
    addProject("705", 1, "2024-06-30", 0, 0); // no follow-up
    EXPECT_EQ(rules->Reminders().last(),
              QStringLiteral("客户<705> - 项目<705> 约见客户工作未进行,请商务部员工安排时间跟进!"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProjectTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Without this, GoogleTest reports a failure when testEngines returns an empty list and the suite
// gets no instance.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProjectTest);

} // namespace
