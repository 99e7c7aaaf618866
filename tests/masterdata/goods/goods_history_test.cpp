/*
 * Checks the purchase history panel of a goods and the jump from a purchase line to its receipt.
 * Receipts are written straight into the tables by receive, which uses the supplier and unit rows
 * that SetUp has created. GoodsHistory then reads them through Toggle, which opens or closes the
 * panel, and Follow, which moves it to another goods. ReceiptWindow stands in for the real window
 * and records what was asked of it.
 */
#include "common/frame/open_by_number.h"
#include "masterdata/goods/goods_history.h"
#include "tests/masterdata/goods/goods_fixture.h"

namespace {

// The receipt window as open-by-number sees it: editing or not, and what was raised.
class ReceiptWindow : public DocumentWindows {
public:
    EditState editState(const QString &) override { return editing; }
    Dataset *raise(const QString &windowClass) override
    {
        // Keeps the class name for the assertions and returns no dataset, so OpenPurchase has to
        // get by with null.
        raised << windowClass;
        return nullptr;
    }
    void showReceipts(int, const QString &) override {}

    EditState editing = EditState::Browse;
    QStringList raised;
};

class GoodsHistoryTest : public GoodsTest {
protected:
    // A receipt of one line from the supplier on the day.
    void receive(int goods, const QString &number, const QDate &day, const char *quantity)
    {
        // The header goes in before its line, and both carry the same number, which is what ties
        // the line to its supplier and date.
        db->exec(QStringLiteral("insert into 进货主表 (进货单号,进货商编号,进货日期,仓库编号) "
                                "values (:n,:s,:d,1)"),
                 {{"n", number}, {"s", supplier}, {"d", day}});
        db->exec(QStringLiteral("insert into 进货明细 (单号,商品编号,数量,单位编号,商品价格) "
                                "values (:n,:g,:q,:u,5)"),
                 {{"n", number}, {"g", goods}, {"q", QString::fromUtf8(quantity)}, {"u", unit}});
    }
    void SetUp() override
    {
        GoodsTest::SetUp();
        db->exec(QStringLiteral("insert into 供货商资料 (名称) values ('东方文具')"));
        supplier = count(QStringLiteral("select max(编号) from 供货商资料"));
        // The unit row is filed under goods number 0, so it belongs to neither pen nor ink;
        // receipt lines refer to it by its own number.
        db->exec(QStringLiteral("insert into 商品价格 (商品编号,单位,销售价,默认单位) "
                                "values (0,'盒',0,0)"));
        unit = count(QStringLiteral("select max(编号) from 商品价格"));
    }
    int supplier = 0, unit = 0;
};

TEST_P(GoodsHistoryTest, ThePanelShowsTheLast30PurchasesAndTheStockOfTheGoodsItFollows)
{
    const int pen = addGoods(QStringLiteral("钢笔"));
    const int ink = addGoods(QStringLiteral("墨水"));
    // Writes 31 receipts, one a day, with the day padded to two digits: day 1 gives
    // J01202401010001, day 31 gives J01202401310001. One more than the limit of 30, so a panel
    // without the limit would show 31.
    for (int day = 1; day <= 31; ++day)
        receive(pen,
                QStringLiteral("J01202401%1").arg(day, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("0001"),
                QDate(2024, 1, day), "2");
    receive(ink, QStringLiteral("J01202402010001"), QDate(2024, 2, 1), "7");
    db->exec(QStringLiteral("insert into 仓库库存 (商品编号,仓库编号,数量) values (:g,1,12)"),
             {{"g", pen}});
    GoodsHistory history(session, *dm, messages);
    history.Follow(pen);
    EXPECT_FALSE(history.purchases.isOpen()); // nothing is read while the panel is closed
    ASSERT_TRUE(history.Toggle(pen));
    ASSERT_EQ(history.purchases.recordCount(), 30);
    // The first row must be the receipt of 31 January, which proves the newest come first and the
    // oldest is the one dropped.
    history.purchases.first();
    EXPECT_EQ(history.purchases.asString(QStringLiteral("进货单号")),
              QStringLiteral("J01202401310001"));
    EXPECT_EQ(history.purchases.asString(QStringLiteral("进货供应商")), QStringLiteral("东方文具"));
    EXPECT_EQ(history.purchases.asString(QStringLiteral("单位")), QStringLiteral("盒"));
    ASSERT_EQ(history.stock.recordCount(), 1);
    EXPECT_FALSE(history.stock.asString(QStringLiteral("仓库名称")).isEmpty());

    // With the panel open, Follow reads again at once: ink has one receipt and no stock row.
    history.Follow(ink);
    EXPECT_EQ(history.purchases.recordCount(), 1);
    EXPECT_EQ(history.stock.recordCount(), 0);
    // A second Toggle closes the panel, and false reports the closed state.
    EXPECT_FALSE(history.Toggle(ink));
    EXPECT_FALSE(history.isOpen());

    session.CurrentOperatorId = 7; // without right 6 the panel stays closed
    EXPECT_FALSE(history.Toggle(pen));
    // The count covers the whole test, so the one message is the refusal and the earlier steps
    // stayed silent.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_P(GoodsHistoryTest, APurchaseLineOpensItsReceiptUnlessTheReceiptWindowIsEditing)
{
    const int pen = addGoods(QStringLiteral("钢笔"));
    receive(pen, QStringLiteral("J01202401010001"), QDate(2024, 1, 1), "2");
    GoodsHistory history(session, *dm, messages);
    ASSERT_TRUE(history.Toggle(pen));
    ReceiptWindow window;
    window.editing = EditState::Modify;
    history.OpenPurchase(window, QString());
    EXPECT_TRUE(window.raised.isEmpty());
    EXPECT_EQ(messages.shown.size(), 1); // MsgInProgress
    window.editing = EditState::Browse;
    history.OpenPurchase(window, QString());
    // The list holds a single entry, so the refused attempt left no trace and the second raised
    // the window once.
    EXPECT_EQ(window.raised, QStringList{QStringLiteral("TIn_profrm")});
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsHistoryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
