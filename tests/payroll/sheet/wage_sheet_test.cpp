/*
 * Checks the monthly wage sheet: reading the year and month boxes, refusing months that cannot be
 * settled, and summing a month's entries into one stored row per employee. The month checks need
 * no database; the other tests drive WageSheetRules against data seeded in SetUp. Compute and
 * Recompute write 工资表, and LoadSheet reads it back before sheet() and Totals() are compared.
 * Questions and refusals land in the recorded messages, so a test can tell what was asked and in
 * what order.
 */
#include "payroll/sheet/wage_sheet.h"
#include "tests/payroll/entry/payroll_fixture.h"
#include "tests/support/rendezvous.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(WagePeriods, BoxesAndChecksCompareMonthsAsNumbers)
{
    EXPECT_EQ(WageYear(QStringLiteral("2024年")), 2024);
    EXPECT_EQ(WageYear(QString()), std::nullopt);
    EXPECT_EQ(WageMonth(QStringLiteral("12月")), 12);
    EXPECT_EQ(WageMonth(QStringLiteral("13月")), std::nullopt);
    const QString future = QStringLiteral("所选月份不正确,还未到结算月份!-操作取消");
    const QString early = QStringLiteral("所选月份不能小于建账日期!-操作取消");
    // Only year and month count against the start date: with 15 March 2024, March itself passes
    // and February is refused. December 2023 is refused although 12 is more than 3, because the
    // year is compared first. The current month is refused only when refuseCurrent is set.
    const QDate start(2024, 3, 15);
    const struct {
        int year, month;
        QDate current, start;
        bool refuseCurrent;
        QString refusal;
    } cases[] = {
        {2024, 12, QDate(2024, 12, 2), start, false, {}},
        {2024, 9, QDate(2024, 12, 2), start, false, {}}, // "9" > "12" as texts
        {2025, 1, QDate(2024, 12, 2), start, false, future},
        {2024, 12, QDate(2024, 12, 2), start, true, future},
        {2024, 11, QDate(2024, 12, 2), start, true, {}},
        {2024, 2, QDate(2024, 12, 2), start, false, early},
        {2023, 12, QDate(2024, 12, 2), start, false, early},
        {2024, 3, QDate(2024, 12, 2), start, false, {}},
        {2001, 1, QDate(2024, 12, 2), QDate(), false, {}}, // no start date, no lower bound
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodRefusal({c.year, c.month}, c.current, c.start, c.refuseCurrent), c.refusal)
            << c.year << '/' << c.month;
}

// Employee 2 (张小, base pay 800, department 11) has May's piece work 125.50, time work 20 and a
// penalty of 5; 张三 (3000) has no entries; 李四 has left but has entries.
class WageSheetTest : public PayrollFixture {
protected:
    // The base set-up runs first because the session and database used here come from it. Piece
    // work 1 was entered on 1 June but dated 31 May, so it belongs to May with 50.2 × 2.5 =
    // 125.50; entry 2 is dated 1 June and stays out. Time work gives 2 × 10 = 20.
    void SetUp() override
    {
        PayrollFixture::SetUp();
        sheet = std::make_unique<WageSheetRules>(session, business, messages);
        business->exec(QStringLiteral("update 基本资料 set 建账日期='2024-01-15'"));
        business->exec(QStringLiteral(
            "insert into 计件数据表(录入单号,输入日期,日期,工号,部门,工序,数量,单件工价) values "
            "(1,'2024-06-01','2024-05-31',2,11,1,50.2,2.5),(2,'2024-06-01','2024-06-01',2,11,1,4,2."
            "5),"
            "(3,'2024-05-01','2024-05-01',3,10,1,4,2.5)"));
        business->exec(QStringLiteral(
            "insert into 计工数据表(录入单号,输入日期,工作日期,雇员编号,部门,类别,数量,单位,工资) "
            "values (1,'2024-05-02','2024-05-01',2,11,2,2,'小时',10)"));
        business->exec(QStringLiteral(
            "insert into 计罚数据表(录入号,工号,部门,类别,项目,数量,单位,扣罚,输入日期,扣罚日期) "
            "values (1,2,11,1,1,1,'次',5,'2024-05-20','2024-05-20')"));
    }

    Money column(int employee, const char *name)
    {
        return money(
            QStringLiteral("select %1 from 工资表 where 年份=2024 and 月份=5 and 员工编号=%2")
                .arg(QString::fromUtf8(name))
                .arg(employee));
    }

    std::unique_ptr<WageSheetRules> sheet;
    QString focus;
};

TEST_P(WageSheetTest, ComputeSumsTheMonthForCurrentEmployees)
{
    ASSERT_TRUE(sheet->Compute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否统计2024年5月所有雇员工资？"));
    EXPECT_EQ(count("select count(*) from 工资表"), 2); // 李四 has left
    EXPECT_EQ(column(2, "计件工资"), M("125.5"));
    EXPECT_EQ(column(2, "加班工资"), M("20"));
    EXPECT_EQ(column(2, "扣发金额"), M("5"));
    EXPECT_EQ(column(1, "计件工资"), Money());
    sheet->LoadSheet({2024, 5});
    ASSERT_EQ(sheet->sheet().recordCount(), 2);
    ASSERT_TRUE(sheet->sheet().locate(QStringLiteral("员工编号"), 2));
    // Base pay, piece work and time work less the penalty: 800 + 125.5 + 20 - 5 = 940.5. With the
    // 3000 of 张三 the sheet's total below is 3940.5.
    EXPECT_EQ(sheet->sheet().value(QStringLiteral("实发金额")).value<Money>(), M("940.5"));
    EXPECT_EQ(sheet->sheet().asString(QStringLiteral("部门名称")), QStringLiteral("仓库"));
    EXPECT_EQ(sheet->Totals().first, M("3940.5"));
    // Computed once only.
    EXPECT_FALSE(sheet->Compute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("所选月份工资数据已统计!-操作取消"));
    EXPECT_EQ(count("select count(*) from 工资表"), 2);
}

// The sums must come from the entries themselves, so deleting the process price, the wage item and
// the department before Compute changes no amount. LoadSheet must keep the employee's row too,
// only with an empty department name.
TEST_P(WageSheetTest, EntriesWhoseCatalogueOrDepartmentIsGoneStayCounted)
{
    business->exec(QStringLiteral("delete from 工序价格 where 编号=1"));
    business->exec(QStringLiteral("delete from 工资项目表 where 编号=1"));
    business->exec(QStringLiteral("delete from 部门资料 where 编号=11"));
    ASSERT_TRUE(sheet->Compute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
    EXPECT_EQ(column(2, "计件工资"), M("125.5"));
    EXPECT_EQ(column(2, "扣发金额"), M("5"));
    sheet->LoadSheet({2024, 5});
    EXPECT_EQ(sheet->sheet().recordCount(), 2);
    ASSERT_TRUE(sheet->sheet().locate(QStringLiteral("员工编号"), 2));
    EXPECT_EQ(sheet->sheet().asString(QStringLiteral("部门名称")), QString());
    sheet->LoadSheet({2024, 5}, 10);
    EXPECT_EQ(sheet->sheet().recordCount(), 1);
}

TEST_P(WageSheetTest, RecomputeAsksBothQuestionsBeforeWriting)
{
    ASSERT_TRUE(sheet->Compute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
    // Marks the row as paid, then adds a bonus that only a new run can pick up. While either
    // question is answered No, the 900 and the zero bonus must stand; after both are accepted the
    // row is replaced, so the bonus becomes 30 and the payment is cleared.
    business->exec(
        QStringLiteral("update 工资表 set 领取=1, 领取金额=900, 领取人员='王' where 员工编号=2"));
    business->exec(QStringLiteral(
        "insert into 计奖数据表(录入号,工号,部门,类别,项目,数量,单位,奖励,输入日期,奖励日期) "
        "values (1,2,11,7,7,1,'次',30,'2024-05-20','2024-05-20')"));
    for (const auto &answers :
         {QList{Messages::Answer::No}, QList{Messages::Answer::Yes, Messages::Answer::No}}) {
        messages.answers = answers;
        EXPECT_FALSE(sheet->Recompute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
        EXPECT_EQ(column(2, "领取金额"), M("900"));
        EXPECT_EQ(column(2, "奖金"), Money());
    }
    messages.asked.clear();
    ASSERT_TRUE(sheet->Recompute(QStringLiteral("2024年"), QStringLiteral("5月"), focus));
    EXPECT_EQ(messages.asked, (QStringList{QStringLiteral("是否重新统计2024年5月所有雇员工资？"),
                                           QStringLiteral("是否统计2024年5月所有雇员工资？")}));
    EXPECT_EQ(column(2, "奖金"), M("30"));
    EXPECT_EQ(column(2, "领取金额"), Money());
    EXPECT_EQ(count("select count(*) from 工资表"), 2);
}

// A refusal must come before the first question and the first write, hence the empty list of
// questions and the empty table at the end.
TEST_P(WageSheetTest, PeriodChecksComeFirst)
{
    EXPECT_FALSE(sheet->Compute(QString(), QStringLiteral("5月"), focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择年份!"));
    EXPECT_FALSE(sheet->Compute(QStringLiteral("2024年"), QString(), focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择月份!"));
    EXPECT_FALSE(sheet->Recompute(QStringLiteral("2024年"), QStringLiteral("7月"), focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("所选月份不正确,还未到结算月份!-操作取消"));
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(count("select count(*) from 工资表"), 0);
}

TEST_P(WageSheetTest, TheCurrentYearIsAddedOnlyWhenMissing)
{
    business->exec(QStringLiteral("insert into 公共数据表(类别,类别名字) values (16,'2026年')"));
    // The first call adds 2024年 beside the stored 2026年; the second finds it there, so the table
    // still holds two rows.
    EXPECT_EQ(sheet->WageYears(),
              (QStringList{QStringLiteral("2024年"), QStringLiteral("2026年")}));
    EXPECT_EQ(sheet->WageYears().size(), 2);
    EXPECT_EQ(count("select count(*) from 公共数据表 where 类别=16"), 2);
}

TEST_P(WageSheetTest, TheDetailOfOneEmployeeIsTheMonths)
{
    // Employee 2 has piece work of 31 May and of 1 June; only the first falls in the month. The
    // detail needs no earlier Compute.
    sheet->LoadPieceWorkDetail({2024, 5}, 2);
    EXPECT_EQ(sheet->detail().recordCount(), 1);
}

TEST_P(WageSheetTest, TwoOperatorsComputingOneMonthGiveOneRowEach)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    Rendezvous ready(2);
    const auto compute = [&](bool &done) {
        // Each thread has its own connection and its own messages. Both then wait at the
        // rendezvous, so the two runs start together and compete for the month.
        DatabasePtr db = Database::open(business->target());
        RecordedMessages own;
        WageSheetRules rules(session, db, own);
        QString ignored;
        ready.arriveAndWait();
        done = rules.Compute(QStringLiteral("2024年"), QStringLiteral("5月"), ignored);
        if (!done) {
            EXPECT_EQ(own.shown.last(), QStringLiteral("所选月份工资数据已统计!-操作取消"));
        }
    };
    bool first = false, second = false;
    {
        // The inner scope joins both threads before first and second are read. One run must win
        // and the other must be refused, which leaves two rows and not four.
        std::jthread a(compute, std::ref(first));
        std::jthread b(compute, std::ref(second));
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(count("select count(*) from 工资表"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, WageSheetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
