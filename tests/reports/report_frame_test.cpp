/*
 * Exercises the report frame through a made-up member, so that paging, filters, footers, grouping,
 * printing and rights are tested apart from a real report's statement. Three movements are posted
 * before the frame opens, and opening runs the first query. After that a test changes the filter
 * or the branch, calls Query() and compares the document numbers, which numbers() collects after
 * reading the remaining pages. Tests about paging look at recordCount() before anything reads all
 * rows, because afterwards nothing would be left unread. The session and data module are shared by
 * all frames of a test, while filter, branch and rows are expected to belong to one frame.
 */
#include "reports/report_frame.h"
#include "tests/reports/report_fixture.h"

#include "common/frame/branch_picker.h"
#include "common/login/rights.h"
#include "common/report/report_source.h"
#include "core/data/dialect.h"
#include "tests/support/read_outage.h"

namespace {

// A member over the goods flow: a number or goods filter, dates on demand, the branch, an
// amount column summed into a total box.
ReportMember TestMember()
{
    ReportMember m;
    m.windowClass = QStringLiteral("TestReport");
    // The position in this list of captions is the value of filter.choice(0): 0 searches by
    // document number, 1 by goods number. The statement below relies on the same order, and the
    // label shows the chosen caption, as in 【单号=】.
    m.selectors = {{QStringLiteral("f1"),
                    {QStringLiteral("单号"), QStringLiteral("商品编号")},
                    QStringLiteral("select 仓库名字 from 仓库资料{branchWhere} order by 仓库编号"),
                    {},
                    0}};
    // The 0 in a mask is where the number goes: three rows make the count footer read 业务= 3 项.
    m.columns = {{QStringLiteral("编号"), {}, ReportFooter::Count, QStringLiteral("业务= 0 项")},
                 {QStringLiteral("单号")},
                 {QStringLiteral("金额"),
                  {},
                  ReportFooter::Sum,
                  QStringLiteral("￥0.00"),
                  FieldType::money()}};
    m.totals = {{QStringLiteral("m1"), QStringLiteral("金额："), QStringLiteral("金额"),
                 QStringLiteral("￥0.00")}};
    m.summaries = {{QStringLiteral("业务= 0 项"), QStringLiteral("编号"), ReportFooter::Count},
                   {QStringLiteral("（小计金额）：￥0.##"), QStringLiteral("金额")}};
    m.openField = QStringLiteral("单号");
    m.band = QStringLiteral("{label}测试分析{branch}");
    m.statement = [](ReportRequest &r) {
        // The condition is put together before the query is returned, because the fragments are
        // made through `r` and r.params is handed over afterwards, together with the finished
        // text. A document number matches on a part of it, a goods number only on the whole value.
        const QString where =
            (r.filter.choice(0) == 0
                 ? r.contains(QStringLiteral("m.单号"), r.filter.text(0))
                 : r.equals(QStringLiteral("m.商品编号"), r.filter.text(0), true)) +
            r.dates(QStringLiteral("m.日期"), false) + r.branch(QStringLiteral("t.shopid"));
        return ReportQuery{
            QStringLiteral("select m.编号,m.单号,m.日期,round(m.进数量*m.价格,4) as 金额 "
                           "from 商品流通表 m join 仓库资料 t on "
                           "t.仓库编号=m.进出仓 where 1=1") +
                where,
            r.params,
            {QStringLiteral("日期"), QStringLiteral("编号")},
            true};
    };
    // Printing gets the total as a bare number, 260.00, where the total box on screen shows
    // ￥260.00.
    m.printVariables = [](const ReportFrame &frame) {
        return QList<QPair<QString, QVariant>>{{QStringLiteral("金额"), frame.totalNumberText(0)}};
    };
    return m;
}

class ReportFrameTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The moments sit on the edges of days: A1 on the first second of 1 June, B%_ on the last
        // second of 10 June. The amounts are 1×2, 2×1 and 3×2, together 10, and only C'1 lies in a
        // warehouse of branch 2.
        move("A1", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 1, 1, 1, 0, 2);
        move("B%_", QDateTime(QDate(2024, 6, 10), QTime(23, 59, 59)), 3, 1, 2, 0, 1);
        move("C'1", QDateTime(QDate(2024, 6, 11), QTime(9, 0)), 1, 2, 3, 0, 2);
        frame = std::make_unique<ReportFrame>(session, *dm, messages, member);
        frame->Open();
    }
    QStringList numbers()
    {
        QStringList all;
        // Rows arrive in pages and recordCount() covers just those read so far, so without this a
        // long result would be cut short.
        frame->ReadAll();
        for (int row = 0; row < frame->rows().recordCount(); ++row)
            all << frame->rows().valueAt(row, QStringLiteral("单号")).toString();
        return all;
    }

    // Declared before the frame, so it is built first and destroyed last, and outlives the frame
    // made from it.
    const ReportMember member = TestMember();
    std::unique_ptr<ReportFrame> frame;
};

TEST_P(ReportFrameTest, OpensWithTheEmptyFilterLabelAndTheOperatorsScope)
{
    // Newest first, by the date and number the statement orders on. No Query() is called here; the
    // rows come from Open().
    EXPECT_EQ(numbers(), (QStringList{"C'1", "B%_", "A1"}));
    EXPECT_EQ(frame->queryLabel(), QStringLiteral("【单号=】"));
    EXPECT_EQ(frame->bandCaption(), QStringLiteral("【单号=】测试分析【所有机构】"));
    EXPECT_EQ(frame->list(0), (QStringList{QStringLiteral("总仓"), QStringLiteral("分仓'%_")}));
    EXPECT_EQ(frame->filter.from, QDate(2024, 6, 1));
    EXPECT_EQ(frame->filter.to, QDate(2024, 6, 11));
}

TEST_P(ReportFrameTest, FragmentsBindWhatWasTyped)
{
    // Each row sets every filter field anew, so no case depends on the one before it. Branch 0
    // stands for all branches, and the empty dates are harmless because `dated` is false beside
    // them. In the unticked case the range of 2 June alone would find nothing, yet all three rows
    // must come back.
    const struct {
        const char *name;
        int choice;
        const char *text;
        bool dated;
        QDate from, to;
        int branch;
        QStringList found;
    } rows[] = {
        {"empty text", 0, "", false, {}, {}, 0, {"C'1", "B%_", "A1"}},
        {"% and _ find themselves", 0, "%_", false, {}, {}, 0, {"B%_"}},
        {"_ is no wildcard", 0, "_", false, {}, {}, 0, {"B%_"}},
        {"letter case aside", 0, "b%", false, {}, {}, 0, {"B%_"}},
        {"a quote", 0, "'", false, {}, {}, 0, {"C'1"}},
        {"a number column", 1, "3", false, {}, {}, 0, {"B%_"}},
        {"a number as decimal text", 1, "1.0", false, {}, {}, 0, {"C'1", "A1"}},
        {"no number finds nothing", 1, "abc'", false, {}, {}, 0, {}},
        {"the end day is whole", 0, "", true, QDate(2024, 6, 2), QDate(2024, 6, 10), 0, {"B%_"}},
        {"dates untick ignored",
         0,
         "",
         false,
         QDate(2024, 6, 2),
         QDate(2024, 6, 2),
         0,
         {"C'1", "B%_", "A1"}},
        {"one branch", 0, "", false, {}, {}, 2, {"C'1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        frame->filter.choices[0] = row.choice;
        frame->filter.texts[0] = QString::fromUtf8(row.text);
        frame->filter.dated = row.dated;
        frame->filter.from = row.from;
        frame->filter.to = row.to;
        frame->setBranch({row.branch, QStringLiteral("【x】")});
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(numbers(), row.found);
    }
}

TEST_P(ReportFrameTest, AReversedRangeIsRefusedAndKeepsTheRows)
{
    // The range is checked only when dates are ticked on, so a reversed one needs `dated` to be
    // refused.
    frame->filter.dated = true;
    frame->filter.from = QDate(2024, 6, 11);
    frame->filter.to = QDate(2024, 6, 1);
    EXPECT_FALSE(frame->Query());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("开始日期不能大于结束日期,请重新输入!")});
    EXPECT_EQ(numbers().size(), 3);
}

// A 查询 whose read fails (the server away on PostgreSQL, the goods flow out of reach on either
// engine) keeps the rows, footers and totals shown; the next 查询 reads as if nothing happened.
TEST_P(ReportFrameTest, AQueryWhoseReadFailsKeepsTheRowsAndTheNextOneReads)
{
    frame->filter.texts[0] = QStringLiteral("1");
    ASSERT_TRUE(frame->Query());
    // Besides checking the two numbers that contain a 1, this reads the result to its end, so the
    // same call during the outage has no page left to fetch.
    ASSERT_EQ(numbers(), (QStringList{"C'1", "A1"}));
    const QString total = frame->totalText(0);
    breakReads(*business, QStringLiteral("商品流通表"));
    frame->filter.texts[0].clear();
    EXPECT_THROW(frame->Query(), DbError);
    // Reads are still broken here, so the rows, the count of 2 and the total must be those kept
    // from the last good query. The cleared filter text stays in place and takes effect with the
    // next one.
    EXPECT_EQ(numbers(), (QStringList{"C'1", "A1"}));
    EXPECT_EQ(frame->footerText(QStringLiteral("编号")), QStringLiteral("业务= 2 项"));
    EXPECT_EQ(frame->totalText(0), total);
    breakReads(*business, QStringLiteral("商品流通表"), false);
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(numbers(), (QStringList{"C'1", "B%_", "A1"}));
    EXPECT_EQ(frame->footerText(QStringLiteral("编号")), QStringLiteral("业务= 3 项"));
}

TEST_P(ReportFrameTest, FootersAndTotalsCoverRowsNotReadYet)
{
    // These rows are dated before filter.from and are still counted, as the dates are not ticked
    // on opening. Being the oldest, they come last in the result, behind the first page.
    for (int i = 0; i < 250; ++i)
        move(QStringLiteral("D%1").arg(i).toLatin1().constData(),
             QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 3, 1, 1, 0, 1);
    ASSERT_TRUE(frame->Query());
    // Has to come before the print job below reads everything; it proves that the footers are not
    // added up from the loaded rows. The total is 250 × 1 plus the 10 of SetUp.
    EXPECT_LT(frame->rows().recordCount(), 253);
    EXPECT_EQ(frame->footerText(QStringLiteral("编号")), QStringLiteral("业务= 253 项"));
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥260.00"));
    const PrintJob job = frame->printJob();
    ASSERT_EQ(job.data.size(), 1);
    job.data[0].source->readAll([](int) { return true; });
    EXPECT_EQ(job.data[0].source->rowCount(), 253);
    EXPECT_EQ(job.variables.value(0).second.toString(), QStringLiteral("260.00"));
}

// Grouped, the rows come from the database group after group, page by page; a group's
// summary covers all of its rows, also those not read yet, and a group of no number too.
TEST_P(ReportFrameTest, GroupsAreReadInOrderAndSummariseWholeGroupsWhilePaged)
{
    // All 250 share one number, which gives a single group that sorts last and is therefore the
    // one only partly read.
    for (int i = 0; i < 250; ++i)
        move("D", QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 3, 1, 1, 0, 1);
    ASSERT_TRUE(frame->Query());
    frame->rows().setGroupOrder({QStringLiteral("单号")});
    EXPECT_LT(frame->rows().recordCount(), 253);
    EXPECT_EQ(frame->rows().valueAt(0, QStringLiteral("单号")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(frame->groupSummary({QStringLiteral("单号")}, {QStringLiteral("D")}),
              QStringLiteral("业务= 250 项, （小计金额）：￥250.00"));
    // A null key matches no row, and the summary must still come out as zeros instead of an empty
    // text.
    EXPECT_EQ(frame->groupSummary({QStringLiteral("单号")}, {QVariant()}),
              QStringLiteral("业务= 0 项, （小计金额）：￥0.00"));
    QStringList order = numbers();
    // Keeps the first of each number, leaving the order in which the groups begin.
    order.removeDuplicates();
    EXPECT_EQ(order, (QStringList{"A1", "B%_", "C'1", "D"}));
    // A new query keeps the grouping.
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(frame->rows().valueAt(0, QStringLiteral("单号")).toString(), QStringLiteral("A1"));
}

TEST(PlainNumberText, IsTheShortestForm)
{
    // Trailing zeros go, but four decimals survive and zero stays a visible 0.
    const struct {
        const char *amount;
        const char *text;
    } rows[] = {{"12.5", "12.5"},   {"12", "12"},         {"0", "0"},
                {"-3.25", "-3.25"}, {"0.0001", "0.0001"}, {"1234567.8", "1234567.8"}};
    for (const auto &row : rows)
        EXPECT_EQ(PlainNumberText(Money::fromSql(QString::fromLatin1(row.amount))),
                  QString::fromLatin1(row.text));
}

TEST_P(ReportFrameTest, AnEmptyResultOpensNothingOnDoubleClick)
{
    frame->filter.texts[0] = QStringLiteral("none");
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥0.00"));
    EXPECT_FALSE(frame->openNumber());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
    frame->filter.texts[0] = QStringLiteral("A1");
    ASSERT_TRUE(frame->Query());
    // The first row is current right after a query, so its number opens without a row being
    // chosen.
    EXPECT_EQ(frame->openNumber(), std::optional<QString>(QStringLiteral("A1")));
}

TEST_P(ReportFrameTest, ABranchChosenElsewhereLeavesThisWindowsQueryAlone)
{
    // Shares the session and data module with `frame`, so a branch kept in either of them would
    // show up in both windows.
    ReportFrame other(session, *dm, messages, member);
    other.Open();
    other.setBranch({2, QStringLiteral("【第一分店】")});
    ASSERT_TRUE(other.Query());
    // The supplier payments' picker writes the session's report branch.
    BranchPicker picker(session, *dm, messages, 200);
    // The argument is a position in the picker's list, not a branch number: 1 picks branch 2.
    picker.ChooseBranch(1);
    ASSERT_TRUE(picker.Confirm());
    EXPECT_EQ(picker.picked(), (PickedBranch{2, QStringLiteral("【第一分店】")}));
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(numbers(), (QStringList{"C'1", "B%_", "A1"}));
    EXPECT_EQ(frame->bandCaption(), QStringLiteral("【单号=】测试分析【所有机构】"));
    EXPECT_EQ(other.rows().recordCount(), 1);
}

TEST_P(ReportFrameTest, AnOpenersBranchScopesTheQuery)
{
    // Queries by itself, and takes the bare name, which the caption puts in brackets; setBranch()
    // is given its label with the brackets already on.
    frame->ShowBranch(2, QStringLiteral("第一分店"));
    EXPECT_EQ(numbers(), QStringList{"C'1"});
    EXPECT_EQ(frame->bandCaption(), QStringLiteral("【单号=】测试分析【第一分店】"));
}

TEST_P(ReportFrameTest, ADesignEntryOpensTheDesignerOnlyWithTheRightToDesign)
{
    ReportMember designed = TestMember();
    designed.print.design = true;
    ReportFrame report(session, *dm, messages, designed);
    // Without the right the job falls back to a preview, silently; the system operator designs
    // without a row in the rights table.
    const struct {
        int operatorId;
        bool granted;
        bool design;
    } rows[] = {{1001, false, false}, {1001, true, true}, {SystemOperatorId, false, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.operatorId);
        session.CurrentOperatorId = row.operatorId;
        // Clears the grant of the previous case. The report is built once, before the loop, so
        // each printJob() has to look at the operator and rights as they are now.
        business->exec(QStringLiteral("delete from gyqxmx"));
        if (row.granted)
            business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (1001,42)"));
        const PrintJob job = report.printJob();
        EXPECT_EQ(job.design, row.design);
        if (!row.design)
            EXPECT_EQ(job.mode, PrintMode::Preview);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportFrameTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
