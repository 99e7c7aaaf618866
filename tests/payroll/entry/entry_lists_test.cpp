/*
 * Checks the lists of saved payroll entries on the four entry pages: searching, totalling,
 * captions and deletion. SetUp stores one comparable entry per page, so the same expectations hold
 * for all of them. Search turns page, kind, dates and text into a search value, which Select
 * renders as a statement with separate parameters and Total sums; the tests compare both over the
 * same search. Deletion is followed through the question asked, the table and the log in 操作流程.
 */
#include "payroll/entry/entry_lists.h"
#include "payroll/entry/entry_saver.h"
#include "tests/payroll/entry/payroll_fixture.h"
#include "tests/support/query_rows.h"

#include <gtest/gtest.h>

namespace {

class EntryListTest : public PayrollFixture {
protected:
    // The entries agree in employee, department, both dates and entry number, and each is worth
    // 10: 4 × 2.5 for piece work, a stored 10 for time work, 2 × 5 for penalty and bonus. That
    // equality lets a single case table serve every page.
    void SetUp() override
    {
        PayrollFixture::SetUp();
        lists = std::make_unique<EntryListRules>(session, *business, messages);
        // One entry per list: 张三, worked 2024-06-03, entered today, entry number 7.
        business->exec(QStringLiteral(
            "insert into 计件数据表(录入单号,输入日期,日期,工号,员工姓名,部门,工序,数量,单件工价) "
            "values (7,'2024-06-11','2024-06-03',1,'张三',10,1,4,2.5)"));
        business->exec(QStringLiteral(
            "insert into 计工数据表(录入单号,输入日期,工作日期,雇员编号,雇员姓名,部门,类别,数量,"
            "单位,工资) values (7,'2024-06-11','2024-06-03',1,'张三',10,1,1,'天',10)"));
        // The two tables differ in the names of the amount and work-date columns, filled in as %2
        // and %3; the values stay in the same order for both.
        for (const char *table : {"计罚数据表", "计奖数据表"})
            business->exec(
                QStringLiteral(
                    "insert into %1(录入号,工号,雇员名字,部门,类别,项目,数量,单位,%2,输入日期,%3) "
                    "values (7,1,'张三',10,5,5,2,'次',5,'2024-06-11','2024-06-03')")
                    .arg(QString::fromUtf8(table),
                         QString::fromUtf8(table) == u"计罚数据表" ? QStringLiteral("扣罚")
                                                                   : QStringLiteral("奖励"),
                         QString::fromUtf8(table) == u"计罚数据表" ? QStringLiteral("扣罚日期")
                                                                   : QStringLiteral("奖励日期")));
    }
    std::unique_ptr<EntryListRules> lists;
};

const EntryPage Pages[] = {EntryPage::TimeWork, EntryPage::PieceWork, EntryPage::Bonus,
                           EntryPage::Penalty};

TEST_P(EntryListTest, SearchesOfEveryListKindAndDateKind)
{
    const QDate june1(2024, 6, 1), june5(2024, 6, 5), june10(2024, 6, 10), june11(2024, 6, 11);
    // kind, text, work-date range finds it, entry-date range finds it
    const struct {
        // "%" and "_" must be taken literally, since as wildcards they would find the entry. Text
        // that is not a number, such as "x7" or "1' or '1'='1", finds nothing under the number
        // kinds but still yields a search. An empty name matches everyone.
        SearchKind kind;
        const char *text;
        bool found;
    } cases[] = {
        {SearchKind::Name, "", true},         {SearchKind::Name, "三", true},
        {SearchKind::Name, "%", false},       {SearchKind::Number, "1", true},
        {SearchKind::Number, "abc", false},   {SearchKind::Number, "1' or '1'='1", false},
        {SearchKind::Department, "车", true}, {SearchKind::Department, "_", false},
        {SearchKind::EntryNumber, "7", true}, {SearchKind::EntryNumber, "x7", false},
    };
    for (EntryPage page : Pages) {
        for (const auto &c : cases) {
            for (DateKind dates : {DateKind::WorkDate, DateKind::EntryDate}) {
                // The work date lies in 1..5 June, the entry date in 10..11 June.
                const QDate from = dates == DateKind::WorkDate ? june1 : june10;
                const QDate to = dates == DateKind::WorkDate ? june5 : june11;
                for (const bool inRange : {true, false}) {
                    // The missing range starts the day after the matching one: 6 to 8 June for
                    // work dates, 12 to 14 June for entry dates. The entry date, 11 June, is the
                    // last day of its matching range, so the end date must be inclusive.
                    const auto search =
                        lists->Search(page, c.kind, dates, QString::fromUtf8(c.text),
                                      inRange ? from : to.addDays(1), inRange ? to : to.addDays(3));
                    ASSERT_TRUE(search.has_value());
                    const int rows = count(QStringLiteral("select count(*) from (%1) x")
                                               .arg(EntryListRules::Select(page, *search)),
                                           search->params);
                    // 录入单号 searches without dates.
                    const bool expected = c.found && (inRange || c.kind == SearchKind::EntryNumber);
                    EXPECT_EQ(rows, expected ? 1 : 0)
                        << int(page) << int(c.kind) << c.text << int(dates) << inRange;
                    // With no matching rows the total is zero.
                    EXPECT_EQ(lists->Total(page, *search), expected ? Money::fromInt(10) : Money());
                }
            }
        }
    }
}

// The range runs from 5 to 4 June. Searching by entry number ignores dates, yet the reversed range
// is still refused, so that check does not depend on the kind.
TEST_P(EntryListTest, AReversedRangeIsRefusedBeforeAnyQuery)
{
    EXPECT_FALSE(lists->Search(EntryPage::PieceWork, SearchKind::EntryNumber, DateKind::WorkDate,
                               QStringLiteral("7"), QDate(2024, 6, 5), QDate(2024, 6, 4)));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
}

TEST_P(EntryListTest, TodayAndCaptions)
{
    for (EntryPage page : Pages)
        EXPECT_EQ(lists->Total(page, EntryListRules::Today(session)), Money::fromInt(10));
    EXPECT_EQ(EntryListRules::SearchCaption(EntryPage::Penalty, SearchKind::Department,
                                            DateKind::WorkDate),
              QStringLiteral("查询方式:按部门+扣罚日期查询"));
    EXPECT_EQ(EntryListRules::SearchCaption(EntryPage::TimeWork, SearchKind::EntryNumber,
                                            DateKind::EntryDate),
              QStringLiteral("查询方式:按录入单号+录入日期查询"));
}

TEST_P(EntryListTest, DeletionLogsInItsTransactionAndReportsARowGoneMeanwhile)
{
    const int key = count("select 编号 from 计件数据表");
    // The single scripted answer serves the first Delete, which must leave the row alone; the
    // second finds none scripted and goes ahead.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(lists->Delete(EntryPage::PieceWork, key, QStringLiteral("张三"), QDate(2024, 6, 3),
                               QStringLiteral("缝纫")));
    EXPECT_EQ(messages.asked.last(),
              QStringLiteral("是否删除雇员-张三2024-06-03 的缝纫工资数据吗?"));
    EXPECT_EQ(count("select count(*) from 计件数据表"), 1);
    EXPECT_TRUE(lists->Delete(EntryPage::PieceWork, key, QStringLiteral("张三"), QDate(2024, 6, 3),
                              QStringLiteral("缝纫")));
    EXPECT_EQ(count("select count(*) from 计件数据表"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除计件工资-张三'"), 1);
    // Another clerk deleted it meanwhile: reported, nothing logged.
    EXPECT_FALSE(lists->Delete(EntryPage::PieceWork, key, QStringLiteral("张三"), QDate(2024, 6, 3),
                               QStringLiteral("缝纫")));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("该工资数据已被其他用户删除!"));
    // The count is still the 1 left by the successful deletion, so neither the declined nor the
    // late attempt wrote a log line.
    EXPECT_EQ(count("select count(*) from 操作流程"), 1);
}

// Each entry keeps the name it was saved with; with an empty text a month's search by name
// lists every entry of the range in name order, the page and the total over the same rows.
TEST_P(EntryListTest, AnEntryKeepsItsNameAndAnEmptyNameSearchListsTheRangeByName)
{
    EntrySaver saver(session, *business, messages);
    EntryDraft draft;
    draft.employee = 2;
    draft.employeeName = QStringLiteral("张小");
    draft.department = 11;
    draft.departmentName = QStringLiteral("仓库");
    draft.date = QDate(2024, 6, 4);
    draft.operation = 1;
    draft.operationName = QStringLiteral("缝纫");
    // Worth 2 × 2.5 = 5, which with the 10 from SetUp makes the total of 15 below.
    draft.quantity = M("2");
    draft.price = M("2.5");
    QString focus;
    // The draft carries only the work date. The entry-date search below finds the row as well, so
    // Save has to supply an entry date within June itself.
    ASSERT_TRUE(saver.Save(EntryPage::PieceWork, draft, focus));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 计件数据表 where 工号=2 and "
                                   "员工姓名='张小'")),
              1);
    for (DateKind dates : {DateKind::WorkDate, DateKind::EntryDate}) {
        const auto search = lists->Search(EntryPage::PieceWork, SearchKind::Name, dates, {},
                                          QDate(2024, 6, 1), QDate(2024, 6, 30));
        ASSERT_TRUE(search.has_value());
        const QStringList names =
            QueryRows(*business,
                      QStringLiteral("select 员工姓名 from (%1) x order by 员工姓名, 编号")
                          .arg(EntryListRules::Select(EntryPage::PieceWork, *search)),
                      search->params);
        EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("张小")}));
        EXPECT_EQ(lists->Total(EntryPage::PieceWork, *search), M("15"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryListTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
