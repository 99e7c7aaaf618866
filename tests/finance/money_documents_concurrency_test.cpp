#include "core/app/numbering.h"
#include "finance/cash_journal.h"
#include "finance/loan_settlements.h"
#include "finance/receipts.h"
#include "finance/settlement.h"
#include "tests/finance/at_once.h"
#include "tests/finance/money_documents_fixture.h"

namespace {

// Two operators, each on a connection of its own, at the same moment.
class MoneyDocumentsConcurrencyTest : public MoneyDocumentsFixture {
protected:
    void SetUp() override
    {
        MoneyDocumentsFixture::SetUp();
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    }
};

TEST_P(MoneyDocumentsConcurrencyTest, TwoRefundsOfOneBalanceNeverTakeItBelowZero)
{
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=100 where 编号=7"));
    // Drafts are made on the test's connection; each saver numbers its own.
    PrepaymentDraft d = prepayment("-70", "退款");
    d.number.clear();
    const auto refund = [&](Database &db) { SavePrepayment(db, session, d); };
    const auto [first, second] = AtOnce(*business, refund, refund);
    EXPECT_EQ(first + second, RefundShortText);
    EXPECT_EQ(prepaid(), Money::fromInt(30));
}

TEST_P(MoneyDocumentsConcurrencyTest, TwoSettlementsOfOneLoanNeverPassItsAmount)
{
    const QString loanNumber = SaveLoan(*business, session, loan());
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
    EXPECT_EQ(third + fourth, QString());
    EXPECT_EQ(business->scalar(QStringLiteral("select count(distinct 结算单号) from 财_借贷结算表"))
                  .toInt(),
              3);
}

// An assembly and a loan settlement numbered at once on one machine and day: both propose the
// same "V" number, and the one series gives them two.
TEST_P(MoneyDocumentsConcurrencyTest, AnAssemblyAndALoanSettlementNeverShareANumber)
{
    const QString loanNumber = SaveLoan(*business, session, loan());
    const QString proposed = NewLoanSettlementNumber(*business, session);
    const auto [assembled, settled] = AtOnce(
        *business,
        [&](Database &db) {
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
    ASSERT_EQ(assembled + settled, QString());
    const QString assembly =
        business->scalar(QStringLiteral("select 单号 from 产品组装主表")).toString();
    const QString settlement =
        business->scalar(QStringLiteral("select 结算单号 from 财_借贷结算表")).toString();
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
    const int loans = business->scalar(QStringLiteral("select count(*) from 财_借贷业务")).toInt();
    const int settlements =
        business->scalar(QStringLiteral("select count(*) from 财_借贷结算表")).toInt();
    EXPECT_EQ(loans, settlements);
}

TEST_P(MoneyDocumentsConcurrencyTest, TwoClosingsOfOverlappingListsCloseOnce)
{
    SaveTransfer(*business, session, transfer());
    CashJournalSearch all;
    all.everyOpenRow = true;
    CashJournalSearch one = all;
    one.everyOpenRow = false;
    one.by = CashJournalSearch::By::Account;
    one.account = 1;
    one.from = one.to = session.CurrentDate;
    const CashJournalTotals allListed = CashJournalSums(*business, session, all);
    const CashJournalTotals oneListed = CashJournalSums(*business, session, one);
    const auto [first, second] = AtOnce(
        *business, [&](Database &db) { CloseCashRows(db, session, all, allListed); },
        [&](Database &db) { CloseCashRows(db, session, one, oneListed); });
    EXPECT_NE(first.isEmpty(), second.isEmpty()) << first.toStdString() << second.toStdString();
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账记录主表")).toInt(), 1);
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账记录明细")).toInt(),
              first.isEmpty() ? 2 : 1);
}

TEST_P(MoneyDocumentsConcurrencyTest, ATransferChangedWhileItsRowsCloseIsRefusedOrWins)
{
    const QString number = SaveTransfer(*business, session, transfer());
    CashJournalSearch all;
    all.everyOpenRow = true;
    const CashJournalTotals listed = CashJournalSums(*business, session, all);
    TransferDraft change = transfer("300");
    change.number = number;
    change.isNew = false;
    const auto [closed, changed] = AtOnce(
        *business, [&](Database &db) { CloseCashRows(db, session, all, listed); },
        [&](Database &db) { SaveTransfer(db, session, change); });
    EXPECT_NE(closed.isEmpty(), changed.isEmpty());
    EXPECT_EQ(changed.isEmpty() ? StaleListText : CashClosedText, closed + changed);
}

// Prepayments, refunds and receipts paid out of the balance in a fixed mixed order from two
// connections: the balance is always what the rows say.
TEST_P(MoneyDocumentsConcurrencyTest, TheBalanceFollowsItsRowsWhateverTheOrder)
{
    business->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                                  "('X9',7,'2024-06-10',1)"));
    business->exec(QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,shopid) values "
                                  "('X9','借',7,100000,1)"));
    QList<PrepaymentDraft> drafts;
    for (const char *amount : {"50", "-20", "30", "-45", "10", "-35", "25"}) {
        drafts.append(prepayment(amount, "x"));
        drafts.last().number.clear();
    }
    for (int round = 0; round < 6; ++round) {
        const auto work = [&, round](Database &db, int offset) {
            for (int i = 0; i < 3; ++i) {
                try {
                    if ((round + i) % 3 == 2) {
                        ReceiptDraft d;
                        d.date = d.approvalDate = d.cashDate = QDate(2024, 6, 11);
                        d.party = 7;
                        d.account = 1;
                        d.deductPrepayment = true;
                        d.lines = {{QStringLiteral("X9"), Money::fromInt(15)}};
                        WriteReceipt(db, session, d);
                    } else {
                        SavePrepayment(db, session, drafts[(round * 5 + i + offset) % 7]);
                    }
                } catch (const SettlementRefused &) {
                }
            }
        };
        AtOnce(
            *business, [&](Database &db) { work(db, 0); }, [&](Database &db) { work(db, 3); });
        EXPECT_GE(prepaid(), Money());
        const Money rows = Money::fromSql(business->scalar(
            QStringLiteral("select sum(预收金额) from 财_客户预收 where 客户编号=7")));
        EXPECT_EQ(prepaid(), rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyDocumentsConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
