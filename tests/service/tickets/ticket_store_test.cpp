/*
 * Drives StoreTicket through reception, completion and editing and compares the rows it leaves in
 * the ticket, receivable and follow-up tables. Receipts are posted through SettleItems between the
 * steps, because what has been collected decides which edits are still accepted. Refused and
 * failed calls are checked by taking a snapshot with written() before the call and expecting the
 * same one after it. Dates come from the fixture's fixed time and the session's clock, which lets
 * numbers and dates be compared as exact texts.
 */
#include "finance/settlement/open_items.h"
#include "schema/service_posting.h"
#include "service/tickets/ticket_store.h"
#include "tests/service/tickets/ticket_fixture.h"

namespace {

class TicketStoreTest : public TicketFixture {
protected:
    // The ticket's state: 完成, 维护单号, 收款, 收款金额, 输入日期, 利润.
    QStringList state()
    {
        // The report number comes first, ahead of the fields named above. A ticket just received
        // reads B01202406111001|0|-|0|0|2024-06-11|100, where the dash stands for no completion
        // number yet.
        return rows(QStringLiteral("select 报障单号,完成,维护单号,收款,cast(收款金额 as integer),"
                                   "输入日期,cast(利润 as integer) from Zorvik_维护资料"));
    }

    // Starts from a fresh received() and takes only the report number from the stored ticket. A
    // test that stored other fees has to set them again here, or completion would bring back the
    // usual ones.
    Ticket completing(const TicketStoreResult &stored)
    {
        Ticket ticket = received();
        ticket.reportNo = stored.reportNo;
        ticket.completionNo = QStringLiteral("W01202406111001");
        ticket.completedAt = now;
        ticket.technicianId = 11;
        ticket.technician = QStringLiteral("李工");
        ticket.remedy = QStringLiteral("换电源");
        return ticket;
    }

    // A receipt of `amount` against the ticket's open item, through the settle routine every
    // receipt takes (the ticket follows its item).
    void collect(const QString &completionNo, int amount)
    {
        // SettleItems is called inside a transaction opened here, and the receipt counts only once
        // it is committed.
        Transaction transaction(*business);
        // Receipts are numbered S1, S2 and so on in the order of the calls; the reversal further
        // down relies on the second being S2.
        SettleItems(*business, OpenItemTarget(), QStringLiteral("S%1").arg(++receipts),
                    {{completionNo, Money::fromInt(amount)}});
        transaction.commit();
    }

    // Begins at 0 in each test, since GoogleTest builds a new fixture object for every one.
    int receipts = 0;
};

TEST_P(TicketStoreTest, ReceptionCompletionAndEditsMoveTheTicketThroughItsStates)
{
    const TicketStoreResult stored =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    EXPECT_EQ(stored.reportNo, QStringLiteral("B01202406111001"));
    EXPECT_FALSE(stored.numberChanged);
    // The profit of 100 is there from reception on, while the receivable appears only with
    // completion.
    EXPECT_EQ(state(), QStringList{"B01202406111001|0|-|0|0|2024-06-11|100"});
    EXPECT_TRUE(rows(QStringLiteral("select * from 财_借贷表")).isEmpty());

    // Completed a day later: today's 输入日期, the number, the follow-up and the receivable.
    session.setClock(now.addDays(1));
    Ticket ticket = completing(stored);
    ticket.completionNo = QStringLiteral("W01202406121001");
    ticket.completedAt = now.addDays(1);
    const TicketStoreResult done =
        StoreTicket(*business, session, TicketEntryMode::Complete, ticket);
    EXPECT_EQ(done.completionNo, QStringLiteral("W01202406121001"));
    EXPECT_EQ(state(), QStringList{"B01202406111001|1|W01202406121001|0|0|2024-06-12|100"});
    EXPECT_EQ(rows(QStringLiteral("select 单号,cast(借款 as integer),单位编号,业务日期 from "
                                  "财_借贷表")),
              QStringList{"W01202406121001|100|7|2024-06-12"});
    EXPECT_EQ(rows(QStringLiteral("select 业务单号,业务员 from Zorvik_业务跟进")),
              QStringList{"W01202406121001|李工"});

    // An edit of the completed ticket rewrites the receivable for the new fees.
    ticket.completionNo = done.completionNo;
    // 130 for labour and 20 for the other fee make 150, which becomes both the receivable and the
    // profit in the states below.
    ticket.labourFee = Money::fromInt(130);
    StoreTicket(*business, session, TicketEntryMode::Edit, ticket);
    EXPECT_EQ(rows(QStringLiteral("select cast(借款 as integer) from 财_借贷表")),
              QStringList{"150"});

    // Collected in part, then in full; a receipt taken back opens it again.
    collect(done.completionNo, 50);
    // 50 of 150 leaves 收款 at 0. The next 100 brings the sum to the full 150, and only then does
    // the flag turn to 1.
    EXPECT_EQ(state(), QStringList{"B01202406111001|1|W01202406121001|0|50|2024-06-12|150"});
    collect(done.completionNo, 100);
    EXPECT_EQ(state(), QStringList{"B01202406111001|1|W01202406121001|1|150|2024-06-12|150"});
    // Flags are stored as 1: the readers that ask 收款=1 and 完成<>0 find the ticket.
    EXPECT_EQ(rows(QStringLiteral("select 报障单号 from Zorvik_维护资料 where 收款=1 and 完成<>0")),
              QStringList{"B01202406111001"});
    {
        Transaction transaction(*business);
        // Takes back the second receipt: 150 - 100 = 50, so the ticket returns to the state it had
        // after the first one, with 收款 at 0 again.
        ReverseSettleLine(*business, OpenItemTarget(), QStringLiteral("S2"),
                          {done.completionNo, Money::fromInt(100)});
        transaction.commit();
    }
    EXPECT_EQ(state(), QStringList{"B01202406111001|1|W01202406121001|0|50|2024-06-12|150"});
}

TEST_P(TicketStoreTest, ACompletionWithoutChargeHasNoReceivable)
{
    Ticket ticket = received();
    ticket.callOutFee = ticket.labourFee = Money();
    const TicketStoreResult stored =
        StoreTicket(*business, session, TicketEntryMode::Receive, ticket);
    Ticket done = completing(stored);
    // completing() brings the usual fees back, so they are cleared a second time; otherwise 100
    // would be due.
    done.callOutFee = done.labourFee = Money();
    StoreTicket(*business, session, TicketEntryMode::Complete, done);
    EXPECT_TRUE(rows(QStringLiteral("select * from 财_借贷表")).isEmpty());
    // The follow-up does not depend on a charge and is written all the same.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_业务跟进")), QStringList{"1"});
}

TEST_P(TicketStoreTest, MoneyCollectedSinceTheDialogOpenedKeepsTheFeesAndTheReceipt)
{
    const TicketStoreResult stored =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    Ticket ticket = completing(stored);
    ticket.completionNo =
        StoreTicket(*business, session, TicketEntryMode::Complete, ticket).completionNo;
    // The dialog was opened with nothing collected; a receipt comes in meanwhile.
    collect(ticket.completionNo, 30);
    // Taken after the receipt, so the comparison below also proves that the refusal leaves the
    // collected 30 in place.
    const QStringList before = written();
    Ticket changed = ticket;
    changed.labourFee = Money::fromInt(90);
    // A plain try block, because the refusal's text is checked and not just its type. ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        StoreTicket(*business, session, TicketEntryMode::Edit, changed);
        ADD_FAILURE() << "a changed fee was stored over a receipt";
    } catch (const TicketStoreRefused &refused) {
        EXPECT_EQ(refused.text(), FeesLockedText);
    }
    EXPECT_EQ(written(), before);
    // The same fees with another date: the item keeps its amount and what was settled.
    changed = ticket;
    changed.completedAt = now.addDays(1);
    StoreTicket(*business, session, TicketEntryMode::Edit, changed);
    // 30 is still settled against 100; only the business date has moved on by a day.
    EXPECT_EQ(rows(QStringLiteral("select cast(借款 as integer),cast(结算金额 as integer),业务日期 "
                                  "from 财_借贷表")),
              QStringList{"100|30|2024-06-12"});
}

TEST_P(TicketStoreTest, ATicketCompletedElsewhereIsNotCompletedAgain)
{
    const TicketStoreResult stored =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    StoreTicket(*business, session, TicketEntryMode::Complete, completing(stored));
    const QStringList before = written();
    // A second machine opened it for completion before the first saved.
    Ticket second = completing(stored);
    // A number of its own rules out a clash of completion numbers, so the refusal has to come from
    // the ticket being completed already.
    second.completionNo = QStringLiteral("W02202406111001");
    EXPECT_THROW(StoreTicket(*business, session, TicketEntryMode::Complete, second),
                 TicketStoreRefused);
    EXPECT_EQ(written(), before);
}

TEST_P(TicketStoreTest, TwoReceptionsOfOneDayGetTheirOwnNumbers)
{
    const TicketStoreResult first =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    // The second dialog showed the same proposed number.
    const TicketStoreResult second =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    EXPECT_EQ(first.reportNo, QStringLiteral("B01202406111001"));
    EXPECT_EQ(second.reportNo, QStringLiteral("B01202406111002"));
    // Tells the caller that the proposed number was replaced, here 1001 by 1002 at the end, so
    // that it can show the one really stored.
    EXPECT_TRUE(second.numberChanged);
}

TEST_P(TicketStoreTest, AFailureAtAnyStepWritesNothing)
{
    // The completion rows of the table share this ticket. It stays open for the next of them
    // because each failed attempt has to be undone in full.
    const TicketStoreResult stored =
        StoreTicket(*business, session, TicketEntryMode::Receive, received());
    // Steps are the names StoreTicket passes to its callback. The postings step is listed for
    // completion only, as a reception writes no receivable.
    const struct {
        TicketEntryMode mode;
        const char *step;
    } cases[] = {
        {TicketEntryMode::Receive, "number"},    {TicketEntryMode::Receive, "ticket"},
        {TicketEntryMode::Receive, "profit"},    {TicketEntryMode::Complete, "number"},
        {TicketEntryMode::Complete, "postings"}, {TicketEntryMode::Complete, "ticket"},
        {TicketEntryMode::Complete, "profit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        const QStringList before = written();
        const Ticket ticket = c.mode == TicketEntryMode::Receive ? received() : completing(stored);
        bool reached = false;
        // The callback stands in for a database error at one named step, after the steps before it
        // have done their work.
        EXPECT_THROW(StoreTicket(*business, session, c.mode, ticket,
                                 [&](const char *step) {
                                     // Wrapping one side in QByteArray compares the characters;
                                     // two plain pointers would be compared by address.
                                     if (QByteArray(step) == c.step) {
                                         reached = true;
                                         throw DbError(QStringLiteral("磁盘已满"));
                                     }
                                 }),
                     DbError);
        // Without this a misspelt or dropped step could go unnoticed if a DbError came from
        // elsewhere.
        EXPECT_TRUE(reached);
        // Equal snapshots also mean that the next row starts from the same data.
        EXPECT_EQ(written(), before);
    }
}

TEST_P(TicketStoreTest, AnEditOfAGoneTicketIsRefused)
{
    // The ticket was never stored in this test, so the edit finds no row and must refuse instead
    // of inserting one.
    EXPECT_THROW(StoreTicket(*business, session, TicketEntryMode::Edit, received()),
                 TicketStoreRefused);
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketStoreTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketStoreTest);

} // namespace
