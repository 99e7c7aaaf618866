#include "core/data/transaction.h"
#include "finance/settlement.h"
#include "tests/core/frame/test_document_kind.h"
#include "tests/support/rendezvous.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Answer = Messages::Answer;

class SettlementWhileChangingTest : public ::testing::TestWithParam<Engine>,
                                    public TestDocumentFixture {
protected:
    void SetUp() override { makeAccountSet(GetParam()); }

    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
};

// A document is settled on another computer while the operator here saves a change of it:
// the change waits for the settlement's lock on the document, then finds the settlement and
// is refused, so the settled open item is never rewritten.
TEST_P(SettlementWhileChangingTest, AChangeSavedDuringASettlementIsRefused)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    DocumentFrame frame(session, *dm, messages, kind, hooks);
    frame.Open();
    ASSERT_TRUE(frame.New());
    frame.header().setValue(QStringLiteral("客户编号"), 7);
    frame.GoodsTyped(QStringLiteral("LS"));
    frame.GoodsEnter(QStringLiteral("LS"));
    ASSERT_TRUE(frame.AddLine());
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame.Save());
    SettleRequest request;
    request.mode = kind.settleMode;
    request.headerTable = kind.posting.headerTable;
    request.numberColumn = kind.posting.numberColumn;
    request.number = frame.number();
    request.amountColumn = kind.settleAmountColumn;
    request.partnerId = 7;

    Rendezvous settledUncommitted(2);
    std::string failure;
    std::jthread settlement([&] {
        try {
            DatabasePtr other = Database::open(business->target());
            Transaction transaction(*other);
            const Money due = Money::fromSql(
                other->scalar(QStringLiteral("select 贷款 from 财_借贷表 where 单号=:n"),
                              {{"n", request.number}}));
            PostQuickSettlement(*other, session, request, due, 1);
            settledUncommitted.arriveAndWait();
            // Commits once the change below waits for a lock this transaction holds (five
            // seconds at most: a change that never waits is not held back by the settlement).
            const auto changeWaits = [&] {
                return other
                           ->scalar(QStringLiteral("select count(*) from pg_locks where not "
                                                   "granted"))
                           .toInt() > 0;
            };
            for (int i = 0; i < 100 && !changeWaits(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            transaction.commit();
        } catch (const std::exception &e) {
            failure = e.what();
            settledUncommitted.arrive();
        }
    });
    ASSERT_TRUE(settledUncommitted.arriveAndWait());
    // The settlement is not committed yet: the guards before the change let it begin.
    ASSERT_TRUE(frame.Modify());
    messages.shown.clear();
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame.Save());
    settlement.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("单据%1已有结算记录，操作取消!").arg(request.number)});
    EXPECT_EQ(count(QStringLiteral("财_借贷表"), QStringLiteral("结算=1")), 1);
    EXPECT_EQ(count(QStringLiteral("财_结算明细")), 1);
    frame.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, SettlementWhileChangingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
