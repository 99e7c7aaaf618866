/*
 * Checks the decision centre, which sums the branches' business over a range of days and shows it
 * as an overview, a pie and a profit footer. Open fills in the range and loads the first figures,
 * Run sets the range from a preset, and Query takes the range as it stands. The clock is fixed at
 * 10 June 2024, and the expected days count from there. The centre's branch choice must stay apart
 * from the session's and from that of other open reports.
 */
#include "reports/debt_reports.h"
#include "reports/decision_centre.h"
#include "schema/line_day_summary.h"

#include "tests/reports/report_fixture.h"

namespace {

class DecisionCentreTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        session.setClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    }

    // A sales bill of 50 costing 30 on the day, written without its posting: the bills' daily
    // totals are made afresh from it.
    void addSale()
    {
        business->exec(
            QStringLiteral("insert into 销售主表(销售单号,销售日期,实收金额,销售成本,shopid) "
                           "values ('e1','2024-06-10',50,30,1)"));
        RebuildLineDaySummaries(*business);
    }
};

TEST_P(DecisionCentreTest, PresetsSetTheirDays)
{
    DecisionCentre centre(session, *dm, messages);
    centre.Open();
    EXPECT_EQ(centre.from, QDate(2024, 6, 1));
    EXPECT_EQ(centre.to, QDate(2024, 6, 10));
    struct Case {
        DecisionCentre::Preset preset;
        QDate startBefore, from;
    };
    // Seven days include today: 10 June back to 4 June. This month goes by the clock and ignores
    // the March date in the box, while this year takes 2023 from the box and still ends today.
    const Case cases[] = {
        {DecisionCentre::Preset::Today, QDate(2024, 6, 1), QDate(2024, 6, 10)},
        {DecisionCentre::Preset::LastSevenDays, QDate(2024, 6, 1), QDate(2024, 6, 4)},
        {DecisionCentre::Preset::ThisMonth, QDate(2024, 3, 1), QDate(2024, 6, 1)},
        // "本年" starts at 1 January of the year in the start date box.
        {DecisionCentre::Preset::ThisYear, QDate(2023, 8, 9), QDate(2023, 1, 1)},
    };
    for (const Case &c : cases) {
        centre.from = c.startBefore;
        ASSERT_TRUE(centre.Run(c.preset));
        EXPECT_EQ(centre.from, c.from);
        EXPECT_EQ(centre.to, QDate(2024, 6, 10));
    }
}

TEST_P(DecisionCentreTest, AReversedRangeIsRefusedAndRecordsNothing)
{
    DecisionCentre centre(session, *dm, messages);
    centre.Open();
    // Counted after Open, so that rows added by opening do not matter; the refused query must add
    // none.
    const int requests = business->scalar(QStringLiteral("select count(*) from jytjb")).toInt();
    centre.from = QDate(2024, 6, 11);
    EXPECT_FALSE(centre.Query());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from jytjb")).toInt(), requests);
}

TEST_P(DecisionCentreTest, ItsScopeIsItsOwn)
{
    // The session holds branch 2, yet the centre opens on 0, all branches, and must leave the
    // session's value alone.
    session.ReportBranchId = 2;
    DecisionCentre centre(session, *dm, messages);
    centre.Open();
    EXPECT_EQ(centre.branch().id, 0);
    EXPECT_EQ(centre.overview().branches.size(), 2);
    EXPECT_EQ(session.ReportBranchId, 2);
    // Another open report's next query keeps its own branch.
    auto other = open(CustomerDebtReport());
    other->setBranch({2, QStringLiteral("【第一分店】")});
    DecisionCentre again(session, *dm, messages);
    again.Open();
    ASSERT_TRUE(other->Query());
    EXPECT_EQ(other->branch().id, 2);

    // The flag is cleared before the new centre is built and opened; its overview then shrinks to
    // branch 1.
    session.AllBranchesFlag = 0;
    DecisionCentre own(session, *dm, messages);
    own.Open();
    EXPECT_FALSE(own.allBranches());
    ASSERT_EQ(own.overview().branches.size(), 1);
    EXPECT_EQ(own.overview().branches[0].shopid, 1);
}

TEST_P(DecisionCentreTest, PieShowsPositiveSurplusLargestFirst)
{
    // The sale earns 50 - 30 = 20 and k1 brings in 27.5, so other income comes first. The expense
    // of 18 gets no slice but still counts in the title: 20 + 27.5 - 18 = 29.5.
    addSale();
    business->exec(QStringLiteral("insert into 财_收支主表(单号,日期,收支,金额,shopid) values "
                                  "('k1','2024-06-09',1,27.5,1),('k2','2024-06-03',0,18,1)"));
    DecisionCentre centre(session, *dm, messages);
    centre.Open();
    QStringList slices;
    for (const PeriodLine &line : centre.pieSlices())
        slices << line.text;
    EXPECT_EQ(slices, (QStringList{"其它收入", "销售出仓"}));
    EXPECT_EQ(centre.pieTitle(0), QStringLiteral("企业总部利润汇总：￥29.50"));
}

// Every sum of the footer is money with two decimals, a zero sum and a whole one alike.
TEST_P(DecisionCentreTest, TheProfitFooterShowsEverySumWithTwoDecimals)
{
    DecisionCentre centre(session, *dm, messages);
    centre.Open();
    EXPECT_EQ(centre.profitFooter(),
              (QStringList{"企业机构利润汇总", "￥0.00", "￥0.00", "￥0.00", "￥0.00"}));
    addSale();
    // A second query takes in the sale: 50 in the second cell and the profit of 50 - 30 = 20 in
    // the last.
    ASSERT_TRUE(centre.Query());
    const QStringList footer = centre.profitFooter();
    EXPECT_EQ(footer.mid(1, 1), QStringList{"￥50.00"});
    EXPECT_EQ(footer.last(), QStringLiteral("￥20.00"));
}

TEST_P(DecisionCentreTest, ADrillDownListsTheRowsBranchOnly)
{
    business->exec(QStringLiteral("insert into 企业体系(autoid,shop) values (5,'五店')"));
    business->exec(
        QStringLiteral("insert into Zorvik_客户资料(编号,名称,shopid) values (1,'客户',1)"));
    business->exec(QStringLiteral(
        "insert into 财_借贷表(单号,单位编号,单位编号1,借款,结算,shopid,业务日期) values "
        "('X1',1,-1,10,0,5,'2024-06-01'),('X2',1,-1,20,0,1,'2024-06-01')"));
    // The session's branch 3 differs from the 5 passed to ShowBranch. The argument must decide, so
    // X2 of branch 1 is left out, and the session keeps its 3.
    session.ReportBranchId = 3;
    auto report = open(CustomerDebtReport());
    report->ShowBranch(5, QStringLiteral("五店"));
    EXPECT_EQ(values(*report, "单号"), QStringList{"X1"});
    EXPECT_TRUE(report->bandCaption().endsWith(QStringLiteral("【五店】")));
    EXPECT_EQ(session.ReportBranchId, 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, DecisionCentreTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
