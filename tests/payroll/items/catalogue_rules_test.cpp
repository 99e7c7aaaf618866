/*
 * Checks the rules for deleting and editing wage items (工资项目表) and piece work operations (工序价格).
 * CatalogueRules refuses a delete of preset rows and of rows that entries already use, asks the
 * user, and then removes the row and logs the step in 操作流程. Saving an operation checks the fields
 * of a Dataset row in edit before posting it. The tests create entries with plain SQL, then read
 * refusals from messages.shown and questions from messages.asked. The last test adds a second and
 * third connection to run a delete against an unfinished save.
 */
#include "payroll/items/catalogue_rules.h"
#include "tests/payroll/entry/payroll_fixture.h"

#include "core/data/transaction.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString SystemData = QStringLiteral("系统数据,不能删除或修改！");
const QString RecordUsed = QStringLiteral("本条记录已产生数据,不能更改或删除!");

class CatalogueRulesTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        rules = std::make_unique<CatalogueRules>(session, *business, messages);
        // Items 20 (penalty) and 21 (bonus) added by a user: 删除 takes its default 1.
        business->exec(QStringLiteral("insert into 工资项目表(编号,类别,项目,金额,奖罚) values "
                                      "(20,5,'打架',50,0),(21,7,'加班奖',30,1)"));
    }
    std::unique_ptr<CatalogueRules> rules;
};

// The cases share one database, so their order matters: item 21 is really deleted, and item 20
// stays refused until its entry is removed further down.
TEST_P(CatalogueRulesTest, DeleteGuardsRunInOrder)
{
    business->exec(
        QStringLiteral("insert into 计罚数据表(录入号,工号,项目,数量,扣罚) values (1,1,20,1,50)"));
    // penalty page, item, refusal (empty: deleted)
    const struct {
        bool penalty;
        int item;
        QString refusal;
    } cases[] = {
        {true, 1, SystemData},  // preset
        {true, 3, SystemData},  // preset and the base-pay item
        {true, 20, RecordUsed}, // in use
        {false, 7, SystemData}, {false, 21, {}},
    };
    for (const auto &c : cases) {
        // Cleared so that index 0 is this case's own message. value(0) gives an empty string when
        // nothing was shown, which matches the empty refusal of a delete that went through.
        messages.shown.clear();
        EXPECT_EQ(rules->DeleteItem(c.penalty, c.item), c.refusal.isEmpty()) << c.item;
        EXPECT_EQ(messages.shown.value(0), c.refusal) << c.item;
    }
    EXPECT_EQ(count("select count(*) from 工资项目表 where 编号=21"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除奖励工资项目'"), 1);
    // Once its entries are gone it can go.
    business->exec(QStringLiteral("delete from 计罚数据表"));
    EXPECT_TRUE(rules->DeleteItem(true, 20));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否确定删除-打架 项目?"));
}

TEST_P(CatalogueRulesTest, AnOperationInUseStaysAndANoKeepsIt)
{
    business->exec(QStringLiteral(
        "insert into 计件数据表(录入单号,工号,工序,数量,单件工价) values (1,1,1,1,2.5)"));
    EXPECT_FALSE(rules->DeleteOperation(1));
    EXPECT_EQ(messages.shown.last(), RecordUsed);
    business->exec(QStringLiteral("delete from 计件数据表"));
    // One No is queued and used up by the next question. The delete after it finds no queued
    // answer and goes ahead.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(rules->DeleteOperation(1));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否确定删除-缝纫 项目?"));
    EXPECT_TRUE(rules->DeleteOperation(1));
    EXPECT_EQ(count("select count(*) from 工序价格"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除计件工序项目'"), 1);
}

// All cases edit the same row, operation 1. A price of 0 is accepted, while -1 and an empty price
// get the same refusal.
TEST_P(CatalogueRulesTest, ABatchEditRunsTheChecksAndLogs)
{
    const struct {
        const char *name;
        int department;
        const char *price;
        const char *refusal;
    } cases[] = {
        {"", 10, "1", "请输入计件数据项目名称！"},
        {"裁剪", 0, "1", "请输入所属工种！"},
        {"裁剪", 10, "-1", "请输入工序金额！"},
        {"裁剪", 10, "", "请输入工序金额！"},
        {"裁剪", 10, "0", ""},
    };
    Dataset operations(business);
    operations.setUpdateTable(QStringLiteral("工序价格"), {QStringLiteral("编号")});
    operations.setSql(QStringLiteral("select * from 工序价格"));
    operations.open();
    for (const auto &c : cases) {
        operations.edit();
        operations.setValue(QStringLiteral("工序名称"), QString::fromUtf8(c.name));
        operations.setValue(QStringLiteral("工种代码"), c.department);
        operations.setValue(QStringLiteral("计件价格"), QString::fromUtf8(c.price));
        QString focus;
        // The last argument is false here, and the check on messages.asked after the loop shows
        // that no question comes up in this mode.
        EXPECT_EQ(rules->SaveOperation(operations, focus, false), !*c.refusal) << c.refusal;
        if (*c.refusal) {
            EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(operations.isEditing()); // a refused row stays in edit
        }
    }
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(value("select 工序名称 from 工序价格 where 编号=1").toString(),
              QStringLiteral("裁剪"));
    // The four refused rounds must not log, so only the accepted one is counted.
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='更新计件工序项目'"), 1);
}

// DeleteOperation has to wait for the operation's row before it looks for entries. If it looked
// first, it could find none, wait for the save, and then delete an operation that has just been
// used.
TEST_P(CatalogueRulesTest, ADeleteWaitingForASaveSeesItsEntry)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    DatabasePtr clerk = Database::open(business->target());
    // Starts as true so that the test fails unless the deleter really reports a refusal.
    bool deleted = true;
    QString shown;
    {
        // A save in progress holds the operation, as EntrySaver does, while a delete starts.
        Transaction saving(*clerk);
        // Locks the row until the commit below; a delete that wants the same row has to wait.
        clerk->exec(QStringLiteral("select 编号 from 工序价格 where 编号=1 for update"));
        std::jthread deleter([&] {
            DatabasePtr db = Database::open(business->target());
            RecordedMessages own;
            CatalogueRules other(session, *db, own);
            deleted = other.DeleteOperation(1);
            shown = own.shown.value(0);
        });
        clerk->exec(QStringLiteral(
            "insert into 计件数据表(录入单号,工号,工序,数量,单件工价) values (1,1,1,1,2.5)"));
        // Must come before the block ends. The deleter is joined there, and if the lock were still
        // held, the delete would wait for the commit while this thread waited for the delete. A
        // delete that starts only after the commit sees the entry as well, so the result doesn't
        // depend on timing.
        saving.commit();
    }
    EXPECT_FALSE(deleted);
    EXPECT_EQ(shown, RecordUsed);
    EXPECT_EQ(count("select count(*) from 工序价格 where 编号=1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueRulesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
