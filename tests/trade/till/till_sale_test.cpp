/*
 * Drives TillSale without a window, from opening the till and entering goods to collecting the
 * money, and checks the outcome against messages, stored rows and printed tickets. The
 * TillSaleTest cases add their own goods and open the till themselves; the TillCollectionTest
 * cases start from an open till and fill the basket with two of one goods. A stored sale moves the
 * till on to a new number, so a test reads number() before collecting. The lists in messages grow
 * through a test, so cases either clear them or look at a later index.
 */
#include "tests/trade/till/till_fixture.h"

#include "common/report/report_source.h"
#include "core/data/column_rule.h"

namespace {

// Adds nothing to the fixture, but gives these tests a suite of their own whose till is not yet
// open.
class TillSaleTest : public TillFixture {};

const QString NotInStock = QStringLiteral("本商品还没有入仓，或可用代码输入!");
const QString NoBarcode = QStringLiteral("请扫描或输入商品的条形码，没有条形码的商品可用代码输入!");

TEST_P(TillSaleTest, TheSameGoodsAtTheSamePriceIsOneLineAndAnotherPriceAnother)
{
    // Sale price 5 and member price 4 differ, so a line shows by its price whether it was entered
    // before or after the card.
    const int tea = addGoods(QStringLiteral("茶"), QStringLiteral("690001"), QStringLiteral("5"),
                             QStringLiteral("4"));
    addCustomer(QStringLiteral("会员甲"), 88);
    ASSERT_TRUE(till->Open());
    EXPECT_TRUE(till->ScanAndAdd(QStringLiteral("690001")));
    EXPECT_TRUE(till->ScanAndAdd(QStringLiteral("690001")));
    ASSERT_EQ(till->basket().size(), 1);
    EXPECT_EQ(till->basket()[0].quantity, Money::fromInt(2));

    // The member price holds for goods entered after the card, not for the line before it.
    ASSERT_TRUE(till->IdentifyMember(QStringLiteral("88")));
    EXPECT_TRUE(till->ScanAndAdd(QStringLiteral("690001")));
    ASSERT_EQ(till->basket().size(), 2);
    EXPECT_EQ(till->basket()[0].price, Money::fromInt(5));
    EXPECT_EQ(till->basket()[1].price, Money::fromInt(4));
    // Two at 5 before the card and one at 4 after it: 2 x 5 + 4 = 14.
    EXPECT_EQ(till->total(), Money::fromInt(14));
    // The basket is also kept in the local table POS销售; its two lines hold 2 + 1 = 3 pieces.
    EXPECT_EQ(local
                  ->scalar(QStringLiteral("select sum(数量) from POS销售 where 商品编号=:a"),
                           {{"a", tea}})
                  .toInt(),
              3);
}

TEST_P(TillSaleTest, BarcodesThatSellNothingAreRefusedAndLeaveTheBasket)
{
    const int disabled =
        addGoods(QStringLiteral("停用品"), QStringLiteral("111"), QStringLiteral("3"), "0", 1);
    // The empty price makes addGoods leave out the unit row, which is what the "222" case needs.
    addGoods(QStringLiteral("无单位"), QStringLiteral("222"), QString());
    addGoods(QStringLiteral("甲"), QStringLiteral("333"), QStringLiteral("3"));
    addGoods(QStringLiteral("乙"), QStringLiteral("333"), QStringLiteral("4"));
    // A goods really stored with barcode "0" must still not be found by it: "0" counts as having
    // no barcode, just like empty input.
    addGoods(QStringLiteral("无条码"), QStringLiteral("0"), QStringLiteral("2"));
    ASSERT_TRUE(till->Open());
    struct Case {
        const char *barcode;
        TillSale::Lookup result;
        QString told;
    } cases[] = {
        {"999", TillSale::Lookup::Refused, NotInStock},
        {"0", TillSale::Lookup::Refused, NoBarcode},
        {"", TillSale::Lookup::Refused, NoBarcode},
        {"111", TillSale::Lookup::Refused, QStringLiteral("本商品已停用，不能销售!")},
        {"222", TillSale::Lookup::Refused,
         QStringLiteral("本商品没输入单位和单价,请修改商品资料!")},
        {"333", TillSale::Lookup::Choose, QString()},
    };
    // value(0) gives an empty string when nothing was shown, which is what the "333" case expects:
    // a choice is offered without a message. AddLine() must fail after each lookup, because
    // neither a refusal nor an open choice leaves goods ready to sell.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.barcode);
        messages.shown.clear();
        EXPECT_EQ(till->LookUpBarcode(QString::fromUtf8(c.barcode)), c.result);
        EXPECT_EQ(messages.shown.value(0), c.told);
        EXPECT_FALSE(till->AddLine());
        EXPECT_TRUE(till->basket().isEmpty());
    }
    // Two goods with one barcode are both offered; the cashier's choice is sold.
    ASSERT_EQ(till->LookUpBarcode(QStringLiteral("333")), TillSale::Lookup::Choose);
    ASSERT_EQ(till->candidates().size(), 2);
    // The second candidate is taken, so the name checked below proves that the choice counts and
    // not simply the first match.
    ASSERT_TRUE(till->TakeGoods(till->candidates()[1].goods));
    EXPECT_TRUE(till->AddLine());
    EXPECT_EQ(till->basket()[0].name, QStringLiteral("乙"));
    // A goods chosen from a list that is disabled meanwhile.
    messages.shown.clear();
    // TakeGoods() checks the goods again by its id, so an entry from an outdated list cannot bring
    // disabled goods into the basket.
    EXPECT_FALSE(till->TakeGoods(disabled));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("本商品已停用或已删除，不能销售!"));
}

TEST_P(TillSaleTest, AZeroQuantityIsRefusedAndAZeroPriceAsksWhetherItIsAGift)
{
    addGoods(QStringLiteral("赠品"), QStringLiteral("500"), QStringLiteral("0"));
    ASSERT_TRUE(till->Open());
    ASSERT_EQ(till->LookUpBarcode(QStringLiteral("500")), TillSale::Lookup::Found);
    // The default Money is zero. The quantity is refused with a message, while a zero price is put
    // as a question the cashier can accept.
    till->setEntryQuantity(Money());
    EXPECT_FALSE(till->AddLine());
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("销售数量不能为零!"));
    till->setEntryQuantity(Money::fromInt(1));
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(till->AddLine());
    // Answering No keeps the goods in the entry, so the same line can be added with Yes without
    // another lookup.
    messages.answers = {Messages::Answer::Yes};
    EXPECT_TRUE(till->AddLine());
    // Index 1 is the second time the question was put, the one answered Yes.
    EXPECT_EQ(messages.asked.value(1),
              QStringLiteral("本商品价格为零,请核对是否是不是赠品或礼品!"));
    EXPECT_EQ(till->basket().size(), 1);
}

// Quantity 99,999,999,999,999 was collected with an amount the columns could not keep.
TEST_P(TillSaleTest, AQuantityOrPriceWhoseAmountTheColumnsCannotHoldLeavesTheBasket)
{
    addGoods(QStringLiteral("茶"), QStringLiteral("690001"), QStringLiteral("1.15"));
    ASSERT_TRUE(till->Open());
    const QString amountText = AmountOutOfRangeText();
    // The first two cases break the range with the quantity or the price alone. In the third both
    // fit, but 99999999999 x 1.15 = 114999999998.85 is above 99999999999.9999, so the amount is
    // what is refused.
    const struct {
        const char *quantity;
        const char *price;
        QString told;
    } cases[] = {
        {"99999999999999", "1.15",
         QStringLiteral(
             "销售数量超出可以保存的范围(-99999999999.9999～99999999999.9999)，请重新输入!")},
        {"1", "922337203685477",
         QStringLiteral(
             "销售价格超出可以保存的范围(-99999999999.9999～99999999999.9999)，请重新输入!")},
        {"99999999999", "1.15", amountText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        ASSERT_EQ(till->LookUpBarcode(QStringLiteral("690001")), TillSale::Lookup::Found);
        till->setEntryQuantity(*Money::parse(QString::fromLatin1(c.quantity)));
        till->setEntryPrice(*Money::parse(QString::fromLatin1(c.price)));
        EXPECT_FALSE(till->AddLine());
        // The messages are not cleared between these cases, so the newest one is read from the end
        // of the list.
        EXPECT_EQ(messages.shown.value(messages.shown.size() - 1), c.told);
        EXPECT_TRUE(till->basket().isEmpty());
        // A refused line must leave no row in the local table either, or it would disagree with
        // the basket.
        EXPECT_EQ(local->scalar(QStringLiteral("select count(*) from POS销售")).toInt(), 0);
    }
    // A line that grows past the range by a second entry of the same goods is refused too.
    till->setEntryQuantity(*Money::parse(QStringLiteral("80000000000")));
    // The refused entry of the last case still holds the goods at 1.15, so a new quantity is
    // enough. The amount 80000000000 x 1.15 = 92000000000 fits.
    ASSERT_TRUE(till->AddLine());
    ASSERT_EQ(till->LookUpBarcode(QStringLiteral("690001")), TillSale::Lookup::Found);
    // This quantity would fit on a line of its own, but the same goods at the same price joins the
    // first line, and 80000000000 + 30000000000 = 110000000000 is out of range. The first line
    // must keep its old quantity and amount.
    till->setEntryQuantity(*Money::parse(QStringLiteral("30000000000")));
    EXPECT_FALSE(till->AddLine());
    EXPECT_EQ(till->basket().value(0).quantity, *Money::parse(QStringLiteral("80000000000")));
    EXPECT_EQ(till->total(), *Money::parse(QStringLiteral("92000000000")));
}

// Members pay the goods' member price, which a new goods has at 0 until it is set: the question
// says so and what 是 does; 是 sells the goods to the member for nothing, 否 leaves the basket.
TEST_P(TillSaleTest, AMemberPriceOfZeroAsksWhetherToGiveTheGoodsAway)
{
    // The member price is left at the helper's default of 0, while the ordinary price is 8.
    addGoods(QStringLiteral("新品"), QStringLiteral("600"), QStringLiteral("8"));
    addCustomer(QStringLiteral("会员甲"), 88);
    ASSERT_TRUE(till->Open());
    ASSERT_TRUE(till->IdentifyMember(QStringLiteral("88")));
    const QString question =
        QStringLiteral("本商品的会员价（VIP价格）为零，会员购买本商品将不收钱。"
                       "是否作为赠品或礼品以￥0.00售出？（否：可修改销售价）");
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(till->ScanAndAdd(QStringLiteral("600")));
    EXPECT_EQ(messages.asked.value(0), question);
    EXPECT_TRUE(till->basket().isEmpty());
    messages.answers = {Messages::Answer::Yes};
    EXPECT_TRUE(till->ScanAndAdd(QStringLiteral("600")));
    EXPECT_EQ(messages.asked.value(1), question);
    // Yes adds the line at the member price of 0; it does not fall back to the ordinary price of
    // 8.
    ASSERT_EQ(till->basket().size(), 1);
    EXPECT_EQ(till->basket()[0].price, Money());
}

TEST_P(TillSaleTest, ATillOfAnotherBranchOrWithoutItsPlacesDoesNotOpen)
{
    // The session belongs to branch 1, so this warehouse and account 9 below, both of branch 2,
    // exist but may not be used by the till.
    const int otherWarehouse =
        insertReturning(QStringLiteral("insert into 仓库资料(仓库名字,shopid) values ('分仓',2) "
                                       "returning 仓库编号"),
                        {});
    business->exec(
        QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values (9,'分店',2)"));
    const QString warehouseText = QStringLiteral("POS默认销售仓库非属本机构");
    const QString accountText = QStringLiteral("POS默认销售账户非属本机构");
    struct Case {
        int warehouse, account;
        QString told;
    } cases[] = {{otherWarehouse, 1, warehouseText},
                 {77, 1, warehouseText},
                 {1, 9, accountText},
                 {1, 77, accountText},
                 {1, 1, QString()}};
    // Number 77, which is not inserted here, gets the same message as a place of another branch.
    // The last case has both places right and shows that a till refused before can still open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        // The till was built before these changes, so Open() has to take the warehouse and the
        // account from the session at the time of the call.
        session.MachineWarehouseId = c.warehouse;
        session.MachineBankId = c.account;
        messages.shown.clear();
        EXPECT_EQ(till->Open(), c.told.isEmpty());
        // In the case that opens, told is empty and startsWith() holds for any text; the result of
        // Open() is what decides there.
        EXPECT_TRUE(messages.shown.value(0).startsWith(c.told));
        // The program goes on, so the message announces no closing; it names where the till's
        // places are set.
        EXPECT_FALSE(messages.shown.value(0).contains(QStringLiteral("关闭")));
        if (!c.told.isEmpty())
            EXPECT_TRUE(messages.shown.value(0).contains(QStringLiteral("系统基本参数设置")));
    }
}

TEST_P(TillSaleTest, ACardThatIsZeroOrNoNumberNeverIdentifiesAMember)
{
    // This customer and the walk-in customer are both stored with card 0, so looking up "0" as an
    // ordinary card number would find someone.
    addCustomer(QStringLiteral("零号"), 0);
    const int member = addCustomer(QStringLiteral("会员"), 12);
    ASSERT_TRUE(till->Open());
    // "13" is a proper number that belongs to nobody here, and "12x" must not be read as the
    // existing card 12. After each refusal the sale stays with the walk-in customer.
    for (const char *card : {"0", "abc", "13", "", "12x"}) {
        EXPECT_FALSE(till->IdentifyMember(QString::fromUtf8(card))) << card;
        EXPECT_EQ(till->customerId(), session.MachineCustomerId);
        EXPECT_EQ(till->memberCard(), 0);
    }
    EXPECT_TRUE(till->IdentifyMember(QStringLiteral("12")));
    EXPECT_EQ(till->customerId(), member);
}

TEST_P(TillCollectionTest, ACashSaleStoresItsRowsAndPostsStockMoneyAndTotals)
{
    // The sale without a card comes to 2 x 12.50 = 25.00, the one with the card to 2 x 10.00 =
    // 20.00.
    for (bool withCard : {false, true}) {
        SCOPED_TRACE(withCard);
        fillBasket(withCard);
        const QString number = till->number();
        const Money total = till->total();
        // The customer hands over 5 more than the total, yet 实收金额 must equal the total: the change
        // is not part of what was received.
        ASSERT_EQ(till->CollectCash(total + Money::fromInt(5)), TillSale::Outcome::Stored);
        const int customer = withCard ? member : session.MachineCustomerId;
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from 销售pos主表 where 销售单号=:n and "
                                 "客户编号=:c and 销售总额=:t and 实收金额=:t and 销售仓库=1"),
                  {{"n", number}, {"c", customer}, {"t", total.toSqlText()}}),
            1);
        // Both scans share one line, so reading a single row gives the amount of the whole sale.
        EXPECT_EQ(money(QStringLiteral("select 销售金额 from 销售pos明细 where 单号=:n"),
                        {{"n", number}}),
                  total);
        // The cost amount comes from the goods' average price: 2 x 6 = 12, whichever price the
        // customer paid.
        EXPECT_EQ(money(QStringLiteral("select 进货金额 from 销售pos明细 where 单号=:n"),
                        {{"n", number}}),
                  Money::fromInt(12));
        EXPECT_EQ(money(QStringLiteral("select 出数量 from 商品流通表 where 单号=:n and "
                                       "类型='pos销售' and 进出仓=1"),
                        {{"n", number}}),
                  Money::fromInt(2));
        EXPECT_EQ(money(QStringLiteral("select 收入金额 from 财_现金流量表 where 单号=:n and "
                                       "类别编号=10905 and 账户=1"),
                        {{"n", number}}),
                  total);
        // A cash sale posts to the cash flow table and leaves the customer's account untouched; an
        // account sale does the reverse.
        EXPECT_EQ(stored("财_客户对账表", "单号", number), 0);
        // The points row belongs to a member card, so the walk-in sale writes none, while pos积分表
        // below keeps a total for both customers.
        EXPECT_EQ(stored("Zorvik_会员积分表", "单号", number), withCard ? 1 : 0);
        EXPECT_EQ(money(QStringLiteral("select 积分 from pos积分表 where 客户编号=:c"),
                        {{"c", customer}}),
                  total);
        EXPECT_EQ(stored("操作流程", "操作流程", QStringLiteral("Pos销售单-") + number), 1);
        // The next sale is open with a new number and the walk-in customer.
        EXPECT_NE(till->number(), number);
        EXPECT_TRUE(till->basket().isEmpty());
        EXPECT_EQ(till->customerId(), session.MachineCustomerId);
    }
    // Two sales of 2 take the stock from 0 to -4: selling more than is in stock is allowed.
    EXPECT_EQ(
        money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=:g"), {{"g", goods}}),
        Money::fromInt(-4));
    // The member earns one point for each unit of money paid, so 20.00 gives 20.
    EXPECT_EQ(
        money(QStringLiteral("select 积分 from Zorvik_客户资料 where 编号=:c"), {{"c", member}}),
        Money::fromInt(20));
    // A second sale to the walk-in customer adds to its row.
    fillBasket(false);
    // The walk-in customer's row goes from 25 to 25 + 25 = 50.
    ASSERT_EQ(till->CollectCash(till->total()), TillSale::Outcome::Stored);
    EXPECT_EQ(money(QStringLiteral("select 积分 from pos积分表 where 客户编号=:c"),
                    {{"c", session.MachineCustomerId}}),
              Money::fromInt(50));
}

TEST_P(TillCollectionTest, TenderingExactlyTheTotalIsAcceptedAndOneCentLessIsNot)
{
    fillBasket(false);
    const Money total = till->total();
    // One unit of Money is 0.0001, so 100 units are one cent: 24.99 is offered for 25.00. The
    // refusal keeps the basket, and the exact amount then collects the same sale.
    EXPECT_EQ(till->CollectCash(total - Money::fromUnits(100)), TillSale::Outcome::Refused);
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("收款金额不能小于应收金额，操作取消！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 销售pos主表")), 0);
    EXPECT_EQ(till->CollectCash(total), TillSale::Outcome::Stored);
    ASSERT_EQ(printed.size(), 0); // no ticket chosen
    EXPECT_EQ(TillSale::Change(total, total), Money());
}

TEST_P(TillCollectionTest, AnAccountSaleLowersThePrepaidBalanceExactlyOrIsRefused)
{
    // 19.99 is one cent short of the 20.00 the basket costs, the closest balance that must still
    // be refused.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=19.99 where 编号=:c"),
                   {{"c", member}});
    fillBasket(true); // 20.00
    EXPECT_EQ(till->CollectFromAccount(), TillSale::Outcome::Refused);
    EXPECT_TRUE(messages.shown.value(0).contains(QStringLiteral("余额不足，请先充值~！")));
    // Without a top-up window the cashier is told what helps now; with one, where it is.
    EXPECT_TRUE(messages.shown.value(0).endsWith(QStringLiteral("现金收款。")));
    till->setTopUpAvailable(true);
    messages.shown.clear();
    EXPECT_EQ(till->CollectFromAccount(), TillSale::Outcome::Refused);
    EXPECT_TRUE(messages.shown.value(0).endsWith(QStringLiteral("“财务管理→客户预付款”中办理。")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 销售pos主表")), 0);

    // Setting the balance to exactly 20 tests the other side of the limit: the sale goes through
    // and leaves 20 - 20 = 0.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=20 where 编号=:c"),
                   {{"c", member}});
    const QString number = till->number();
    till->setTicketFormat(TicketFormat::Format1);
    ASSERT_EQ(till->CollectFromAccount(), TillSale::Outcome::Stored);
    EXPECT_EQ(
        money(QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:c"), {{"c", member}}),
        Money());
    EXPECT_EQ(money(QStringLiteral("select 借出金额 from 财_客户对账表 where 单号=:n and "
                                   "业务编号=90203 and 客户编号=:c"),
                    {{"n", number}, {"c", member}}),
              Money::fromInt(20));
    // No cash comes in when a prepaid balance is used, so the cash flow table must have no row for
    // this sale.
    EXPECT_EQ(stored("财_现金流量表", "单号", number), 0);
    // The ticket of an account sale shows no change.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("Pos销售单"));
    for (const auto &[name, value] : printed[0].variables) {
        if (name == QStringLiteral("找零"))
            EXPECT_EQ(value.toString(), QStringLiteral("0.00"));
    }
    // Two pieces of the same goods are one basket line, hence one row on the ticket.
    EXPECT_EQ(printed[0].data[0].source->rowCount(), 1);
}

TEST_P(TillCollectionTest, AFailureAtAnyStepStoresNothingAndKeepsTheSaleOpen)
{
    till->setTicketFormat(TicketFormat::Format1);
    // The member card makes the sale write a points row as well, so that table has something to
    // lose when a step fails.
    fillBasket(true);
    const QString number = till->number();
    const Money stockBefore = money(QStringLiteral("select 现有库存 from 商品资料"));
    // Each round fails at another step of storing the same open sale. The later the failure, the
    // more has already been written, and all of it must be undone, stock included.
    for (TillStep failAt : {TillStep::Header, TillStep::Lines, TillStep::MemberPoints,
                            TillStep::Money, TillStep::CustomerTotal, TillStep::Log}) {
        SCOPED_TRACE(int(failAt));
        till->setStepHook([failAt](TillStep at) {
            if (at == failAt)
                throw DbError(QStringLiteral("连接中断"));
        });
        messages.shown.clear();
        // CollectCash() does not let the DbError out: it shows the error's text and returns
        // Failed.
        EXPECT_EQ(till->CollectCash(Money::fromInt(100)), TillSale::Outcome::Failed);
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("连接中断")});
        for (const char *table : {"销售pos主表", "销售pos明细", "商品流通表", "财_现金流量表",
                                  "Zorvik_会员积分表", "pos积分表"})
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), 0) << table;
        EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料")), stockBefore);
        // The number, basket and card survive each failure, which is what lets the next round, and
        // the successful call at the end, collect without entering anything again.
        EXPECT_EQ(till->number(), number);
        EXPECT_EQ(till->basket().size(), 1);
        EXPECT_EQ(till->memberCard(), 88);
        EXPECT_TRUE(printed.isEmpty());
    }
    till->setStepHook({});
    EXPECT_EQ(till->CollectCash(Money::fromInt(100)), TillSale::Outcome::Stored);
    EXPECT_EQ(stored("销售pos主表", "销售单号", number), 1);
    EXPECT_EQ(printed.size(), 1);
}

TEST_P(TillCollectionTest, ARetryAfterALostAnswerFindsTheSaleStoredAndStoresItOnce)
{
    till->setTicketFormat(TicketFormat::Format2);
    fillBasket(true);
    const QString number = till->number();
    // At the Answer step the sale is already stored, but the till never hears of it, so it has to
    // report Failed and keep its number.
    till->setStepHook([](TillStep at) {
        if (at == TillStep::Answer)
            throw DbError(QStringLiteral("服务器已断开"));
    });
    EXPECT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Failed);
    EXPECT_EQ(till->number(), number);
    EXPECT_TRUE(printed.isEmpty());
    till->setStepHook({});
    // The retry uses the same number, finds the sale under it and reports Stored without writing
    // again. The ticket held back before is printed now.
    EXPECT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Stored);
    EXPECT_EQ(stored("销售pos主表", "销售单号", number), 1);
    EXPECT_EQ(stored("Zorvik_会员积分表", "单号", number), 1);
    EXPECT_EQ(stored("商品流通表", "单号", number), 1);
    // The points are 20 and not 40, so the retry did not credit them twice.
    EXPECT_EQ(
        money(QStringLiteral("select 积分 from Zorvik_客户资料 where 编号=:c"), {{"c", member}}),
        Money::fromInt(20));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("商品销售单1"));
}

TEST_P(TillCollectionTest, APrinterFailureAfterTheCommitLeavesTheSaleStoredAndSaysSo)
{
    till->setTicketFormat(TicketFormat::Format1);
    session.PosSettingPosdycs = 1;
    printerWorks = false;
    fillBasket(false);
    const QString number = till->number();
    // Printing comes after the commit, so its failure cannot change the outcome: reporting Failed
    // here would suggest that the money was not collected.
    ASSERT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Stored);
    EXPECT_EQ(stored("销售pos主表", "销售单号", number), 1);
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("收款成功，谢谢你的光临，欢迎下次再来!"));
    // The second message names the sale's number, so the cashier can tell which ticket is missing.
    EXPECT_TRUE(messages.shown.value(1).contains(number));
    EXPECT_EQ(printed.size(), 1); // no second copy after a failed first
    printerWorks = true;
    // Clears the failed attempt, so that the count below covers just the second sale.
    printed.clear();
    fillBasket(false);
    ASSERT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Stored);
    EXPECT_EQ(printed.size(), 2); // posdycs: two tickets
}

// TEST_P bodies run only through an instantiation, here once for each engine that testEngines()
// gives. Each of the two suites needs its own.
INSTANTIATE_TEST_SUITE_P(Engines, TillSaleTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, TillCollectionTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
