/*
 * Checks the line lookup against a small set of sales and purchase lines written straight into the
 * tables. SetUp adds the rows and opens a LineLookup on the desk's session, data module and
 * messages. The test then sets the lookup's public filter fields for each case, runs Query, and
 * reads the line count and total from the footer.
 */
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/line_lookup.h"

namespace {

// Two sales bills of branch 1 (10 and 20 June), one of branch 2, and a receipt of branch 1.
class LineLookupTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        const QString rows[] = {
            QStringLiteral("insert into 供货商资料(编号,名称) values (9,'丙_供应')"),
            QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values "
                           "('J01202406050001',9,'2024-06-05',1)"),
            QStringLiteral("insert into 进货明细(单号,商品编号,单位编号,数量,商品价格) values "
                           "('J01202406050001',1,11,5,2)"),
            QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                           "('X01202406100001',7,'2024-06-10',1),('X01202406200001',8,"
                           "'2024-06-20',1),('X02202406100001',7,'2024-06-10',2)"),
            QStringLiteral("insert into 销售明细(单号,商品编号,单位编号,数量,商品价格) values "
                           "('X01202406100001',1,11,2,3),('X01202406200001',1,12,1,28),"
                           "('X02202406100001',1,11,9,3)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        lookup = std::make_unique<LineLookup>(desk->session, *desk->dm, desk->messages);
        lookup->Open();
    }
    std::unique_ptr<LineLookup> lookup;
};

TEST_P(LineLookupTest, LinesOfTheOwnBranchByNamePartnerAndDates)
{
    using K = LineLookup::Kind;
    using F = LineLookup::Field;
    const struct {
        const char *name;
        K kind;
        F field;
        bool ranged;
        QDate from, to;
        const char *text;
        int lines;
        const char *total;
    } rows[] = {
        {"sales by goods name", K::Sales, F::GoodsName, false, {}, {}, "螺", 2, "34.00"},
        {"sales of one customer", K::Sales, F::Partner, false, {}, {}, "甲", 1, "6.00"},
        {"the period without text", K::Sales, F::GoodsName, true, QDate(2024, 6, 11),
         QDate(2024, 6, 20), "", 1, "28.00"},
        {"a _ finds itself", K::Purchases, F::Partner, false, {}, {}, "丙_", 1, "10.00"},
        {"nothing for a %", K::Sales, F::GoodsName, false, {}, {}, "%", 0, "0.00"},
    };
    // Goods "螺" in branch 1 gives 2 × 3 + 1 × 28 = 34.00; the 9 × 3 of branch 2 stays out. The
    // period 11 to 20 June includes its last day, so the 28.00 bill is found. A % taken as a
    // wildcard would match both lines instead of none.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        lookup->kind = row.kind;
        lookup->field = row.field;
        lookup->ranged = row.ranged;
        lookup->from = row.from;
        lookup->to = row.to;
        ASSERT_TRUE(lookup->Query(QString::fromUtf8(row.text)));
        EXPECT_EQ(lookup->footer().lines, row.lines);
        EXPECT_EQ(lookup->footer().total.toString(2), QString::fromLatin1(row.total));
    }
    EXPECT_EQ(lookup->totalLabel(), QStringLiteral("销售总额："));
    lookup->ranged = false;
    // Without text and without a period there is nothing to search by, so the query is refused.
    // The messages are never cleared in this test, so the single entry also shows that the five
    // queries before, even the one without a match, were silent.
    EXPECT_FALSE(lookup->Query({}));
    EXPECT_EQ(desk->messages.shown, QStringList{QStringLiteral("请输入内容或选择日期！")});
}

INSTANTIATE_TEST_SUITE_P(Engines, LineLookupTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
