/*
 * Checks the one-time initialisation, which empties master data and documents except for what the
 * user ticked to keep. SetUp adds a third branch and sample rows, and rows() condenses the state
 * of the affected tables into one line of numbers that can be compared before and after a run. The
 * run is expected to be all or nothing: a No or an exception leaves that line unchanged. A
 * finished run sets a flag that blocks the next one until Reopen() clears it.
 */
#include "admin/data_initialisation.h"
#include "core/data/transaction.h"
#include "tests/admin/admin_fixture.h"

namespace {

class DataInitialisationTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // Order matters here: the price row takes its number from the highest goods number, so the
        // goods row must come first. Branch 3 gets a status row, a department, an operator, an
        // account and a warehouse, so that deleting the branch has something to act on.
        for (const char *sql : {
                 "insert into 商品资料(品名) values ('货')",
                 "insert into 商品价格(商品编号) select max(商品编号) from 商品资料",
                 "insert into Zorvik_客户资料(名称) values ('客')",
                 "insert into 供货商资料(名称) values ('供')",
                 "insert into 雇员资料(编号,名字) values (1,'工')",
                 "insert into 联系记录(名字) values ('联')",
                 "insert into 工作职务(职务) values ('职')",
                 "insert into 企业体系(autoid,shop) values (3,'三店')",
                 "insert into 企业状况(shopid,名称) values (3,'三店')",
                 "insert into 部门资料(所属部门,部门名称,shopid) values (0,'三店',3)",
                 "insert into 操作员(操作员,shopid) values ('三店员',3)",
                 "insert into 财_账户(账户编号,账户名称,shopid) values (9,'三店账',3)",
                 "insert into 仓库资料(仓库名字,shopid) values ('三店仓',3)",
                 "insert into 财_审核(单号,业务编号,shopid) values ('X01202403051001',90105,1)",
             })
            db->exec(QString::fromUtf8(sql));
        logic = std::make_unique<DataInitialisation>(session, *dm, messages);
    }
    // Rows of each table the initialisation may touch, in one text to compare.
    QString rows()
    {
        QStringList counts;
        // The position of a query here is the position of its number in the expected texts of the
        // tests, so adding or moving one means changing those texts too. The last query returns
        // the initialisation flag itself, not a number of rows.
        for (const char *sql :
             {"select count(*) from 商品价格", "select count(*) from 商品资料",
              "select count(*) from Zorvik_客户资料", "select count(*) from 供货商资料",
              "select count(*) from 雇员资料", "select count(*) from 联系记录",
              "select count(*) from 工作职务", "select count(*) from 部门资料",
              "select count(*) from 企业体系", "select count(*) from 企业状况",
              "select count(*) from 操作员 where shopid=3",
              "select count(*) from 财_账户 where shopid=3",
              "select count(*) from 仓库资料 where shopid=3", "select count(*) from 财_审核",
              "select 系统初始 from 基本资料"})
            counts << QString::number(count(QString::fromUtf8(sql)));
        return counts.join(u' ');
    }
    std::unique_ptr<DataInitialisation> logic;
};

// Each keep set leaves exactly its rows; documents always go; departments and positions of the
// system (删除 0) and branches 1 and 2 always stay.
TEST_P(DataInitialisationTest, EachKeepSetLeavesExactlyItsRows)
{
    // A default KeepChoices keeps everything. The other sets are built through the click methods,
    // so they also obey the tick rules; ticking employees brings the branches along.
    KeepChoices all;
    KeepChoices none;
    none.clickNone(true);
    KeepChoices goodsOnly = none;
    goodsOnly.clickKeep(&KeepChoices::goods, true);
    KeepChoices employees = none;
    employees.clickKeep(&KeepChoices::employees, true);
    // In the "none" case departments fall from 4 to 3 and branches and status rows from 3 to 2,
    // because branch 3 goes with its root department and status row. The "employees" case keeps
    // the job position as well as the employee, and the counts 4 3 3 1 1 1 show that branch 3
    // stayed with everything it held.
    const struct {
        const char *name;
        KeepChoices keep;
        const char *after;
    } cases[] = {
        // 价格 商品 客户 供货 雇员 联系 职务 部门 体系 状况 三店员 三店账 三店仓 审核 初始
        {"all", all, "1 1 1 1 1 1 1 4 3 3 1 1 1 0 -1"},
        {"none", none, "0 0 0 0 0 0 0 3 2 2 0 0 0 0 -1"},
        {"goods", goodsOnly, "1 1 0 0 0 0 0 3 2 2 0 0 0 0 -1"},
        {"employees", employees, "0 0 0 0 1 0 1 4 3 3 1 1 1 0 -1"},
    };
    const QString before = rows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing commits this transaction, so the end of the loop body undoes the case, including
        // the flag. Without that the second Initialise would be refused as already done.
        Transaction scratch(*db); // each case starts from the same rows
        EXPECT_TRUE(logic->Initialise(c.keep));
        EXPECT_EQ(rows(), QString::fromUtf8(c.after));
        // The administrator's own operator row has to survive every keep set, or nobody could log
        // in as administrator afterwards.
        EXPECT_EQ(count(QStringLiteral("select count(*) from 操作员 where 编号=1000")), 1);
        // Whatever a deleted branch held moved to the head office.
        if (!c.keep.branches)
            EXPECT_EQ(count(QStringLiteral("select count(*) from 操作员 where 操作员='三店员' "
                                           "and shopid=1")),
                      1);
    }
    EXPECT_EQ(rows(), before);
}

// The rows the program names stay whatever is unticked: this computer's walk-in customer of the
// till and the defaults of the branches that stay; a deleted branch's defaults go with it.
TEST_P(DataInitialisationTest, KeepsTheRowsTheProgramReliesOn)
{
    // Customer 50 is named by the session, 51 by branch 1 and 52 by branch 3. After a run that
    // keeps nothing, 50 and 51 remain, while 52 goes with its branch and the customer from SetUp
    // goes because nothing names it. Department 80 has 删除 1, so it is not a system row and stays
    // just because branch 1 points to it.
    for (const char *sql : {
             "insert into Zorvik_客户资料(编号,名称) values (50,'零售客户'),(51,'总部默认'),"
             "(52,'三店默认')",
             "insert into 供货商资料(编号,名称) values (60,'总部供货商')",
             "insert into 雇员资料(编号,名字) values (70,'总部员工')",
             "insert into 部门资料(编号,所属部门,部门名称,shopid,删除) values (80,1,'门市',1,1)",
             "update 企业体系 set cusid=51,provid=60,empid=70,deparid=80 where autoid=1",
             "update 企业体系 set cusid=52 where autoid=3",
         })
        db->exec(QString::fromUtf8(sql));
    session.MachineCustomerId = 50;
    KeepChoices none;
    none.clickNone(true);
    EXPECT_TRUE(logic->Initialise(none));
    // Joins the first column of the result in the order returned, which is why the query that
    // expects two customers sorts by number.
    const auto keys = [&](const QString &sql) {
        QStringList found;
        QSqlQuery rows = db->exec(sql);
        while (rows.next())
            found << rows.value(0).toString();
        return found.join(u' ');
    };
    EXPECT_EQ(keys(QStringLiteral("select 名称 from Zorvik_客户资料 order by 编号")),
              QStringLiteral("零售客户 总部默认"));
    EXPECT_EQ(keys(QStringLiteral("select 名称 from 供货商资料")), QStringLiteral("总部供货商"));
    EXPECT_EQ(keys(QStringLiteral("select 名字 from 雇员资料")), QStringLiteral("总部员工"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 部门资料 where 编号=80")), 1);
}

TEST_P(DataInitialisationTest, RefusedOnceDoneAndStoppedByAnyNo)
{
    const QString before = rows();
    // There are two questions to pass. The first list stops at the first one; the second list
    // agrees once and stops at the next, whose caption is the warning checked below.
    for (const QList<Messages::Answer> &answers :
         {QList{Messages::Answer::No}, QList{Messages::Answer::Yes, Messages::Answer::No}}) {
        messages.answers = answers;
        EXPECT_FALSE(logic->Initialise(KeepChoices()));
        EXPECT_EQ(rows(), before);
    }
    EXPECT_EQ(messages.log.last().caption, QStringLiteral("警告!"));
    EXPECT_EQ(logic->stateText(), QStringLiteral("系统可执行初此化"));

    // No answer is queued any more, and the run goes ahead and sets the flag.
    EXPECT_TRUE(logic->Initialise(KeepChoices()));
    EXPECT_EQ(logic->stateText(), QStringLiteral("系统已经初此化"));
    // Clears the recorded questions of the earlier runs, so the comparison below sees the refusal
    // text alone.
    messages = RecordedMessages();
    EXPECT_FALSE(logic->Initialise(KeepChoices()));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "已建账，如需重新初始或删除数据，请先由系统管理员恢复初始化设置~!")});
    logic->Reopen();
    EXPECT_FALSE(logic->done());
}

TEST_P(DataInitialisationTest, AFailurePartWayLeavesEverythingAsItWas)
{
    const QString before = rows();
    // The last table of the run cannot be emptied.
    db->execDirect(QStringLiteral("ALTER TABLE 联系记录 RENAME TO 联系记录_"));
    KeepChoices none;
    none.clickNone(true);
    EXPECT_ANY_THROW(logic->Initialise(none));
    // The table gets its name back before rows() is called, since rows() counts that table too.
    db->execDirect(QStringLiteral("ALTER TABLE 联系记录_ RENAME TO 联系记录"));
    EXPECT_EQ(rows(), before);
}

TEST(KeepChoices, TickRules)
{
    KeepChoices keep;
    keep.clickNone(true);
    EXPECT_FALSE(keep.goods || keep.customers || keep.suppliers || keep.employees ||
                 keep.branches || keep.contacts);
    // Ticking one group withdraws the "none" tick and, for employees, also ticks the branches they
    // belong to.
    keep.clickKeep(&KeepChoices::employees, true);
    EXPECT_TRUE(keep.branches);
    EXPECT_FALSE(keep.none);
    keep.clickKeep(&KeepChoices::branches, false); // employees still ticked
    EXPECT_TRUE(keep.branches);
    // The order matters: the branches can be unticked once the employees are.
    keep.clickKeep(&KeepChoices::employees, false);
    keep.clickKeep(&KeepChoices::branches, false);
    EXPECT_FALSE(keep.branches);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataInitialisationTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
