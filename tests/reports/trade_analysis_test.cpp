/*
 * Tests two trade reports against rows written straight into the business database: the goods
 * analysis per supplier, and the list of sales, returns and service parts. A test first inserts
 * its headers and lines, then opens the report in a frame, sets the filter and runs the query, and
 * last compares the columns read back with hand-worked figures or with separate SQL. The frame
 * stays open from one filter to the next, so branch, filter and edition carry over until they are
 * set again.
 */
#include "reports/trade_analysis_reports.h"
#include "tests/reports/report_fixture.h"

#include <QRandomGenerator>

namespace {

class TradeAnalysisTest : public ReportFixture {
protected:
    void exec(const QString &sql, const SqlParams &params = {}) { business->exec(sql, params); }
    // Fills the whole filter before querying, so nothing typed for an earlier case leaks into the
    // next. The ASSERT leaves only this helper: after a refused query the test is marked failed
    // but runs on.
    void query(ReportFrame &frame, QStringList texts, QList<int> choices, QList<bool> ticks,
               int option = 0)
    {
        frame.filter.texts = std::move(texts);
        // Choices are written in place, keeping the number of entries the report set up. Past the
        // end of the list given, value(i) yields 0, so {} selects the first entry everywhere.
        for (int i = 0; i < frame.filter.choices.size(); ++i)
            frame.filter.choices[i] = choices.value(i);
        // Unlike the choices, the ticks are replaced as a whole, so the list ends up as long as
        // the one passed.
        frame.filter.ticks = std::move(ticks);
        frame.filter.option = option;
        ASSERT_TRUE(frame.Query());
    }
};

// A random fill with a fixed seed: receipts from suppliers 501 (甲供应) and 502 (甲乙供) in
// branches 1 and 2, returns to them, sales out and returns from customers of the three goods
// over May and June; the analysis of 甲 over June equals, row by row, the nine sums asked per
// goods, over every branch whichever branch lists the goods.
TEST_P(TradeAnalysisTest, SupplierGoodsAnalysisEqualsTheSumsAskedPerGoods)
{
    exec(QStringLiteral("insert into 供货商资料(编号,名称) values (501,'甲供应'),(502,'甲乙供')"));
    // The seed makes the fill the same on each engine and each run, but only while the calls to
    // random keep their order and number: adding one shifts all later values, and with them the
    // row counts expected below.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 40; ++i) {
        // Days run from 1 May to 11 June (offsets 0 to 41), so part of the fill lies before the
        // June period and counts in the overall sums only.
        const QDate day = QDate(2024, 5, 1).addDays(random.bounded(42));
        const int goods = 1 + random.bounded(3);
        // The letter follows the kind and i makes the number unique: J0, G1, T2, X3, J4 and so on.
        const QString number = QStringLiteral("%1%2").arg(QChar(u"JGTX"[i % 4])).arg(i);
        // One map serves every insert below, though each statement names only some of the values.
        // The quantity is 1 to 20 plus 0 to 3 quarters. The branch is 1 for i % 8 below 4 and 2
        // otherwise, so receipts alternate: J0 in branch 1, J4 in branch 2, J8 in branch 1.
        const SqlParams values{{"n", number},
                               {"d", day},
                               {"g", goods},
                               {"s", 501 + random.bounded(2)},
                               {"q", 1 + random.bounded(20) + random.bounded(4) * 0.25},
                               {"b", 1 + i % 8 / 4}};
        switch (i % 4) {
        case 0:
            // Of the headers inserted in this switch, only the receipt's is given a branch, which
            // is what decides the goods listed for a branch.
            exec(
                QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,仓库编号,shopid) "
                               "values (:n,:s,:d,1,:b)"),
                values);
            exec(QStringLiteral("insert into 进货明细(单号,商品编号,单位编号,数量,商品价格) values "
                                "(:n,:g,0,:q,3)"),
                 values);
            break;
        case 1:
            exec(QStringLiteral("insert into 进货退货主表(单号,编号,退货日期,仓号) values "
                                "(:n,:s,:d,1)"),
                 values);
            exec(QStringLiteral("insert into 进货退货明细(单号,商品编号,单位编号,数量,商品价格) "
                                "values (:n,:g,0,:q,3)"),
                 values);
            break;
        case 2:
            exec(QStringLiteral("insert into 销售退货主表(单号,编号,退货日期,仓号) values "
                                "(:n,0,:d,1)"),
                 values);
            exec(QStringLiteral("insert into 销售退货明细(单号,商品编号,数量,商品价格) values "
                                "(:n,:g,:q,3)"),
                 values);
            break;
        default:
            // At 23:30 a sale on the last day is missed by any period that ends at that day's
            // midnight. The byte array behind constData() lives until the call returns.
            move(number.toLatin1().constData(), QDateTime(day, QTime(23, 30)), goods, 1, 0,
                 1 + random.bounded(9), 3, "销售出仓");
        }
    }
    auto frame = open(SupplierGoodsAnalysisReport());
    EXPECT_FALSE(frame->rows().isOpen());
    // Without a supplier the query must be refused with a message and leave the rows closed.
    frame->filter.texts = {"", ""};
    EXPECT_FALSE(frame->Query());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请先选择供应商,本次查询取消~!"));
    EXPECT_FALSE(frame->rows().isOpen());
    // The end is exclusive: 12 June at midnight takes in all of 11 June, the last day of the fill.
    const QDate from(2024, 6, 1), to(2024, 6, 12);
    // Each pair is a report column and the statement that gives its value, with :a the goods, :b
    // the supplier, :c the start and :d the exclusive end. Only the two purchase quantities that
    // name :b are limited to the supplier; the returns and the other sums cover the goods from
    // every supplier.
    const char *const sums[][2] = {
        {"商品采购总量", "select sum(数量) from 进货明细 where 商品编号=:a"},
        {"商品出仓总量", "select sum(出数量) from 商品出仓视图 where 商品编号=:a"},
        {"采购退货总量", "select sum(数量) from 进货退货明细 where 商品编号=:a"},
        {"出仓退回总量", "select sum(数量) from 销售退货明细 where 商品编号=:a"},
        {"供应商采购数量",
         "select sum(数量) from 进货详细资料视图 where 商品编号=:a and 进货商编号=:b"},
        {"期间采购小计", "select sum(数量) from 进货详细资料视图 where 商品编号=:a and "
                         "进货商编号=:b and 进货日期>=:c and 进货日期<:d"},
        {"期间采购退货", "select sum(m.数量) from 进货退货明细 m,进货退货主表 n where "
                         "m.商品编号=:a and n.退货日期>=:c and n.退货日期<:d and m.单号=n.单号"},
        {"期间出仓小计",
         "select sum(出数量) from 商品出仓视图 where 商品编号=:a and 日期>=:c and 日期<:d"},
        {"期间出仓退回", "select sum(m.数量) from 销售退货明细 m,销售退货主表 n where "
                         "m.商品编号=:a and n.退货日期>=:c and n.退货日期<:d and m.单号=n.单号"},
    };
    // The minimum keeps the comparison from passing on an empty or nearly empty list. Two
    // suppliers and three goods allow at most six rows.
    const struct {
        int branch, fewestRows;
    } branches[] = {{0, 4}, {2, 1}};
    for (const auto &[branch, fewestRows] : branches) {
        SCOPED_TRACE(branch);
        frame->setBranch({branch, {}});
        // 甲 occurs in both supplier names. The tick is needed because the count below does not
        // leave out disabled goods.
        query(*frame, {"甲", ""}, {}, {true});
        // Rows arrive in pages, so recordCount() is the full count only after everything has been
        // read.
        frame->ReadAll();
        // A row per supplier of 甲 and goods it delivered in the branch.
        const int rowCount = frame->rows().recordCount();
        ASSERT_GE(rowCount, fewestRows);
        // The branch is bound twice, as :b and :z; for branch 0 the test 0=:z holds and lifts the
        // branch condition.
        EXPECT_EQ(rowCount,
                  business
                      ->scalar(QStringLiteral(
                                   "select count(*) from (select distinct h.进货商编号,x.商品编号 "
                                   "from 进货主表 h join 进货明细 x on x.单号=h.进货单号 where "
                                   "h.进货商编号 in (501,502) and (h.shopid=:b or 0=:z)) k"),
                               {{"b", branch}, {"z", branch}})
                      .toInt());
        for (int row = 0; row < rowCount; ++row) {
            const SqlParams params{{"a", frame->rows().valueAt(row, QStringLiteral("商品编号"))},
                                   {"b", frame->rows().valueAt(row, QStringLiteral("供应商编号"))},
                                   {"c", from},
                                   {"d", to}};
            for (const auto &[field, sql] : sums) {
                SCOPED_TRACE(std::to_string(row) + field);
                // An SQL sum over no lines is null; a value that does not convert to Money is
                // expected as zero.
                const Money expected =
                    Money::fromValue(business->scalar(QString::fromUtf8(sql), params))
                        .value_or(Money());
                EXPECT_EQ(*Money::fromValue(frame->rows().valueAt(row, QString::fromUtf8(field))),
                          expected);
            }
        }
    }
    // The loop ended on branch 2, which would otherwise still limit the queries below.
    frame->setBranch({0, {}});
    // Disabled goods (螺母) only when ticked; a goods name narrows the list.
    query(*frame, {"甲供应", "螺母"}, {0, 1}, {false});
    EXPECT_EQ(frame->rows().recordCount(), 0);
    query(*frame, {"甲供应", "螺母"}, {0, 1}, {true});
    EXPECT_EQ(values(*frame, "商品品名"), QStringList{"螺母"});
}

// 王五 (701) bought 2 × 50.00 at cost 30.00 on a bill with discount 10 (X1, settled) and 2.5 ×
// 12.60 at cost 10.00 (X2, open), and returned 1 at 50.00 with cost 30.00 (T1).
TEST_P(TradeAnalysisTest, SalesAndReturnsListBothKindsWithTheirDecimals)
{
    // Only X1 and X2 get a row in 财_借贷表; T1 has none, which matters for the settled and open
    // options further down.
    const char *statements[] = {
        "insert into Zorvik_客户资料(编号,名称) values (701,'王五')",
        "insert into 销售主表(销售单号,客户编号,销售仓库,销售日期,折扣比例,shopid) values "
        "('X1',701,1,'2024-06-03',10,1),('X2',701,1,'2024-06-04',0,1)",
        "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',1,2,50,30),"
        "('X2',3,2.5,12.6,10)",
        "insert into 销售退货主表(单号,编号,退货日期,仓号,shopid) values "
        "('T1',701,'2024-06-05',1,1)",
        "insert into 销售退货明细(单号,商品编号,数量,商品价格,进价) values ('T1',1,1,50,30)",
        "insert into 财_借贷表(单号,类别,结算) values ('X1','借',1),('X2','借',0)",
    };
    for (const char *sql : statements)
        exec(QString::fromUtf8(sql));
    auto frame = open(SalesAndReturnsReport());
    EXPECT_FALSE(frame->rows().isOpen());
    query(*frame, {"", ""}, {}, {true, true});
    EXPECT_EQ(values(*frame, "业务单号", true), (QStringList{"X1", "X2", "T1"}));
    EXPECT_EQ(values(*frame, "类型", true), (QStringList{"商品销售", "商品销售", "销售退货"}));
    EXPECT_EQ(values(*frame, "数量", true), (QStringList{"2", "2.5", "-1"}));
    // The column shows the percentage still charged: a discount of 10 reads 90, and none reads
    // 100.
    EXPECT_EQ(values(*frame, "折扣", true), (QStringList{"90", "100", "100"}));
    // X1 is 2 × 50 × 90% = 90, X2 is 2.5 × 12.6 = 31.5, and the return counts negative.
    EXPECT_EQ(values(*frame, "业务金额", true), (QStringList{"90", "31.5", "-50"}));
    EXPECT_EQ(values(*frame, "总成本", true), (QStringList{"60", "25", "-30"}));
    // Profit is the discounted amount less the full cost: 90 - 60, 31.5 - 25 and -50 + 30. The
    // footers below add the signed rows: 90 + 31.5 - 50 = 71.50 and 30 + 6.5 - 20 = 16.50.
    EXPECT_EQ(values(*frame, "利润", true), (QStringList{"30", "6.5", "-20"}));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥71.50"));
    EXPECT_EQ(frame->totalText(4), QStringLiteral("￥16.50"));
    // Option 1 keeps settled bills and option 2 open ones; T1 drops out of both although returns
    // are ticked. The found lists are in ascending order of number, T1 before X1, unlike the row
    // order checked above.
    const struct {
        bool sales, returns;
        int option;
        const char *goods;
        QStringList found;
    } rows[] = {
        {true, false, 0, "", {"X1", "X2"}}, {false, true, 0, "", {"T1"}},
        {false, false, 0, "", {}},          {true, true, 1, "", {"X1"}},
        {true, true, 2, "", {"X2"}},        {true, true, 0, "螺丝", {"T1", "X1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.goods);
        query(*frame, {"", QString::fromUtf8(row.goods)}, {0, 1}, {row.sales, row.returns},
              row.option);
        EXPECT_EQ(values(*frame, "业务单号"), row.found);
    }
}

// Service bills of 王五: A1 completed on 6 June and paid (1 螺丝 at 80.00, cost 50.00), A2
// completed on 7 June and unpaid (1.5 of goods 3 at 20.00, cost 12.00), A3 not completed; a sale
// X1 on 3 June. The parts lines come only in the service-shop edition and when ticked.
TEST_P(TradeAnalysisTest, SalesAndReturnsListServicePartsInTheirEdition)
{
    // A service bill is spread over three tables: 维护资料 points through 销售单号 to the parts header and
    // its lines, and holds the completion, payment and worker.
    const char *statements[] = {
        "insert into Zorvik_客户资料(编号,名称) values (701,'王五')",
        "insert into 销售主表(销售单号,客户编号,销售仓库,销售日期,shopid) values "
        "('X1',701,1,'2024-06-03',1)",
        "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',1,1,50,30)",
        "insert into Zorvik_销售主表(单号,仓库,shopid) values ('A1',1,1),('A2',1,1),('A3',1,1)",
        "insert into Zorvik_销售明细(单号,商品编号,数量,商品价格,进价) values "
        "('A1',1,1,80,50),('A2',3,1.5,20,12),('A3',1,1,80,50)",
        "insert into Zorvik_维护资料(报障单号,销售单号,完成,收款,完成日期,客户编号,客户名称,"
        "维护员,维护员ID,shopid) values "
        "('B1','A1',1,1,'2024-06-06',701,'王五','小李',3,1),"
        "('B2','A2',1,0,'2024-06-07',701,'王五','小李',3,1),"
        "('B3','A3',0,0,'2024-06-07',701,'王五','小李',3,1)",
    };
    for (const char *sql : statements)
        exec(QString::fromUtf8(sql));
    session.EditionName = ServicePartsEditionName;
    auto frame = open(SalesAndReturnsReport());
    // The third tick asks for the parts lines; with the first two off, X1 stays out.
    query(*frame, {"", ""}, {}, {false, false, true});
    EXPECT_EQ(values(*frame, "类型", true), (QStringList{"维修销售", "维修销售"}));
    EXPECT_EQ(values(*frame, "业务员", true), (QStringList{"小李", "小李"}));
    EXPECT_EQ(values(*frame, "折扣", true), (QStringList{"100", "100"}));
    EXPECT_EQ(values(*frame, "业务金额", true), (QStringList{"80", "30"}));
    // A1 gives 80 - 50 = 30 and A2 gives 1.5 × (20 - 12) = 12.
    EXPECT_EQ(values(*frame, "利润", true), (QStringList{"30", "12"}));
    // Options 1 and 2 split these bills by their own 收款 flag, as this test writes no 财_借贷表 rows.
    // Selector 2 matches the first text against the worker. In the last case the parts tick is
    // still on, yet the other edition lists X1 alone.
    const struct {
        const char *edition;
        QList<bool> ticks;
        int option;
        int selector, goodsChoice;
        const char *text1, *text2;
        QStringList found;
    } rows[] = {
        {"电脑公司特别版", {true, false, true}, 0, 0, 0, "", "", {"X1", "A1", "A2"}},
        {"电脑公司特别版", {false, false, true}, 1, 0, 0, "", "", {"A1"}},
        {"电脑公司特别版", {false, false, true}, 2, 0, 0, "", "", {"A2"}},
        {"电脑公司特别版", {false, false, false}, 0, 0, 0, "", "", {}},
        {"电脑公司特别版", {false, false, true}, 0, 0, 1, "", "螺丝", {"A1"}},
        {"电脑公司特别版", {false, false, true}, 0, 2, 0, "小李", "", {"A1", "A2"}},
        {"电脑公司特别版", {false, false, true}, 0, 2, 0, "小张", "", {}},
        {"所有功能", {true, false, true}, 0, 0, 0, "", "", {"X1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.edition) + std::to_string(row.option) + row.text1 + row.text2);
        // The edition changes while the frame is open, so each query has to go by the current one
        // and not the one it was opened with.
        session.EditionName = QString::fromUtf8(row.edition);
        query(*frame, {QString::fromUtf8(row.text1), QString::fromUtf8(row.text2)},
              {row.selector, row.goodsChoice}, row.ticks, row.option);
        EXPECT_EQ(values(*frame, "业务单号", true), row.found);
    }
}

// Runs every test of the suite once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, TradeAnalysisTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
