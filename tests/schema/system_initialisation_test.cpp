/*
 * Checks that SetSystemInitial clears documents and the balances they built only when 系统初始 goes
 * from 0 to another value, and that it stores the new value in every case. Each case gets its own
 * account set with one record of each kind, so no case sees what an earlier one cleared.
 */
#include "schema/system_initialisation.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class SystemInitialisationTest : public ::testing::TestWithParam<Engine> {};

TEST_P(SystemInitialisationTest, OnlyOpeningTheBooksClearsTheDocuments)
{
    struct Case {
        int from, to;
        bool clears;
    };
    // Leaving 0 clears, whether to −1 or to 1. Returning to 0, or setting the value already there,
    // must keep the documents.
    const Case cases[] = {
        {0, -1, true}, {0, 1, true}, {-1, 0, false}, {-1, -1, false}, {0, 0, false}};
    for (const Case &c : cases) {
        DatabasePtr db = openTestAccountSet(GetParam());
        db->exec(QStringLiteral("update 基本资料 set 系统初始=:a"), {{"a", c.from}});
        db->exec(
            QStringLiteral("insert into 商品资料(品名,现有库存,条码库存) values ('螺丝',5,1)"));
        db->exec(QStringLiteral("insert into 商品流通表(单号,商品编号) values ('X1',1)"));
        // A serial the receipt X1 brought in.
        db->exec(QStringLiteral(
            "insert into 商品条码库(条形码,商品编号,采购单号,完成) values ('SN1',1,'X1',0)"));
        db->exec(QStringLiteral("insert into 财_审核(单号,审核) values ('X1',0)"));
        // A prepayment and the balance it built.
        db->exec(
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,预付款) values (7,'甲',50)"));
        db->exec(
            QStringLiteral("insert into 财_客户预收(单号,客户编号,预收金额) values ('Y1',7,50)"));

        SetSystemInitial(*db, c.to);

        // Four tables with one row each and one customer with a prepayment make 5. Testing for
        // exactly 0 or 5 also catches a partial clearing. For the customer only the balance is
        // counted, not the row.
        const int left = db->scalar(QStringLiteral("select count(*) from 商品流通表")).toInt() +
                         db->scalar(QStringLiteral("select count(*) from 财_审核")).toInt() +
                         db->scalar(QStringLiteral("select count(*) from 财_客户预收")).toInt() +
                         db->scalar(QStringLiteral("select count(*) from 商品条码库")).toInt() +
                         db->scalar(QStringLiteral("select count(*) from Zorvik_客户资料 where "
                                                   "预付款<>0"))
                             .toInt();
        EXPECT_EQ(left, c.clears ? 0 : 5) << c.from << "→" << c.to;
        // The goods stays, kept by serial number.
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品资料 where 条码库存=1")).toInt(),
                  1);
        EXPECT_EQ(db->scalar(QStringLiteral("select 系统初始 from 基本资料")).toInt(), c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemInitialisationTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest fails a parameterised suite that ends up without instances, as it would if
// testEngines() returned an empty list; this permits it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SystemInitialisationTest);

} // namespace
