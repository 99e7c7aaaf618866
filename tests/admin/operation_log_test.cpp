/*
 * Checks what the operation log lists, finds and deletes, once per engine that testEngines()
 * names. The tests write rows straight into 操作流程, set the logged-in operator through the shared
 * session, call OperationLog and read its public log dataset back. SetUp adds 店员 of branch 2
 * beside 系统管理员, so that rows of two branches can be told apart.
 */
#include "admin/operation_log.h"
#include "tests/admin/admin_fixture.h"

namespace {

class OperationLogTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        clerk = addOperator(QStringLiteral("店员"), 2);
        logic = std::make_unique<OperationLog>(session, *dm, messages);
    }
    void act(const QString &name, const QString &action, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            db->exec(QStringLiteral("insert into 操作流程(操作员,操作流程) values (:a,:b)"),
                     {{"a", name}, {"b", action}});
    }
    // Changes the session after SetUp has built logic, so the same object must narrow its lists at
    // the next Open.
    void restrictToBranch2()
    {
        session.AllBranchesFlag = 0;
        session.CurrentBranchId = 2;
    }
    QStringList actions()
    {
        QStringList texts;
        for (int row = 0; row < logic->log.recordCount(); ++row)
            texts << logic->log.valueAt(row, QStringLiteral("操作流程")).toString();
        return texts;
    }
    std::unique_ptr<OperationLog> logic;
    int clerk = 0;
};

TEST_P(OperationLogTest, TheOpeningListIsTheNewest500OfTheOperatorsReach)
{
    act(QStringLiteral("系统管理员"), QStringLiteral("总部"), 300);
    act(QStringLiteral("店员"), QStringLiteral("分店"), 300);
    act(QStringLiteral("店员"), QStringLiteral("最新"));
    logic->Open();
    // 300 + 300 + 1 = 601 rows went in, so the cap leaves out the oldest 101. Branch 2 later sees
    // the 301 rows of 店员, which stay below the cap.
    EXPECT_EQ(logic->log.recordCount(), 500);
    EXPECT_EQ(actions().first(), QStringLiteral("最新"));
    EXPECT_EQ(logic->operators.recordCount(), 2);

    restrictToBranch2();
    logic->Open();
    EXPECT_EQ(logic->log.recordCount(), 301);
    EXPECT_EQ(logic->operators.recordCount(), 1);
    // 显示全部 keeps to the branch too, without the limit.
    logic->ShowAll();
    EXPECT_EQ(logic->log.recordCount(), 301);
}

TEST_P(OperationLogTest, FiltersByOperatorAndByTextAsTyped)
{
    act(QStringLiteral("系统管理员"), QStringLiteral("总部"), 600);
    act(QStringLiteral("店员"), QStringLiteral("销售单X01'1"));
    act(QStringLiteral("店员"), QStringLiteral("打折100%"));
    act(QStringLiteral("店员"), QStringLiteral("打折1000"));
    logic->ShowOperator(QStringLiteral("系统管理员"));
    EXPECT_EQ(logic->log.recordCount(), 600);
    // Rows of 店员 are found although ShowOperator has just chosen 系统管理员: a search drops that
    // choice. Read as a pattern, 100% would also hit 打折1000, and 折1_0 would hit both discount
    // rows.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("X01'1"), {QStringLiteral("销售单X01'1")}},
        {QStringLiteral("x01'1"), {QStringLiteral("销售单X01'1")}}, // letter case aside
        {QStringLiteral("100%"), {QStringLiteral("打折100%")}},
        {QStringLiteral("折1_0"), {}},
        {QStringLiteral("打折"), {QStringLiteral("打折1000"), QStringLiteral("打折100%")}},
    };
    for (const auto &c : cases) {
        logic->Search(c.text);
        EXPECT_EQ(actions(), c.found) << c.text.toStdString();
    }
}

TEST_P(OperationLogTest, OnlyTheAdministratorClearsTheLogAndTheClearingIsLogged)
{
    act(QStringLiteral("店员"), QStringLiteral("某事"), 3);
    session.CurrentOperatorId = clerk;
    session.OperatorName = QStringLiteral("店员");
    EXPECT_FALSE(logic->ClearAll());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("本操作须是系统管理员，操作取消！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程")), 3);

    session.CurrentOperatorId = 1000;
    session.OperatorName = QStringLiteral("系统管理员");
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(logic->ClearAll());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程")), 3);
    // The one queued No went to the call before; a question with no queued answer counts as
    // agreed. The entry about the clearing has to outlive the delete, hence exactly one row.
    EXPECT_TRUE(logic->ClearAll());
    EXPECT_EQ(actions(), QStringList{QStringLiteral("删除全部操作记录")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, OperationLogTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
