/*
 * Checks the sales reports against a few bills and one return whose figures can be worked out by
 * hand. SetUp writes the rows straight into the database and rebuilds the daily totals; the tests
 * then open a report, set its filter, dates or branch, run Query and compare cells, total boxes
 * and footers. The last test adds 600 bills and compares the customer sums with SQL grouped over
 * the header view. Rows inserted directly need the totals rebuilt, while changes made through the
 * postings must keep them right.
 */
#include "core/data/transaction.h"
#include "reports/sales_reports.h"
#include "schema/line_day_summary.h"
#include "schema/sales_posting.h"
#include "tests/reports/report_fixture.h"

namespace {

// On 11 June 2024, with employee 601 张三 and customers 701 王五 and 702 公司'%:
// - bill X1 today (王五, 张三, 总仓, branch 1, discount 10): 2 螺丝 × 50.00 at cost 30.00;
// - bill X2 on 5 June (公司'%, no salesman, 分仓'%_, branch 2): 4 螺母 @ 10.00 and 6 @ 12.00;
//   螺母 is disabled and costs 8.00 on average now;
// - return R1 today from 王五: 3 螺丝 at 8.00 of a sale at 10.00.
class SalesReportsTest : public ReportFixture {
protected:
    // The base SetUp has to come first: these rows refer to goods 1 and 2 and warehouses 1 and 2,
    // which are not inserted here.
    void SetUp() override
    {
        ReportFixture::SetUp();
        const char *statements[] = {
            "update 商品资料 set 平均价=8 where 商品编号=2",
            "insert into 雇员资料(编号,名字) values (601,'张三')",
            "insert into Zorvik_客户资料(编号,名称,公私) values (701,'王五',0),(702,'公司''%',1)",
            "insert into 销售主表(销售单号,客户编号,销售员,销售仓库,销售日期,折扣比例,销售总额,"
            "折扣金额,应交税金,实收金额,销售成本,shopid) values "
            "('X1',701,601,1,'2024-06-11',10,100,10,5,95,60,1),"
            "('X2',702,0,2,'2024-06-05',0,112,0,0,112,80,2)",
            "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',1,2,50,30),"
            "('X2',2,4,10,8),('X2',2,6,12,8)",
            "insert into 销售退货主表(单号,编号,退货日期,仓号,经手人,金额,shopid) values "
            "('R1',701,'2024-06-11',1,601,24,1)",
            "insert into 销售退货明细(单号,商品编号,数量,商品价格,进价) values ('R1',1,3,8,10)",
        };
        for (const char *sql : statements)
            business->exec(QString::fromUtf8(sql));
        // Written directly here: the postings would have kept the lines' daily totals.
        RebuildLineDaySummaries(*business);
    }
    // A choice not passed becomes 0, because QList::value gives a default past the end, so no
    // choice lingers from an earlier query; dates and branch stay as they were. The ASSERT leaves
    // only this helper: after a failed Query the calling test runs on.
    void query(ReportFrame &frame, QStringList texts, QList<int> choices = {})
    {
        frame.filter.texts = std::move(texts);
        for (int i = 0; i < frame.filter.choices.size(); ++i)
            frame.filter.choices[i] = choices.value(i);
        ASSERT_TRUE(frame.Query());
    }
};

// X1's discount of 10 percent turns 2 × 50 = 100 into 90. The report opens on today alone, so X2
// is found only once the range starts on 1 June.
TEST_P(SalesReportsTest, GoodsSalesLinesShowTheAmountBeforeAndAfterTheDiscount)
{
    auto frame = open(GoodsSalesLinesReport());
    EXPECT_EQ(values(*frame, "单号"), QStringList{"X1"});
    EXPECT_EQ(values(*frame, "销售小计"), QStringList{"100"});
    EXPECT_EQ(values(*frame, "折后实收"), QStringList{"90"});
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥100.00"));
    EXPECT_EQ(frame->bandCaption(),
              QStringLiteral("销售商品明细分析【客户名称=】【商品类别=】"
                             "【开始日期：2024-06-11-结束日期：2024-06-11】"));
    frame->filter.from = QDate(2024, 6, 1);
    query(*frame, {"分仓'%_", "螺母"}, {2, 1});
    EXPECT_EQ(values(*frame, "折后实收"), (QStringList{"40", "72"}));
}

// The line lists' footers, read from the lines themselves while no text filters and from the
// listed rows otherwise, equal the listed rows' sums either way.
TEST_P(SalesReportsTest, LineListFootersEqualTheListedRows)
{
    for (const ReportMember *member : {&GoodsSalesLinesReport(), &SalesProfitLinesReport()}) {
        SCOPED_TRACE(member->windowClass.toStdString());
        auto frame = open(*member);
        frame->filter.from = QDate(2024, 6, 1);
        for (const QStringList &texts : {QStringList{"", ""}, QStringList{"", "螺"}}) {
            query(*frame, texts, {0, 1});
            // An empty list would leave the footer comparison below with nothing to prove.
            ASSERT_GT(frame->rows().recordCount(), 0);
            expectFootersOfTheListedRows(*frame);
        }
    }
}

// Choice 1 compares the whole salesman name, so 张 finds nothing; choice 0 looks anywhere in the
// customer name, so 王 finds 王五. The warehouse must match whole as well. The text '% occurs in the
// name of customer 702, yet lists nothing, because that customer's bill X2 is dated 5 June and the
// range is still today.
TEST_P(SalesReportsTest, BillsMatchTheSalesmanExactlyAndTheCustomerByPart)
{
    auto frame = open(SalesBillsReport());
    const struct {
        int choice;
        const char *text, *warehouse;
        QStringList found;
    } rows[] = {
        {1, "张", "", {}}, {1, "张三", "", {"X1"}}, {0, "王", "", {"X1"}},
        {0, "'%", "", {}}, {0, "", "总仓", {"X1"}}, {0, "", "总", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        query(*frame, {QString::fromUtf8(row.text), QString::fromUtf8(row.warehouse)},
              {row.choice});
        EXPECT_EQ(values(*frame, "销售单号"), row.found);
    }
    query(*frame, {"", ""});
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥5.00"));
}

// The amounts are the returned quantity times each price: 3 × 8 = 24 given back, 3 × 10 = 30 at
// the sale. The last query pairs R1's handler with goods R1 does not hold, so both filters must
// apply together.
TEST_P(SalesReportsTest, ReturnLinesFilterOnTheReturnViewsGoodsName)
{
    auto frame = open(SalesReturnLinesReport());
    EXPECT_EQ(values(*frame, "退货总额"), QStringList{"24"});
    EXPECT_EQ(values(*frame, "原销售金额"), QStringList{"30"});
    query(*frame, {"", "螺丝"}, {0, 1});
    EXPECT_EQ(values(*frame, "单号"), QStringList{"R1"});
    query(*frame, {"张三", "螺母"}, {3, 1});
    EXPECT_EQ(values(*frame, "单号"), QStringList{});
}

// Branch 0 stands for all branches; 1 and 2 keep the bills with that shopid.
TEST_P(SalesReportsTest, SettlementsFollowTheWindowsBranch)
{
    auto frame = open(SalesSettlementReport());
    frame->filter.from = QDate(2024, 6, 1);
    for (const auto &[branch, found] :
         {std::pair{0, QStringList{"X1", "X2"}}, std::pair{1, QStringList{"X1"}},
          std::pair{2, QStringList{"X2"}}}) {
        frame->setBranch({branch, {}});
        query(*frame, {"", ""});
        EXPECT_EQ(values(*frame, "销售单号"), found);
    }
    // The frame is still on branch 2 from the last turn of the loop, so only X2 counts, with its
    // whole 112 open.
    EXPECT_EQ(values(*frame, "未结算金额"), QStringList{"112"});
}

// Profit comes from the line itself, 2 × 50 − 2 × 30 = 40. Discount and tax stay out of it, unlike
// in the customer sums, where the same bill yields 95 − 60 = 35.
TEST_P(SalesReportsTest, ProfitLinesTakeProfitAsAmountLessCost)
{
    auto frame = open(SalesProfitLinesReport());
    EXPECT_EQ(frame->list(0), QStringList{"张三"});
    EXPECT_EQ(values(*frame, "销售利润"), QStringList{"40"});
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥100.00"));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥60.00"));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥40.00"));
}

// The cost stored on the sale line is not used: 螺母 gives 112 − 10 × 8 = 32, and 螺丝, now averaging
// 2, gives 100 − 2 × 2 = 96. The average price is amount over quantity, 112 / 10 = 11.2 across two
// lines at different prices.
TEST_P(SalesReportsTest, GoodsSumTakesProfitOnTheCurrentAverageCostOfDisabledGoodsToo)
{
    auto frame = open(GoodsSalesSumReport());
    EXPECT_EQ(values(*frame, "商品名称"), (QStringList{"螺丝", "螺母"}));
    // Unfiltered (the lines and bills read directly) as filtered by name (through their views).
    EXPECT_EQ(values(*frame, "销售数量"), (QStringList{"10", "2"}));
    // Without the third argument the values are expected in text order, not row order, so these
    // lists do not line up with the names: 10 and 32 belong to 螺母, which is named second.
    EXPECT_EQ(values(*frame, "销售利润"), (QStringList{"32", "96"}));
    const struct {
        const char *goods;
        QStringList figures; // 销售数量, 销售金额, 销售平均价, 销售利润
    } rows[] = {{"螺丝", {"2", "100", "50", "96"}}, {"螺母", {"10", "112", "11.2", "32"}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.goods);
        query(*frame, {"", QString::fromUtf8(row.goods)}, {0, 1});
        QStringList figures;
        for (const char *field : {"销售数量", "销售金额", "销售平均价", "销售利润"})
            figures << values(*frame, field);
        EXPECT_EQ(figures, row.figures);
    }
}

// Profit per customer is the money received less the cost: 112 − 80 = 32 and 95 − 60 = 35,
// together 67. The customers come largest sales first, 112 before 100. X2 has no salesman and so
// adds no row to the salesman sums.
TEST_P(SalesReportsTest, BillSumsPerCustomerSalesmanAndWarehouse)
{
    auto customers = open(CustomerSalesSumReport());
    EXPECT_EQ(values(*customers, "客户名称", true), (QStringList{"公司'%", "王五"}));
    EXPECT_EQ(values(*customers, "利润小计", true), (QStringList{"32", "35"}));
    EXPECT_EQ(customers->totalText(4), QStringLiteral("￥67.00"));
    query(*customers, {"", "分仓'%_"});
    EXPECT_EQ(values(*customers, "客户名称"), QStringList{"公司'%"});

    auto salesmen = open(SalesmanSalesSumReport());
    EXPECT_EQ(values(*salesmen, "销售人员"), QStringList{"张三"});
    EXPECT_EQ(values(*salesmen, "实收金额"), QStringList{"95"});

    auto warehouses = open(WarehouseSalesSumReport());
    EXPECT_EQ(values(*warehouses, "仓库", true), (QStringList{"总仓", "分仓'%_"}));
    EXPECT_EQ(warehouses->footerText(QStringLiteral("仓库")), QStringLiteral("仓库合共= 2 项"));
}

// More customers than a page, some gone from the customer list, one bill rewritten to another
// customer, day, branch and amount and one deleted by their postings: the customer sums list the
// bills of the range grouped by customer as the header view groups them, filtered by the view's
// names (customer by part, salesman and warehouse exactly) and the branch, in the same order;
// and the footers, read from their own statement, add up the listed rows. Unfiltered by
// salesman and warehouse they are read from the bills' daily totals per customer.
TEST_P(SalesReportsTest, CustomerSumsOfManyPagesAreTheViewsGroupsWithTheirFooters)
{
    QStringList customers, bills;
    // Numbers divisible by 40 (1000, 1040 and so on to 1280) get bills below but no customer row.
    // Odd numbers are named 王某, even ones 李某, and the number at the end keeps each name distinct.
    for (int c = 1000; c < 1301; ++c)
        if (c % 40)
            customers << QStringLiteral("(%1,'%2某%1',0)")
                             .arg(c)
                             .arg(c % 2 ? QStringLiteral("王") : QStringLiteral("李"));
    // Bill 5, for example, goes to customer 1005, salesman 601, warehouse 1 and 6 June, with
    // amount 15.05, discount 0, tax 2.5, received 25, cost 5.25 and branch 2. Bills whose number
    // divides by 11 fall on 31 May, outside the ranges queried below.
    for (int n = 0; n < 600; ++n)
        bills << QStringLiteral("('B%1',%2,%3,%4,'2024-%5',%6.%7,%8,%9.5,%10,%11.25,%12)")
                     .arg(n)
                     .arg(1000 + n % 301)
                     .arg(n % 3 ? 601 : 0)
                     .arg(n % 4 ? 1 : 2)
                     .arg(n % 11 ? QStringLiteral("06-%1").arg(n % 9 + 1, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("05-31"))
                     .arg(n % 97 + 10)
                     .arg(n % 100, 2, 10, QLatin1Char('0'))
                     .arg(n % 5)
                     .arg(n % 3)
                     .arg(n % 89 + 20)
                     .arg(n % 13)
                     .arg(n % 2 + 1);
    insertRows("Zorvik_客户资料", "编号,名称,公私", customers);
    insertRows("销售主表",
               "销售单号,客户编号,销售员,销售仓库,销售日期,销售总额,折扣金额,应交税金,"
               "实收金额,销售成本,shopid",
               bills);
    // Runs before P1 and P2 exist, so their share of the daily totals can come only from the
    // postings.
    RebuildLineDaySummaries(*business);
    // Two bills saved through the posting after that: P1 rewritten to another customer, day,
    // branch and amounts, P2 deleted.
    insertRows("销售主表",
               "销售单号,客户编号,销售员,销售仓库,销售日期,销售总额,折扣金额,应交税金,实收金额,"
               "销售成本,shopid",
               {"('P1',1001,601,1,'2024-06-04',40,1,0.5,39.5,20,1)",
                "('P2',1002,601,1,'2024-06-04',30,0,0,30,12,1)"});
    insertRows("销售明细", "单号,商品编号,数量,商品价格,进价",
               {"('P1',1,4,10,5)", "('P2',3,3,10,4)"});
    const PostingKind &bill = SalesBillPosting();
    PostingService postings(*business);
    postings.post(bill, QStringLiteral("P1"), 1000);
    postings.post(bill, QStringLiteral("P2"), 1000);
    {
        // The order matters: removeLines runs while the head still reads customer 1001, 4 June and
        // branch 1, and post runs once it reads 1003, 5 June and branch 2. The tax of 0.0001 would
        // vanish from totals kept to fewer than four decimals.
        Transaction transaction(*business);
        postings.removeLines(bill, QStringLiteral("P1"));
        business->exec(QStringLiteral("update 销售主表 set 客户编号=1003,shopid=2,销售日期="
                                      "'2024-06-05',销售总额=500.5,应交税金=0.0001 where "
                                      "销售单号='P1'"));
        postings.post(bill, QStringLiteral("P1"), 1000);
        transaction.commit();
    }
    {
        // The posting is undone first, while the head row with its customer, day and branch can
        // still be read.
        Transaction transaction(*business);
        postings.removeDocument(bill, QStringLiteral("P2"));
        business->exec(QStringLiteral("delete from 销售主表 where 销售单号='P2'"));
        transaction.commit();
    }
    auto frame = open(CustomerSalesSumReport());
    const struct {
        int branch;
        int choice; // 0 customer, 1 salesman
        const char *text, *warehouse;
        int from, to; // days of June
        const char *viewCondition;
    } cases[] = {{0, 0, "", "", 1, 11, ""},
                 {2, 0, "", "", 1, 11, " and shopid=2"},
                 {0, 0, "王", "", 1, 11, " and 客户名称 like '%王%'"},
                 {0, 1, "张三", "", 1, 11, " and 销售人员='张三'"},
                 {1, 0, "", "总仓", 1, 11, " and 销售仓='总仓' and shopid=1"},
                 {0, 0, "", "分仓'%_", 1, 11, " and 销售仓='分仓''%_'"},
                 {0, 0, "", "", 3, 7, ""},
                 {1, 0, "王", "", 2, 8, " and 客户名称 like '%王%' and shopid=1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.viewCondition);
        frame->setBranch({c.branch, {}});
        frame->filter.from = QDate(2024, 6, c.from);
        frame->filter.to = QDate(2024, 6, c.to);
        query(*frame, {QString::fromUtf8(c.text), QString::fromUtf8(c.warehouse)}, {c.choice});
        // Only part of the list has been read here, so footers added up from loaded rows would
        // fall short. The footer check then reads the remaining pages, which the row loop below
        // relies on.
        ASSERT_TRUE(frame->rows().canFetchMore());
        expectFootersOfTheListedRows(*frame);
        // The customer number breaks ties between equal amounts, so the expected order is
        // unambiguous.
        QSqlQuery grouped = business->exec(
            QStringLiteral("select 客户编号,客户名称,sum(销售总额),sum(折扣金额),sum(应交税金),"
                           "sum(实收金额),sum(实收金额)-sum(销售成本) from "
                           "销售主表视图 where 销售日期 between :from and :to") +
                QString::fromUtf8(c.viewCondition) +
                QStringLiteral(
                    " group by 客户编号,客户名称 order by sum(销售总额) desc,客户编号 desc"),
            {{"from", frame->filter.from}, {"to", frame->filter.to}});
        QStringList expected, listed;
        while (grouped.next()) {
            QStringList row{grouped.value(0).toString(), grouped.value(1).toString()};
            for (int i = 2; i < 7; ++i)
                row << PlainNumberText(*Money::fromValue(grouped.value(i)));
            expected << row.join(u' ');
        }
        for (int r = 0; r < frame->rows().recordCount(); ++r) {
            QStringList row{frame->rows().valueAt(r, QStringLiteral("客户编号")).toString(),
                            frame->rows().valueAt(r, QStringLiteral("客户名称")).toString()};
            for (const char *field : {"销售总额", "折扣金额", "应交税金", "实收金额", "利润小计"})
                row << PlainNumberText(
                    *Money::fromValue(frame->rows().valueAt(r, QString::fromUtf8(field))));
            listed << row.join(u' ');
        }
        EXPECT_EQ(listed, expected);
    }
    // The name, looked up for the listed rows only, still orders the whole list (the last case).
    frame->rows().setSortOrder(QStringLiteral("客户名称"), true);
    // The filter is still that of the last case: branch 1, 王 in the name, 2 to 8 June. All pages
    // are fetched, since a name sorted only within the first page would go unnoticed otherwise.
    frame->rows().fetchAll();
    QSqlQuery byName = business->exec(
        QStringLiteral("select 客户名称 from 销售主表视图 where 销售日期 between :from and :to "
                       "and 客户名称 like '%王%' and shopid=1 group by 客户编号,客户名称 "
                       "order by 客户名称 desc"),
        {{"from", frame->filter.from}, {"to", frame->filter.to}});
    QStringList expectedNames, listedNames;
    while (byName.next())
        expectedNames << byName.value(0).toString();
    for (int r = 0; r < frame->rows().recordCount(); ++r)
        listedNames << frame->rows().valueAt(r, QStringLiteral("客户名称")).toString();
    EXPECT_GT(expectedNames.size(), 100);
    EXPECT_EQ(listedNames, expectedNames);
}

// Each test runs once per engine from testEngines, so the SQL written here has to work on all of
// them.
INSTANTIATE_TEST_SUITE_P(Engines, SalesReportsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
