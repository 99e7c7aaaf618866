/*
 * Checks the account and warehouse rules against a real account set, once per engine given by
 * testEngines(). SetUp fills the tables and opens an AccountRules and a WarehouseRules on the same
 * session, data module and message recorder. The tests then drive New, Modify, Save, Delete and
 * the loading calls, and compare the recorded messages, the in-memory lists and the tables. Rows
 * written with business->exec go past the rule objects, so a list shows them after the next Open
 * or load.
 */
#include "core/data/dataset_model.h"
#include "masterdata/organisation/accounts.h"
#include "masterdata/organisation/warehouses.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

// Money accounts and warehouses of a new account set (accounts 1 and 2, warehouse 1, branch 1's
// defaults bankid 1 and wareid 1) plus a few rows.
class AccountsWarehousesTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the session, database and dm used below belong to the
        // fixture. The session fields and the extra rows must be in place before Open, which reads
        // the lists. Account 4 belongs to shopid 2 and is there to be left out.
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.CurrentBranchId = 1;
        session.BranchWhereFilter = QStringLiteral(" where  shopid=1");
        business->exec(QStringLiteral("update 财_账户 set 金额=100.5 where 账户编号=1"));
        business->exec(
            QStringLiteral("insert into 财_账户(账户编号,账户名称,账户号码,账户说明,金额,"
                           "shopid) values (3,'工行','6222','基本户',20.25,1),"
                           "(4,'分店现金','-','-',7,2)"));
        accounts = std::make_unique<AccountRules>(session, *dm, messages);
        accounts->Open();
        warehouses = std::make_unique<WarehouseRules>(session, *dm, messages);
        warehouses->Open();
    }

    // QVariant::toInt gives 0 for a null or non-numeric value, so the query should return a single
    // number.
    int count(const QString &sql) { return business->scalar(sql).toInt(); }

    void fill(Dataset &row, const QStringList &fieldsAndValues)
    {
        // Takes name, value, name, value; the bound i + 1 drops a trailing name without a value
        // instead of reading past the end.
        for (int i = 0; i + 1 < fieldsAndValues.size(); i += 2)
            row.setValue(fieldsAndValues.at(i), fieldsAndValues.at(i + 1));
    }

    std::unique_ptr<AccountRules> accounts;
    std::unique_ptr<WarehouseRules> warehouses;
};

TEST_P(AccountsWarehousesTest, TheBranchsBalancesAddUpInTheTitle)
{
    // Accounts 1, 2 and 3 are listed, account 4 of branch 2 is not. The title adds 100.5 + 20.25 =
    // 120.75, so the 7 of account 4 must not slip in.
    EXPECT_EQ(accounts->list().recordCount(), 3);
    EXPECT_EQ(accounts->ChartTitle(), QStringLiteral("账户现有资金总值：￥120.75"));
}

TEST_P(AccountsWarehousesTest, ANewAccountIsNumberedConfirmedAndRefusesATakenNumber)
{
    ASSERT_TRUE(accounts->New());
    // The highest number in the table is 4, held by the other branch's account, which this list
    // does not show. The proposal 5 therefore has to look beyond the listed rows.
    EXPECT_EQ(accounts->list().asInt(QStringLiteral("账户编号")), 5);
    fill(accounts->list(),
         {"账户编号", "3", "账户号码", "88", "账户名称", "农行", "账户说明", "x"});
    QString focus;
    // A refused Save leaves the row in editing, so the next lines correct the same row instead of
    // starting again.
    EXPECT_FALSE(accounts->Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账户编号不能重复！"));
    accounts->list().setValue(QStringLiteral("账户编号"), 5);
    // One No answers one question: the Save further down goes through without another answer being
    // set.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(accounts->Save(focus));
    // The question names the account by its 账户号码, 88, not by its 账户编号, 5.
    EXPECT_EQ(messages.asked.last(),
              QStringLiteral(
                  "请认真核对账户:88 的所属机构是否正确： 企业总部 ,新增后便不能修改所属机构?"));
    EXPECT_EQ(count("select count(*) from 财_账户 where 账户编号=5"), 0);
    EXPECT_TRUE(accounts->Save(focus));
    // Exactly one log row after three calls of Save: the two refused ones must not be logged.
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='银行账户新增'"), 1);
    // Modifying to another account's number is refused.
    ASSERT_TRUE(accounts->Modify());
    accounts->list().setValue(QStringLiteral("账户编号"), 3);
    EXPECT_FALSE(accounts->Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账户已存在，请修改账户编号！"));
    accounts->Cancel();
}

TEST_P(AccountsWarehousesTest, AnAccountNamedAnywhereKeepsItsNumberAndStays)
{
    struct Case {
        int number;
        const char *use;     // what names it, if anything besides being a system account
        const char *refusal; // the delete's refusal
    };
    // Each row names one reason to keep an account: a system account, a cash flow entry, or a
    // branch that has it as its bankid. The last two use account 3, so what one case adds must be
    // removed before the next.
    const Case cases[] = {
        {1, nullptr, "系统账户，不能删除！"},
        {2, nullptr, "系统账户，不能删除！"},
        {3, "insert into 财_现金流量表(单号,账户,收入金额) values ('S1',3,5)",
         "本账户已产生交易数据，不能删除！"},
        {3, "update 企业体系 set bankid=3 where autoid=2", "本条记录已产生数据,不能更改或删除!"},
    };
    for (const Case &c : cases) {
        if (c.use)
            business->exec(QString::fromUtf8(c.use));
        ASSERT_TRUE(accounts->list().locate(QStringLiteral("账户编号"), c.number));
        // The use was written straight to the table after the list was opened, and the account
        // must still count as used without a new Open.
        EXPECT_FALSE(accounts->NumberEditable()) << c.number;
        EXPECT_FALSE(accounts->Delete());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.refusal));
        // Renamed, yes; renumbered, no.
        ASSERT_TRUE(accounts->Modify());
        accounts->list().setValue(QStringLiteral("账户名称"), QStringLiteral("新名"));
        QString focus;
        EXPECT_TRUE(accounts->Save(focus));
        ASSERT_TRUE(accounts->Modify());
        // Number 9 is free, so this refusal comes from the account being in use and not from a
        // duplicate.
        accounts->list().setValue(QStringLiteral("账户编号"), 9);
        EXPECT_FALSE(accounts->Save(focus));
        EXPECT_EQ(messages.shown.last(),
                  QStringLiteral("本账户已产生交易数据，不能修改账户编号！"));
        accounts->Cancel();
        // Both traces are cleared after each case. A cash flow row left over would give the fourth
        // case a second reason for refusal, and account 3 could not be deleted after the loop.
        business->exec(QStringLiteral("delete from 财_现金流量表"));
        business->exec(QStringLiteral("update 企业体系 set bankid=0 where autoid=2"));
    }
    ASSERT_TRUE(accounts->list().locate(QStringLiteral("账户编号"), 3));
    EXPECT_TRUE(accounts->NumberEditable());
    EXPECT_TRUE(accounts->Delete());
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否删除本单户!"));
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除账户'"), 1);
}

TEST_P(AccountsWarehousesTest, TheCashFlowOfTheCurrentAccountNewestFirst)
{
    business->exec(QStringLiteral("insert into 财_现金流量表(单号,账户,收入金额,支出金额) values "
                                  "('S1',3,5,0),('S2',3,0,2),('S3',1,9,0)"));
    ASSERT_TRUE(accounts->list().locate(QStringLiteral("账户编号"), 3));
    accounts->LoadCashFlow();
    // S3 belongs to account 1 and drops out. Of the two rows left, S2 was inserted after S1 and so
    // comes first.
    ASSERT_EQ(accounts->cashFlow().recordCount(), 2);
    EXPECT_EQ(accounts->cashFlow().valueAt(0, QStringLiteral("单号")).toString(), "S2");
}

TEST_P(AccountsWarehousesTest, WarehouseChecksAndAWarehouseWithoutBranchTakesBranch1)
{
    ASSERT_TRUE(warehouses->New());
    QString focus;
    // The name is checked before the keeper, and each refusal keeps the row open, so one row can
    // be completed step by step.
    EXPECT_FALSE(warehouses->Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("仓库名字不能为空,请重新输入"));
    warehouses->list().setValue(QStringLiteral("仓库名字"), QStringLiteral("二号仓"));
    EXPECT_FALSE(warehouses->Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("仓库管理员不能为空,请重新输入"));
    warehouses->list().setValue(QStringLiteral("仓管员"), QStringLiteral("张三"));
    EXPECT_TRUE(warehouses->Save(focus));
    EXPECT_EQ(count("select shopid from 仓库资料 where 仓库名字='二号仓'"), 1);
    EXPECT_EQ(count("select count(*) from 操作流程"), 0); // warehouses are not logged
}

TEST_P(AccountsWarehousesTest, AWarehouseThatEverHeldStockStays)
{
    business->exec(
        QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,仓管员) values (50,'二号仓','张')"));
    // The warehouse was added by SQL, so the list has to be read again before 50 can be located.
    warehouses->Open();
    ASSERT_TRUE(warehouses->list().locate(QStringLiteral("仓库编号"), 1));
    EXPECT_FALSE(warehouses->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("系统仓库,不可删除!"));
    // The quantity is 0 on purpose: the stock row itself blocks the delete, not the amount in it.
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,50,0)"));
    ASSERT_TRUE(warehouses->list().locate(QStringLiteral("仓库编号"), 50));
    EXPECT_FALSE(warehouses->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本仓库已有数据,不可删除!"));
    business->exec(QStringLiteral("delete from 仓库库存"));
    EXPECT_TRUE(warehouses->Delete());
    EXPECT_EQ(count("select count(*) from 仓库资料 where 仓库编号=50"), 0);
}

TEST_P(AccountsWarehousesTest, CategoriesRankByStockValueForTheBranchOrOneWarehouse)
{
    business->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,仓管员,shopid) values "
                                  "(50,'二号仓','张',1),(60,'分店仓','李',2)"));
    business->exec(
        QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                       "(1,'螺丝','五金',0.5),(2,'电阻','电子',0.25),(3,'电容','电子',2)"));
    // For branch 1, 电子 is worth 4 × 0.25 + 3 × 2 = 7 and 五金 10 × 0.5 = 5, together 12. The 1000
    // pieces in warehouse 60 belong to branch 2 and would add 500. Warehouse 1 alone holds 5 + 1 =
    // 6.
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values "
                                  "(1,1,10),(2,1,4),(3,50,3),(1,60,1000)"));
    warehouses->Open();
    warehouses->LoadBranchCategories();
    // The reference stays in use after the later loads, which refill this same dataset.
    Dataset &categories = warehouses->categories();
    ASSERT_EQ(categories.recordCount(), 2);
    EXPECT_EQ(categories.valueAt(0, QStringLiteral("类别")).toString(), QStringLiteral("电子"));
    EXPECT_EQ(Money::fromSql(categories.valueAt(0, QStringLiteral("货值"))), Money::fromInt(7));
    EXPECT_EQ(warehouses->ChartTitle(), QStringLiteral("仓库现有库存总值：￥12.00"));
    ASSERT_TRUE(warehouses->list().locate(QStringLiteral("仓库编号"), 1));
    ASSERT_TRUE(warehouses->LoadWarehouseCategories());
    EXPECT_EQ(warehouses->ChartTitle(), QStringLiteral("仓库现有库存总值：￥6.00"));

    // The table shows each value as money, with its cents, also where it comes out whole, and
    // the quantity as a quantity.
    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                                  "(4,'螺栓','紧固件',17)"));
    // 8 × 17 = 136 is a whole amount and the highest value, so the new category moves to the top
    // and must read 136.00.
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (4,1,8)"));
    ASSERT_TRUE(warehouses->LoadWarehouseCategories());
    const DatasetModel shown(&categories);
    QStringList cells;
    // Cells are collected row by row, three to a category: name, quantity, value.
    for (int row = 0; row < shown.rowCount(); ++row)
        for (int column = 0; column < shown.columnCount(); ++column)
            cells << shown.index(row, column).data().toString();
    EXPECT_EQ(cells,
              (QStringList{QStringLiteral("紧固件"), QStringLiteral("8"), QStringLiteral("136.00"),
                           QStringLiteral("五金"), QStringLiteral("10"), QStringLiteral("5.00"),
                           QStringLiteral("电子"), QStringLiteral("4"), QStringLiteral("1.00")}));
}

TEST_P(AccountsWarehousesTest, AnOperatorOfOneBranchPutsRowsOnlyIntoIt)
{
    EXPECT_EQ(warehouses->branches().recordCount(), 1);
    session.AllBranchesFlag = 1;
    // A second object is built after the flag is set, and its branch list is filled without a call
    // of Open.
    WarehouseRules everyBranch(session, *dm, messages);
    EXPECT_EQ(everyBranch.branches().recordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountsWarehousesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
