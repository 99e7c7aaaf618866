/*
 * Settles lent and borrowed loans in parts or whole and follows the effect on the loan, the
 * account, and the cash and approval rows. The fixture saves one lent loan before each test, and
 * the tests settle it directly or through the quick settlement. The expected numbers rely on that
 * order, since a number counts on from the settlements already saved.
 */
#include "finance/settlement/loan_settlements.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/money_documents_fixture.h"

namespace {

// A lent loan of 500 from account 2, dated 1 June.
class LoanSettlementsTest : public MoneyDocumentsFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first: saving the loan already needs its account set and
        // session.
        MoneyDocumentsFixture::SetUp();
        number = SaveLoan(*business, session, loan());
    }

    // Collects the amount into account 1 under a number drawn just before, and answers that
    // number. The amount must be well-formed, as the parse result is dereferenced unchecked.
    QString settle(const char *amount)
    {
        return SettleLoan(*business, session, number, *Money::parse(QString::fromLatin1(amount)), 1,
                          NewLoanSettlementNumber(*business, session))
            .number;
    }

    // Gives the settled amount and the settled flag in one string: 300 of 500 collected reads
    // "300.00|0", the full 500 reads "500.00|1".
    QString loanState()
    {
        QSqlQuery row = business->exec(
            QStringLiteral("select 结算金额,结算 from 财_借贷业务 where 单号=:n"), {{"n", number}});
        row.next();
        return Money::fromSql(row.value(0)).toString(2) + u'|' + row.value(1).toString();
    }

    QString number;
};

TEST_P(LoanSettlementsTest, CollectionsRaiseTheLoanAndNeverPassItsAmount)
{
    const QString first = settle("300");
    EXPECT_EQ(first, QStringLiteral("V01202406111001"));
    EXPECT_EQ(loanState(), QStringLiteral("300.00|0"));
    // 300 + 200.01 would be 500.01, one cent over the loan. The 200 that follows lands exactly on
    // 500 and sets the flag.
    EXPECT_THROW(settle("200.01"), SettlementRefused);
    const QString second = settle("200");
    EXPECT_EQ(loanState(), QStringLiteral("500.00|1"));
    // The numbers carry the day of settling, 20240611, while the cash rows carry the loan's own
    // date, 2024-06-01.
    EXPECT_EQ(snapshot().filter(QStringLiteral("V0120240611")),
              (QStringList{first + "|90303|借贷借出收款-" + number + "|300.00|1|0",
                           second + "|90303|借贷借出收款-" + number + "|200.00|1|0",
                           first + "|10904|借贷借出收款|丙公司|300.00|0.00|1|2024-06-01",
                           second + "|10904|借贷借出收款|丙公司|200.00|0.00|1|2024-06-01"}));
    // A settled loan is neither changed nor deleted.
    EXPECT_THROW(DeleteLoan(*business, session, number, true), SettlementRefused);

    // Deleting a settlement takes its cash and approval rows with it, so collecting again
    // never counts the money twice.
    DeleteLoanSettlement(*business, session, second);
    // Taking the 200 back clears the settled flag as well as lowering the amount, and account 1
    // falls from 500 to 300.
    EXPECT_EQ(loanState(), QStringLiteral("300.00|0"));
    EXPECT_EQ(Money::fromSql(
                  business->scalar(QStringLiteral("select 金额 from 财_账户 where 账户编号=1"))),
              Money::fromInt(300));
    // The approval is set straight in the table. An approved settlement must stay until the
    // approval is withdrawn.
    business->exec(QStringLiteral("update 财_审核 set 审核=1 where 单号=:n"), {{"n", first}});
    EXPECT_THROW(DeleteLoanSettlement(*business, session, first), SettlementRefused);
    business->exec(QStringLiteral("update 财_审核 set 审核=0 where 单号=:n"), {{"n", first}});
    DeleteLoanSettlement(*business, session, first);
    EXPECT_EQ(loanState(), QStringLiteral("0.00|0"));
    // With no settlement left the loan can be deleted, and the cash table must then be empty.
    DeleteLoan(*business, session, number, true);
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_现金流量表")).toInt(), 0);
}

TEST_P(LoanSettlementsTest, ABorrowedLoanIsRepaidOutOfTheAccount)
{
    // The lent loan from SetUp stays unsettled, so the settlement table holds one row and can be
    // read without a where clause.
    const QString borrowed = SaveLoan(*business, session, loan(false, "80"));
    const LoanSettlement paid = SettleLoan(*business, session, borrowed, Money::fromInt(80), 1,
                                           NewLoanSettlementNumber(*business, session));
    EXPECT_TRUE(paid.full);
    EXPECT_EQ(business->scalar(QStringLiteral("select 结算方式 from 财_借贷结算表")).toString(),
              QStringLiteral("付"));
    // Money leaves the account here: from 0 a repayment of 80 gives -80, so an empty account does
    // not block it.
    EXPECT_EQ(Money::fromSql(
                  business->scalar(QStringLiteral("select 金额 from 财_账户 where 账户编号=1"))),
              Money::fromInt(-80));
}

// The quick settlement's collect mode settles the loan, under the number it proposed.
TEST_P(LoanSettlementsTest, TheQuickSettlementCollectsALoan)
{
    ASSERT_NE(FindSettleMode(8), nullptr);
    // Asking for a number does not use it up: the posting below gets the same one, because nothing
    // was saved in between.
    EXPECT_EQ(NewSettlementNumber(*business, session, *FindSettleMode(8)),
              QStringLiteral("V01202406111001"));
    SettleRequest request;
    request.mode = 8;
    request.headerTable = QStringLiteral("财_借贷业务");
    request.numberColumn = QStringLiteral("单号");
    request.number = number;
    request.amountColumn = QStringLiteral("借出金额");
    const SettlementResult result =
        PostQuickSettlement(*business, session, request, Money::fromInt(500), 1);
    EXPECT_EQ(result.number, QStringLiteral("V01202406111001"));
    EXPECT_TRUE(result.full);
    EXPECT_EQ(loanState(), QStringLiteral("500.00|1"));
    // Mode 8 goes to the loan settlement, so no receipt header may be written.
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账主表")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoanSettlementsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
