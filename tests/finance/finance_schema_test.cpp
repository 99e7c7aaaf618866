/*
 * Checks the column defaults of the finance tables by inserting rows that name only a few columns
 * and reading the others back. The cases run one after another in a single account set, opened for
 * the engine under test.
 */
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class FinanceSchemaTest : public ::testing::TestWithParam<Engine> {};

// What a row takes when its writer leaves a column out, on both engines.
TEST_P(FinanceSchemaTest, ColumnsLeftOutTakeTheirDefaults)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // Each case inserts into a table no other case uses. The reads have no where clause, so a
    // second case on the same table could read the wrong row.
    const struct {
        const char *insert;
        const char *read;
        QStringList values;
    } cases[] = {
        {"insert into 财_借贷表(单号) values ('X1')",
         "select 单位编号,单位编号1,结算,结算金额 from 财_借贷表",
         {"-1", "-1", "0", "0"}},
        {"insert into 财_结账主表(单号) values ('S1')",
         "select 收付,预付,金额 from 财_结账主表",
         {"0", "0", "0"}},
        {"insert into 财_现金流量表(单号) values ('S1')", "select 结算 from 财_现金流量表", {"0"}},
        {"insert into 财_审核(单号) values ('S1')", "select 审核 from 财_审核", {"0"}},
        {"insert into 财_客户预收(单号,客户编号,预收金额) values ('YF1',7,5)",
         "select 类别 from 财_客户预收",
         {"0"}},
        {"insert into 财_客户挂账(单号) values ('4A')",
         "select 结算,结算金额 from 财_客户挂账",
         {"0", "0"}},
        {"insert into 财_借贷业务(单号) values ('C1')",
         "select 借贷类别,结算,结算金额 from 财_借贷业务",
         {"0", "0", "0"}},
        {"insert into 财_借贷结算表(结算单号,借贷单号) values ('V1','C1')",
         "select 结算金额,结算人员 from 财_借贷结算表",
         {"0", "0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.insert);
        db->exec(QString::fromUtf8(c.insert));
        QSqlQuery row = db->exec(QString::fromUtf8(c.read));
        ASSERT_TRUE(row.next());
        QStringList values;
        // Going through a double gives both engines one spelling: a decimal default read as 0.00
        // and an integer 0 both become "0", and -1 stays "-1".
        for (int i = 0; i < c.values.size(); ++i)
            values << QString::number(row.value(i).toDouble());
        EXPECT_EQ(values, c.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FinanceSchemaTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
