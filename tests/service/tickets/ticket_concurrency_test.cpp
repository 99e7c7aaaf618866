/*
 * Races two clients over one ticket and checks that the later one acts on what the earlier one
 * committed, not on what it had read before. SetUp stores a received ticket and keeps in completed
 * the values that would complete it. A test hands one action to the other client's Database and
 * runs its own through business while the first is in progress. Afterwards it compares the refusal
 * text and the stored amounts.
 */
#include "finance/settlement/settlement.h"
#include "service/tickets/ticket_actions.h"
#include "service/tickets/ticket_store.h"
#include "tests/service/tickets/ticket_fixture.h"
#include "tests/support/while_another_holds_it.h"

namespace {

// Two clients of one PostgreSQL account set (an in-memory SQLite set has one connection, and
// SQLite's BEGIN IMMEDIATE serialises its writers anyway).
class TicketConcurrencyTest : public TicketFixture {
protected:
    void SetUp() override
    {
        // Skips before the base set-up, so no account set is prepared for the engine. GoogleTest
        // then leaves out the test body but still calls TearDown.
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "one connection to an in-memory SQLite set";
        TicketFixture::SetUp();
        Ticket ticket = received();
        // Later steps use the number StoreTicket returns, not the one received() proposed.
        ticket.reportNo =
            StoreTicket(*business, session, TicketEntryMode::Receive, ticket).reportNo;
        ticket.completionNo = QStringLiteral("W01202406111001");
        ticket.completedAt = now;
        ticket.technicianId = 11;
        ticket.technician = QStringLiteral("李工");
        // At this point the database holds the ticket only as received. The first two tests store
        // the completion before their race, the third lets the other client do it.
        completed = ticket;
    }

    void whileAnotherHoldsIt(const std::function<void(Database &)> &work,
                             const std::function<void()> &here)
    {
        WhileAnotherHoldsIt(business->target(), work, here);
    }

    // The quick settlement of the completed ticket.
    SettleRequest collection() const
    {
        // Takes the completion number at the time of the call, so the completion has to be stored
        // first. Partner 7 is the ticket's customer.
        SettleRequest request;
        request.mode = 1;
        request.headerTable = QStringLiteral("Zorvik_维护资料");
        request.numberColumn = QStringLiteral("维护单号");
        request.number = completed.completionNo;
        request.partnerId = 7;
        request.amountColumn = QStringLiteral("借款");
        return request;
    }

    Ticket completed;
};

TEST_P(TicketConcurrencyTest, ACompletionEditWhileASettlementCollectsLosesNoCollection)
{
    completed.completionNo =
        StoreTicket(*business, session, TicketEntryMode::Complete, completed).completionNo;
    whileAnotherHoldsIt(
        [&](Database &db) {
            PostQuickSettlement(db, session, collection(), Money::fromInt(30), 1);
        },
        [&] {
            // Opened before the receipt: the fees did not change, so the store goes through.
            Ticket edited = completed;
            // The copy dates from before the receipt and knows nothing of the 30 collected.
            // Storing it must not write that older state over the ticket or its open item.
            edited.remedy = QStringLiteral("换主板");
            StoreTicket(*business, session, TicketEntryMode::Edit, edited);
        });
    EXPECT_EQ(rows(QStringLiteral("select cast(结算金额 as integer) from 财_借贷表")) +
                  rows(QStringLiteral("select cast(收款金额 as integer) from Zorvik_维护资料")),
              QStringList({"30", "30"}));
}

// The dialog was opened before the money came in: a changed fee waits for the collection, then
// is refused, and the open item and the ticket keep what was collected.
TEST_P(TicketConcurrencyTest, AChangedFeeWhileASettlementCollectsIsRefusedAndKeepsTheCollection)
{
    completed.completionNo =
        StoreTicket(*business, session, TicketEntryMode::Complete, completed).completionNo;
    std::optional<QString> refusal;
    whileAnotherHoldsIt(
        [&](Database &db) {
            PostQuickSettlement(db, session, collection(), Money::fromInt(30), 1);
        },
        [&] {
            Ticket edited = completed;
            // Raises the fees from 20 + 80 = 100 to 110 in a dialog that has not seen the receipt.
            edited.labourFee = Money::fromInt(90);
            // Store refusals arrive as exceptions. If none is thrown, refusal stays empty and the
            // comparison below fails.
            try {
                StoreTicket(*business, session, TicketEntryMode::Edit, edited);
            } catch (const TicketStoreRefused &refused) {
                refusal = refused.text();
            }
        });
    EXPECT_EQ(refusal, FeesLockedText);
    // The open item stays at 100 with 30 settled, and the ticket at a labour fee of 80 with 30
    // collected. The casts drop the decimals from the compared text.
    EXPECT_EQ(rows(QStringLiteral("select cast(借款 as integer),cast(结算金额 as integer) from "
                                  "财_借贷表")) +
                  rows(QStringLiteral("select cast(人工收费 as integer),cast(收款金额 as integer) "
                                      "from Zorvik_维护资料")),
              QStringList({"100|30", "80|30"}));
}

TEST_P(TicketConcurrencyTest, ADeleteWhileAnotherCompletesIsRefused)
{
    std::optional<QString> refusal;
    whileAnotherHoldsIt(
        [&](Database &db) { StoreTicket(db, session, TicketEntryMode::Complete, completed); },
        [&] { refusal = DeleteTicket(*business, completed.reportNo); });
    EXPECT_EQ(refusal, TicketCompletedText);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_维护资料")), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketConcurrencyTest);

} // namespace
