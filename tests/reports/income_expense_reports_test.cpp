/*
 * Checks the income and expense detail and summary reports against a small fixed set of documents,
 * on the engines that testEngines() returns. SetUp adds subjects, documents and their lines to the
 * account set made by the base fixture. Opening a frame already queries with the default filter;
 * to see the rows of another filter, a test writes into frame->filter and calls Query() again.
 */
#include "reports/income_expense_reports.h"

#include "tests/reports/report_fixture.h"

namespace {

// Expense lines of branch 1 (one document of two lines, one late on the 11th) and branch 2,
// an income line, and a line of another month.
class IncomeExpenseReportsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base opens the account set that `business` points to, so it has to run before the
        // inserts.
        ReportFixture::SetUp();
        business->exec(QStringLiteral(
            "insert into 财_会计科目(科目编号,科目名称) values (508901,'房租''%水电'),"
            "(508902,'运费'),(502901,'利息收入')"));
        // Z2 is later than the session clock of 10:00 that day, so a range ending at the present
        // moment instead of the whole end day would lose its 5.
        business->exec(
            QStringLiteral("insert into 财_收支主表(单号,日期,收支,金额,shopid) values "
                           "('Z1','2024-06-03',0,30,1),('Z2','2024-06-11 20:00:00',0,5,2),"
                           "('Z3','2024-06-05',1,9,1),('Z4','2024-05-30',0,100,1)"));
        business->exec(
            QStringLiteral("insert into 财_收支明细(单号,类别,部门,说明,金额) values "
                           "('Z1',508901,1,'六月',20),('Z1',508902,1,'',10),('Z2',508902,2,'',5),"
                           "('Z3',502901,1,'',9),('Z4',508901,1,'',100)"));
    }
};

TEST_P(IncomeExpenseReportsTest, StartOnExpensesWhateverFormModeAnotherWindowLeft)
{
    session.FormMode = 2;
    for (const ReportMember *member :
         {&IncomeExpenseDetailReport(), &IncomeExpenseSummaryReport()}) {
        auto frame = open(*member);
        EXPECT_EQ(frame->filter.choice(0), 0);
        EXPECT_EQ(frame->filter.from, QDate(2024, 6, 1));
        // 20 + 10 from Z1 and 5 from Z2. Counting the income Z3 as well would give 44, the May
        // document Z4 135.
        EXPECT_EQ(frame->totalText(1), QStringLiteral("35.00"))
            << member->windowClass.toStdString();
    }
}

TEST_P(IncomeExpenseReportsTest, KindSubjectAndDepartmentFilters)
{
    struct Case {
        int kind;
        const char *subject, *department;
        const char *amounts;
    };
    // The amounts are compared as sorted texts, not as numbers, which is why 5 comes after 10 and
    // 20.
    const Case cases[] = {
        {0, "", "", "10,20,5"}, {1, "", "", "9"},
        {0, "'%水", "", "20"}, // quotes and % are found as typed
        {0, "%", "", "20"},     {0, "运费", "分店", "5"},
    };
    auto frame = open(IncomeExpenseDetailReport());
    for (const Case &c : cases) {
        frame->filter.choices[0] = c.kind;
        frame->filter.texts[0] = QString::fromUtf8(c.subject);
        frame->filter.texts[1] = QString::fromUtf8(c.department);
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(values(*frame, "金额").join(u','), QString::fromUtf8(c.amounts)) << c.subject;
    }
    EXPECT_EQ(frame->exportTitle(), QStringLiteral("支出明细"));
    // There is no Query() before the next check: the title follows the kind in the filter at once.
    frame->filter.choices[0] = 1;
    EXPECT_EQ(frame->exportTitle(), QStringLiteral("收入明细"));
}

TEST_P(IncomeExpenseReportsTest, SummaryNumbersAreThePositionInTheResult)
{
    auto frame = open(IncomeExpenseSummaryReport());
    EXPECT_EQ(values(*frame, "编号", true), (QStringList{"1", "2", "3"}));
    // One row for each subject and department: 运费 stays split into 10 for department 1 and 5 for
    // department 2. `true` keeps the report's own row order, without which the positions would
    // prove nothing.
    EXPECT_EQ(values(*frame, "收支总额", true), (QStringList{"20", "10", "5"}));
    // Read again (scrolling, regrouping): the same numbers, and no shared integer is touched.
    session.ScratchInt1 = 7;
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(values(*frame, "编号", true), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(session.ScratchInt1, 7);
    EXPECT_EQ(frame->totalText(0), QStringLiteral("3"));
}

TEST_P(IncomeExpenseReportsTest, BandCaptionNamesKindSubjectDepartmentAndDays)
{
    auto frame = open(IncomeExpenseDetailReport());
    frame->filter.texts[1] = QStringLiteral("企业总部");
    ASSERT_TRUE(frame->Query());
    // A subject left empty keeps its bracket, with nothing after the equals sign.
    EXPECT_EQ(frame->bandCaption(),
              QStringLiteral("其它收支明细分析【部门=企业总部】【其它开支】【收支项目=】"
                             "【开始日期：2024-06-01-结束日期：2024-06-11】"));
}

INSTANTIATE_TEST_SUITE_P(Engines, IncomeExpenseReportsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
