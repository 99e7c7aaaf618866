/*
 * Checks the calculations behind the payroll entry pages and the statements of the employee and
 * operation finders. The plain tests need no database: they fill an EntryDraft, apply
 * CopyEmployeeToPage, ChangeTimeWorkKind or ChoosePenaltyOrBonusItem to it and compare its fields.
 * The finder tests run the generated statements against the payroll fixture on each engine and
 * compare the names that come back.
 */
#include "payroll/entry/employee_finder.h"
#include "payroll/entry/entry_pages.h"
#include "tests/payroll/entry/payroll_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PayrollEntryPages, PieceQuantityIsRoundedToWhatThePageShows)
{
    // The product is rounded to two decimals, halves upwards: 0.333 × 0.5 = 0.1665 gives 0.17, 3 ×
    // 0.3333 = 0.9999 gives 1, and 1 × 0.125 gives 0.13.
    const struct {
        const char *pieces, *perPiece, *quantity;
    } cases[] = {{"2", "15", "30"},
                 {"1.5", "20", "30"},
                 {"0.333", "0.5", "0.17"},
                 {"3", "0.3333", "1"},
                 {"1", "0.125", "0.13"}};
    for (const auto &c : cases)
        EXPECT_EQ(PieceQuantity(M(c.pieces), M(c.perPiece)), M(c.quantity)) << c.pieces;
    EntryDraft draft;
    draft.quantity = M("30");
    draft.price = M("1.2345");
    // The amount itself is not cut to two decimals: 30 × 1.2345 stays 37.035.
    EXPECT_EQ(EntryAmount(draft), M("37.035"));
}

TEST(PayrollEntryPages, UnitsAndRateLabelsByKindAndCategory)
{
    // Kind matters on the time work page, where 1 means days and 2 and 3 hours. Category matters
    // on the penalty page, where 3 and 4 count in days; category 3 on the bonus page still counts
    // in times.
    const struct {
        EntryPage page;
        int kind, category;
        const char *unit;
    } cases[] = {
        {EntryPage::TimeWork, 1, 0, "天"},   {EntryPage::TimeWork, 2, 0, "小时"},
        {EntryPage::TimeWork, 3, 0, "小时"}, {EntryPage::Penalty, 1, 3, "天"},
        {EntryPage::Penalty, 1, 4, "天"},    {EntryPage::Penalty, 1, 5, "次"},
        {EntryPage::Penalty, 1, 1, "次"},    {EntryPage::Bonus, 1, 3, "次"},
        {EntryPage::Bonus, 1, 7, "次"},
    };
    for (const auto &c : cases) {
        EntryDraft draft;
        draft.kind = c.kind;
        draft.category = c.category;
        EXPECT_EQ(EntryUnit(c.page, draft), QString::fromUtf8(c.unit)) << c.kind << c.category;
    }
    EXPECT_EQ(TimeWorkRateLabel(1), QStringLiteral("每天/元"));
    EXPECT_EQ(TimeWorkRateLabel(3), QStringLiteral("每小时/元"));
}

EmployeeRow Employee(int number, const char *name, int department, const char *basePay)
{
    // The values are positional and must follow the field order of EmployeeRow. After the
    // department come job type 7, the rates for time work kinds 1, 2 and 3, and the base pay.
    return {number,
            QString::fromUtf8(name),
            QStringLiteral("车间"),
            department,
            7,
            M("100"),
            M("12.5"),
            M("20"),
            M(basePay)};
}

TEST(PayrollEntryPages, CopyEmployeeToPageTakesAndClearsPerPage)
{
    const EmployeeRow zhang = Employee(1, "张三", 10, "3000");
    // Every field starts filled, so a case shows what a pick clears. Without the keep tick, piece
    // work loses price and operation but not quantity, while penalty and bonus lose price and
    // quantity but not operation. Time work replaces the price with 12.5, the rate for kind 2.
    EntryDraft filled;
    filled.operation = 4;
    filled.operationName = QStringLiteral("缝纫");
    filled.price = M("2.5");
    filled.quantity = M("3");
    filled.kind = 2;
    // page, keep tick, price after, quantity after, operation after, department name taken
    const struct {
        EntryPage page;
        bool keep;
        const char *price, *quantity;
        int operation;
        bool departmentName;
    } cases[] = {
        {EntryPage::PieceWork, false, "0", "3", 0, true},
        {EntryPage::PieceWork, true, "2.5", "3", 4, true},
        {EntryPage::TimeWork, false, "12.5", "3", 4, false},
        {EntryPage::Penalty, false, "0", "0", 4, true},
        {EntryPage::Penalty, true, "2.5", "3", 4, true},
        {EntryPage::Bonus, false, "0", "0", 4, true},
    };
    for (const auto &c : cases) {
        EntryDraft draft = filled;
        draft.keep = c.keep;
        CopyEmployeeToPage(c.page, zhang, draft);
        EXPECT_EQ(draft.employee, 1);
        EXPECT_EQ(draft.employeeName, QStringLiteral("张三"));
        EXPECT_EQ(draft.department, 10);
        EXPECT_EQ(draft.price, M(c.price)) << int(c.page) << c.keep;
        EXPECT_EQ(draft.quantity, M(c.quantity)) << int(c.page) << c.keep;
        EXPECT_EQ(draft.operation, c.operation) << int(c.page);
        EXPECT_EQ(draft.departmentName.isEmpty(), !c.departmentName) << int(c.page);
    }
}

TEST(PayrollEntryPages, TimeWorkRateFollowsTheKind)
{
    const EmployeeRow zhang = Employee(1, "张三", 10, "3000");
    const char *rates[] = {"100", "12.5", "20"};
    for (int kind = 1; kind <= 3; ++kind) {
        EntryDraft draft;
        ChangeTimeWorkKind(draft, kind);
        CopyEmployeeToPage(EntryPage::TimeWork, zhang, draft);
        EXPECT_EQ(draft.price, M(rates[kind - 1]));
        EXPECT_EQ(draft.jobType, 7);
        // Setting the kind clears the price even when the kind is unchanged, so the employee has
        // to be picked again to get a rate.
        ChangeTimeWorkKind(draft, kind);
        EXPECT_EQ(draft.price, Money());
    }
}

TEST(PayrollEntryPages, BasePayItemIsPricedFromThePenaltyPagesOwnEmployee)
{
    EntryDraft penalty, piece;
    CopyEmployeeToPage(EntryPage::Penalty, Employee(1, "张三", 10, "3000"), penalty);
    ChoosePenaltyOrBonusItem(EntryPage::Penalty, penalty, BasePayPenaltyItem,
                             QStringLiteral("事假"), M("55"), QStringLiteral("按日"));
    // The price is a thirtieth of the base pay, 3000 / 30 = 100; the item's own amount of 55 is
    // not used.
    EXPECT_EQ(penalty.price, M("100"));
    // A pick on another page leaves the penalty page as it is.
    CopyEmployeeToPage(EntryPage::PieceWork, Employee(2, "张小", 11, "800"), piece);
    EXPECT_EQ(penalty.price, M("100"));
    // A pick on the penalty page prices the new employee's day.
    CopyEmployeeToPage(EntryPage::Penalty, Employee(2, "张小", 11, "800"), penalty);
    // 800 / 30 is kept to four decimals. A pick normally clears the price on this page, but with
    // the base-pay item chosen it is worked out again.
    EXPECT_EQ(penalty.price, M("26.6667"));
    // Other items take their own amount; the bonus page has no base-pay item.
    ChoosePenaltyOrBonusItem(EntryPage::Penalty, penalty, 5, QStringLiteral("旷工"), M("55"), {});
    EXPECT_EQ(penalty.price, M("55"));
    ChoosePenaltyOrBonusItem(EntryPage::Bonus, penalty, 3, QStringLiteral("x"), M("7"), {});
    EXPECT_EQ(penalty.price, M("7"));
}

class EmployeeFinderTest : public PayrollFixture {};

TEST_P(EmployeeFinderTest, StatementsByTickTriggerAndDeployment)
{
    using T = FinderTick;
    using G = FinderTrigger;
    // tick, trigger, internet, text, names found in order ("-": no search)
    const struct {
        // "-" means no statement is produced, while an empty string means one runs and finds
        // nobody. Typing searches by the tick, except for numbers over the internet. Enter
        // searches only over the internet and takes a name even under the number tick; the button
        // needs both the internet and the number tick.
        T tick;
        G trigger;
        bool internet;
        const char *text, *found;
    } cases[] = {
        {T::Name, G::Typing, false, "张", "张三,张小"},
        {T::Name, G::Typing, true, "张", "张三,张小"},
        {T::Name, G::Typing, false, "四", ""}, // left
        {T::Number, G::Typing, false, "2", "张小"},
        {T::Number, G::Typing, false, "2' or 1=1 --", ""},
        {T::Number, G::Typing, true, "2", "-"},
        {T::Department, G::Typing, false, "车", "张三"},
        {T::Department, G::Typing, false, "%", ""},
        {T::Number, G::Enter, false, "2", "-"},
        {T::Number, G::Enter, true, "张", "张三,张小"},
        {T::Number, G::Enter, true, "1", "张三"},
        {T::Name, G::Enter, true, "小", "张小"},
        {T::Number, G::Button, true, "1", "张三"},
        {T::Number, G::Button, false, "1", "-"},
        {T::Name, G::Button, true, "张", "-"},
    };
    for (const auto &c : cases) {
        const auto query = FinderStatement(business->dialect(), c.tick, c.trigger, c.internet,
                                           QString::fromUtf8(c.text));
        const QString expected = QString::fromUtf8(c.found);
        if (expected == u"-") {
            EXPECT_FALSE(query.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(query.has_value()) << c.text;
        QStringList names;
        for (QSqlQuery rows = business->exec(query->sql, query->params); rows.next();)
            names << rows.value(QStringLiteral("名字")).toString();
        // The names are joined as they arrive, so the statement's own ordering is part of the
        // check.
        EXPECT_EQ(names.join(u','), expected) << c.text << int(c.tick) << int(c.trigger);
    }
}

TEST_P(EmployeeFinderTest, OperationsOfTheDepartmentAsTypedWithoutDisabledOnes)
{
    // "缝" in department 10 must find 缝纫 alone: 缝扣 is disabled and 缝包 belongs to department 11.
    // "sb" finds 锁边 through its code SB whatever the case.
    business->exec(
        QStringLiteral("insert into 工序价格(编号,工种代码,工序名称,计件价格,助记码,停用) "
                       "values (2,10,'锁边',1,'SB',0),(3,10,'缝扣',1,'FK',1),"
                       "(4,11,'缝包',1,'FB',0)"));
    // department, text, operations offered
    const struct {
        int department;
        const char *text, *found;
    } cases[] = {{10, "", "缝纫,锁边"}, {10, "缝", "缝纫"}, {10, "SB", "锁边"}, {10, "sb", "锁边"},
                 {10, "%", ""},         {10, "'", ""},      {11, "", "缝包"}};
    for (const auto &c : cases) {
        const FinderQuery query =
            OperationStatement(business->dialect(), c.department, QString::fromUtf8(c.text));
        QStringList names;
        for (QSqlQuery rows = business->exec(query.sql, query.params); rows.next();)
            names << rows.value(QStringLiteral("工序名称")).toString();
        // Both lists are sorted because the order of operations is not checked here.
        names.sort();
        QStringList expected = QString::fromUtf8(c.found).split(u',', Qt::SkipEmptyParts);
        expected.sort();
        EXPECT_EQ(names, expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EmployeeFinderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
