/*
 * Checks how parts-sale bills are listed, totalled, searched and valued per line, against rows put
 * in by plain SQL. SetUp fills the account set and then builds the browser; each test opens or
 * queries it and reads the result back from its bills and lines. An opening or a query replaces
 * what was listed before, so each result is compared before the next call. The suite runs once for
 * each engine that testEngines() gives.
 */
#include "tests/trade/quotes/quotes_fixture.h"
#include "trade/quotes/parts_sales.h"

namespace {

// Four parts sales: A…01 to 甲公司 by 钱七 with a line sold below cost and settled, A…02 to
// 乙工厂 without a salesman on the last day, A…03 to 甲公司 by 孙八 in February, A…04 to a
// customer that no longer exists.
class PartsSalesTest : public QuotesFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it opens the database the inserts go to and creates the data
        // module the browser is built with.
        QuotesFixture::SetUp();
        // Only the first bill gets lines, and they add up to its amount: 10 × 4 + 10 × 0.1 = 41.
        const QString rows[] = {
            QStringLiteral("insert into Zorvik_销售主表(单号,输入日期,类型,仓库,客户,金额,销售日期,"
                           "销售人,制单人) values "
                           "('A03202403011001','2024-03-01',1,1,7,41,'2024-03-01',21,'张三'),"
                           "('A03202403031001','2024-03-03',2,1,8,50,'2024-03-03',NULL,'张三'),"
                           "('A03202402201001','2024-02-20',1,1,7,30,'2024-02-20',22,'李四'),"
                           "('A03202402211001','2024-02-21',1,1,99,9,'2024-02-21',21,'李四')"),
            QStringLiteral("insert into Zorvik_销售明细(单号,商品编号,单位编号,数量,商品价格,进价,"
                           "商品备注) values ('A03202403011001',1,11,10,4,2,'保修1年'),"
                           "('A03202403011001',2,21,10,0.1,0.2,'赠品')"),
            QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,借款,结算) values "
                           "('A03202403011001',0,'借',7,41,1)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        sales = std::make_unique<PartsSales>(session, *dm, messages);
    }
    QString listed()
    {
        // Bills are named by the date inside their number: "A03202403011001" without its first
        // five characters gives "240301". This tells them apart because no two bills here share a
        // day.
        QStringList numbers;
        for (int row = 0; row < sales->bills().recordCount(); ++row)
            numbers << sales->bills().valueAt(row, QStringLiteral("单号")).toString().mid(5, 6);
        return numbers.join(u',');
    }

    std::unique_ptr<PartsSales> sales;
};

TEST_P(PartsSalesTest, ProfitPerLineShowsALineSoldBelowCost)
{
    sales->OpenAll(QStringLiteral("A03202403011001"));
    ASSERT_EQ(sales->lines().recordCount(), 2);
    EXPECT_EQ(sales->lines().valueAt(0, QStringLiteral("品名")).toString(), QStringLiteral("网线"));
    EXPECT_EQ(sales->lines().valueAt(0, QStringLiteral("单位")).toString(), QStringLiteral("米"));
    // Sold for 10 × 0.1 = 1 at a cost of 10 × 0.2 = 2, so -1. The other line earns 40 - 20 = 20,
    // and the bill's profit is 19 because losses are deducted.
    EXPECT_EQ(Money::fromSql(sales->lines().valueAt(1, QStringLiteral("利润"))),
              Money::fromInt(-1));
    EXPECT_FALSE(sales->isLoss(0));
    EXPECT_TRUE(sales->isLoss(1));
    EXPECT_EQ(sales->profit(), Money::fromInt(19));
    EXPECT_EQ(sales->linesTotal(), Money::fromInt(41));
}

TEST_P(PartsSalesTest, SettlingListsOneBillAndTheNextOpeningListsThemAll)
{
    sales->OpenLatest();
    // Newest sale first; the bill of a missing customer is not listed.
    EXPECT_EQ(listed(), QStringLiteral("240303,240301,240220"));
    EXPECT_EQ(sales->bills().valueAt(1, QStringLiteral("结算")).toInt(), 1);
    EXPECT_EQ(sales->bills().valueAt(1, QStringLiteral("销售类型")).toString(),
              QStringLiteral("配件销售"));
    // This bill has no row in 财_借贷表 and still reads as 0; its NULL salesman gives an empty name
    // without dropping it from the list.
    EXPECT_EQ(sales->bills().valueAt(0, QStringLiteral("结算")).toInt(), 0);
    EXPECT_EQ(sales->bills().valueAt(0, QStringLiteral("销售人员")).toString(), QString());

    // "查询结账" hands the number to a browser of its own.
    PartsSales settling(session, *dm, messages);
    settling.OpenAll(QStringLiteral("A03202403011001"));
    EXPECT_EQ(settling.billCount(), 1);
    EXPECT_EQ(settling.billsTotal(), Money::fromInt(41));
    PartsSales fromMenu(session, *dm, messages);
    fromMenu.OpenAll();
    // Opening without a number also counts the bill of the missing customer, which OpenLatest left
    // out: 41 + 50 + 30 + 9 = 130.
    EXPECT_EQ(fromMenu.billCount(), 4);
    EXPECT_EQ(fromMenu.billsTotal(), Money::fromInt(41 + 50 + 30 + 9));
}

TEST_P(PartsSalesTest, StatisticsFindCustomersWithOrWithoutSalesmanAndSalesmenByName)
{
    using By = PartsSales::By;
    const QDate none;
    // An empty salesman text matches every named salesman, yet not the bill without one. The
    // salesman search also keeps 240221, whose customer has no row. "%" finds nothing because it
    // is matched as a character, not as a wildcard.
    const struct {
        By by;
        const char *text;
        QDate from, to;
        const char *bills;
    } cases[] = {
        {By::Customer, "甲", none, none, "240301,240220"},
        {By::Customer, "乙工厂", none, none, "240303"}, // no salesman
        {By::Salesman, "钱七", none, none, "240301,240221"},
        {By::Salesman, "", none, none, "240301,240221,240220"},
        {By::Customer, "", QDate(2024, 3, 1), QDate(2024, 3, 3), "240303,240301"},
        {By::Customer, "甲", QDate(2024, 2, 1), QDate(2024, 2, 29), "240220"},
        {By::Customer, "%", none, none, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // An invalid start date switches the date range off, so the cases with `none` search all
        // days.
        ASSERT_TRUE(sales->QueryStatistics(c.by, QString::fromUtf8(c.text), c.from.isValid(),
                                           c.from, c.to));
        EXPECT_EQ(listed(), QString::fromLatin1(c.bills));
    }
    EXPECT_FALSE(sales->QueryStatistics(By::Customer, QString(), true, QDate(2024, 3, 3),
                                        QDate(2024, 3, 1)));
    EXPECT_EQ(messages.log.last().text, QStringLiteral("开始日期不能大于结束日期~!"));
    // Part of a number is enough: only A03202402201001 contains 0220.
    sales->QueryNumber(QStringLiteral("0220"));
    EXPECT_EQ(listed(), QStringLiteral("240220"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PartsSalesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
