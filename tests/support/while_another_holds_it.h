#pragma once

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "tests/support/rendezvous.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Runs `work` on a second PostgreSQL connection to `target` in a transaction that commits only
// once this client waits for one of its locks (five seconds at most: a client that never waits is
// not held back by it); then runs `here` on this client. Only a wait on that connection counts:
// other test programs share the server and their waits must not end the hold early.
inline void WhileAnotherHoldsIt(const ConnectionSpec &target,
                                const std::function<void(Database &)> &work,
                                const std::function<void()> &here)
{
    Rendezvous done(2);
    std::string failure;
    std::jthread other([&] {
        try {
            DatabasePtr db = Database::open(target);
            Transaction transaction(*db);
            work(*db);
            done.arriveAndWait();
            const auto waited = [&] {
                return db->scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                 "pg_backend_pid() = any(pg_blocking_pids(pid))"))
                           .toInt() > 0;
            };
            for (int i = 0; i < 100 && !waited(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            transaction.commit();
        } catch (const std::exception &e) {
            failure = e.what();
            done.arrive();
        }
    });
    ASSERT_TRUE(done.arriveAndWait());
    here();
    other.join();
    EXPECT_EQ(failure, std::string());
}
