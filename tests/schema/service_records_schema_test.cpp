/*
 * Inserts small rows into the service record tables on each tested engine and checks what the
 * schema itself provides: column defaults, decimals in money columns, unique numbers and a view
 * that keeps unmatched tickets. The last test fills three tables and compares the dashboard's
 * counts for all branches and for one. Statements go straight to the database, so apart from that
 * dashboard call the results come from the table and view definitions.
 */
#include "core/data/db_error.h"
#include "core/data/money.h"
#include "schema/dashboard.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class ServiceRecordsSchemaTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openTestAccountSet(GetParam()); }

    QStringList rows(const QString &sql) { return QueryRows(*db, sql); }

    DatabasePtr db;
};

TEST_P(ServiceRecordsSchemaTest, RowsInsertedWithoutTheirFlagsStartOpen)
{
    // Each insert names a single column, so the values read below are the column defaults. A flag
    // without a default would come back null rather than 0.
    db->exec(QStringLiteral("insert into Zorvik_商务安排(单号) values ('7')"));
    db->exec(QStringLiteral("insert into 互联项目(单号) values ('8')"));
    db->exec(QStringLiteral("insert into Zorvik_返修管理(单号) values ('1')"));
    db->exec(QStringLiteral("insert into Zorvik_配置(型号) values ('甲')"));
    EXPECT_EQ(rows(QStringLiteral("select 完成,取消,跟进 from Zorvik_商务安排")),
              QStringList{QStringLiteral("0|0|0")});
    EXPECT_EQ(rows(QStringLiteral("select 完成,取消 from 互联项目")),
              QStringList{QStringLiteral("0|0")});
    // The quantity starts at 1, not 0, both here and in Zorvik_配置, where the category does too.
    EXPECT_EQ(rows(QStringLiteral("select 完成,数量 from Zorvik_返修管理")),
              QStringList{QStringLiteral("0|1")});
    EXPECT_EQ(rows(QStringLiteral("select 类别,数量 from Zorvik_配置")),
              QStringList{QStringLiteral("1|1")});
}

TEST_P(ServiceRecordsSchemaTest, MoneyColumnsKeepTheirCents)
{
    // Each pair writes 12.5 to one column and reads the same column back; a column that holds
    // whole numbers would return 12 or 13.
    const struct {
        const char *insert;
        const char *select;
    } cases[] = {
        {"insert into Zorvik_返修管理(单号,送修收费) values ('1',12.5)",
         "select 送修收费 from Zorvik_返修管理"},
        {"insert into Zorvik_新机记录(销售金额) values (12.5)",
         "select 销售金额 from Zorvik_新机记录"},
        {"insert into Zorvik_维护利润(单号,利润) values ('W1',12.5)",
         "select 利润 from Zorvik_维护利润"},
        {"insert into Zorvik_配置(价格19) values (12.5)", "select 价格19 from Zorvik_配置"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.insert);
        db->exec(QString::fromUtf8(c.insert));
        // Compared as Money, so 12.5 and 12.50 are equal however the engine prints them.
        EXPECT_EQ(Money::fromSql(db->scalar(QString::fromUtf8(c.select))),
                  *Money::parse(QStringLiteral("12.50")));
    }
}

TEST_P(ServiceRecordsSchemaTest, ANumberNamesOneRecord)
{
    // The first insert has to succeed and the same one again has to fail. N1 is used in all four
    // tables, so a number is unique within its table, not across them.
    for (const char *insert : {"insert into Zorvik_维护利润(单号) values ('N1')",
                               "insert into Zorvik_返修管理(单号) values ('N1')",
                               "insert into Zorvik_商务安排(单号) values ('N1')",
                               "insert into 互联项目(单号) values ('N1')"}) {
        SCOPED_TRACE(insert);
        db->exec(QString::fromUtf8(insert));
        EXPECT_THROW(db->exec(QString::fromUtf8(insert)), DbError);
    }
}

TEST_P(ServiceRecordsSchemaTest, TheStatisticsViewKeepsTicketsWithoutADepartment)
{
    db->exec(QStringLiteral("insert into 部门资料(部门名称) values ('维修部')"));
    // The database assigns the department's number, so it is read back instead of assumed.
    const QVariant department =
        db->scalar(QStringLiteral("select 编号 from 部门资料 where 部门名称='维修部'"));
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,服务单位,shopid) values "
                            "('B1',:d,2)"),
             {{"d", department}});
    // 999 is meant to match no department. An inner join in the view would drop B2; here it must
    // stay, with a null name that coalesce shows as '-'.
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,服务单位,shopid) values "
                            "('B2',999,1)"));
    EXPECT_EQ(rows(QStringLiteral("select 报障单号,coalesce(类别名字,'-'),shopid from "
                                  "维护资料视图 order by 报障单号")),
              (QStringList{QStringLiteral("B1|维修部|2"), QStringLiteral("B2|-|1")}));
}

// The service page counts open quotes, open returns and follow-ups not made, by branch.
TEST_P(ServiceRecordsSchemaTest, TheServiceDashboardCountsOpenRecords)
{
    // A quote counts as open with status 报价 and category 1: the first two rows, one in each
    // branch. The third row fails on category, the last two on status.
    db->exec(QStringLiteral("insert into Zorvik_配置(状态,类别,shopid) values ('报价',1,1),"
                            "('报价',1,2),('报价',0,2),('已装',1,2),('配置',1,2)"));
    db->exec(QStringLiteral("insert into Zorvik_返修管理(单号,完成,shopid) values ('11',0,1),"
                            "('12',0,2),('13',1,2)"));
    // W1, W2 and W4 are open, which makes 3 over all branches and 2 in branch 2.
    db->exec(QStringLiteral("insert into Zorvik_业务跟进(业务单号,完成,shopid) values "
                            "('W1',0,1),('W2',0,2),('W3',1,2),('W4',0,2)"));
    // Shop 0 stands for all branches, so its counts include those of shop 2.
    const struct {
        int shop;
        int quotes, returns, followUps;
    } cases[] = {{0, 2, 2, 3}, {2, 1, 1, 2}};
    for (const auto &c : cases) {
        const DashboardFigures figures = RequestDashboard(*db, 5, c.shop);
        EXPECT_EQ(figures.value(QStringLiteral("l1")), c.quotes) << c.shop;
        EXPECT_EQ(figures.value(QStringLiteral("l4")), c.returns) << c.shop;
        EXPECT_EQ(figures.value(QStringLiteral("l6")), c.followUps) << c.shop;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceRecordsSchemaTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
