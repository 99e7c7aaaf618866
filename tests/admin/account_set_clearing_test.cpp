/*
 * Fills an account set with extra rows, runs ClearAccountSet on it and checks what is emptied,
 * what stays and what a failure leaves behind, on each engine under test. SetUp() adds the common
 * rows, and a test adds its own before the call. Expected counts for the master tables come from a
 * newly opened test set or from a count taken beforehand, not from fixed numbers.
 */
#include "admin/account_set_clearing.h"
#include "tests/common/login/login_fixture.h"

#include <gtest/gtest.h>

namespace {

// The tables the clearing empties down to what a new account set holds, and the document
// rows it throws away.
const char *const MasterTables[] = {"操作员",     "企业体系",    "基本资料",        "部门资料",
                                    "工作职务",   "财_会计科目", "财_账户",         "仓库资料",
                                    "公共数据表", "供货商资料",  "Zorvik_客户资料", "雇员资料",
                                    "工作种类",   "工资分类表",  "工资项目表"};

// db is one of the sets LoginFixture manages, so a test can clear it and then log in to it through
// f->logic(). The session here is the one handed to the clearing; the login fills the separate
// f->session.
class AccountSetClearingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        f = std::make_unique<LoginFixture>(GetParam());
        db = f->sets["qoln"];
        // A known password is stored in hashed form, so that a later login with the plain text
        // shows whether the administrator's row kept it.
        db->exec(QStringLiteral("update 操作员 set 密码=:a where 编号=1000"),
                 {{"a", HashPassword(QStringLiteral("secret"))}});
        // Each statement adds a row beyond the starting contents. Several rows carry 删除=1, so a
        // clearing that passed over marked rows would leave a surplus and fail the comparison of
        // counts.
        for (const char *sql : {
                 "insert into gyqxmx(gyno,qxno) select 编号,11 from 操作员 where 操作员='clerk'",
                 "insert into 企业体系(shop) values ('第二分店')",
                 "insert into 部门资料(部门名称,删除) values ('销售部',1)",
                 "insert into 工作职务(职务,删除) values ('经理',1)",
                 "insert into 财_会计科目(科目编号,科目名称,所属科目,删除) values "
                 "(50201,'房租',502,1)",
                 "insert into 财_账户(账户编号,账户名称) values (3,'备用金')",
                 "insert into 仓库资料(仓库名字,shopid) values ('二号仓',2)",
                 "insert into 公共数据表(类别,类别名字,删除) values (4,'收款凭证',1)",
                 "insert into 供货商资料(名称,删除) values ('供应商甲',1)",
                 "insert into Zorvik_客户资料(名称) values ('客户甲')",
                 "insert into 雇员资料(编号,名字) values (1,'张三')",
                 "insert into 工作种类(工种) values ('包装')",
                 "insert into 工资项目表(类别,项目) values (1,'罚款')",
                 "insert into 财_审核(单号,业务编号,shopid) values ('X0120240315',90105,1)",
                 "insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,5)",
             })
            db->exec(QString::fromUtf8(sql));
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentOperatorId = 1000;
        session.setClock(QDateTime(LoginFixture::ServerDay, QTime(9, 30)));
    }
    static int rows(Database &database, const QString &table)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text; callers pass
        // fixed names.
        return database.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    int rows(const QString &table) { return rows(*db, table); }

    std::unique_ptr<LoginFixture> f;
    DatabasePtr db;
    Session session;
};

// Afterwards the account set holds what a new one holds; the administrator keeps his password
// and logs in.
TEST_P(AccountSetClearingTest, LeavesWhatANewAccountSetHoldsAndTheAdministratorLogsIn)
{
    // Set to a value other than 0 first, so that the 0 expected below proves the clearing wrote
    // it.
    db->exec(QStringLiteral("update 基本资料 set 系统初始=-1"));
    ClearAccountSet(*db, session);

    const DatabasePtr fresh = openTestAccountSet(GetParam());
    // Only row counts are compared, table by table. The streamed name tells which table differs
    // when one fails.
    for (const char *table : MasterTables)
        EXPECT_EQ(rows(QString::fromUtf8(table)), rows(*fresh, QString::fromUtf8(table))) << table;
    EXPECT_EQ(rows(QStringLiteral("财_审核")), 0);
    EXPECT_EQ(rows(QStringLiteral("仓库库存")), 0);
    EXPECT_EQ(rows(QStringLiteral("gyqxmx")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select 系统初始 from 基本资料")).toInt(), 0);
    // The clearing logs itself, and that row has to outlast its own deletions.
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from 操作流程 where 操作流程='清空数据库'"))
            .toInt(),
        1);

    // The login is prepared first, and an assertion stops the test here if that fails, since the
    // operator list and the login build on it. The list then shows that the clerk is gone.
    ASSERT_EQ(f->logic().show(), LoginLogic::Prepared::Ready);
    EXPECT_EQ(f->logic().operators(), QStringList{QStringLiteral("系统管理员")});
    EXPECT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QStringLiteral("secret")),
              LoginLogic::Result::LoggedIn);
    EXPECT_EQ(f->session.CurrentBranchId, 1);
}

// Goods and their prices are no master rows the clearing empties: they stay, every one.
TEST_P(AccountSetClearingTest, KeepsEveryGoodsAndItsPrices)
{
    db->exec(
        QStringLiteral("insert into 商品资料(品名,类别,报价,贵宾价) values ('茶','饮品',5,4)"));
    // The database numbers the new goods itself, so the price row looks the number up by name.
    db->exec(QStringLiteral("insert into 商品价格(商品编号,单位,销售价,默认单位) select "
                            "商品编号,'个',5,1 from 商品资料 where 品名='茶'"));
    ClearAccountSet(*db, session);
    // The expected values stand in the condition, so a row that stayed but had a price or category
    // changed would count as 0.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品资料 where 品名='茶' and "
                                        "类别='饮品' and 报价=5 and 贵宾价=4"))
                  .toInt(),
              1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品价格 p join 商品资料 g on "
                                        "g.商品编号=p.商品编号 where g.品名='茶' and p.销售价=5"))
                  .toInt(),
              1);
}

// The till's walk-in customer of this computer and the head office's default customer stay, so
// that the till and new bills do not name a customer that is gone.
TEST_P(AccountSetClearingTest, KeepsTheCustomersTheProgramNames)
{
    db->exec(QStringLiteral(
        "insert into Zorvik_客户资料(编号,名称) values (50,'零售客户'),(51,'总部默认')"));
    db->exec(QStringLiteral("update 企业体系 set cusid=51 where autoid=1"));
    session.MachineCustomerId = 50;
    ClearAccountSet(*db, session);
    // The two counts work together: two customers in all, and both of them 50 and 51. So 客户甲 from
    // SetUp() is gone, while the one named by the branch row and the one named by the session
    // remain.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Zorvik_客户资料")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Zorvik_客户资料 where 编号 in "
                                        "(50,51)"))
                  .toInt(),
              2);
}

// A statement that fails half-way undoes everything before it.
TEST_P(AccountSetClearingTest, AFailureHalfWayLeavesEverythingAsItWas)
{
    // Renaming the column makes the clearing fail with a DbError when it reaches this table, yet
    // removes no rows, so the counts before and after stay comparable.
    db->execDirect(QStringLiteral("alter table 供货商资料 rename column 删除 to 旧删除"));
    QMap<QString, int> before;
    for (const char *table : MasterTables)
        before.insert(QString::fromUtf8(table), rows(QString::fromUtf8(table)));

    EXPECT_THROW(ClearAccountSet(*db, session), DbError);
    for (const char *table : MasterTables)
        EXPECT_EQ(rows(QString::fromUtf8(table)), before.value(QString::fromUtf8(table))) << table;
    // SetUp() put one row into each of these two tables. The empty log shows that a failed
    // clearing leaves no record of itself either.
    EXPECT_EQ(rows(QStringLiteral("财_审核")), 1);
    EXPECT_EQ(rows(QStringLiteral("gyqxmx")), 1);
    EXPECT_EQ(rows(QStringLiteral("操作流程")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountSetClearingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest reports a parameterized suite without any instance as a failure; this line permits
// it, for example when testEngines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AccountSetClearingTest);

} // namespace
