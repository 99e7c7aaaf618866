/*
 * Runs two saves against one account set at the same time, each thread on its own connection, and
 * checks what is stored once both have ended. A Rendezvous holds each side at a chosen point
 * inside its save until the other arrives, so the overlap does not depend on timing. A side that
 * cannot get that far arrives without waiting, to release its partner.
 */
#include "common/routines/numbering.h"
#include "schema/sales_order_posting.h"
#include "schema/sales_posting.h"
#include "tests/support/rendezvous.h"
#include "tests/trade/orders/order_fixture.h"

#include <thread>

namespace {

// The order rules with a meeting point inside the first attempt of a save: both savers have
// passed every check made before the transaction when they go on.
class MeetingOrderRules : public SalesOrderRules {
public:
    using SalesOrderRules::SalesOrderRules;
    void saving(Database &db, const Dataset &header, bool creating) override
    {
        // The pointer is cleared after the first meeting, because a repeated attempt would find no
        // partner there. While it is null, the rules act as the base class does.
        if (meeting) {
            meeting->arriveAndWait();
            meeting = nullptr;
        }
        SalesOrderRules::saving(db, header, creating);
    }
    Rendezvous *meeting = nullptr;
};

class SalesOrderConcurrencyTest : public OrderFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no account set is opened for the skipped engine.
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        OrderFixture::SetUp();
    }
};

// Two operators save new orders with one customer order number at once: one is saved, the
// other is told the number exists and writes nothing.
TEST_P(SalesOrderConcurrencyTest, OneCustomerOrderNumberTwiceAtOnce)
{
    Rendezvous bothChecked(2);
    QStringList told[2];
    bool saved[2] = {false, false};
    const auto enter = [&](int who) {
        OrderDesk desk(business, true);
        desk.session.MachineNo = who + 1;
        auto &rules = desk.open<MeetingOrderRules>();
        rules.meeting = &bothChecked;
        desk.newOrder("C-1");
        // Without its line this saver may never reach the meeting point, and the other would wait
        // for ever.
        if (!desk.addLine(1, "1"))
            bothChecked.arrive();
        saved[who] = desk.save();
        told[who] = desk.messages.shown;
    };
    {
        // A jthread joins when it is destroyed, so both savers have finished at the closing brace
        // and their results can be read without a lock.
        std::jthread a(enter, 0);
        std::jthread b(enter, 1);
    }
    ASSERT_NE(saved[0], saved[1]) << told[0].join(u'|').toStdString() << " / "
                                  << told[1].join(u'|').toStdString();
    // Picks the loser's messages: if saver 0 succeeded, index 1 is read. The refusal must be the
    // only message shown.
    EXPECT_EQ(told[saved[0] ? 1 : 0], QStringList{CustomerOrderTakenText});
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售订单主表")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售订单明细")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 1);
}

// An order is modified while a sales bill delivers against it: whichever commits first, the
// order line ends with the bill's quantity delivered.
TEST_P(SalesOrderConcurrencyTest, AnOrderModifiedWhileABillDeliversKeepsTheDelivery)
{
    // The order is for 3 × 12 = 36 pieces, so the bill's 20 are a part delivery.
    savedOrder("C-1");
    Rendezvous bothWritten(2);
    std::string billError;
    bool modified = false;
    QStringList told;
    const auto modify = [&] {
        OrderDesk desk(business, true);
        auto &rules = desk.open<MeetingOrderRules>();
        if (!desk.frame().Modify()) {
            bothWritten.arrive();
            return;
        }
        rules.meeting = &bothWritten;
        desk.frame().header().setValue(QStringLiteral("备注"), QStringLiteral("改"));
        modified = desk.save();
        told = desk.messages.shown;
    };
    const auto deliver = [&] {
        // An exception leaving a thread's function would end the whole program, so its text is
        // kept for the check after the join.
        try {
            DatabasePtr db = Database::open(business->target());
            bool met = false;
            RunNumberedSave(*db, [&] {
                db->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,销售仓库) "
                                        "values ('X1',7,'2024-06-11',1)"));
                db->exec(QStringLiteral("insert into 销售明细(单号,商品编号,单位编号,数量,商品价格,"
                                        "客户订单号) values ('X1',1,11,20,3,'C-1')"));
                // RunNumberedSave may run this body again; met lives outside it, so only the first
                // run waits. The bill's rows are written by then, but the posting is still to
                // come.
                if (!met) {
                    met = true;
                    bothWritten.arriveAndWait();
                }
                PostingService(*db).post(SalesBillPosting(), QStringLiteral("X1"), 1000);
            });
        } catch (const std::exception &e) {
            billError = e.what();
        }
    };
    {
        std::jthread a(modify);
        std::jthread b(deliver);
    }
    EXPECT_TRUE(modified) << told.join(u'|').toStdString();
    EXPECT_EQ(billError, "");
    // Saving the modified order must not put back the delivered quantity it read before the bill
    // was posted.
    EXPECT_EQ(money(QStringLiteral("select 完成数量 from 销售订单明细")), Money::fromInt(20));
    EXPECT_EQ(value(QStringLiteral("select 备注 from 销售订单主表")).toString(),
              QStringLiteral("改"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesOrderConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
