/*
 * Follows a ticket's fee once the ticket is completed. A settlement has to move the ticket and its
 * open item in 财_借贷表 by the same amount, while deletion and waiver have to go by what the ticket's
 * row holds at that moment. The tests receive and complete a ticket, act on it by its numbers and
 * read the rows back as text. Each step builds on the rows the step before left, so the order
 * within a test matters.
 */
#include "finance/settlement/settlement.h"
#include "service/tickets/ticket_actions.h"
#include "service/tickets/ticket_store.h"
#include "tests/service/tickets/ticket_fixture.h"

namespace {

class TicketSettlementTest : public TicketFixture {
protected:
    // A ticket received and completed for 100.00: its report and completion numbers.
    TicketStoreResult completedTicket(Money labour = Money::fromInt(80))
    {
        // The other fees of received() come to 20, so labour of 80 gives the 100.00 and labour of
        // -20 gives a ticket with nothing due.
        Ticket ticket = received();
        ticket.labourFee = labour;
        const TicketStoreResult stored =
            StoreTicket(*business, session, TicketEntryMode::Receive, ticket);
        // Completion must name the row just received, so the stored number replaces the proposed
        // one.
        ticket.reportNo = stored.reportNo;
        ticket.completionNo = QStringLiteral("W01202406111001");
        ticket.completedAt = now;
        ticket.technicianId = 11;
        ticket.technician = QStringLiteral("李工");
        return StoreTicket(*business, session, TicketEntryMode::Complete, ticket);
    }

    // The full amount is fixed at 100, which fits only a ticket completed with the default labour.
    SettleRequest request(const QString &completionNo)
    {
        SettleRequest request;
        request.mode = 1;
        request.headerTable = QStringLiteral("Zorvik_维护资料");
        request.numberColumn = QStringLiteral("维护单号");
        request.number = completionNo;
        request.partnerId = 7;
        request.partnerName = QStringLiteral("甲公司");
        request.date = now.date();
        request.amountColumn = QStringLiteral("借款");
        request.full = Money::fromInt(100);
        return request;
    }

    // The ticket's 收款金额 and 收款, and its open item's 结算金额 and 结算.
    QStringList collection()
    {
        // The casts make the amounts read the same on each engine. The ticket's row comes first,
        // then the open item's.
        return rows(QStringLiteral("select cast(收款金额 as integer),收款 from Zorvik_维护资料")) +
               rows(QStringLiteral("select cast(结算金额 as integer),结算 from 财_借贷表"));
    }
};

TEST_P(TicketSettlementTest, AQuickSettlementMovesTicketAndOpenItemTogether)
{
    const TicketStoreResult ticket = completedTicket();
    PostQuickSettlement(*business, session, request(ticket.completionNo), Money::fromInt(30), 1);
    EXPECT_EQ(collection(), QStringList({"30|0", "30|0"}));
    // With 30 of 100 settled, 71 is one more than the 70 still open. The 70 accepted next shows
    // that the refused attempt left nothing counted.
    EXPECT_THROW(PostQuickSettlement(*business, session, request(ticket.completionNo),
                                     Money::fromInt(71), 1),
                 SettlementRefused);
    PostQuickSettlement(*business, session, request(ticket.completionNo), Money::fromInt(70), 1);
    EXPECT_EQ(collection(), QStringList({"100|1", "100|1"}));
    // One cash row for each accepted settlement, and none for the refused one.
    EXPECT_EQ(rows(QStringLiteral("select 类别编号,款项类别 from 财_现金流量表 order by 自动编号")),
              QStringList({"10902|维护收费", "10902|维护收费"}));
    // Collected: the ticket is not deleted.
    EXPECT_EQ(DeleteTicket(*business, ticket.reportNo), TicketCompletedText);
}

TEST_P(TicketSettlementTest, DeleteAndWaiverAskTheTicketAsItIsNow)
{
    // The guards in their order: completed, then a parts sale, then collected.
    const struct {
        const char *sql;
        std::optional<QString> refusal;
    } cases[] = {
        {"update Zorvik_维护资料 set 完成=1,收款=1,销售单号='A1'", TicketCompletedText},
        {"update Zorvik_维护资料 set 完成=0,收款=1,销售单号='A1'", TicketHasPartsText},
        {"update Zorvik_维护资料 set 完成=0,收款=1,销售单号=''", TicketCollectedText},
        {"update Zorvik_维护资料 set 完成=0,收款=0,销售单号=''", std::nullopt},
    };
    const QString reportNo =
        StoreTicket(*business, session, TicketEntryMode::Receive, received()).reportNo;
    // Each row clears the guard that stopped the row before. The last has none left and really
    // deletes the ticket, so it must stay last.
    for (const auto &c : cases) {
        business->exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(DeleteTicket(*business, reportNo), c.refusal) << c.sql;
    }
    EXPECT_TRUE(rows(QStringLiteral("select * from Zorvik_维护资料")).isEmpty());

    // The waiver: only a completed ticket with nothing due.
    const TicketStoreResult free = completedTicket(Money::fromInt(-20));
    EXPECT_EQ(WaiveTicketFee(*business, free.reportNo), std::nullopt);
    // A waiver marks the ticket as collected with an amount of 0.
    EXPECT_EQ(rows(QStringLiteral("select 收款,cast(收款金额 as integer) from Zorvik_维护资料")),
              QStringList{"1|0"});
    // A number that belongs to no ticket gets the same refusal as a ticket not completed.
    EXPECT_EQ(WaiveTicketFee(*business, QStringLiteral("B9")), NotCompletedText);
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketSettlementTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest fails a parameterized suite that ends up with no parameters; this allows
// testEngines() to give none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketSettlementTest);

} // namespace
