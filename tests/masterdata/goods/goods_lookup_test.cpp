/*
 * Checks the goods look-up, whose stock figures and stocked-only tick depend on the branch in the
 * session. The stock helper spreads quantities over new warehouses of two branches, and
 * GoodsLookup then has to add up those of the current branch alone. Search replaces the rows in
 * lookup.goods, which the listed helper and the stock check read.
 */
#include "masterdata/goods/goods_lookup.h"
#include "tests/masterdata/goods/goods_fixture.h"

namespace {

class GoodsLookupTest : public GoodsTest {
protected:
    // Stock of a goods in a new warehouse of the branch.
    void stock(int goods, int branch, const char *quantity)
    {
        // The counter gives each warehouse its own name, so two calls for one branch create two
        // warehouses, not one with more stock.
        db->exec(QStringLiteral("insert into 仓库资料 (仓库名字,shopid) values (:n,:b)"),
                 {{"n", QStringLiteral("仓%1").arg(++m_warehouses)}, {"b", branch}});
        // The highest warehouse number is the one just inserted, so this must directly follow the
        // insert above.
        db->exec(QStringLiteral("insert into 仓库库存 (商品编号,仓库编号,数量) values "
                                "(:g,(select max(仓库编号) from 仓库资料),:q)"),
                 {{"g", goods}, {"q", QString::fromUtf8(quantity)}});
    }
    QStringList listed(const GoodsLookup &lookup)
    {
        QStringList names;
        for (int row = 0; row < lookup.goods.recordCount(); ++row)
            names << lookup.goods.valueAt(row, QStringLiteral("品名")).toString();
        // Sorted here and in the expected list, since engines may order Chinese text differently.
        names.sort();
        return names;
    }
    int m_warehouses = 0;
};

TEST_P(GoodsLookupTest, OwnBranchStockAndTheStockedOnlyTickCountOnlyTheOwnWarehouses)
{
    // The barcode 690 is the beginning of 6901, so a search that matched parts would return both
    // goods.
    const int here = addGoods(QStringLiteral("甲货"), {{"条形码", QStringLiteral("6901")}});
    const int elsewhere = addGoods(QStringLiteral("乙货"), {{"条形码", QStringLiteral("690")}});
    addGoods(QStringLiteral("丙货"), {{"停用", 1}});
    stock(here, 1, "2");
    stock(here, 1, "3.5");
    stock(here, 2, "10");
    stock(elsewhere, 2, "7");
    session.CurrentBranchId = 1;
    GoodsLookup lookup(session, *dm, messages);
    lookup.Open();
    EXPECT_EQ(lookup.goods.recordCount(), 3);

    using S = GoodsLookup::SearchBy;
    const struct {
        S by;
        const char *text;
        bool stockedOnly;
        QStringList names;
    } cases[] = {
        {S::NameOrCode, "货", false, {"丙货", "乙货", "甲货"}}, // disabled goods too
        {S::NameOrCode, "货", true, {"甲货"}},
        {S::Barcode, "690", false, {"乙货"}}, // exact, not "contains"
        {S::Category, "杂", true, {"甲货"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(lookup.Search(c.by, QString::fromUtf8(c.text), c.stockedOnly));
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(listed(lookup), expected) << c.text << c.stockedOnly;
    }
    // The last case left only 甲货 in the list; this search brings 乙货 back so that both can be
    // located.
    ASSERT_TRUE(lookup.Search(S::NameOrCode, QStringLiteral("货"), false));
    const auto ownStock = [&lookup](int goods) {
        EXPECT_TRUE(lookup.goods.locate(QStringLiteral("商品编号"), goods));
        return lookup.goods.asMoney(QStringLiteral("机构库存"));
    };
    // Branch 1 holds 2 and 3.5 in two warehouses, giving 5.5; the 10 in branch 2 must not count.
    EXPECT_EQ(ownStock(here), *Money::parse(QStringLiteral("5.5")));
    // 乙货 has 7, but only in branch 2, so its own-branch stock reads as zero.
    EXPECT_EQ(ownStock(elsewhere), Money());
    EXPECT_FALSE(lookup.Search(S::NameOrCode, QString(), false));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsLookupTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
