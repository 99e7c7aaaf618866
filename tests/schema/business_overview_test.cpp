/*
 * Checks the figures that RequestBusinessOverview returns for one fixed set of business data, on
 * each engine from testEngines(). The fixture opens an account set, fill writes the rows with
 * plain SQL, and the stock and daily summaries are rebuilt before a request is made. A test asks
 * for a period and a branch, where 0 gives both branches, and compares the amounts as short text.
 * The answer has two parts: the standing of each branch and six lines for the period. Expected
 * values follow from the rows in fill, so a change there must be carried through to them.
 */
#include "schema/business_overview.h"

#include "schema/line_day_summary.h"
#include "schema/schema_builder.h"
#include "schema/stock_value.h"
#include "tests/support/test_databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drops trailing zeros and then the point: 2.5000 becomes 2.5 and 100.0000 becomes 100. Looking
// for the point on each pass ends the loop there; otherwise 100 would lose its own zeros too and
// end as 1.
QString text(Money amount)
{
    QString shown = amount.toString(4);
    while (shown.contains(u'.') && (shown.endsWith(u'0') || shown.endsWith(u'.')))
        shown.chop(1);
    return shown;
}

// Branch 1 企业总部 and branch 2 第一分店 with stock, accounts, open items, loans, staff and
// master data, and the documents of 1–11 June 2024 (some late on the 11th) and of May.
void fill(Database &db)
{
    // Some rows are here to be left out of the figures: n3 is settled, j2 is unfinished, and one
    // stock row has no warehouse. Others test the end of the period: f1 at 21:30 and j1 at 18:00
    // on 11 June count only if the last day is taken whole.
    const char *const rows[] = {
        "insert into 仓库资料(仓库编号,仓库名字,shopid) values (2,'分仓',2)",
        "insert into 商品资料(商品编号,品名,平均价,shopid) values (1,'螺丝',2,1),(3,'垫片',1,1),"
        "(4,'垫圈',1,2)",
        "insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10),(3,1,-2),(1,2,5),(4,null,-9)",
        "update 财_账户 set 金额=100 where 账户编号=1",
        "insert into 财_账户(账户编号,账户名称,金额,shopid) values (3,'分店现金',50,2)",
        // A receivable of 24 and a payable of 25 left in branch 1.
        "insert into 财_借贷表(单号,单位编号,单位编号1,借款,贷款,结算金额,结算,shopid) values "
        "('n1',1,-1,30,0,6,0,1),('n2',-1,1,0,40,15,0,1),('n3',1,-1,999,0,0,1,1)",
        // Lent 29 from branch 1, borrowed 31 by branch 2.
        "insert into 财_借贷业务(单号,借贷类别,借出金额,借入金额,结算金额,shopid) values "
        "('p1',1,29,0,0,1),('p2',0,0,31,0,2)",
        "insert into 雇员资料(编号,名字,离职,shopid) values (1,'甲',0,1),(2,'乙',1,1),(3,'丙',0,2)",
        "insert into Zorvik_客户资料(编号,名称,shopid) values (1,'客户',1)",
        "insert into 供货商资料(编号,名称,shopid) values (1,'供应商',2)",
        "insert into 销售主表(销售单号,销售日期,实收金额,销售成本,shopid) values "
        "('e1','2024-06-11',50,30,1),('e2','2024-05-11',100,0,2)",
        "insert into 销售pos主表(销售单号,销售日期,实收金额,shopid) values "
        "('f1','2024-06-11 21:30:00',7,1),('f2','2024-05-11 10:00:00',100,2)",
        "insert into 销售pos明细(单号,商品编号,销售金额,进货金额) values ('f1',1,7,2.5),"
        "('f2',1,100,40)",
        "insert into 销售退货主表(单号,退货日期,金额,shopid) values ('g1','2024-06-11',8,1)",
        "insert into 销售退货明细(单号,商品编号,数量,商品价格,进价) values ('g1',1,2,4,3)",
        "insert into "
        "Zorvik_维护资料(报障单号,完成,完成日期,人工收费,配件收费,上门服务费,利润,shopid) "
        "values ('j1',1,'2024-06-11 18:00:00',10,4,1,6,1),('j2',0,null,100,0,0,100,1)",
        "insert into 财_收支主表(单号,日期,收支,金额,shopid) values ('k1','2024-06-11',1,17,1),"
        "('k2','2024-06-03',0,18,1),('k3','2024-05-03',0,9,2)",
    };
    for (const char *sql : rows)
        db.exec(QString::fromUtf8(sql));
    // Stock and till lines written here without the postings: the stock's standing and the
    // lines' daily totals are made from the rows.
    RebuildStockValue(db);
    RebuildLineDaySummaries(db);
}

class BusinessOverviewTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        fill(*db);
    }
    // A line becomes its text followed by income, expense, cost and surplus, so comparing the
    // lists checks the order of the lines as well as their amounts.
    static QStringList lines(const BusinessOverview &overview)
    {
        QStringList all;
        for (const PeriodLine &line : overview.lines)
            all << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(line.text, text(line.income), text(line.expense), text(line.cost),
                            text(line.surplus()));
        return all;
    }
    DatabasePtr db;
};

TEST_P(BusinessOverviewTest, BranchFiguresWithDebtsNegative)
{
    const BusinessOverview all = RequestBusinessOverview(*db, QDate(2024, 6, 1), QDate(2024, 6, 11),
                                                         0, QStringLiteral("甲"));
    // The references below index the list, so the test must stop here if a branch is missing.
    ASSERT_EQ(all.branches.size(), 2);
    // Stock counts for the branch of its warehouse, not of its goods: goods 1 belongs to branch 1,
    // yet the 5 pieces in warehouse 2 give branch 2 a value of 5 × 2 = 10. Its funds are then 50 +
    // 10 − 31 = 29.
    const BranchStanding &head = all.branches[0], &shop = all.branches[1];
    EXPECT_EQ(head.name, QStringLiteral("企业总部"));
    struct Case {
        const char *figure;
        Money value;
        const char *expected;
    };
    // In branch 1, goods 1 is worth 10 × 2 = 20 and goods 3 is worth −2 × 1 = −2, which gives
    // value 18, quantity 8 and anomaly −2. Of n1, 30 − 6 = 24 is still to come in; of n2, 40 − 15
    // = 25 is still to be paid. The funds are 100 + 18 + 24 − 25 + 29 = 146, with the anomaly not
    // added again because the 18 already contains it.
    const Case cases[] = {
        {"账户资金 1", head.accounts, "100"},
        {"库存金额 1", head.stockValue, "18"},
        {"库存量 1", head.stockQuantity, "8"},
        {"异常金额 1", head.anomalyValue, "-2"},
        {"应收 1", head.receivable, "24"},
        {"应付 1", head.payable, "-25"},
        {"借出 1", head.lent, "29"},
        {"借入 1", head.borrowed, "0"},
        {"企业资金汇总 1", head.fundsTotal(), "146"},
        {"账户资金 2", shop.accounts, "50"},
        {"库存金额 2", shop.stockValue, "10"},
        {"借入 2", shop.borrowed, "-31"},
        {"企业资金汇总 2", shop.fundsTotal(), "29"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.value), QString::fromUtf8(c.expected)) << c.figure;
    // 在职员工, 客户, 供应商, 部门, 仓库, 商品, 账户, 仓库异常
    const auto counts = [](const BranchStanding &b) {
        return QList<int>{b.employees,  b.customers, b.suppliers,    b.departments,
                          b.warehouses, b.goods,     b.accountCount, b.anomalies};
    };
    // 乙 is marked 离职, which leaves one employee in branch 1. Its one anomaly is goods 3 with a
    // stock of −2; goods 4 with −9 has no warehouse and adds no anomaly to either branch.
    EXPECT_EQ(counts(head), (QList<int>{1, 1, 0, 1, 1, 2, 2, 1}));
    EXPECT_EQ(counts(shop), (QList<int>{1, 0, 1, 1, 1, 1, 1, 0}));
}

// What was collected of a lent loan lowers the lending alone, what was repaid of a borrowed
// one the borrowing alone; the funds total counts the accounts' collected money once.
TEST_P(BusinessOverviewTest, EachLoanIsSettledAgainstItsOwnKind)
{
    struct Case {
        const char *loans; // (单号, 借贷类别, 借出金额, 借入金额, 结算金额)
        const char *lent, *borrowed, *funds;
    };
    // Apart from loans, branch 1 holds 100 + 18 + 24 − 25 = 117. The first case leaves 1000 − 350
    // = 650 lent and 2500 − 800 = 1700 borrowed, so the funds are 117 + 650 − 1700 = −933. The
    // second has the lending alone: 117 + 650 = 767.
    const Case cases[] = {
        {"('q1',1,1000,0,350),('q2',0,0,2500,800)", "650", "-1700", "-933"},
        {"('q1',1,1000,0,350)", "650", "0", "767"},
    };
    for (const Case &c : cases) {
        // Removes the loans from fill, and then those of the case before, which would otherwise be
        // added to the sums.
        db->exec(QStringLiteral("delete from 财_借贷业务"));
        // Replacing each closing bracket puts shopid 1 at the end of each row: ('q1',1,1000,0,350)
        // becomes ('q1',1,1000,0,350,1).
        db->exec(QStringLiteral("insert into 财_借贷业务(单号,借贷类别,借出金额,借入金额,"
                                "结算金额,shopid) values %1")
                     .arg(QString::fromUtf8(c.loans).replace(QStringLiteral(")"),
                                                             QStringLiteral(",1)"))));
        // On an empty list value(0) returns a default-constructed standing, so no index out of
        // range can occur here.
        const BranchStanding head =
            RequestBusinessOverview(*db, QDate(2024, 6, 1), QDate(2024, 6, 11), 1, {})
                .branches.value(0);
        EXPECT_EQ(text(head.lent), QString::fromUtf8(c.lent)) << c.loans;
        EXPECT_EQ(text(head.borrowed), QString::fromUtf8(c.borrowed)) << c.loans;
        EXPECT_EQ(text(head.fundsTotal()), QString::fromUtf8(c.funds)) << c.loans;
    }
}

TEST_P(BusinessOverviewTest, PeriodLinesOverWholeDaysWithTheSignRule)
{
    const BusinessOverview all = RequestBusinessOverview(*db, QDate(2024, 6, 1), QDate(2024, 6, 11),
                                                         0, QStringLiteral("甲"));
    // Surplus is income plus expense minus cost, with outgoing money negative. Return g1 pays back
    // 8 and takes back goods that cost 2 × 3 = 6, so 0 − 8 + 6 = −2. The service line earns 10 + 4
    // + 1 = 15 with a profit of 6, which leaves a cost of 9.
    EXPECT_EQ(lines(all),
              (QStringList{"销售出仓 50 0 30 20", "POS销售 7 0 2.5 4.5", "销售退货 0 -8 -6 -2",
                           "维修服务 15 0 9 6", "其它收入 17 0 0 17", "其它支出 0 -18 0 -18"}));
}

TEST_P(BusinessOverviewTest, OneBranchAndTheRequestRecordedWithDates)
{
    const BusinessOverview may = RequestBusinessOverview(*db, QDate(2024, 5, 1), QDate(2024, 5, 31),
                                                         2, QStringLiteral("乙"));
    ASSERT_EQ(may.branches.size(), 1);
    EXPECT_EQ(may.branches[0].name, QStringLiteral("第一分店"));
    // May in branch 2 holds only e2, f2 and k3. Lines without documents stay in the list as zeros,
    // so the six positions match those of June.
    EXPECT_EQ(lines(may),
              (QStringList{"销售出仓 100 0 0 100", "POS销售 100 0 40 60", "销售退货 0 0 0 0",
                           "维修服务 0 0 0 0", "其它收入 0 0 0 0", "其它支出 0 -9 0 -9"}));
    // A request also leaves a row in jytjb with its dates, branch and user, and exactly one must
    // match this call.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from jytjb where begindate=:a and "
                                        "enddate=:b and shopid=2 and 操作员='乙'"),
                         {{QStringLiteral("a"), QDate(2024, 5, 1)},
                          {QStringLiteral("b"), QDate(2024, 5, 31)}})
                  .toInt(),
              1);
}

TEST_P(BusinessOverviewTest, TwoConnectionsEachGetTheirOwnFigures)
{
    // Declared before the databases so that it is destroyed after them: the connections are gone
    // before the folder is deleted.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
    // The shared database starts empty, so the account set must be built here before fill can
    // insert into its tables.
    SchemaBuilder::createAccountSet(*shared);
    fill(*shared);
    DatabasePtr other = Database::open(shared->target());
    const BusinessOverview june =
        RequestBusinessOverview(*shared, QDate(2024, 6, 1), QDate(2024, 6, 11), 1, {});
    // This request runs on the second connection, with another period and branch, after the first
    // has already been made. Figures of the first that leaked into it would show in the checks
    // below.
    const BusinessOverview may =
        RequestBusinessOverview(*other, QDate(2024, 5, 1), QDate(2024, 5, 31), 2, {});
    EXPECT_EQ(june.branches.value(0).shopid, 1);
    EXPECT_EQ(may.branches.value(0).shopid, 2);
    EXPECT_EQ(text(june.lines[0].income), QStringLiteral("50"));
    EXPECT_EQ(text(may.lines[0].income), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BusinessOverviewTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
