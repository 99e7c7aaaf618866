/*
 * Runs operators, rights, branch filters, password checks and computer numbers against a real test
 * database, once for each engine that testEngines() returns. The fixture opens the account set in
 * SetUp, and its helpers insert operators and grants straight into the tables that the functions
 * under test then read. Messages go to a recorder, so a test can assert that a refusal was
 * reported or that a pass stayed silent. The second fixture builds on the first and adds a local
 * settings file, since assigning a computer number touches both the shared register and that file.
 */
#include "common/login/branch_scope.h"
#include "common/login/check_password.h"
#include "common/login/machine_number.h"
#include "common/login/rights.h"
#include "common/routines/connection_rules.h"
#include "common/routines/local_settings.h"
#include "common/routines/passwords.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RightsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openTestAccountSet(GetParam()); }
    // Stores the name as the code too, then reads the generated id back by name. The name must
    // therefore be unique within a test, or the id returned could belong to another row.
    int addOperator(const QString &name, const QString &stored, int branch = 1, int disabled = 0)
    {
        db->exec(
            QStringLiteral(
                "insert into 操作员(操作员,密码,代码,shopid,停用) values(:a,:b,:c,:d,:e)"),
            {{"a", name}, {"b", SqlText(stored)}, {"c", name}, {"d", branch}, {"e", disabled}});
        return db->scalar(QStringLiteral("select 编号 from 操作员 where 操作员=:a"), {{"a", name}})
            .toInt();
    }
    void grant(int operatorId, int right)
    {
        db->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values(:a,:b)"),
                 {{"a", operatorId}, {"b", right}});
    }
    QString storedPassword(int id)
    {
        return db->scalar(QStringLiteral("select 密码 from 操作员 where 编号=:a"), {{"a", id}})
            .toString();
    }

    DatabasePtr db;
    RecordedMessages messages;
};

TEST_P(RightsTest, SystemOperatorPassesWithoutAskingTheDatabase)
{
    Session session;
    session.CurrentOperatorId = SystemOperatorId;
    // Without the grant table any query for a right would fail.
    db->execDirect(QStringLiteral("drop view ygqxfpst"));
    db->execDirect(QStringLiteral("drop table gyqxmx"));
    // Right 36 was not granted to anyone here, so the pass has to come from the operator's id.
    EXPECT_TRUE(CheckRight(session, *db, messages, 36));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(RightsTest, AGrantedRightPassesAndAMissingOneNamesItself)
{
    Session session;
    session.CurrentOperatorId = addOperator(QStringLiteral("clerk"), QString());
    grant(session.CurrentOperatorId, 36);
    EXPECT_TRUE(CheckRight(session, *db, messages, 36));
    EXPECT_TRUE(messages.shown.isEmpty());

    // The same operator holds 36 but not 234. The log must then hold exactly one entry, which also
    // shows that the earlier pass logged nothing.
    EXPECT_FALSE(CheckRight(session, *db, messages, 234));
    ASSERT_EQ(messages.log.size(), 1);
    EXPECT_EQ(
        messages.log[0].text,
        QStringLiteral("需增加权限：【组别：系统管理】-【明细：查看所有机构数据】【权限编号：234】"
                       "【排列序号：9】,操作取消, 请与管理员联系获取相应权限~!"));
    EXPECT_EQ(messages.log[0].caption, QStringLiteral("操作提示"));
}

TEST_P(RightsTest, BranchFiltersCarryTheBranchUnlessAllBranchesMaySeeIt)
{
    // Both operators belong to branch 5 and differ only in the grant, so any difference in the
    // filters comes from AllBranchesRight.
    const int clerk = addOperator(QStringLiteral("clerk"), QString(), 5);
    const int chief = addOperator(QStringLiteral("chief"), QString(), 5);
    grant(chief, AllBranchesRight);
    struct Case {
        const char *rule;
        int operatorId;
        int all;
        QString andFilter, whereFilter;
    };
    // The filters are pieces of SQL to be joined to a query, hence the spaces around them. Where
    // all branches may be seen they shrink to a single space, which leaves the query as it was.
    const Case cases[] = {
        {"branch 5 without right 234", clerk, 0, QStringLiteral(" and shopid=5 "),
         QStringLiteral(" where  shopid=5 ")},
        {"branch 5 with right 234", chief, 1, QStringLiteral(" "), QStringLiteral(" ")},
        {"the system operator", SystemOperatorId, 1, QStringLiteral(" "), QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        // A new session for each case keeps the filters of the previous one from hiding a value
        // that was not set.
        Session session;
        ApplyBranchScope(ReadBranchScope(*db, c.operatorId, 5), session);
        EXPECT_EQ(session.CurrentBranchId, 5) << c.rule;
        EXPECT_EQ(session.CurrentBranchIdText, QStringLiteral("5")) << c.rule;
        EXPECT_EQ(session.AllBranchesFlag, c.all) << c.rule;
        EXPECT_EQ(session.BranchAndFilter, c.andFilter) << c.rule;
        EXPECT_EQ(session.BranchWhereFilter, c.whereFilter) << c.rule;
    }
    // Asks for branch 2 although clerk is stored under 5: the branch is taken from the argument.
    EXPECT_EQ(ReadBranchScope(*db, clerk, 2).branchName, QStringLiteral("第一分店"));
}

TEST_P(RightsTest, LegacyDigestOpensOnceAndIsReplacedByArgon2id)
{
    const int id = addOperator(QStringLiteral("old"),
                               LegacyDigest(QStringLiteral("590417"), QStringLiteral("abc")));
    int found = 0;
    // Has to come before the successful login, because that one replaces the 32-character digest
    // this check expects to find untouched.
    EXPECT_FALSE(CheckPassword(*db, QStringLiteral("590417"), QStringLiteral("old"),
                               QStringLiteral("abd"), &found));
    EXPECT_EQ(storedPassword(id).size(), 32); // a wrong password changes nothing
    // The spaces around the name are deliberate: the operator is still found, and the id comes
    // back through the last argument.
    EXPECT_TRUE(CheckPassword(*db, QStringLiteral("590417"), QStringLiteral(" old "),
                              QStringLiteral("abc"), &found));
    EXPECT_EQ(found, id);
    const QString replaced = storedPassword(id);
    EXPECT_TRUE(replaced.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(
        CheckPassword(*db, QStringLiteral("590417"), QStringLiteral("old"), QStringLiteral("abc")));
    EXPECT_EQ(storedPassword(id), replaced); // replaced once, not at every login
}

TEST_P(RightsTest, NewAccountSetsSystemOperatorOpensWithAnEmptyBoxAndGetsAHash)
{
    ASSERT_TRUE(storedPassword(SystemOperatorId).isEmpty());
    // An empty stored password does not mean that any password will do: a typed guess is refused.
    EXPECT_FALSE(CheckPassword(*db, QStringLiteral("590417"), QStringLiteral("系统管理员"),
                               QStringLiteral("guess")));
    EXPECT_TRUE(
        CheckPassword(*db, QStringLiteral("590417"), QStringLiteral("系统管理员"), QString()));
    // The login with the empty box has written a hash, and that hash verifies against
    // DefaultPassword.
    const QString stored = storedPassword(SystemOperatorId);
    EXPECT_TRUE(VerifyPassword(stored, DefaultPassword, QStringLiteral("590417")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
}

TEST_P(RightsTest, DisabledOperatorFailsThePasswordCheck)
{
    // The password is right and its hash is current, so the disabled flag, the last argument, is
    // the one reason left for the refusal.
    addOperator(QStringLiteral("gone"), HashPassword(QStringLiteral("pw")), 1, 1);
    EXPECT_FALSE(
        CheckPassword(*db, QStringLiteral("590417"), QStringLiteral("gone"), QStringLiteral("pw")));
}

class MachineNoTest : public RightsTest {
protected:
    void SetUp() override
    {
        // The base class opens the account set. Without this call db would stay null and the first
        // query would crash.
        RightsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        LocalSettings initial;
        // 42 is a number no test here expects to be assigned, so comid() shows whether the file
        // was written or left alone.
        initial.comid = 42;
        local = LocalSettingsFile::create(Installation(dir.path()), initial);
    }
    int comid() { return LocalSettingsFile::read(*local).comid; }
    // Both ends are included: (7, 7) adds the single computer pc7 with number 7.
    void registerComputers(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            db->exec(QStringLiteral("insert into jywjh(jqname,autoid) values(:a,:b)"),
                     {{"a", QStringLiteral("pc%1").arg(n)}, {"b", n}});
    }

    // Declared before local so that it is destroyed after it: the settings file is released before
    // its directory is removed.
    QTemporaryDir dir;
    DatabasePtr local;
};

TEST_P(MachineNoTest, FirstComputerIsOneAndNextIsLargestPlusOne)
{
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("A"), Lan, messages), 1);
    EXPECT_EQ(comid(), 1);
    registerComputers(7, 7);
    // The register now holds 1 and 7, so the next number is 7 + 1 = 8. The gap from 2 to 6 is not
    // filled.
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("B"), Lan, messages), 8);
    EXPECT_EQ(comid(), 8);
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("A"), Lan, messages), 1); // known
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(MachineNoTest, StandAloneIsAlwaysOneAndWritesComid)
{
    // The register is full and pc5 is registered as 5, yet a stand-alone computer gets 1 in both
    // calls, known or not.
    registerComputers(1, 99);
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("pc5"), StandAlone, messages), 1);
    EXPECT_EQ(comid(), 1);
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("new"), StandAlone, messages), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(MachineNoTest, AHundredthComputerIsRefused)
{
    // Numbers end at 99. The next would be 100, so the call returns no number, shows the message,
    // and leaves both the settings file and the register as they were.
    registerComputers(1, 99);
    EXPECT_EQ(AssignMachineNo(*db, local.get(), QStringLiteral("new"), Lan, messages),
              std::nullopt);
    EXPECT_EQ(messages.shown, QStringList{MachineRegisterFullText});
    EXPECT_EQ(comid(), 42);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from jywjh")).toInt(), 99);
}

INSTANTIATE_TEST_SUITE_P(Engines, RightsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// If testEngines() returns an empty list the suite has no tests, which GoogleTest reports as a
// failure unless it is allowed here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RightsTest);
// A derived fixture is a suite of its own and needs its own instantiation; the tests of RightsTest
// are not run again through it.
INSTANTIATE_TEST_SUITE_P(Engines, MachineNoTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MachineNoTest);

} // namespace
