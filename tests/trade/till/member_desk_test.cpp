/*
 * Checks the member desk (points, gifts, birthdays) together with the till that earns the points.
 * The tests act through MemberDesk and TillSale, then read the tables directly to see that a
 * member's stored points, his movements and the till totals agree. The first fixture puts a desk
 * beside the till on the same session, data module and messages; the concurrency test instead
 * builds a till and a desk per thread, with separate connections to one account set. Members are
 * looked up by card 88, while the tables of customers are read by the member's number.
 */
#include "schema/system_initialisation.h"
#include "tests/support/rendezvous.h"
#include "tests/trade/till/till_fixture.h"
#include "trade/till/member_desk.h"

#include <random>
#include <thread>

namespace {

class MemberDeskTest : public TillCollectionTest {
protected:
    void SetUp() override
    {
        TillCollectionTest::SetUp();
        // Redemptions take their gift out of this warehouse; a test below looks for the stock
        // movement under 进出仓=1.
        session.DefaultWarehouseId = 1;
        desk = std::make_unique<MemberDesk>(session, *dm, messages);
    }
    // Reads the figure stored on the customer's row, not the sum of his movements, so that the two
    // can be compared.
    Money points(int customer)
    {
        return money(QStringLiteral("select 积分 from Zorvik_客户资料 where 编号=:c"),
                     {{"c", customer}});
    }
    // Goes through ChangePoints rather than an update, so that the points have a movement behind
    // them. A failed assertion here ends only this helper, not the test that called it.
    void givePoints(int amount)
    {
        ASSERT_TRUE(desk->ChangePoints(desk->FindMember("88"), QStringLiteral("增加"), amount,
                                       QStringLiteral("开卡赠送")));
    }

    std::unique_ptr<MemberDesk> desk;
};

// Ties go to the even neighbour: 25/10 is 2.5 and gives 2, while 35/10 is 3.5 and gives 4. Other
// values round to the nearest, so 80/3 gives 27, and a quantity of 0 gives 0 instead of a division
// by zero.
TEST_P(MemberDeskTest, PointsPerGiftUnitRoundHalfToEven)
{
    struct Case {
        int points, quantity, perUnit;
    } cases[] = {{25, 10, 2}, {35, 10, 4}, {15, 10, 2}, {80, 3, 27}, {7, 2, 4}, {9, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(MemberDesk::PointsPerUnit(Money::fromInt(c.points), Money::fromInt(c.quantity)),
                  c.perUnit)
            << c.points << "/" << c.quantity;
}

TEST_P(MemberDeskTest, ARedemptionAtExactlyThePointsIsTakenAndOneMoreIsRefused)
{
    // Ten points are the whole balance: one gift at 11 is refused, two at 5 cost exactly 10 and
    // leave 0.
    givePoints(10);
    const PointsGift gift{goods, QStringLiteral("茶"), 5};
    EXPECT_FALSE(
        desk->Redeem(desk->FindMember("88"), {goods, QStringLiteral("茶"), 11}, Money::fromInt(1)));
    EXPECT_EQ(messages.shown.value(0),
              QStringLiteral("领取礼品需要积分【11】,客户积分不够,请减少数量~!"));
    const std::optional<int> number = desk->Redeem(desk->FindMember("88"), gift, Money::fromInt(2));
    ASSERT_TRUE(number);
    // The points movement and the stock movement both carry this text as their 单号, while the
    // redemption's own row holds the bare number.
    const QString reference = QStringLiteral("No:%1").arg(*number);
    EXPECT_EQ(points(member), Money());
    // The movement names the redemption by the number its insert returned.
    EXPECT_EQ(money(QStringLiteral("select 金额 from Zorvik_会员积分表 where 单号=:n and "
                                   "结算单号='积分换领'"),
                    {{"n", reference}}),
              Money::fromInt(-10));
    // 原积分 keeps the balance from before the redemption, hence 10 and not 0.
    EXPECT_EQ(
        count(QStringLiteral("select 原积分 from POS积分换领表 where 单号=:n"), {{"n", *number}}),
        10);
    // The gift leaves the warehouse.
    EXPECT_EQ(money(QStringLiteral("select 出数量 from 商品流通表 where 单号=:n and "
                                   "类型='积分换领' and 进出仓=1"),
                    {{"n", reference}}),
              Money::fromInt(2));
}

// A redemption takes points and gives a gift: a negative quantity or gift price, which would
// do the opposite, is refused with nothing written; so is a catalogue gift that would allow it.
TEST_P(MemberDeskTest, ANegativeRedemptionIsRefusedAndWritesNothing)
{
    givePoints(10);
    // Read beforehand, because the refused redemptions must leave the stock as it was, whatever
    // the fixture started with.
    const Money stock =
        money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=:g"), {{"g", goods}});
    // The balance of 10 would cover these amounts, so it is the sign or the zero that is refused,
    // not a lack of points. A price of 0 gets the same text as a negative one.
    const struct {
        int pointsPerUnit, quantity;
        const char *told;
    } cases[] = {{5, -1, "换领数量必须大于零，请重新输入~!"},
                 {-5, 1, "换领礼品需要的积分必须大于零，请在积分换领商品中修改~!"},
                 {0, 1, "换领礼品需要的积分必须大于零，请在积分换领商品中修改~!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        messages.shown.clear();
        EXPECT_FALSE(desk->Redeem(desk->FindMember("88"),
                                  {goods, QStringLiteral("茶"), c.pointsPerUnit},
                                  Money::fromInt(c.quantity)));
        EXPECT_EQ(messages.shown.value(0), QString::fromUtf8(c.told));
    }
    EXPECT_EQ(points(member), Money::fromInt(10));
    EXPECT_EQ(count(QStringLiteral("select count(*) from POS积分换领表")), 0);
    EXPECT_EQ(
        money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=:g"), {{"g", goods}}),
        stock);

    // One value is negative at a time, so each of the two checks has to work by itself.
    for (const auto &[quantity, gifts] : {std::pair{-1, 10}, std::pair{1, -10}}) {
        messages.shown.clear();
        EXPECT_FALSE(desk->SaveGift(std::nullopt, goods, QStringLiteral("茶"), QStringLiteral("个"),
                                    Money::fromInt(quantity), Money::fromInt(gifts)));
        EXPECT_EQ(messages.shown.value(0), QStringLiteral("换领商品数量和需要积分必须大于零!"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from POS积分活动表")), 0);
}

// The amount is given as a positive 8 and the kind 减少 makes it -8. From 5 points that leaves -3: a
// manual change may take a member below zero, which a redemption may not.
TEST_P(MemberDeskTest, AManualDecreaseIsStoredNegativeAndPointsFollowTheMovements)
{
    givePoints(5);
    ASSERT_TRUE(desk->ChangePoints(desk->FindMember("88"), QStringLiteral("减少"), 8,
                                   QStringLiteral("退货")));
    EXPECT_EQ(count(QStringLiteral("select 积分 from POS积分变动表 where 类型='减少'")), -8);
    EXPECT_EQ(points(member), Money::fromInt(-3));
    EXPECT_EQ(money(QStringLiteral("select 积分 from Zorvik_会员积分累计表 where 贵宾号=88")),
              Money::fromInt(-3));
    // Zero, text that is not a number and a card nobody holds all find no member.
    for (const char *card : {"", "0", "abc", "99"})
        EXPECT_FALSE(desk->FindMember(QString::fromUtf8(card))) << card;
}

// The first argument tells a new row (true) from a change (false). The values refused as a second
// new row are accepted as a change, and the month read back is then 06.
TEST_P(MemberDeskTest, ASecondBirthdayRowForAMemberIsRefused)
{
    EXPECT_TRUE(desk->SaveBirthday(true, member, QStringLiteral("会员甲"), "05", "20"));
    EXPECT_FALSE(desk->SaveBirthday(true, member, QStringLiteral("会员甲"), "06", "01"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("会员生日资料已经录入，可以查询后再进修改!"));
    EXPECT_TRUE(desk->SaveBirthday(false, member, QStringLiteral("会员甲"), "06", "01"));
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 月 from 会员资料 where 编号=:a"), {{"a", member}})
            .toString(),
        QStringLiteral("06"));
}

// Random sales (cash and account, with and without card), failed sales, redemptions and
// changes: a member's 积分 is always the sum of his movements and the view's, and the till
// totals per customer are the sums of the stored sales.
TEST_P(MemberDeskTest, PointsAndTillTotalsAlwaysAddUp)
{
    // The fixed seed replays the same rounds on each engine, so a failure can be repeated.
    std::mt19937 random(20261213);
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000 where 编号=:c"),
                   {{"c", member}});
    for (int round = 0; round < 40; ++round) {
        // 0 and 1 are sales, 2 is a sale made to fail, 3 is a redemption and 4 a manual change.
        const int action = int(random() % 5);
        if (action <= 2) {
            fillBasket(random() % 2 == 0);
            const bool fail = action == 2;
            // The error is thrown in the middle of storing, at the customer total, so anything
            // written before that step has to be undone or the sums below no longer agree.
            till->setStepHook([fail](TillStep at) {
                if (fail && at == TillStep::CustomerTotal)
                    throw DbError(QStringLiteral("中断"));
            });
            if (random() % 2 == 0)
                till->CollectCash(Money::fromInt(100));
            else
                till->CollectFromAccount();
            // Taken off again before the round ends, so that the error cannot reach a later sale.
            till->setStepHook({});
            // A failed sale is dropped here, so its basket is not carried into the next round.
            if (fail)
                till->StartSale();
        } else if (action == 3) {
            // Costs 3 to 12 points. A refusal for lack of points is fine, so the result is not
            // looked at: the sums must hold either way.
            desk->Redeem(desk->FindMember("88"), {goods, QStringLiteral("茶"), 3},
                         Money::fromInt(int(random() % 4) + 1));
        } else {
            desk->ChangePoints(desk->FindMember("88"),
                               random() % 2 ? QStringLiteral("增加") : QStringLiteral("减少"),
                               int(random() % 20) + 1, QString());
        }
    }
    const Money sum =
        money(QStringLiteral("select sum(金额) from Zorvik_会员积分表 where 贵宾号=88"));
    EXPECT_EQ(points(member), sum);
    EXPECT_EQ(money(QStringLiteral("select 积分 from Zorvik_会员积分累计表 where 贵宾号=88")), sum);
    // Counts customers whose total differs from their stored sales. It sees only customers that
    // have a row of totals.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from pos积分表 p where p.积分<>(select sum(销售总额) from "
                  "销售pos主表 s where s.客户编号=p.客户编号)")),
              0);
    // The grand totals also catch a customer with sales but no row of totals, whom the query above
    // would pass over.
    EXPECT_EQ(money(QStringLiteral("select sum(积分) from pos积分表")),
              money(QStringLiteral("select sum(销售总额) from 销售pos主表")));
}

TEST_P(MemberDeskTest, OpeningTheBooksClearsTillSalesAndMovementsAndAKeptMembersPoints)
{
    // A stored sale and a change of points come first, so that there is something to clear.
    fillBasket(true);
    ASSERT_EQ(till->CollectCash(Money::fromInt(50)), TillSale::Outcome::Stored);
    givePoints(7);
    SetSystemInitial(*business, -1);
    for (const char *table : {"销售pos主表", "销售pos明细", "pos积分表", "Zorvik_会员积分表",
                              "POS积分变动表", "财_客户对账表"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), 0) << table;
    // The member's own row is still there, with his points back at 0.
    EXPECT_EQ(points(member), Money());
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberDeskTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

// Two tills on two connections to one PostgreSQL account set.
class TillConcurrencyTest : public TillCollectionTest {};

TEST_P(TillConcurrencyTest, TwoTillsLoseNoUpdateAndNeverOverdrawOrOverspend)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite writers queue on the file lock";
    // A balance of 50 and no points make the results exact: five sales of 10.00 can be paid from
    // the account, and they earn 50 points.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=50, 积分=0 where 编号=:c"),
                   {{"c", member}});
    session.DefaultWarehouseId = 1;
    constexpr int SalesEach = 12;
    Rendezvous start(2);
    // Both threads count in it, so it has to be atomic.
    std::atomic<int> stored{0};
    const auto tillOn = [&](int machine) {
        // Each till works on its own copy of the session, its own connection and its own scratch
        // tables, so the account set is the only data they compete for.
        Session own = session;
        own.MachineNo = machine;
        DatabasePtr connection = Database::open(business->target());
        DatabasePtr scratch = openEmptyDatabase(Engine::SQLite);
        LocalSettingsFile::createScratchTables(*scratch);
        DataModule ownDm(own, connection, scratch);
        RecordedMessages quiet;
        TillSale ownTill(own, ownDm, quiet);
        if (!ownTill.Open())
            return;
        // Holds each till until the other is open too, so that their sales overlap.
        start.arriveAndWait();
        for (int sale = 0; sale < SalesEach; ++sale) {
            // Walk-in cash sales, and member account sales of 10.00 each on a balance of 50.
            if (sale % 2 == 0)
                ownTill.IdentifyMember(QStringLiteral("88"));
            ownTill.ScanAndAdd(QStringLiteral("690001"));
            const TillSale::Outcome outcome = sale % 2 == 0
                                                  ? ownTill.CollectFromAccount()
                                                  : ownTill.CollectCash(Money::fromInt(20));
            // A refused sale is cleared away, so that its goods and member do not run into the
            // next one.
            if (outcome == TillSale::Outcome::Stored)
                ++stored;
            else
                ownTill.StartSale();
        }
        // Both spend 8 points of the member's, as long as he has them.
        MemberDesk ownDesk(own, ownDm, quiet);
        // Twenty tries each are far more than the points allow, so the two tills contend for the
        // last of them. The member is looked up afresh for every try.
        for (int i = 0; i < 20; ++i)
            ownDesk.Redeem(ownDesk.FindMember(QStringLiteral("88")),
                           {goods, QStringLiteral("茶"), 8}, Money::fromInt(1));
    };
    {
        // Leaving this block joins both threads, so the checks below see finished work.
        std::jthread first(tillOn, 2);
        std::jthread second(tillOn, 3);
    }
    // Five account sales of 10.00 empty the balance of 50; the other seven were refused.
    EXPECT_EQ(
        money(QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:c"), {{"c", member}}),
        Money());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_客户对账表")), 5);
    const int cashSales = count(QStringLiteral("select count(*) from 财_现金流量表"));
    // Half of each till's 12 sales are cash, which makes 6 + 6 = 12 for the two together.
    EXPECT_EQ(cashSales, SalesEach);
    // Five account sales and twelve cash sales make 17.
    EXPECT_EQ(stored.load(), 5 + cashSales);
    // Every stored sale moved the stock, the walk-in and member totals and the points once.
    EXPECT_EQ(
        money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=:g"), {{"g", goods}}),
        -Money::fromInt(stored.load()) -
            money(QStringLiteral("select coalesce(sum(数量),0) from POS积分换领表")));
    EXPECT_EQ(money(QStringLiteral("select sum(积分) from pos积分表")),
              money(QStringLiteral("select sum(销售总额) from 销售pos主表")));
    // 50 points earned less 6 redemptions of 8 leave 2.
    const Money movements =
        money(QStringLiteral("select sum(金额) from Zorvik_会员积分表 where 贵宾号=88"));
    EXPECT_EQ(
        money(QStringLiteral("select 积分 from Zorvik_客户资料 where 编号=:c"), {{"c", member}}),
        movements);
    EXPECT_GE(movements, Money());
    // 50 points earned, 8 per redemption: six redemptions, never a seventh.
    EXPECT_EQ(count(QStringLiteral("select count(*) from POS积分换领表")), 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, TillConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
