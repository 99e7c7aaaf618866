/*
 * Checks the piece-work analysis against four fixed entries, small enough to add up by hand. Each
 * test calls Load with a filter and a date range, then reads the grouped rows, the totals or a
 * group's summary text, all of which depend on the last Load. The band caption is static and needs
 * no loaded data.
 */
#include "payroll/sheet/unit_work_analysis.h"
#include "tests/payroll/entry/payroll_fixture.h"

#include <gtest/gtest.h>

namespace {

class UnitWorkAnalysisTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        // Needs the base set-up to have run, as it is given the business database that the entries
        // are then inserted into.
        analysis = std::make_unique<UnitWorkAnalysis>(business, messages);
        // 张三 twice on one operation, 李四 (who has left) once; one entry outside the range.
        business->exec(QStringLiteral(
            "insert into 计件数据表(录入单号,日期,工号,部门,工序,数量,单件工价,单位1) values "
            "(1,'2024-06-01',1,10,1,10,0.3333,2),(2,'2024-06-02',1,10,1,10,0.3333,1),"
            "(3,'2024-06-03',3,10,1,4,2.5,1),(4,'2024-07-01',1,10,1,4,2.5,1)"));
    }
    std::unique_ptr<UnitWorkAnalysis> analysis;
};

// The two entries of 张三 merge into one row: 2 × 10 × 0.3333 = 6.666. 李四 adds 4 × 2.5 = 10, which
// makes 16.666 in two rows. The July entry must not count.
TEST_P(UnitWorkAnalysisTest, SumsPerDepartmentEmployeeAndOperation)
{
    // The flag decides whether the name is matched against departments or employees, and an empty
    // text does not filter. "%" must be taken literally, not as an SQL wildcard, so it finds
    // nothing. A search without a match is still a successful Load, with a total of 0.
    const struct {
        bool byDepartment;
        const char *name, *operation;
        int rows;
        const char *amount;
    } cases[] = {
        {false, "", "", 2, "16.666"},    {false, "张", "", 1, "6.666"},
        {true, "车", "缝", 2, "16.666"}, {true, "仓", "", 0, "0"},
        {false, "李", "", 1, "10"},      {false, "%", "", 0, "0"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(analysis->Load({c.byDepartment, QString::fromUtf8(c.name),
                                    QString::fromUtf8(c.operation), QDate(2024, 6, 1),
                                    QDate(2024, 6, 30)}));
        EXPECT_EQ(analysis->result().recordCount(), c.rows) << c.name;
        EXPECT_EQ(analysis->totals().amount, *Money::parse(QString::fromLatin1(c.amount)))
            << c.name;
    }
    // The pieces are the sum of 单位1, here 2 + 1 = 3, and not the number of entries; the quantity
    // is 10 + 10.
    analysis->Load({false, QStringLiteral("张"), {}, QDate(2024, 6, 1), QDate(2024, 6, 30)});
    EXPECT_EQ(analysis->totals().pieces, Money::fromInt(3));
    EXPECT_EQ(analysis->totals().quantity, Money::fromInt(20));
}

TEST_P(UnitWorkAnalysisTest, AGroupRowShowsItsSumsJoinedByCommas)
{
    // Both employees are in the same department, so row 0 supplies the group value for either. Its
    // sums are 2 + 1 + 1 = 4 pieces and 10 + 10 + 4 = 24 in quantity; the amount 16.666 is rounded
    // to 16.67 only in this text.
    ASSERT_TRUE(analysis->Load({false, {}, {}, QDate(2024, 6, 1), QDate(2024, 6, 30)}));
    const QVariant department = analysis->result().valueAt(0, QStringLiteral("所属部门"));
    EXPECT_EQ(analysis->GroupSummary({QStringLiteral("所属部门")}, {department}),
              QStringLiteral("（件数量= 4 件）, （总数量= 24）, （总金额= ￥16.67）"));
    // Fields and values pair up by position, from the outer group to the inner one, so this
    // narrows the department to 李四's single entry.
    EXPECT_EQ(analysis->GroupSummary({QStringLiteral("所属部门"), QStringLiteral("员工名字")},
                                     {department, QStringLiteral("李四")}),
              QStringLiteral("（件数量= 1 件）, （总数量= 4）, （总金额= ￥10.00）"));
}

TEST_P(UnitWorkAnalysisTest, AReversedRangeIsRefused)
{
    // The start is one day after the end, the smallest reversal there is.
    EXPECT_FALSE(analysis->Load({false, {}, {}, QDate(2024, 6, 2), QDate(2024, 6, 1)}));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
    // Filtering by department puts 部门名称 before the name, and the empty operation keeps its
    // brackets with nothing after the equals sign.
    EXPECT_EQ(
        UnitWorkAnalysis::BandCaption(
            {true, QStringLiteral("车间"), {}, QDate(2024, 6, 1), QDate(2024, 6, 30)}),
        QStringLiteral("员工计件明细汇总分析【部门名称=车间】【工序名称=】【生产日期：2024-06-01-"
                       "结束日期：2024-06-30】"));
}

INSTANTIATE_TEST_SUITE_P(Engines, UnitWorkAnalysisTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
