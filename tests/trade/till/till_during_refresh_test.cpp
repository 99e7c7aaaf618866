#include "tests/trade/till/till_fixture.h"

#include "core/data/transaction.h"
#include "schema/business_overview.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class TillDuringRefreshTest : public TillCollectionTest {};

// The decision centre refreshes "本年" on another computer while a sale is collected here. The
// refresh reads in a transaction of its own and takes no lock a sale needs: the sale commits
// while that transaction is still open. A third computer holds 财_收支主表, which the refresh
// reads last, so the refresh waits there with its transaction open until the sale is stored.
TEST_P(TillDuringRefreshTest, ASaleCommitsWhileTheDecisionCentreRefreshIsOpen)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    fillBasket(false);
    DatabasePtr holder = Database::open(business->target());
    Transaction hold(*holder);
    holder->execDirect(QStringLiteral("lock table 财_收支主表 in access exclusive mode"));
    const int holderPid = holder->scalar(QStringLiteral("select pg_backend_pid()")).toInt();

    std::atomic<bool> refreshed = false;
    std::jthread refresh([&] {
        DatabasePtr centre = Database::open(business->target());
        RequestBusinessOverview(*centre, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, {});
        refreshed = true;
    });
    const auto refreshWaits = [&] {
        return count(QStringLiteral("select count(*) from pg_stat_activity where "
                                    ":holder = any(pg_blocking_pids(pid))"),
                     {{"holder", holderPid}}) > 0;
    };
    for (int i = 0; i < 200 && !refreshWaits(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(refreshWaits());

    const QString number = till->number();
    EXPECT_EQ(till->CollectCash(till->total()), TillSale::Outcome::Stored);
    EXPECT_FALSE(refreshed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 销售pos主表 where 销售单号=:n"),
                    {{"n", number}}),
              1);
    hold.commit();
    refresh.join();
    EXPECT_TRUE(refreshed);
}

INSTANTIATE_TEST_SUITE_P(Engines, TillDuringRefreshTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
