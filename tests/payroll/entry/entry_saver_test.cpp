/*
 * Runs EntrySaver::Save against a real account set database and checks both the stored rows and
 * what happens to the caller's draft. Save gets a page, a draft and a focus string. A failed field
 * check returns false, shows a message, names the box to focus and leaves the draft for
 * correction. A success stores one row, writes a line to 操作流程, sets the draft's number and clears
 * part of its fields. The tests start from the acceptable draft of complete() and spoil it, or the
 * database or session around it, so the refusal under test has a single known cause.
 */
#include "core/data/column_rule.h"
#include "payroll/entry/entry_saver.h"
#include "tests/payroll/entry/payroll_fixture.h"
#include "tests/support/rendezvous.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class EntrySaverTest : public PayrollFixture {
protected:
    // The base SetUp has to run first: it opens the business database that is dereferenced here
    // and inserts the employees and the operation the drafts refer to.
    void SetUp() override
    {
        PayrollFixture::SetUp();
        saver = std::make_unique<EntrySaver>(session, *business, messages);
    }
    // A draft that passes every check of its page.
    EntryDraft complete(EntryPage page)
    {
        EntryDraft d;
        d.employee = 1;
        d.employeeName = QStringLiteral("张三");
        d.departmentName = QStringLiteral("车间");
        d.department = 10;
        // Differs from the 905 in employee 1's 工种代码. The time work test expects this 5 in 岗位, so
        // the row must follow the draft.
        d.jobType = 5;
        d.date = QDate(2024, 6, 10);
        d.quantity = M("2");
        d.price = M("12.5");
        d.operation = 1;
        d.operationName = QStringLiteral("缝纫");
        // The ids must exist in 工资项目表 for the page being saved: the penalty page uses item 4 and
        // the bonus page item 7. Piece work and time work carry 4 as mere filler.
        d.category = page == EntryPage::Bonus ? 7 : 4;
        d.categoryName = QStringLiteral("类");
        d.item = page == EntryPage::Bonus ? 7 : 4;
        d.itemName = QStringLiteral("项");
        return d;
    }
    // Being a member of the derived class, it is destroyed before the base members it was built
    // from.
    std::unique_ptr<EntrySaver> saver;
};

using Step = std::function<void(EntryDraft &)>;

// Proves the order of the checks, not just their presence. With every field of a page spoiled,
// only the first check may speak; once that field is mended the second one must, and so on. For
// piece work, round 0 reports the employee and focuses f2, round 1 has the employee back and
// reports the department with G_1, and round 5 has only the price missing and reports e7.
TEST_P(EntrySaverTest, ChecksRunInThePagesOrderAndLeaveTheFields)
{
    // Clears the name but leaves the employee id at 1, so a check that looked only at the id would
    // let this draft through.
    const Step noName = [](EntryDraft &d) { d.employeeName.clear(); };
    const Step noDepartment = [](EntryDraft &d) { d.departmentName.clear(); };
    const Step noDate = [](EntryDraft &d) { d.date = QDate(); };
    const Step noOperation = [](EntryDraft &d) { d.operationName.clear(); };
    const Step noCategory = [](EntryDraft &d) { d.categoryName.clear(); };
    const Step noItem = [](EntryDraft &d) { d.itemName.clear(); };
    const Step noQuantity = [](EntryDraft &d) { d.quantity = Money(); };
    const Step noPrice = [](EntryDraft &d) { d.price = Money(); };
    // Each page's failures, in order: all are applied, then undone one by one from the first.
    const struct {
        EntryPage page;
        QList<std::tuple<Step, const char *, const char *>> checks;
    } pages[] = {
        {EntryPage::PieceWork,
         {{noName, "请选择计件员工!", "f2"},
          {noDepartment, "请选择计件员工所属部门!", "G_1"},
          {noDate, "请选择工作日期!", "e3"},
          {noOperation, "请选择计件工序!", "e5"},
          {noQuantity, "请输入计件数量!", "e21"},
          {noPrice, "工序价格有误,请重新输入!", "e7"}}},
        {EntryPage::TimeWork,
         {{noName, "请选择雇员!", "f2"},
          {noDate, "请选择工作日期!", "k3"},
          {noQuantity, "请输入工作工时!", "k4"},
          {noPrice, "请输入计工工值!", "k5"}}},
        {EntryPage::Penalty,
         {{noName, "请选择雇员!", "f2"},
          {noDate, "请选择扣罚日期!", "m7"},
          {noCategory, "请选择扣罚类别!", "m8"},
          {noItem, "请选择扣罚项目!", "m9"},
          {noQuantity, "请输入扣罚数量!", "m11"},
          {noPrice, "请输入扣罚金额!", "m12"}}},
        {EntryPage::Bonus,
         {{noName, "请选择雇员!", "f2"},
          {noDate, "请选择奖励日期!", "n7"},
          {noCategory, "请选择奖励类别!", "n8"},
          {noItem, "请选择奖励项目!", "n9"},
          {noQuantity, "请输入奖励数量!", "n11"},
          {noPrice, "请输入奖励金额!", "n12"}}},
    };
    for (const auto &page : pages) {
        const EntryDraft good = complete(page.page);
        EntryDraft draft = good;
        for (const auto &check : page.checks)
            std::get<0>(check)(draft);
        for (qsizetype i = 0; i < page.checks.size(); ++i) {
            // Copied before the call because Save takes the draft by reference and could change
            // it; the comparisons below need the values from before the refusal.
            const EntryDraft before = draft;
            QString focus;
            EXPECT_FALSE(saver->Save(page.page, draft, focus));
            EXPECT_EQ(messages.shown.last(), QString::fromUtf8(std::get<1>(page.checks[i])));
            EXPECT_EQ(focus, QString::fromUtf8(std::get<2>(page.checks[i])));
            EXPECT_EQ(draft.employeeName, before.employeeName);
            EXPECT_EQ(draft.quantity, before.quantity);
            // Mend this check for the next round.
            EntryDraft mended = good;
            // Starts again from the good draft and spoils only the checks after i. After the last
            // round nothing is spoiled, but that draft is never saved, which is why the tables are
            // still empty at the end.
            for (qsizetype j = i + 1; j < page.checks.size(); ++j)
                std::get<0>(page.checks[j])(mended);
            draft = mended;
        }
    }
    // Refused saves may leave neither a log line nor a row behind.
    EXPECT_EQ(count("select count(*) from 操作流程"), 0);
    EXPECT_EQ(count("select count(*) from 计件数据表"), 0);
}

// Saves twice on each page, first without keep and then with it. The table starts empty, so the
// numbers must be 1 and 2, and the two rounds show which fields survive a successful save in
// either mode.
TEST_P(EntrySaverTest, EachPageStoresItsRowWithNumberLogAndKeepRules)
{
    // page, table, number column, stored amount column, log text, unit, view amount
    const struct {
        EntryPage page;
        const char *table, *view, *number, *unit, *log;
    } cases[] = {
        {EntryPage::PieceWork, "计件数据表", "计件工资明细视图", "录入单号", "", "录入计件工资-"},
        {EntryPage::TimeWork, "计工数据表", "计工工资明细视图", "录入单号", "天", "录入计工工资-"},
        {EntryPage::Penalty, "计罚数据表", "计罚工资明细视图", "录入号", "天", "录入扣罚工资-"},
        {EntryPage::Bonus, "计奖数据表", "计奖工资明细视图", "录入号", "次", "录入奖励工资-"},
    };
    for (const auto &c : cases) {
        for (int round = 1; round <= 2; ++round) {
            EntryDraft draft = complete(c.page);
            draft.keep = round == 2;
            QString focus;
            ASSERT_TRUE(saver->Save(c.page, draft, focus))
                << messages.shown.join(u'|').toStdString();
            // Save writes the number it gave the row back into the draft.
            EXPECT_EQ(draft.number, round);
            EXPECT_EQ(messages.shown.last(),
                      QString::fromUtf8(c.log) + QStringLiteral("张三成功！"));
            EXPECT_TRUE(draft.employeeName.isEmpty());
            EXPECT_EQ(draft.employee, 0);
            const bool kept = draft.keep;
            if (c.page == EntryPage::PieceWork) {
                // The operation survives only with keep, while the date stays in both rounds and
                // the pieces return to 1, not 0.
                EXPECT_EQ(draft.operation != 0, kept);
                EXPECT_EQ(draft.date, QDate(2024, 6, 10));
                EXPECT_EQ(draft.pieces, Money::fromInt(1));
            } else if (c.page == EntryPage::TimeWork) {
                EXPECT_EQ(draft.date.isValid(), kept);
                // Time work drops the price even when keep is set; only the date follows the flag.
                EXPECT_EQ(draft.price, Money());
            } else {
                EXPECT_EQ(draft.item != 0, kept);
                EXPECT_EQ(draft.date.isValid(), kept);
            }
        }
        const QString table = QString::fromUtf8(c.table);
        EXPECT_EQ(
            count(QStringLiteral("select max(%1) from %2").arg(QString::fromUtf8(c.number), table)),
            2);
        // Two rows of 2 × 12.5 = 25 each. The amount is read from the view, not from the table.
        EXPECT_EQ(money(QStringLiteral("select sum(金额) from %1").arg(QString::fromUtf8(c.view))),
                  M("50"));
        // Piece work has an empty unit in the cases, so the 单位 column is not queried for it.
        if (*c.unit) {
            EXPECT_EQ(value(QStringLiteral("select min(单位) from %1").arg(table)).toString(),
                      QString::fromUtf8(c.unit));
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程 where 操作流程='%1张三'")
                            .arg(QString::fromUtf8(c.log))),
                  2);
    }
    // Time work keeps the page's own employee's department and kind of work.
    EXPECT_EQ(count("select count(*) from 计工数据表 where 部门=10 and 岗位=5 and 雇员编号=1"), 2);
}

TEST_P(EntrySaverTest, PieceWorkStoresWhatThePageShowed)
{
    EntryDraft draft = complete(EntryPage::PieceWork);
    draft.pieces = M("2");
    draft.perPiece = M("15");
    draft.quantity = PieceQuantity(draft.pieces, draft.perPiece);
    draft.price = M("1.2345");
    // Has to be worked out before Save, since a successful save clears fields of the draft. The
    // exact product is 30 × 1.2345 = 37.035, so the stored amount must agree with the page in how
    // the third decimal is treated.
    const Money shown = EntryAmount(draft);
    QString focus;
    ASSERT_TRUE(saver->Save(EntryPage::PieceWork, draft, focus));
    EXPECT_EQ(money("select 金额 from 计件工资明细视图"), shown);
    EXPECT_EQ(money("select 数量 from 计件数据表"), M("30"));
    EXPECT_EQ(money("select 单位1 from 计件数据表"), M("2"));
    EXPECT_EQ(money("select 单位2 from 计件数据表"), M("15"));
    // The entry date comes from the session's 11 June, not from the draft's work date of 10 June.
    EXPECT_EQ(value("select 输入日期 from 计件数据表").toDate(), QDate(2024, 6, 11));
}

// An entry whose amount (quantity × price) lies beyond what money columns keep is refused with
// the price box focused, on every page.
TEST_P(EntrySaverTest, AnAmountBeyondMoneysRangeIsRefused)
{
    const std::pair<EntryPage, const char *> pages[] = {{EntryPage::PieceWork, "e7"},
                                                        {EntryPage::TimeWork, "k5"},
                                                        {EntryPage::Penalty, "m12"},
                                                        {EntryPage::Bonus, "n12"}};
    for (const auto &[page, box] : pages) {
        EntryDraft draft = complete(page);
        // Both figures are acceptable by themselves; it is the product, 30 × 99999999999 =
        // 2999999999970, that goes out of range. A check on quantity and price alone would miss
        // it.
        draft.quantity = M("30");
        draft.price = M("99999999999");
        QString focus;
        EXPECT_FALSE(saver->Save(page, draft, focus));
        EXPECT_EQ(messages.shown.last(), AmountOutOfRangeText());
        EXPECT_EQ(focus, QString::fromLatin1(box));
        EXPECT_EQ(draft.employeeName, QStringLiteral("张三"));
    }
    EXPECT_EQ(count("select count(*) from 计件数据表") + count("select count(*) from 计工数据表") +
                  count("select count(*) from 计罚数据表") +
                  count("select count(*) from 计奖数据表"),
              0);
}

TEST_P(EntrySaverTest, AnEntryOfADeletedOperationOrItemIsRefusedAndLogsNothing)
{
    // The draft still carries the ids and names of the deleted rows, as a page left open would.
    // The field checks therefore pass, and only a look into the catalogue tables can refuse the
    // save.
    business->exec(QStringLiteral("delete from 工序价格 where 编号=1"));
    business->exec(QStringLiteral("delete from 工资项目表 where 编号=4"));
    for (EntryPage page : {EntryPage::PieceWork, EntryPage::Penalty}) {
        EntryDraft draft = complete(page);
        QString focus;
        EXPECT_FALSE(saver->Save(page, draft, focus));
        EXPECT_EQ(messages.shown.last(), QStringLiteral("所选项目已被删除,请重新选择!"));
        EXPECT_EQ(draft.employeeName, QStringLiteral("张三"));
        // No number may be handed to the draft when nothing was stored.
        EXPECT_EQ(draft.number, 0);
    }
    EXPECT_EQ(count("select count(*) from 操作流程"), 0);
    EXPECT_EQ(count("select count(*) from 计件数据表") + count("select count(*) from 计罚数据表"),
              0);
}

TEST_P(EntrySaverTest, ARefusedRightSavesNothing)
{
    // Changed after SetUp built the saver, so the right has to be judged for the operator at the
    // time of Save. The draft itself is complete, which leaves the right as the reason for the
    // refusal.
    session.CurrentOperatorId = 5;
    EntryDraft draft = complete(EntryPage::Bonus);
    QString focus;
    EXPECT_FALSE(saver->Save(EntryPage::Bonus, draft, focus));
    EXPECT_EQ(count("select count(*) from 计奖数据表"), 0);
    EXPECT_EQ(draft.employeeName, QStringLiteral("张三"));
}

TEST_P(EntrySaverTest, TwoClerksSavingAtOnceGetDifferentNumbers)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    // Holds both threads until each has its connection and draft ready, so the two saves start as
    // close together as possible and compete for the same next number.
    Rendezvous ready(2);
    const auto save = [&](bool &saved) {
        try {
            // Each clerk needs its own connection and message recorder; only the session is
            // shared.
            DatabasePtr db = Database::open(business->target());
            RecordedMessages own;
            EntrySaver clerk(session, *db, own);
            EntryDraft draft = complete(EntryPage::PieceWork);
            ready.arriveAndWait();
            QString focus;
            // An exception leaving a thread's function would end the whole test program, so it is
            // caught and counted as a failed save.
            saved = clerk.Save(EntryPage::PieceWork, draft, focus);
        } catch (const std::exception &) {
            saved = false;
        }
    };
    bool first = false, second = false;
    {
        // The enclosing block joins both threads when it ends, so the flags are read only after
        // they are written. std::ref is needed because jthread copies its arguments otherwise.
        std::jthread a(save, std::ref(first));
        std::jthread b(save, std::ref(second));
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(count("select count(distinct 录入单号) from 计件数据表"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, EntrySaverTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
