/*
 * Sends two operations on one account set into a race through AtOnce and checks that one takes
 * effect while the other is refused with the right text. Each operation gets a Database passed in,
 * and the checks read the tables through business once both have ended. SetUp leaves the open item
 * X1 with 100 due, and the settling amounts are such that one operation fits and two do not. The
 * last test instead interleaves two connections by hand in one thread.
 */
#include "core/data/read_snapshot.h"
#include "core/data/transaction.h"
#include "finance/journal/debt_overview.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/at_once.h"
#include "tests/finance/settlement_fixture.h"

#include <functional>

namespace {

// Two operators, each on a connection of its own, at the same moment.
class ReceiptsConcurrencyTest : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        // GTEST_SKIP returns from SetUp at once, so the open item is not made and the test body
        // does not run.
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        request = document(3, "100");
    }

    ReceiptDraft receipt(Money amount, bool deduct = false)
    {
        ReceiptDraft draft;
        draft.date = QDate(2024, 6, 11);
        draft.party = 7;
        draft.partyName = QStringLiteral("甲公司");
        draft.account = 1;
        draft.handler = 1000;
        draft.deductPrepayment = deduct;
        draft.lines = {{QStringLiteral("X1"), amount}};
        draft.approvalDate = draft.cashDate = draft.date;
        draft.logPrefix = QStringLiteral("新增收款单据-");
        return draft;
    }

    SettleRequest request;
};

TEST_P(ReceiptsConcurrencyTest, TwoSettlementsOfOneItemNeverSettleMoreThanIsDue)
{
    const auto byReceipt = [&](Database &db) {
        WriteReceipt(db, session, receipt(Money::fromInt(60)));
    };
    const auto byQuickSettlement = [&](Database &db) {
        PostQuickSettlement(db, session, request, Money::fromInt(60), 1);
    };
    // std::function gives the two lambdas one type, which the initializer list needs. The receipt
    // races first a second receipt, then a quick settlement.
    for (const auto &other : {std::function<void(Database &)>(byReceipt),
                              std::function<void(Database &)>(byQuickSettlement)}) {
        // Without this reset the second round would start with 60 of 100 settled, and both
        // operations would be refused.
        business->exec(QStringLiteral("delete from 财_结算明细"));
        business->exec(QStringLiteral("update 财_借贷表 set 结算金额=0,结算=0"));
        const auto [first, second] = AtOnce(*business, byReceipt, other);
        EXPECT_NE(first.isEmpty(), second.isEmpty()) << first.toStdString() << second.toStdString();
        // Either side may lose, so the two texts are joined: one is empty and the sum is the
        // loser's refusal.
        EXPECT_EQ(first + second, QStringLiteral("单据X1：") + OverSettleText);
        EXPECT_EQ(
            Money::fromSql(business->scalar(QStringLiteral("select 结算金额 from 财_借贷表"))),
            Money::fromInt(60));
        EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结算明细")).toInt(), 1);
    }
}

TEST_P(ReceiptsConcurrencyTest, TwoDeductionsNeverTakeTheBalanceBelowZero)
{
    // 30 + 30 = 60 stays within the 100 due on X1, so the refusal has to come from the prepayment:
    // 50 - 30 leaves 20, too little for another 30.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=50 where 编号=7"));
    const auto deduct = [&](Database &db) {
        WriteReceipt(db, session, receipt(Money::fromInt(30), true));
    };
    const auto [first, second] = AtOnce(*business, deduct, deduct);
    EXPECT_EQ(first + second, PrepaymentShortText);
    EXPECT_EQ(Money::fromSql(business->scalar(
                  QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=7"))),
              Money::fromInt(20));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账主表")).toInt(), 1);
}

TEST_P(ReceiptsConcurrencyTest, OfTwoDeletesOfOneReceiptTheSecondFindsItGone)
{
    const QString number = WriteReceipt(*business, session, receipt(Money::fromInt(40))).number;
    const auto remove = [&](Database &db) {
        DeleteReceipt(db, session, number, QStringLiteral("删除收款单据-"));
    };
    const auto [first, second] = AtOnce(*business, remove, remove);
    EXPECT_EQ(first + second, QStringLiteral("单据%1已被删除，操作取消!").arg(number));
    // The 40 is given back once: a second subtraction would show -40 here.
    EXPECT_EQ(Money::fromSql(business->scalar(QStringLiteral("select 结算金额 from 财_借贷表"))),
              Money());
}

// Lists read their first page and totals from one read-only snapshot: the overview neither
// waits for a receipt not yet committed nor sees it, and a receipt saved while a snapshot is
// being read neither waits for it nor fails. A wait would run into the lock timeout and fail.
TEST_P(ReceiptsConcurrencyTest, AListsPageAndTotalsNeitherHoldBackNorWaitForSavers)
{
    // One thread drives both connections, so a lock wait could not end by itself. The false makes
    // the setting last for the session and not just one transaction.
    const QString noWaiting = QStringLiteral("select set_config('lock_timeout','3s',false)");
    business->exec(noWaiting);
    DatabasePtr other = Database::open(business->target());
    other->exec(noWaiting);
    DebtOverview overview(session, *dm, messages);
    const auto shown = [&] {
        return QStringList{QString::number(overview.rows().recordCount()),
                           overview.unreceived().toString(2)};
    };
    overview.Open(1);
    EXPECT_EQ(shown(), (QStringList{"1", "100.00"}));
    {
        Transaction saving(*other);
        WriteReceipt(*other, session, receipt(Money::fromInt(60)));
        overview.LoadSide();
        EXPECT_EQ(shown(), (QStringList{"1", "100.00"}));
        saving.commit();
    }
    overview.LoadSide();
    EXPECT_EQ(shown(), (QStringList{"1", "40.00"}));
    const QString settled = QStringLiteral("select 结算金额 from 财_借贷表 where 单号='X1'");
    {
        ReadSnapshot reading(*business);
        EXPECT_EQ(Money::fromSql(business->scalar(settled)), Money::fromInt(60));
        // 60 + 40 settles X1 in full, yet the open snapshot must go on answering 60.
        WriteReceipt(*other, session, receipt(Money::fromInt(40)));
        EXPECT_EQ(Money::fromSql(business->scalar(settled)), Money::fromInt(60));
    }
    overview.LoadSide();
    EXPECT_EQ(shown(), (QStringList{"0", "0.00"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptsConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
