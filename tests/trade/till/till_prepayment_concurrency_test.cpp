#include "finance/money/money_documents.h"
#include "finance/money/prepayments.h"
#include "finance/settlement/receipts.h"
#include "tests/support/while_another_holds_it.h"
#include "tests/trade/till/till_fixture.h"

#include <functional>

namespace {

// A till collecting a sale of 20.00 from a member's prepaid balance while another operator, on a
// connection of their own, changes that balance: the till waits for the change and sells against
// the balance it leaves, so the balance never goes below 0, no change is lost, and it always
// equals the member's prepayment rows less the till's account sales.
class TillPrepaymentConcurrencyTest : public TillCollectionTest {
protected:
    void SetUp() override
    {
        TillCollectionTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        // The member's 30 as a prepayment row, so the balance is what the rows say.
        business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=0 where 编号=:c"),
                       {{"c", member}});
        SavePrepayment(*business, session, prepayment("30"));
        // A sale of 40 the member owes, for a receipt to pay out of the balance.
        business->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) "
                                      "values ('X9',:c,'2026-12-01',1)"),
                       {{"c", member}});
        business->exec(QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,shopid) "
                                      "values ('X9','借',:c,40,1)"),
                       {{"c", member}});
    }

    PrepaymentDraft prepayment(const char *amount)
    {
        PrepaymentDraft draft;
        draft.number = NewMoneyDocumentNumber(*business, session, PrepaymentKind());
        draft.customer = member;
        draft.customerName = QStringLiteral("会员甲");
        draft.account = 1;
        draft.handler = 1;
        draft.amount = *Money::parse(QString::fromLatin1(amount));
        draft.date = session.CurrentDate;
        return draft;
    }
    ReceiptDraft receiptFromBalance(const char *amount)
    {
        ReceiptDraft draft;
        draft.date = draft.approvalDate = draft.cashDate = session.CurrentDate;
        draft.party = member;
        draft.account = 1;
        draft.handler = 1;
        draft.deductPrepayment = true;
        draft.lines = {{QStringLiteral("X9"), *Money::parse(QString::fromLatin1(amount))}};
        return draft;
    }
    Money balance()
    {
        return money(QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:c"),
                     {{"c", member}});
    }
    // The prepayment rows (a receipt's deduction is one, negative) less the till's account sales.
    Money balanceByRows()
    {
        return money(QStringLiteral("select sum(预收金额) from 财_客户预收 where 客户编号=:c"),
                     {{"c", member}}) -
               money(QStringLiteral("select coalesce(sum(借出金额),0) from 财_客户对账表 where "
                                    "业务编号=90203 and 客户编号=:c"),
                     {{"c", member}});
    }
};

TEST_P(TillPrepaymentConcurrencyTest,
       AnAccountSaleWaitsForABalanceChangeAndSellsAgainstWhatItLeaves)
{
    struct Case {
        const char *what;
        std::function<void(Database &)> change;
        TillSale::Outcome outcome;
        const char *balanceAfter;
    };
    // Run in order, on the balance the case before left (30 to begin with). A balance the
    // till reads is the committed one: a top-up still being saved is not there yet.
    const PrepaymentDraft refund = prepayment("-20");
    const PrepaymentDraft topUp = prepayment("50");
    const ReceiptDraft receipt = receiptFromBalance("25");
    const Case cases[] = {
        {"a refund leaves 10 of 30", [&](Database &db) { SavePrepayment(db, session, refund); },
         TillSale::Outcome::Refused, "10"},
        {"a top-up of 50 not yet saved", [&](Database &db) { SavePrepayment(db, session, topUp); },
         TillSale::Outcome::Refused, "60"},
        {"a receipt takes 25 of 60", [&](Database &db) { WriteReceipt(db, session, receipt); },
         TillSale::Outcome::Stored, "15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        till->ClearSale();
        fillBasket(true); // 20.00
        const int sales = count(QStringLiteral("select count(*) from 销售pos主表"));
        TillSale::Outcome outcome = TillSale::Outcome::Refused;
        WhileAnotherHoldsIt(business->target(), c.change,
                            [&] { outcome = till->CollectFromAccount(); });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(count(QStringLiteral("select count(*) from 销售pos主表")) - sales,
                  c.outcome == TillSale::Outcome::Stored ? 1 : 0);
        EXPECT_EQ(balance(), *Money::parse(QString::fromLatin1(c.balanceAfter)));
        EXPECT_EQ(balance(), balanceByRows());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TillPrepaymentConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
