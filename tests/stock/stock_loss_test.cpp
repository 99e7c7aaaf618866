/*
 * Runs the loss and overflow bill through its document frame and checks how the type in its header
 * decides whether goods may be entered, the wording of prompts, the direction stock moves and the
 * serial mode. Each test starts from a freshly opened window, enters a bill, saves it, then reads
 * the results back from the database. The later tests change the type of a saved bill, with and
 * without serials booked against it.
 */
#include "stock/stock_loss.h"
#include "tests/stock/stock_fixture.h"
#include "trade/sales/serial_numbers.h"

class StockLossTest : public StockFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the scratch tables and rows that the rules and their
        // frame work on.
        StockFixture::SetUp();
        rules = std::make_unique<StockLossRules>(session, *dm, messages);
        rules->frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    // Leaves a new bill with one line of 螺丝 unsaved, so each test decides when to save. A failed
    // ASSERT here ends only this helper, not the calling test.
    void enter(const char *type, const char *quantity)
    {
        ASSERT_TRUE(frame().New());
        Dataset &header = frame().header();
        // Must precede addScrews: goods are refused while the type is empty.
        header.setValue(QStringLiteral("损溢类型"), QString::fromUtf8(type));
        header.setValue(QStringLiteral("所属部门"), 5);
        header.setValue(QStringLiteral("经办员工"), 21);
        addScrews(frame(), quantity);
    }
    QString flowType(const QString &number)
    {
        return value(QStringLiteral("select 类型 from 商品流通表 where 单号=:n"), {{"n", number}})
            .toString();
    }

    std::unique_ptr<StockLossRules> rules;
};

TEST_P(StockLossTest, GoodsWaitForTheTypeAndTheSameGoodsAndUnitGoOnOneLine)
{
    ASSERT_TRUE(frame().New());
    EXPECT_EQ(frame().header().asInt(QStringLiteral("所属仓库")), 1);
    EXPECT_EQ(frame().header().asInt(QStringLiteral("操作员")), 1000);
    frame().GoodsTyped(QStringLiteral("LS"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择报损或报溢!"));
    EXPECT_EQ(frame().focus(), QStringLiteral("a2"));
    EXPECT_EQ(frame().entry().goods, QString());

    frame().header().setValue(QStringLiteral("损溢类型"), QStringLiteral("报损"));
    addScrews(frame(), "2");
    // The same goods are accepted into the entry boxes; the duplicate is caught only when the line
    // is added, which also clears the entry.
    frame().GoodsTyped(QStringLiteral("LS"));
    frame().GoodsEnter(QStringLiteral("LS"));
    EXPECT_FALSE(frame().AddLine());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("产品报损溢明细表中已有本商品，请更改数量!"));
    EXPECT_EQ(frame().focus(), QStringLiteral("E_tm"));
    EXPECT_EQ(frame().entry().goods, QString());
    // In another unit it is another line.
    addScrews(frame(), "1", "盒");
    EXPECT_EQ(frame().lines().recordCount(), 2);
}

TEST_P(StockLossTest, TheTypeNamesTheTextsAndTheWayTheGoodsMove)
{
    enter("报损", "3");
    EXPECT_EQ(rules->statusNotes().s2, QStringLiteral("【仓库报损】【商品种类 】1"));
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    const QString number = frame().number();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增报损单-") + number);
    EXPECT_EQ(messages.shown.last(), number + QStringLiteral(" 报损单新增成功!"));
    // 10 on hand less the 3 lost.
    EXPECT_EQ(stock(1), Money::fromInt(7));
    EXPECT_EQ(flowType(number), QStringLiteral("产品报损"));
    EXPECT_EQ(rules->serialMode(), 4);
    // 3 screws at a cost of 2 each.
    EXPECT_EQ(money(QStringLiteral("select 成本金额 from 产品报损溢主表")), Money::fromInt(6));

    ASSERT_TRUE(frame().Modify());
    frame().header().setValue(QStringLiteral("损溢类型"), QStringLiteral("报溢"));
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改报溢单-单号: %1 ?").arg(number));
    EXPECT_EQ(messages.shown.last(), number + QStringLiteral(" 报溢单修改成功!"));
    // Changing the type first takes back the loss, 7 + 3 = 10, then adds the overflow, 10 + 3 =
    // 13.
    EXPECT_EQ(stock(1), Money::fromInt(13));
    EXPECT_EQ(flowType(number), QStringLiteral("产品报溢"));
    EXPECT_EQ(rules->serialMode(), 5);
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from 操作流程 where 操作流程 like '%修改报溢单-%'"))
            .toInt(),
        1);
}

TEST_P(StockLossTest, TheTypeStaysWhileSerialsAreBooked)
{
    enter("报损", "1");
    ASSERT_TRUE(frame().Save());
    const QString number = frame().number();
    // The bill's number in 销售单号 is what ties the serial to this bill.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,销售单号) values "
                                  "('SN1',1,:n)"),
                   {{"n", number}});
    ASSERT_TRUE(frame().Modify());
    frame().header().setValue(QStringLiteral("损溢类型"), QStringLiteral("报溢"));
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(
        messages.shown.last(),
        QStringLiteral("本单已录入序列号条形码,不能更改报损报溢类型,请先删除序列号条码记录~!"));
    // The refused save leaves the bill open, so the type can be put back below without another
    // Modify.
    EXPECT_TRUE(frame().editing());
    EXPECT_EQ(stock(1), Money::fromInt(9));
    EXPECT_EQ(flowType(number), QStringLiteral("产品报损"));
    // Keeping the type saves.
    frame().header().setValue(QStringLiteral("损溢类型"), QStringLiteral("报损"));
    EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
}

// A serial window opened on a loss goes out of the warehouse; once the bill has become an
// overflow, a serial entered there would point the wrong way and is refused.
TEST_P(StockLossTest, ASerialWindowOpenedBeforeTheTypeChangedIsRefused)
{
    // SN1 has no 销售单号 yet, so nothing is booked on the bill and its type may still change.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                                  "('SN1',1,'X',0)"));
    enter("报损", "1");
    ASSERT_TRUE(frame().Save());
    const QString number = frame().number();
    SerialNumbers serials(session, *dm, messages);
    // The window keeps mode 4, the loss mode, from here on, even after the bill is saved as an
    // overflow.
    serials.Open({4, number, 1, QStringLiteral("螺丝"), Money::fromInt(1)});
    ASSERT_TRUE(frame().Modify());
    frame().header().setValue(QStringLiteral("损溢类型"), QStringLiteral("报溢"));
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();

    EXPECT_FALSE(serials.Enter(QStringLiteral("SN1")));
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("单据%1已不是报损单,请重新打开序列号录入~!").arg(number));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from 商品条码库 where 销售单号=:n"), {{"n", number}})
            .toInt(),
        0);
    // Opened in the bill's own mode, it books.
    serials.Open({5, number, 1, QStringLiteral("螺丝"), Money::fromInt(1)});
    // SN2 is not in 商品条码库 beforehand: an overflow brings goods in, so it takes a new serial.
    EXPECT_TRUE(serials.Enter(QStringLiteral("SN2"))) << messages.shown.join(u'|').toStdString();
}

// Repeats every test above on each engine testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, StockLossTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
