/*
 * Runs pairs of conflicting saves at the same moment and checks that the stored rows end as if one
 * had run after the other. AtOnce gives each piece of work its own connection and answers two
 * texts, empty for work that succeeded and the refusal otherwise. Which side wins is left open, so
 * the tests assert what holds for either order. Drafts, numbers and listed sums are prepared on
 * the fixture's connection before the race, and the results are read there afterwards.
 */
#include "common/routines/numbering.h"
#include "finance/journal/cash_journal.h"
#include "finance/settlement/loan_settlements.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/at_once.h"
#include "tests/finance/money_documents_fixture.h"

#include <functional>

namespace {

// Two operators, each on a connection of its own, at the same moment.
class MoneyDocumentsConcurrencyTest : public MoneyDocumentsFixture {
protected:
    void SetUp() override
    {
        // The skip belongs in SetUp, where it keeps the test body from running at all. The base is
        // set up before it because TearDown still runs for a skipped test.
        MoneyDocumentsFixture::SetUp();
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    }
};

TEST_P(MoneyDocumentsConcurrencyTest, TwoRefundsOfOneBalanceNeverTakeItBelowZero)
{
    // The balance covers one refund of 70 but not two: 100 - 70 leaves 30, and a second would give
    // -40.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=100 where 编号=7"));
    // Drafts are made on the test's connection; each saver numbers its own.
    PrepaymentDraft d = prepayment("-70", "退款");
    d.number.clear();
    const auto refund = [&](Database &db) { SavePrepayment(db, session, d); };
    const auto [first, second] = AtOnce(*business, refund, refund);
    // Joining the texts checks both outcomes whatever the order: two successes would give an empty
    // text, two refusals the text twice.
    EXPECT_EQ(first + second, RefundShortText);
    EXPECT_EQ(prepaid(), Money::fromInt(30));
}

TEST_P(MoneyDocumentsConcurrencyTest, TwoSettlementsOfOneLoanNeverPassItsAmount)
{
    const QString loanNumber = SaveLoan(*business, session, loan());
    // Two collections of 300 would make 600 on a loan of 500, so just one may pass. The empty
    // number leaves it to SettleLoan to draw one on its own connection.
    const auto collect = [&](Database &db) {
        SettleLoan(db, session, loanNumber, Money::fromInt(300), 1, QString());
    };
    const auto [first, second] = AtOnce(*business, collect, collect);
    EXPECT_NE(first.isEmpty(), second.isEmpty());
    EXPECT_EQ(Money::fromSql(business->scalar(QStringLiteral("select 结算金额 from 财_借贷业务"))),
              Money::fromInt(300));
    // Numbers drawn at once are distinct.
    const auto [third, fourth] = AtOnce(
        *business,
        [&](Database &db) { SettleLoan(db, session, loanNumber, Money::fromInt(100), 1, {}); },
        [&](Database &db) { SettleLoan(db, session, loanNumber, Money::fromInt(100), 1, {}); });
    // After the 300 there is room for exactly two more of 100, so neither may be refused: 300 +
    // 100 + 100 = 500.
    EXPECT_EQ(third + fourth, QString());
    // One settlement from the first race and two from the second.
    EXPECT_EQ(business->scalar(QStringLiteral("select count(distinct 结算单号) from 财_借贷结算表"))
                  .toInt(),
              3);
}

// An assembly and a loan settlement numbered at once on one machine and day: both propose the
// same "V" number, and the one series gives them two.
TEST_P(MoneyDocumentsConcurrencyTest, AnAssemblyAndALoanSettlementNeverShareANumber)
{
    const QString loanNumber = SaveLoan(*business, session, loan());
    // Both savers are handed this one proposal, which reserves nothing until a row is saved under
    // it.
    const QString proposed = NewLoanSettlementNumber(*business, session);
    const auto [assembled, settled] = AtOnce(
        *business,
        [&](Database &db) {
            // The number is confirmed and its row inserted within one numbered save. The insert
            // must use the number ConfirmBillNo answers, since the proposed one may have gone to
            // the other saver.
            RunNumberedSave(db, [&] {
                const QString number =
                    ConfirmBillNo(db, session, proposed, QStringLiteral("V"),
                                  QStringLiteral("产品组装主表"), QStringLiteral("单号"));
                db.exec(QStringLiteral("insert into 产品组装主表(单号,shopid) values (:n,1)"),
                        {{"n", number}});
            });
        },
        [&](Database &db) {
            SettleLoan(db, session, loanNumber, Money::fromInt(100), 1, proposed);
        });
    // Both rows must exist before their numbers can be compared, hence the ASSERT.
    ASSERT_EQ(assembled + settled, QString());
    const QString assembly =
        business->scalar(QStringLiteral("select 单号 from 产品组装主表")).toString();
    const QString settlement =
        business->scalar(QStringLiteral("select 结算单号 from 财_借贷结算表")).toString();
    // Together with the next check this means exactly one saver keeps the proposal; a series that
    // skipped it for both would fail.
    EXPECT_TRUE(assembly == proposed || settlement == proposed);
    EXPECT_NE(assembly, settlement);
}

TEST_P(MoneyDocumentsConcurrencyTest, ALoanDeletedWhileSettledStands)
{
    const QString loanNumber = SaveLoan(*business, session, loan());
    const auto [settled, deleted] = AtOnce(
        *business,
        [&](Database &db) { SettleLoan(db, session, loanNumber, Money::fromInt(100), 1, {}); },
        [&](Database &db) { DeleteLoan(db, session, loanNumber, true); });
    // Whichever came first: the settlement of a loan gone, or the delete of a settled loan.
    EXPECT_NE(settled.isEmpty(), deleted.isEmpty());
    // If the settlement wins there is one loan with one settlement, if the delete wins there are
    // none of either. A count of 0 against 1 would be a settlement whose loan is gone.
    const int loans = business->scalar(QStringLiteral("select count(*) from 财_借贷业务")).toInt();
    const int settlements =
        business->scalar(QStringLiteral("select count(*) from 财_借贷结算表")).toInt();
    EXPECT_EQ(loans, settlements);
}

TEST_P(MoneyDocumentsConcurrencyTest, TwoClosingsOfOverlappingListsCloseOnce)
{
    // The transfer leaves two open cash rows, of which only one belongs to account 1.
    SaveTransfer(*business, session, transfer());
    CashJournalSearch all;
    all.everyOpenRow = true;
    // The narrow search starts as a copy and must switch everyOpenRow off, so that it lists by
    // account and day. Its single row is also in the wide list, which makes the two closings
    // collide.
    CashJournalSearch one = all;
    one.everyOpenRow = false;
    one.by = CashJournalSearch::By::Account;
    one.account = 1;
    one.from = one.to = session.CurrentDate;
    // The sums are taken before the race, as an operator would have seen them on screen, and each
    // closing is given the sums of its own list.
    const CashJournalTotals allListed = CashJournalSums(*business, session, all);
    const CashJournalTotals oneListed = CashJournalSums(*business, session, one);
    const auto [first, second] = AtOnce(
        *business, [&](Database &db) { CloseCashRows(db, session, all, allListed); },
        [&](Database &db) { CloseCashRows(db, session, one, oneListed); });
    EXPECT_NE(first.isEmpty(), second.isEmpty()) << first.toStdString() << second.toStdString();
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账记录主表")).toInt(), 1);
    // The details show who won: two rows when the wide list closed, one when only account 1's row
    // did. A mixture of both closings would give three.
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账记录明细")).toInt(),
              first.isEmpty() ? 2 : 1);
}

TEST_P(MoneyDocumentsConcurrencyTest, ATransferChangedWhileItsRowsCloseIsRefusedOrWins)
{
    const QString number = SaveTransfer(*business, session, transfer());
    CashJournalSearch all;
    all.everyOpenRow = true;
    // These sums describe the transfer before its change, so they no longer match once the change
    // has committed.
    const CashJournalTotals listed = CashJournalSums(*business, session, all);
    TransferDraft change = transfer("300");
    // The saved number together with isNew = false makes this a change of the existing transfer
    // instead of a second one.
    change.number = number;
    change.isNew = false;
    const auto [closed, changed] = AtOnce(
        *business, [&](Database &db) { CloseCashRows(db, session, all, listed); },
        [&](Database &db) { SaveTransfer(db, session, change); });
    EXPECT_NE(closed.isEmpty(), changed.isEmpty());
    // Each loser has its own reason: when the change wins, the closing is refused for a stale
    // list; when the closing wins, the change is refused because its cash is closed.
    EXPECT_EQ(changed.isEmpty() ? StaleListText : CashClosedText, closed + changed);
}

// Prepayments, refunds and receipts paid out of the balance in a fixed mixed order from two
// connections: the balance is always what the rows say.
TEST_P(MoneyDocumentsConcurrencyTest, TheBalanceFollowsItsRowsWhateverTheOrder)
{
    business->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                                  "('X9',7,'2024-06-10',1)"));
    // The open item is large enough never to limit a receipt. Each connection writes at most one
    // receipt of 15 a round, so six rounds collect no more than 180 of 100000.
    business->exec(QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,shopid) values "
                                  "('X9','借',7,100000,1)"));
    QList<PrepaymentDraft> drafts;
    for (const char *amount : {"50", "-20", "30", "-45", "10", "-35", "25"}) {
        drafts.append(prepayment(amount, "x"));
        // The drafts are saved again in later rounds, so none may carry a fixed number.
        drafts.last().number.clear();
    }
    for (int round = 0; round < 6; ++round) {
        const auto work = [&, round](Database &db, int offset) {
            for (int i = 0; i < 3; ++i) {
                // The try stands inside the loop so that a refund or deduction the balance cannot
                // cover drops only its own step. Only a refusal is swallowed; other exceptions end
                // the work.
                try {
                    // Of three steps in a round exactly one is a receipt, and its place moves: the
                    // third step in round 0, the second in round 1, the first in round 2.
                    if ((round + i) % 3 == 2) {
                        ReceiptDraft d;
                        d.date = d.approvalDate = d.cashDate = QDate(2024, 6, 11);
                        d.party = 7;
                        d.account = 1;
                        d.deductPrepayment = true;
                        d.lines = {{QStringLiteral("X9"), Money::fromInt(15)}};
                        WriteReceipt(db, session, d);
                    } else {
                        // The offset sets the two connections on different drafts. In round 1 at i
                        // = 0 the first takes (5 + 0 + 0) % 7 = 5, the -35, and the second (5 + 0
                        // + 3) % 7 = 1, the -20.
                        SavePrepayment(db, session, drafts[(round * 5 + i + offset) % 7]);
                    }
                } catch (const SettlementRefused &) {
                }
            }
        };
        AtOnce(
            *business, [&](Database &db) { work(db, 0); }, [&](Database &db) { work(db, 3); });
        EXPECT_GE(prepaid(), Money());
        // The balance is stored with the customer and also follows from the prepayment rows. A
        // lost update of the balance, or a deduction without its row, would part the two.
        const Money rows = Money::fromSql(business->scalar(
            QStringLiteral("select sum(预收金额) from 财_客户预收 where 客户编号=7")));
        EXPECT_EQ(prepaid(), rows);
    }
}

// Two savers of one kind confirming the same shown number at once: one keeps it, the other is
// given the series' next one (the number its save answers).
TEST_P(MoneyDocumentsConcurrencyTest, NumbersOfEachKindTakenAtOnceDiffer)
{
    // Each kind's draft, made here, and its save.
    using Saver = std::function<QString(Database &)>;
    // Each entry is a function, so a draft is made and numbered only when the loop reaches its
    // kind, after the earlier kinds have been saved.
    const std::function<std::pair<QString, Saver>()> kinds[] = {
        [&] {
            // The saver is called after this function has returned, so it holds the draft by copy;
            // a reference would dangle.
            const PrepaymentDraft d = prepayment("10");
            return std::pair{d.number, Saver([=, this](Database &db) {
                                 return SavePrepayment(db, session, d);
                             })};
        },
        [&] {
            const TransferDraft d = transfer();
            return std::pair{
                d.number, Saver([=, this](Database &db) { return SaveTransfer(db, session, d); })};
        },
        [&] {
            const IncomeExpenseDraft d = expense();
            return std::pair{d.number, Saver([=, this](Database &db) {
                                 return SaveIncomeExpense(db, session, d);
                             })};
        },
        [&] {
            const IncomeExpenseDraft d = expense(true);
            return std::pair{d.number, Saver([=, this](Database &db) {
                                 return SaveIncomeExpense(db, session, d);
                             })};
        },
        [&] {
            const CreditDraft d = credit();
            return std::pair{d.number,
                             Saver([=, this](Database &db) { return SaveCredit(db, session, d); })};
        },
        [&] {
            const LoanDraft d = loan(true);
            return std::pair{d.number,
                             Saver([=, this](Database &db) { return SaveLoan(db, session, d); })};
        },
        [&] {
            const LoanDraft d = loan(false);
            return std::pair{d.number,
                             Saver([=, this](Database &db) { return SaveLoan(db, session, d); })};
        },
    };
    for (const auto &kind : kinds) {
        const auto [shown, save] = kind();
        // Each side writes only its own slot, and the slots are read after AtOnce has returned.
        QString saved[2];
        const auto [first, second] = AtOnce(
            *business, [&](Database &db) { saved[0] = save(db); },
            [&](Database &db) { saved[1] = save(db); });
        // A failed save would leave its slot empty, and the comparisons below would then prove
        // nothing.
        ASSERT_EQ(first + second, QString()) << shown.toStdString();
        EXPECT_NE(saved[0], saved[1]);
        EXPECT_TRUE(saved[0] == shown || saved[1] == shown) << shown.toStdString();
    }
}

// A credit document changed while a receipt collects it: the change locks the open item before
// it looks for a settlement, so either the receipt commits first and the change is refused, or
// the change commits first and the receipt collects the changed item. The document, its open
// item and what was collected always agree.
TEST_P(MoneyDocumentsConcurrencyTest, ACreditChangedWhileAReceiptCollectsItStaysWhole)
{
    const QString number = SaveCredit(*business, session, credit("80"));
    // The change raises the credit from 80 to 120, so a collection of 80 fits the item before and
    // after it.
    CreditDraft change = credit("120");
    change.number = number;
    change.isNew = false;
    ReceiptDraft receipt;
    receipt.date = receipt.approvalDate = receipt.cashDate = session.CurrentDate;
    receipt.party = 7;
    receipt.account = 1;
    receipt.handler = 1;
    receipt.lines = {{number, Money::fromInt(80)}};
    const auto [received, changed] = AtOnce(
        *business, [&](Database &db) { WriteReceipt(db, session, receipt); },
        [&](Database &db) { SaveCredit(db, session, change); });
    // Both may succeed here, when the change commits first and the receipt then collects 80 of
    // 120. Only two refusals are ruled out.
    ASSERT_TRUE(received.isEmpty() || changed.isEmpty()) << received.toStdString();
    const QVariant amount = business->scalar(
        QStringLiteral("select 借出金额 from 财_客户挂账 where 单号=:n"), {{"n", number}});
    const QVariant owed = business->scalar(
        QStringLiteral("select 借款 from 财_借贷表 where 单号=:n"), {{"n", number}});
    const QVariant collected = business->scalar(
        QStringLiteral("select sum(本次款项) from 财_结算明细 where 单据号=:n"), {{"n", number}});
    EXPECT_EQ(Money::fromSql(amount), Money::fromSql(owed));
    // The amount shows whether the change took hold: 120 if it was saved, still 80 if it was
    // refused.
    EXPECT_EQ(Money::fromSql(amount), Money::fromInt(changed.isEmpty() ? 120 : 80));
    EXPECT_LE(Money::fromSql(collected), Money::fromSql(owed));
    // A refused change means the receipt was there first, so its 80 must be stored in full.
    if (!changed.isEmpty())
        EXPECT_EQ(Money::fromSql(collected), Money::fromInt(80));
}

// For an engine other than PostgreSQL the tests are still listed, but show as skipped.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyDocumentsConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
