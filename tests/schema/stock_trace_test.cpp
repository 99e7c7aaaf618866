/*
 * Posts a small fixed history of stock movements through PostingService and checks what
 * RequestStockTrace and StockTraceWarning make of it, on each engine testEngines() returns. SetUp
 * builds the history afresh for every test: a receipt, a sale, a transfer and a stocktaking in
 * branch 1, and one receipt in branch 2. The tests compare the traced rows as text, the totals,
 * the check per warehouse and the rows that requests leave in prorunning. The expected figures are
 * sums over this one history, so a change in SetUp means working them out again.
 */
#include "core/data/transaction.h"
#include "schema/posting_service.h"
#include "schema/stock_trace.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so the text must be a valid number.
Money traced(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Goods 1 bought, sold, moved from 总仓 to 二号仓 and counted in branch 1, and bought in 三号仓
// of branch 2.
class StockTraceTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        db->exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位,平均价) values "
                                "(1,'螺丝','个',5)"));
        // Warehouse 1, the 总仓 of the expected rows, is not inserted here because the account set
        // already has it.
        db->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values "
                                "(2,'二号仓',1),(3,'三号仓',2)"));
        PostingService postings(*db);
        // The hours matter to the dated test: X1 falls late on its day, H1 on the first instant of
        // its day.
        const auto at = [](int day, int hour) {
            return QDateTime(QDate(2024, 6, day), QTime(hour, 0));
        };
        using M = PostingService::Movement;
        postings.addMovements(QStringLiteral("J1"), at(10, 9),
                              {M{1, 1, traced("10"), {}, traced("5"), QStringLiteral("采购进仓")}});
        postings.addMovements(QStringLiteral("X1"), at(11, 18),
                              {M{1, 1, {}, traced("3"), {}, QStringLiteral("销售出仓")}});
        // The transfer is one document with two rows, so a trace of the branch lists H1 twice
        // while the branch's total stock stays the same.
        postings.addMovements(QStringLiteral("H1"), at(12, 0),
                              {M{1, 1, {}, traced("2"), {}, QStringLiteral("仓库调出")},
                               M{1, 2, traced("2"), {}, {}, QStringLiteral("仓库调入")}});
        postings.addMovements(QStringLiteral("J2"), at(12, 0),
                              {M{1, 3, traced("7"), {}, traced("5"), QStringLiteral("采购进仓")}});
        Transaction transaction(*db);
        // applyCount is given only the number, so header and line must be stored first. Warehouse
        // 1 then holds 10 − 3 − 2 = 5 and 4 are counted, which is why the trace shows G1 as +4 -5.
        db->exec(QStringLiteral("insert into 仓库盘点主表(盘点单号,盘点仓库,shopid) values "
                                "('G1',1,1)"));
        db->exec(QStringLiteral("insert into 仓库盘点明细(单号,商品编号,数量,平均价) values "
                                "('G1',1,4,5)"));
        postings.applyCount(QStringLiteral("G1"), at(13, 0));
        transaction.commit();
    }

    static QStringList lines(const StockTrace &trace)
    {
        // The arg() call with several texts fills all places in one pass, so a % inside a note or
        // a name cannot be taken for a placeholder.
        QStringList result;
        for (const StockTraceRow &row : trace.rows)
            result << QStringLiteral("%1 %2 %3 +%4 -%5 %6")
                          .arg(row.number, row.date.toString(QStringLiteral("MM-dd hh")), row.note,
                               row.in.toString(0), row.out.toString(0), row.warehouseName);
        return result;
    }

    DatabasePtr db;
};

TEST_P(StockTraceTest, AWholeTraceShowsEveryMovementInOrderAndItsSumsEqualTheStock)
{
    // The request holds goods, branch, whether it is dated, the two dates and the operator.
    const StockTrace trace = RequestStockTrace(*db, {1, 1, false, {}, {}, 1000});
    EXPECT_EQ(lines(trace), (QStringList{
                                "J1 06-10 09 采购进仓 +10 -0 总仓",
                                "X1 06-11 18 销售出仓 +0 -3 总仓",
                                "H1 06-12 00 仓库调出 +0 -2 总仓",
                                "H1 06-12 00 仓库调入 +2 -0 二号仓",
                                "G1 06-13 00 仓库产品盘点 +4 -5 总仓",
                            }));
    // In is 10 + 2 + 4 and out is 3 + 2 + 5: the transfer counts on both sides.
    EXPECT_EQ(trace.inTotal.toString(0), QStringLiteral("16"));
    EXPECT_EQ(trace.outTotal.toString(0), QStringLiteral("10"));
    ASSERT_EQ(trace.checks.size(), 2);
    for (const StockTraceCheck &check : trace.checks)
        EXPECT_TRUE(check.agrees()) << check.warehouseName.toStdString();
    EXPECT_EQ(StockTraceWarning(trace), QString());

    // Written past the postings, the stock no longer matches the flows' 10 − 3 − 2 + 4 − 5 = 4.
    // 二号仓 still agrees and is not named.
    db->exec(QStringLiteral("update 仓库库存 set 数量=9.5 where 仓库编号=1"));
    EXPECT_EQ(StockTraceWarning(RequestStockTrace(*db, {1, 1, false, {}, {}, 1000})),
              QStringLiteral("库存与流水不符：总仓 库存 9.5，流水合计 4"));
    // Both requests of this test left a row; the second did not replace the first.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from prorunning where proid=1 and "
                                        "shopid=1 and dateid=0 and 操作员=1000"))
                  .toInt(),
              2);
}

TEST_P(StockTraceTest, ADatedTraceTakesWholeDaysAndComparesNothing)
{
    const struct {
        int from, to;
        QStringList numbers;
    } cases[] = {
        {11, 11, {QStringLiteral("X1")}}, // a row at 18:00 on the end day is in
        {10,
         12,
         {QStringLiteral("J1"), QStringLiteral("X1"), QStringLiteral("H1"), QStringLiteral("H1")}},
        {14, 20, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const StockTrace trace = RequestStockTrace(
            *db, {1, 1, true, QDate(2024, 6, c.from), QDate(2024, 6, c.to), 1000});
        QStringList numbers;
        for (const StockTraceRow &row : trace.rows)
            numbers << row.number;
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_TRUE(trace.checks.isEmpty());
    }
    // One row per case, so the request that found nothing is recorded too.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from prorunning where dateid=1 and "
                                        "bedate is not null"))
                  .toInt(),
              3);
}

TEST_P(StockTraceTest, ATraceListsOnlyTheWarehousesOfItsBranch)
{
    const StockTrace other = RequestStockTrace(*db, {1, 2, false, {}, {}, 1000});
    EXPECT_EQ(lines(other), QStringList{QStringLiteral("J2 06-12 00 采购进仓 +7 -0 三号仓")});
    // Branch 0 means all branches: five rows of branch 1 and one of branch 2.
    EXPECT_EQ(RequestStockTrace(*db, {1, 0, false, {}, {}, 1000}).rows.size(), 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTraceTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
