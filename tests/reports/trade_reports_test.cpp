#include "reports/purchase_reports.h"
#include "reports/sales_order_reports.h"
#include "reports/till_reports.h"
#include "schema/line_day_summary.h"
#include "tests/reports/report_fixture.h"

namespace {

// On 11 June 2024, with suppliers 501 甲供应 and 502 乙'%_供, employee 601 张三, customers 701
// 王五 (card 8801) and 702 公司'%, cashier 1001 收银甲:
// - purchase orders P1 (甲, due yesterday, open, branch 1, 4 螺丝 @ 10 with 1 done), P2 (乙, due
//   today, done, branch 2, 2 垫片 @ 5) and P3 (甲, written in May, open, 3 垫片 @ 1);
// - receipts J1 (甲, 3 June, 总仓, 张三: 4 螺丝 @ 10 and 6 @ 12) and J2 (乙, today, 分仓, 0 垫片 @
// 5);
// - sales orders S1 (王五, open, due yesterday) and S2 (公司'%, done, branch 2);
// - till receipts T1 (王五, till 1, today 23:59:59), T2 (a customer gone, till 2, today 08:00),
//   T3 (a cashier gone, branch 2, today) and T4 (王五, yesterday).
class TradeReportsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        const char *statements[] = {
            "insert into 供货商资料(编号,名称) values (501,'甲供应'),(502,'乙''%_供')",
            "insert into 雇员资料(编号,名字) values (601,'张三')",
            "insert into Zorvik_客户资料(编号,名称,卡号,公私) values (701,'王五',8801,0),"
            "(702,'公司''%',0,1)",
            "insert into 操作员(编号,操作员,shopid) values (1001,'收银甲',1)",
            "insert into 进货订单主表(订单号,开单日期,交货日期,客户,订单金额,完成,终止,shopid) "
            "values ('P1','2024-06-03','2024-06-10',501,40,0,0,1),"
            "('P2','2024-06-05','2024-06-11',502,10,1,0,2),"
            "('P3','2024-05-01','2024-06-20',501,3,0,0,1)",
            "insert into 进货订单明细(单号,商品编号,单位编号,数量,商品价格,完成,完成数量) values "
            "('P1',1,0,4,10,0,1),('P2',3,0,2,5,1,2),('P3',3,0,3,1,0,0)",
            "insert into 进货主表(进货单号,进货商编号,收货人编号,进货日期,仓库编号,进货金额,"
            "折扣金额,应付金额,shopid) values ('J1',501,601,'2024-06-03',1,112,12,100,1),"
            "('J2',502,0,'2024-06-11',2,0,0,0,2)",
            "insert into 进货明细(单号,商品编号,单位编号,数量,商品价格) values "
            "('J1',1,0,4,10),('J1',1,0,6,12),('J2',3,0,0,5)",
            "insert into 销售订单主表(订单号,客户订单号,客户,开单日期,交货日期,业务员,订单金额,"
            "完成,终止,shopid) values ('S1','S1',701,'2024-06-02','2024-06-10',601,100,0,0,1),"
            "('S2','S2',702,'2024-06-04','2024-06-11',0,50,1,0,2)",
            "insert into 销售订单明细(单号,商品编号,单位编号,数量,商品价格,完成,完成数量) values "
            "('S1',1,0,2.5,10,0,1),('S2',3,0,5,10,1,5)",
            "insert into 销售pos主表(销售单号,销售日期,客户编号,收款员,机号,销售总额,折扣金额,"
            "实收金额,shopid) values "
            "('T1','2024-06-11 23:59:59',701,1001,1,100,10,90,1),"
            "('T2','2024-06-11 08:00:00',999,1001,2,50,0,50,1),"
            "('T3','2024-06-11 12:00:00',701,9999,1,30,0,30,2),"
            "('T4','2024-06-10 12:00:00',701,1001,1,7,0,7,1)",
            "insert into 销售pos明细(单号,商品编号,数量,商品价格,进价,销售金额,进货金额) values "
            "('T1',1,4,10,8,40,32),('T1',1,6,12,8,72,48),('T2',3,2,25,20,50,40),"
            "('T3',3,1,30,20,30,20),('T4',1,1,7,8,7,8)",
        };
        for (const char *sql : statements)
            business->exec(QString::fromUtf8(sql));
        // Written directly here: the postings would have kept the lines' daily totals.
        RebuildLineDaySummaries(*business);
    }
    // Runs the member's statement with the texts, choices and option given.
    void query(ReportFrame &frame, QStringList texts, QList<int> choices = {}, int option = 0,
               QList<bool> ticks = {})
    {
        frame.filter.texts = std::move(texts);
        for (int i = 0; i < frame.filter.choices.size(); ++i)
            frame.filter.choices[i] = choices.value(i);
        for (int i = 0; i < frame.filter.ticks.size(); ++i)
            frame.filter.ticks[i] = ticks.value(i);
        frame.filter.option = option;
        ASSERT_TRUE(frame.Query());
    }
};

TEST_P(TradeReportsTest, PurchaseOrderListOpensOnOpenOrdersOfAnyDateOverdueBeforeToday)
{
    auto frame = open(PurchaseOrderListReport());
    EXPECT_EQ(values(*frame, "订单号"), (QStringList{"P1", "P3"}));
    EXPECT_EQ(frame->filter.from, QDate(2024, 6, 1));
    EXPECT_EQ(frame->totalText(0), QStringLiteral("2"));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥43.00"));
    query(*frame, {""}, {}, 3);
    EXPECT_EQ(values(*frame, "订单号", true), (QStringList{"P1", "P2"}));
    EXPECT_EQ(values(*frame, "过期", true), (QStringList{"1", "0"}));
}

TEST_P(TradeReportsTest, OverdueOrdersAndLinesAreDrawnRed)
{
    session.FormMode = -1;
    for (const ReportMember *member : {&PurchaseOrderListReport(), &PurchaseOrderLinesReport(),
                                       &SalesOrderListReport(), &SalesOrderLinesReport()}) {
        SCOPED_TRACE(member->windowClass.toStdString());
        auto frame = open(*member);
        query(*frame, {""}, {}, 3);
        frame->ReadAll();
        int red = 0;
        for (int row = 0; row < frame->rows().recordCount(); ++row) {
            const bool overdue = frame->rows().valueAt(row, QStringLiteral("过期")).toInt() != 0;
            EXPECT_EQ(frame->rowRed(row), overdue);
            red += overdue;
        }
        EXPECT_GT(red, 0);
        EXPECT_LT(red, frame->rows().recordCount());
    }
}

TEST_P(TradeReportsTest, OrderStatesAndSupplierTextsFindWhatTheySay)
{
    auto frame = open(PurchaseOrderListReport());
    const struct {
        int state;
        const char *text;
        int branch;
        QStringList found;
    } rows[] = {
        {0, "", 0, {"P1"}},   {1, "", 0, {"P2"}},    {2, "", 0, {}},
        {3, "", 2, {"P2"}},   {3, "'%_", 0, {"P2"}}, {3, "%", 0, {"P2"}},
        {3, "甲", 0, {"P1"}}, {3, "'", 0, {"P2"}},   {3, "_", 0, {"P2"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.state) + row.text);
        frame->setBranch({row.branch, {}});
        query(*frame, {QString::fromUtf8(row.text)}, {}, row.state);
        EXPECT_EQ(values(*frame, "订单号"), row.found);
    }
    EXPECT_EQ(frame->queryLabel(),
              QStringLiteral(
                  "【供应商=_】【状态=全部订单】【开始日期：2024-06-01-结束日期：2024-06-11】"));
}

TEST_P(TradeReportsTest, PurchaseOrderLinesOpenOnOpenLinesOnlyFromTheirMenuCommand)
{
    session.FormMode = 0;
    auto shown = open(PurchaseOrderLinesReport());
    EXPECT_FALSE(shown->rows().isOpen());
    session.FormMode = -1;
    auto frame = open(PurchaseOrderLinesReport());
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"P1", "P3"}));
    EXPECT_EQ(values(*frame, "未完成数量", true), (QStringList{"3", "3"}));
    EXPECT_EQ(values(*frame, "未完成金额", true), (QStringList{"30", "3"}));
    EXPECT_EQ(values(*frame, "过期", true), (QStringList{"1", "0"}));
    EXPECT_EQ(frame->queryLabel(), QStringLiteral("【所有未完成采购明细数据】"));
    // By supplier: the date column is the delivery date unless the order date is ticked.
    query(*frame, {""}, {1}, 3);
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"P1", "P2"}));
    query(*frame, {""}, {1}, 3, {true});
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"P1", "P2"}));
    frame->filter.from = QDate(2024, 5, 1);
    query(*frame, {"甲"}, {1}, 0, {true});
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"P1", "P3"}));
    query(*frame, {"甲"}, {1}, 0, {false});
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"P1"}));
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥40.00"));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥30.00"));
}

// More order lines than a page: the list reads its first page in due-date, order and line
// order, and its footers from the lines themselves, not the rows read: they add up every listed
// line, open ones of any date or a range's, of all branches or one. Orders Q00 to Q79 fall due
// two a day, later orders first, in branch 1 or 2, every sixth stopped; each has five lines of
// goods 3, 2, 1, 3, 2 (so the lines' index by goods is not their order), the last one done, at
// quantities and prices whose products round at the fifth decimal.
TEST_P(TradeReportsTest, OrderLinesOfManyPagesReadInDueOrderWithFootersOverEveryLine)
{
    QStringList orders, lines;
    for (int o = 0; o < 80; ++o) {
        const QString number = QStringLiteral("Q%1").arg(o, 2, 10, QLatin1Char('0'));
        orders << QStringLiteral("('%1','2024-06-01','%2',501,%3,%4)")
                      .arg(number, QDate(2024, 8, 31).addDays(-o / 2).toString(Qt::ISODate))
                      .arg(o % 6 == 5 ? 1 : 0)
                      .arg(1 + o % 2);
        for (int l = 0; l < 5; ++l)
            lines << QStringLiteral("('%1',%2,0,%3.3333,%4.2345,%5,%6)")
                         .arg(number)
                         .arg(3 - l % 3)
                         .arg(l + 1)
                         .arg(o % 7 + 1)
                         .arg(l == 4 ? 1 : 0)
                         .arg(l == 1 ? QStringLiteral("0.5") : QStringLiteral("0"));
    }
    insertRows("进货订单主表", "订单号,开单日期,交货日期,客户,终止,shopid", orders);
    insertRows("进货订单明细", "单号,商品编号,单位编号,数量,商品价格,完成,完成数量", lines);
    session.FormMode = -1;
    auto frame = open(PurchaseOrderLinesReport());
    EXPECT_EQ(frame->rows().recordCount(), DataModule::GoodsPageSize);
    const struct {
        int choice, option, branch;
        bool byOrderDate;
        int listed;
    } rows[] = {
        {0, 0, 0, false, 2 + 67 * 4}, // every open line: P1, P3 and the open orders' four
        {0, 0, 2, false, 27 * 4},
        {1, 3, 0, true, 3 + 80 * 5}, // every line ordered from 1 May on
        {1, 0, 1, false, 2 + 40 * 4},
    };
    frame->filter.from = QDate(2024, 5, 1);
    frame->filter.to = QDate(2024, 12, 31);
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.choice) + std::to_string(row.option) +
                     std::to_string(row.branch));
        frame->setBranch({row.branch, {}});
        query(*frame, {""}, {row.choice}, row.option, {row.byOrderDate});
        ASSERT_TRUE(frame->rows().canFetchMore());
        expectFootersOfTheListedRows(*frame);
        ASSERT_EQ(frame->rows().recordCount(), row.listed);
        for (int i = 1; i < frame->rows().recordCount(); ++i) {
            const auto key = [&frame](int at) {
                const Dataset &read = frame->rows();
                return std::tuple(read.valueAt(at, QStringLiteral("交货日期")).toDate(),
                                  read.valueAt(at, QStringLiteral("单号")).toString(),
                                  read.valueAt(at, QStringLiteral("自动编号")).toLongLong());
            };
            ASSERT_LT(key(i - 1), key(i)) << i;
        }
    }
}

// More order headers than a page: the footers of the open orders and of 查询 come from the
// headers alone while no party's name filters them, and still count and add up every listed
// order, its party known or not (every third names none), of all branches or one.
TEST_P(TradeReportsTest, OrderListFootersOfManyPagesAddUpTheListedOrders)
{
    // Order o of the party (none for every third), due within July, done for every fourth.
    const auto orders = [](const char *prefix, int party) {
        QStringList rows;
        for (int o = 0; o < 300; ++o)
            rows << QStringLiteral("('%1%2','2024-06-0%3','2024-07-%4',%5,%6.1234,%7,%8)")
                        .arg(QString::fromLatin1(prefix))
                        .arg(o, 3, 10, QLatin1Char('0'))
                        .arg(1 + o % 9)
                        .arg(10 + o % 20)
                        .arg(o % 3 == 0 ? 0 : party)
                        .arg(o * 7 % 1000)
                        .arg(o % 4 == 0 ? 1 : 0)
                        .arg(1 + o % 2);
        return rows;
    };
    const char *columns = "订单号,开单日期,交货日期,客户,订单金额,完成,shopid";
    insertRows("进货订单主表", columns, orders("W", 501));
    insertRows("销售订单主表", columns, orders("V", 701));
    for (const ReportMember *member : {&PurchaseOrderListReport(), &SalesOrderListReport()}) {
        SCOPED_TRACE(member->windowClass.toStdString());
        auto frame = open(*member);
        ASSERT_TRUE(frame->rows().canFetchMore());
        expectFootersOfTheListedRows(*frame);
        for (const auto &[option, branch] : {std::pair{0, 2}, std::pair{3, 0}}) {
            SCOPED_TRACE(std::to_string(option) + std::to_string(branch));
            frame->setBranch({branch, {}});
            query(*frame, {""}, {}, option);
            ASSERT_TRUE(frame->rows().canFetchMore());
            expectFootersOfTheListedRows(*frame);
        }
    }
}

TEST_P(TradeReportsTest, ReceiptSumsMatchSupplierByPartAndClerkExactly)
{
    auto frame = open(SupplierPurchaseSumReport());
    EXPECT_EQ(values(*frame, "供货商名称"), (QStringList{"乙'%_供", "甲供应"}));
    const struct {
        int choice;
        const char *text, *warehouse;
        QStringList found;
    } rows[] = {
        {0, "甲", "", {"甲供应"}},       {1, "张", "", {}},   {1, "张三", "", {"甲供应"}},
        {0, "", "分仓'%_", {"乙'%_供"}}, {0, "", "分仓", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        query(*frame, {QString::fromUtf8(row.text), QString::fromUtf8(row.warehouse)},
              {row.choice});
        EXPECT_EQ(values(*frame, "供货商名称"), row.found);
    }
    query(*frame, {"", ""});
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥112.00"));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥100.00"));
    auto receipts = open(PurchaseReceiptsReport());
    EXPECT_EQ(values(*receipts, "进货单号"), (QStringList{"J1", "J2"}));
}

TEST_P(TradeReportsTest, GoodsPurchaseSumAveragesAndLeavesAZeroQuantityEmpty)
{
    auto frame = open(GoodsPurchaseSumReport());
    EXPECT_EQ(values(*frame, "品名", true), (QStringList{"螺丝", "垫片"}));
    EXPECT_EQ(values(*frame, "采购数量", true), (QStringList{"10", "0"}));
    EXPECT_EQ(values(*frame, "采购金额", true), (QStringList{"112", "0"}));
    EXPECT_EQ(values(*frame, "采购平均价", true), (QStringList{"11.2", "null"}));
    EXPECT_EQ(values(*frame, "商品单位", true), (QStringList{"个", "片"}));
    auto lines = open(PurchaseLinesReport());
    EXPECT_EQ(lines->totalText(0), QStringLiteral("3"));
    EXPECT_EQ(lines->totalText(1), QStringLiteral("￥112.00"));
    query(*lines, {"总仓", "螺"}, {1, 1});
    EXPECT_EQ(values(*lines, "小计"), (QStringList{"40", "72"}));
}

TEST_P(TradeReportsTest, SalesOrdersOpenOnUnfinishedOrdersAndLines)
{
    auto list = open(SalesOrderListReport());
    EXPECT_EQ(values(*list, "订单号"), QStringList{"S1"});
    EXPECT_EQ(values(*list, "过期"), QStringList{"1"});
    EXPECT_EQ(list->list(0), (QStringList{"公司'%", "王五"}));
    query(*list, {"'%"}, {}, 3);
    EXPECT_EQ(values(*list, "订单号"), QStringList{"S2"});
    EXPECT_EQ(list->queryLabel(),
              QStringLiteral(
                  "【来往客商='%】【状态=全部订单】【开始日期：2024-06-01-结束日期：2024-06-11】"));

    session.FormMode = -1;
    auto lines = open(SalesOrderLinesReport());
    EXPECT_EQ(values(*lines, "单号"), QStringList{"S1"});
    EXPECT_EQ(values(*lines, "未完成数量"), QStringList{"1.5"});
    EXPECT_EQ(values(*lines, "小计金额"), QStringList{"25"});
    EXPECT_EQ(values(*lines, "未完成金额"), QStringList{"15"});
    const struct {
        int choice;
        const char *text;
        int state;
        QStringList found;
    } rows[] = {
        {0, "", 3, {"S1", "S2"}}, {1, "", 3, {"S1"}}, {1, "张", 0, {"S1"}},
        {0, "公司", 1, {"S2"}},   {0, "", 2, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        query(*lines, {QString::fromUtf8(row.text)}, {row.choice}, row.state);
        EXPECT_EQ(values(*lines, "单号"), row.found);
    }
}

TEST_P(TradeReportsTest, TillReceiptsListEveryReceiptOfTheWholeDay)
{
    auto frame = open(TillReceiptsReport());
    EXPECT_EQ(values(*frame, "销售单号", true), (QStringList{"T1", "T3", "T2"}));
    EXPECT_EQ(values(*frame, "销售客户", true), (QStringList{"王五", "王五", ""}));
    EXPECT_EQ(values(*frame, "收款员工", true), (QStringList{"收银甲", "", "收银甲"}));
    // The footers equal the sums over the receipts of the day.
    const QVariant takings = business->scalar(
        QStringLiteral("select sum(实收金额) from 销售pos主表 where 销售日期>='2024-06-11' and "
                       "销售日期<'2024-06-12'"));
    EXPECT_EQ(frame->total(2), *Money::fromValue(takings));
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥180.00"));
    const struct {
        int choice;
        const char *text;
        int branch;
        QStringList found;
    } rows[] = {
        {1, "2", 0, {"T2"}},          {1, "abc", 0, {}},  {1, "1'", 0, {}},
        {3, "8801", 0, {"T1", "T3"}}, {3, "88%", 0, {}},  {2, "王", 1, {"T1"}},
        {0, "收银", 0, {"T1", "T2"}}, {0, "", 2, {"T3"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        frame->setBranch({row.branch, {}});
        query(*frame, {QString::fromUtf8(row.text)}, {row.choice});
        EXPECT_EQ(values(*frame, "销售单号"), row.found);
    }
    // An empty till or card number is refused before querying.
    for (int choice : {1, 3}) {
        frame->filter.texts = {""};
        frame->filter.choices[0] = choice;
        EXPECT_FALSE(frame->Query());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入查询内容然后再执行查询~！"));
    }
}

TEST_P(TradeReportsTest, TillLinesHideCostUnlessAskedAndFindCardsAsNumbers)
{
    session.CurrentOperatorId = 1000; // holds the right that shows cost
    auto frame = open(TillLinesReport());
    EXPECT_FALSE(frame->rows().isOpen());
    EXPECT_EQ(TillLinesReport().hiddenColumns(frame->filter), TillCostColumns());
    frame->filter.ticks[0] = true;
    EXPECT_TRUE(TillLinesReport().hiddenColumns(frame->filter).isEmpty());
    query(*frame, {"", ""});
    EXPECT_EQ(values(*frame, "单号"), (QStringList{"T1", "T1", "T2", "T3"}));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥52.00"));
    // Unfiltered, the footers sum the lines themselves: they equal the listed rows' sums.
    expectFootersOfTheListedRows(*frame);
    const struct {
        int choice;
        const char *text;
        QStringList found;
    } rows[] = {
        {0, "8801", {"T1", "T1", "T3"}},
        {0, "x", {}},
        {1, "王", {"T1", "T1", "T3"}},
        {2, "收银", {"T1", "T1", "T2"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        query(*frame, {QString::fromUtf8(row.text), ""}, {row.choice});
        EXPECT_EQ(values(*frame, "单号"), row.found);
    }
}

// More lines than a page: the footers come from their own statement and still add up the listed
// lines. Unfiltered, all branches or one, they read the till's daily totals per branch (a goods
// gone from the goods list still counts, as its line is listed with an empty name); filtered by
// a goods category or a customer, the listed lines themselves.
TEST_P(TradeReportsTest, TillLinesFootersOfManyPagesAddUpTheListedLines)
{
    QStringList sales, lines;
    for (int n = 0; n < 600; ++n) {
        const QString day = n % 3
                                ? QStringLiteral("2024-06-0%1 1%2:00:00").arg(n % 9 + 1).arg(n % 10)
                                : QStringLiteral("2024-05-31 23:59:59");
        sales << QStringLiteral("('M%1','%2',%3,1001,%4)")
                     .arg(n)
                     .arg(day)
                     .arg(n % 4 ? 701 : 702)
                     .arg(n % 2 + 1);
        for (int line = 0; line < 1 + n % 2; ++line)
            lines << QStringLiteral("('M%1',%2,%3.%4,%5.25,%6.5,%7.%8,%9.%10)")
                         .arg(n)
                         .arg(n % 5 == 0  ? 9999
                              : n / 2 % 2 ? 1
                                          : 3)
                         .arg(n % 7 + 1)
                         .arg(line * 5)
                         .arg(n % 11 + 3)
                         .arg(n % 6 + 1)
                         .arg(n * 3 + 17)
                         .arg(n % 100, 2, 10, QLatin1Char('0'))
                         .arg(n * 2 + 9)
                         .arg((n * 7) % 100, 2, 10, QLatin1Char('0'));
    }
    insertRows("销售pos主表", "销售单号,销售日期,客户编号,收款员,shopid", sales);
    insertRows("销售pos明细", "单号,商品编号,数量,商品价格,进价,销售金额,进货金额", lines);
    RebuildLineDaySummaries(*business);
    auto frame = open(TillLinesReport());
    frame->filter.from = QDate(2024, 6, 1);
    const struct {
        int branch;
        int customerChoice; // 0 card, 1 name, 2 cashier
        const char *customer;
        const char *category;
    } cases[] = {{0, 0, "", ""},     {2, 0, "", ""},   {1, 0, "", ""},     {0, 0, "", "五金"},
                 {2, 0, "", "杂项"}, {0, 1, "王", ""}, {1, 0, "8801", ""}, {0, 2, "收银", "五金"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.branch) + c.customer + c.category);
        frame->setBranch({c.branch, {}});
        query(*frame, {QString::fromUtf8(c.customer), QString::fromUtf8(c.category)},
              {c.customerChoice});
        ASSERT_TRUE(frame->rows().canFetchMore());
        expectFootersOfTheListedRows(*frame);
    }
}

TEST_P(TradeReportsTest, TillGoodsSumTakesProfitAsSalesLessCost)
{
    auto frame = open(TillGoodsSumReport());
    EXPECT_EQ(values(*frame, "品名", true), (QStringList{"螺丝", "垫片"}));
    EXPECT_EQ(values(*frame, "销售总量", true), (QStringList{"11", "3"}));
    EXPECT_EQ(values(*frame, "总销售金额", true), (QStringList{"119", "80"}));
    EXPECT_EQ(values(*frame, "销售利润", true), (QStringList{"31", "20"}));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥51.00"));
    EXPECT_EQ(values(*frame, "平均销售价格", true), (QStringList{"9.6667", "27.5"}));
    query(*frame, {"垫"}, {1});
    EXPECT_EQ(values(*frame, "品名"), QStringList{"垫片"});
    // One branch: its receipts alone (T3's 垫片 in branch 2).
    frame->setBranch({2, {}});
    query(*frame, {""});
    EXPECT_EQ(values(*frame, "销售总量"), QStringList{"1"});
    EXPECT_EQ(frame->totalText(0), QStringLiteral("￥30.00"));
}

// More goods than a page: the footers come from their own statement, not the rows read, and
// still add up the listed goods, all branches or one, filtered by category or name or not
// (unfiltered, from the branches' daily totals). Each goods sold this month in both branches and
// last month in branch 1; goods 9999 is gone from the goods list, so neither the list nor the
// footers of a typed goods count it. The branches' totals are those of the goods listed, as the
// postings keep them: goods with till lines have flow rows and cannot be deleted.
TEST_P(TradeReportsTest, TillGoodsSumFootersOfManyPagesAddUpTheListedGoods)
{
    QStringList goods, totals{QStringLiteral("(9999,'2024-06-05',1,1,5,50,40,10,8)")};
    for (int g = 1000; g < 1260; ++g) {
        goods << QStringLiteral("(%1,'件%1','%2')")
                     .arg(g)
                     .arg(g % 2 ? QStringLiteral("甲") : QStringLiteral("乙"));
        const QString fraction = QStringLiteral("%1").arg(g, 4, 10, QLatin1Char('0'));
        for (const auto &[day, branch] :
             {std::pair{"2024-06-05", 1}, std::pair{"2024-06-06", 2}, std::pair{"2024-05-20", 1}})
            totals << QStringLiteral("(%1,'%2',%3,2,%4.%5,%6.%5,%7.%5,3,2)")
                          .arg(g)
                          .arg(QString::fromLatin1(day))
                          .arg(branch)
                          .arg(g % 7 + 1)
                          .arg(fraction)
                          .arg(g % 50 + 10)
                          .arg(g % 30);
    }
    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别) values ") +
                   goods.join(u','));
    business->exec(QStringLiteral("insert into 销售pos日汇总(商品编号,日期,shopid,行数,数量,"
                                  "销售金额,进货金额,商品价格,进价) values ") +
                   totals.join(u','));
    business->exec(QStringLiteral("delete from 销售pos店日汇总"));
    business->exec(QStringLiteral(
        "insert into 销售pos店日汇总(日期,shopid,行数,数量,销售金额,进货金额) select 日期,shopid,"
        "sum(行数),sum(数量),sum(销售金额),sum(进货金额) from 销售pos日汇总 d where exists (select "
        "1 from 商品资料 t where t.商品编号=d.商品编号) group by 日期,shopid"));
    auto frame = open(TillGoodsSumReport());
    frame->filter.from = QDate(2024, 6, 1);
    const struct {
        int branch;
        int choice; // 0 category, 1 name
        const char *text;
    } cases[] = {{0, 0, ""}, {2, 0, ""}, {0, 0, "甲"}, {2, 0, "甲"}, {0, 1, "件1"}, {2, 1, "件1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.branch) + std::to_string(c.choice) + c.text);
        frame->setBranch({c.branch, {}});
        query(*frame, {QString::fromUtf8(c.text)}, {c.choice});
        ASSERT_TRUE(frame->rows().canFetchMore());
        expectFootersOfTheListedRows(*frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TradeReportsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
