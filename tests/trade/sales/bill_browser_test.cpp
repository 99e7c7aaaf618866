/*
 * Checks the browser that lists sales or purchase bills: which bills a query finds, how they are
 * paged and ordered, and what the amounts and the footer add up to. SetUp adds bills to the shared
 * sales fixture, sets the month and branch in the session and opens a sales browser. A test then
 * sets ranged, from and to, calls Query with a field and a text, and reads bills(), amounts() and
 * footer(), which follow the last query. Purchases go through the same class with another
 * BillBrowserKind, which supplies the table and column names.
 */
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/bill_browser.h"

namespace {

// Bills on 1, 10 and 30 June (the last entered at 23:59 of a day it is dated) for customers
// 甲公司 and 乙%_公司, one of another branch.
class BillBrowserTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // A name holding both SQL wildcards, so a search can show that % and _ are taken as
        // ordinary characters.
        business->exec(QStringLiteral("update Zorvik_客户资料 set 名称='乙%_公司' where 编号=8"));
        business->exec(QStringLiteral(
            "insert into 销售主表(销售单号,销售日期,客户编号,销售总额,折扣金额,应交税金,实收金额,"
            "shopid) values ('X01202406010001','2024-06-01',7,100,10,9,99,1),"
            "('X01202406100001','2024-06-10',8,50,0,0,50,1),"
            "('X01202406300001','2024-06-30',7,30,0,0,30,1),"
            "('X02202406100001','2024-06-10',7,70,0,0,70,2)"));
        // Ten pieces at 10 with a cost of 2 give the first bill sales of 100 and a profit of 80.
        business->exec(QStringLiteral("insert into 销售明细(单号,商品编号,单位编号,数量,商品价格,"
                                      "进价) values ('X01202406010001',1,11,10,10,2)"));
        business->exec(QStringLiteral("insert into 财_借贷表(单号,结算) values "
                                      "('X01202406010001',1)"));
        desk->session.MonthStartDate = QDate(2024, 6, 1);
        // A piece of SQL added to a condition, hence the leading " and". It keeps the bill of
        // branch 2 out of the lists.
        desk->session.ReportBranchFilter = QStringLiteral(" and shopid=1");
        // Built after the month and the branch are set in the session, so that it opens with them.
        browser = std::make_unique<BillBrowser>(desk->session, *desk->dm, desk->messages,
                                                SalesBillBrowserKind());
        browser->Open();
    }
    QStringList numbers()
    {
        QStringList all;
        for (int row = 0; row < browser->bills().recordCount(); ++row)
            all << browser->bills().valueAt(row, QStringLiteral("销售单号")).toString().right(8);
        // The last eight characters are month, day and serial: X01202406300001 becomes 06300001.
        return all;
    }

    std::unique_ptr<BillBrowser> browser;
};

TEST_P(BillBrowserTest, QueriesByRangeTextAndBranch)
{
    // One query and the bills it must find, in list order. Field 0 searches the bill number and
    // field 1 the customer's name; from and to matter only when ranged is true.
    const struct {
        const char *name;
        bool ranged;
        QDate from, to;
        int field;
        const char *text;
        QStringList found;
    } rows[] = {
        {"the month, every customer",
         true,
         QDate(2024, 6, 1),
         QDate(2024, 6, 30),
         1,
         "",
         {"06300001", "06100001", "06010001"}},
        {"one day, start = end", true, QDate(2024, 6, 10), QDate(2024, 6, 10), 1, "", {"06100001"}},
        {"the end day is whole",
         true,
         QDate(2024, 6, 2),
         QDate(2024, 6, 30),
         1,
         "甲",
         {"06300001"}},
        {"a % finds itself", false, {}, {}, 1, "%_", {"06100001"}},
        {"a quote breaks nothing", false, {}, {}, 1, "'", {}},
        {"by number", false, {}, {}, 0, "0601", {"06010001"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        browser->ranged = row.ranged;
        browser->from = row.from;
        browser->to = row.to;
        EXPECT_TRUE(browser->Query(row.field, QString::fromUtf8(row.text)));
        EXPECT_EQ(numbers(), row.found);
    }
    // A start after the end is refused with a message. The count of 1 also shows that none of the
    // queries above put up a message, not even the one that found nothing.
    browser->ranged = true;
    browser->from = QDate(2024, 6, 2);
    browser->to = QDate(2024, 6, 1);
    EXPECT_FALSE(browser->Query(1, {}));
    EXPECT_EQ(desk->messages.shown.size(), 1);
}

TEST_P(BillBrowserTest, AmountsAddTheTaxAndTheSettledFlagComesWithTheList)
{
    // A single day leaves one bill, so the sums can be checked against its own figures.
    browser->ranged = true;
    browser->from = QDate(2024, 6, 1);
    browser->to = QDate(2024, 6, 1);
    ASSERT_TRUE(browser->Query(1, {}));
    const BillBrowser::Amounts sums = browser->amounts();
    EXPECT_EQ(sums.sales.toString(2), QStringLiteral("100.00"));
    EXPECT_EQ(sums.due.toString(2), QStringLiteral("99.00")); // 100 − 10 + 9
    // Sales less cost, 100 − 20; neither the discount nor the tax enters into it.
    EXPECT_EQ(sums.profit.toString(2), QStringLiteral("80.00"));
    EXPECT_EQ(browser->bills().asInt(QStringLiteral("结算")), 1);
    EXPECT_EQ(browser->footer().total.toString(2), QStringLiteral("99.00"));
}

TEST_P(BillBrowserTest, WithoutRangeOrTextAtMostAThousand)
{
    QStringList values;
    // 1005 bills from May join the three June bills of this branch, which makes 1008 that match
    // and puts the limit of 1000 to work.
    for (int i = 0; i < 1005; ++i)
        values << QStringLiteral("('Y%1','2024-05-01',7,1)").arg(i, 14, 10, QLatin1Char('0'));
    business->exec(
        QStringLiteral("insert into 销售主表(销售单号,销售日期,客户编号,shopid) values ") +
        values.join(u','));
    browser->ranged = false;
    ASSERT_TRUE(browser->Query(1, {}));
    EXPECT_EQ(browser->bills().recordCount(), 1000);
    EXPECT_EQ(numbers().first(), QStringLiteral("06300001")); // newest first
}

// A month of more bills than one page, several a day, in both browsers: the list shows the first
// page, newest first, and reads on without a gap or a repeat; the footer counts and sums every
// matching bill (not just those read), also with a text filter.
TEST_P(BillBrowserTest, LongListsComePageByPageAndTheFooterTotalsEveryMatchingBill)
{
    // Large enough that even the bills with a 1 in their number, 133 of the 250, fill more than
    // the first page.
    constexpr int kBills = 250;
    for (const BillBrowserKind *kind : {&SalesBillBrowserKind(), &PurchaseBillBrowserKind()}) {
        SCOPED_TRACE(kind->title.toStdString());
        QStringList values{QStringLiteral("('B9999','2024-07-03',5,2)")}; // another branch
        // Bill i = 123 becomes B0123, dated 2024-07-04, with the amount 2.23. Each of the five
        // days gets 50 bills, so the number has to settle the order within a day.
        for (int i = 0; i < kBills; ++i)
            values << QStringLiteral("('B%1','2024-07-%2',%3.%4,1)")
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(1 + i % 5, 2, 10, QLatin1Char('0'))
                          .arg(1 + i / 100)
                          .arg(i % 100, 2, 10, QLatin1Char('0'));
        business->exec(
            QStringLiteral("insert into %1(%2,%3,%4,shopid) values ")
                .arg(kind->headerTable, kind->numberColumn, kind->dateColumn, kind->amountColumn) +
            values.join(u','));
        BillBrowser list(desk->session, *desk->dm, desk->messages, *kind);
        list.Open();
        list.from = QDate(2024, 7, 1);
        list.to = QDate(2024, 7, 31);
        for (const QString text : {QString(), QStringLiteral("1")}) {
            SCOPED_TRACE(text.toStdString());
            int matching = 0;
            Money total;
            for (int i = 0; i < kBills; ++i) {
                if (QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')).contains(text)) {
                    ++matching;
                    // Works out the same amount in units of a ten-thousandth: for i = 123, 2 ×
                    // 10000 + 23 × 100 = 22300, which is 2.23.
                    total += Money::fromUnits((1 + i / 100) * 10000 + i % 100 * 100);
                }
            }
            ASSERT_TRUE(list.Query(0, text));
            // Checked before fetchAll, while just the first page has been read; the footer must
            // already cover every match.
            EXPECT_EQ(list.bills().recordCount(), DataModule::GoodsPageSize);
            EXPECT_EQ(list.footer().bills, matching);
            EXPECT_EQ(list.footer().total, total);
            list.bills().fetchAll();
            ASSERT_EQ(list.bills().recordCount(), matching);
            for (int row = 1; row < matching; ++row) {
                // Date and number joined into one text. ISO dates and numbers of equal length sort
                // correctly as text, and a strictly falling key rules out repeats, while the count
                // above rules out gaps.
                const auto key = [&](int at) {
                    return list.bills()
                               .valueAt(at, kind->dateColumn)
                               .toDate()
                               .toString(Qt::ISODate) +
                           list.bills().valueAt(at, kind->numberColumn).toString();
                };
                EXPECT_GT(key(row - 1), key(row)) << row;
            }
        }
    }
}

// The purchase browser: receipts by supplier; 应付 = 采购金额 less the rate's discount.
TEST_P(BillBrowserTest, PurchasesOwePurchaseLessTheDiscount)
{
    business->exec(QStringLiteral("insert into 供货商资料(编号,名称) values (9,'丙供应')"));
    // A rate of 10 on 50 is a discount of 5, which leaves 45 owed.
    business->exec(QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,折扣比例,"
                                  "进货金额,shopid) values ('J01202406050001',9,'2024-06-05',10,"
                                  "50,1)"));
    business->exec(QStringLiteral("insert into 进货明细(单号,商品编号,单位编号,数量,商品价格) "
                                  "values ('J01202406050001',1,11,5,10)"));
    BillBrowser purchases(desk->session, *desk->dm, desk->messages, PurchaseBillBrowserKind());
    purchases.Open();
    purchases.ranged = false;
    ASSERT_TRUE(purchases.Query(1, QStringLiteral("丙")));
    ASSERT_EQ(purchases.bills().recordCount(), 1);
    const BillBrowser::Amounts sums = purchases.amounts();
    EXPECT_EQ(sums.sales.toString(2), QStringLiteral("50.00"));
    EXPECT_EQ(sums.discount.toString(2), QStringLiteral("5.00"));
    EXPECT_EQ(sums.due.toString(2), QStringLiteral("45.00"));
    // The footer adds up the stored 进货金额, before the discount, so it shows 50 where the amount
    // owed is 45.
    EXPECT_EQ(purchases.footer().total.toString(2), QStringLiteral("50.00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BillBrowserTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
