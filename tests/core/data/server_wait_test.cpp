#include "core/data/server_wait.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/tcp_relay.h"
#include "tests/support/test_databases.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The server wait of the connections through the relay: small, so that a stopped network is
// given up in moments.
constexpr int WaitSeconds = 3;
// What a wait that ends within the bound may take beyond it on a busy machine. A wait that is
// not bounded at all lasts until the relay passes bytes again (Unstuck).
constexpr auto Slack = std::chrono::seconds(5);

// Lets the relay pass again after a while, so that a call that would wait for the network for
// ever returns (and its test fails) instead of hanging the run.
class Unstuck {
public:
    explicit Unstuck(TcpRelay &relay)
        : m_thread([this, &relay] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; }))
                relay.pass();
        })
    {
    }
    ~Unstuck()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

class ServerWaitTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "only a server connection waits on a network";
        direct = openEmptyDatabase(GetParam());
        direct->execDirect(QStringLiteral("CREATE TABLE 流水 (名称 VARCHAR(20))"));
        relay = std::make_unique<TcpRelay>(testPgSocket());
        ConnectionSpec throughRelay = direct->target();
        throughRelay.host = QStringLiteral("127.0.0.1");
        throughRelay.port = relay->port();
        throughRelay.serverWaitSeconds = WaitSeconds;
        throughRelay.connectTimeoutSeconds = 60; // as a business connection's first connect
        db = Database::open(throughRelay);
    }

    void add(Database &on, const QString &name)
    {
        on.exec(QStringLiteral("INSERT INTO 流水 (名称) VALUES (:n)"), {{"n", name}});
    }

    // What the server holds, read past the relay.
    QStringList stored()
    {
        QStringList names;
        for (const QVariantList &row :
             direct->rows(QStringLiteral("SELECT 名称 FROM 流水 ORDER BY 名称")))
            names << row.first().toString();
        return names;
    }

    // Runs `step`, which stops the network (TcpRelay::hold): it must fail as `kind` within the
    // bound. The network is back afterwards.
    void expectBoundedFailure(const std::function<void()> &step, DbError::Kind kind)
    {
        const Unstuck unstuck(*relay);
        const Clock::time_point started = Clock::now();
        try {
            step();
            ADD_FAILURE() << "the call waited until the network came back";
        } catch (const DbError &error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
            // In words only: no text of the driver's.
            EXPECT_FALSE(
                OperatorText(error).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << OperatorText(error).toStdString();
        }
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(WaitSeconds) + Slack);
        relay->pass();
    }

    DatabasePtr direct;
    std::unique_ptr<TcpRelay> relay;
    DatabasePtr db;
};

// A read whose network stops fails as a lost connection within the bound, and so does the
// next one, which connects again (not with the first connect's minute); once the network is
// back the next statement connects again and works.
TEST_P(ServerWaitTest, AReadOnAStoppedNetworkFailsWithinTheBoundAndTheNextOneConnectsAgain)
{
    add(*db, QStringLiteral("甲"));
    expectBoundedFailure(
        [&] {
            relay->hold();
            db->scalar(QStringLiteral("SELECT count(*) FROM 流水"));
        },
        DbError::Kind::ConnectionLost);
    relay->hold();
    {
        const Unstuck unstuck(*relay);
        const Clock::time_point started = Clock::now();
        EXPECT_THROW(db->scalar(QStringLiteral("SELECT count(*) FROM 流水")), DbError);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(WaitSeconds) + Slack);
    }
    relay->pass();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(), 1);
}

// A save whose network stops before its COMMIT fails as a lost connection within the bound and
// stores nothing; its COMMIT sent into a stopped network is told as not known, within the bound
// too. Either way the next save works once the network is back, and what was told as saved is
// there.
TEST_P(ServerWaitTest, ASaveOnAStoppedNetworkFailsWithinTheBound)
{
    {
        Transaction saved(*db);
        add(*db, QStringLiteral("甲"));
        saved.commit();
    }
    expectBoundedFailure(
        [&] {
            Transaction transaction(*db);
            add(*db, QStringLiteral("乙"));
            relay->hold();
            add(*db, QStringLiteral("丙"));
            transaction.commit();
        },
        DbError::Kind::ConnectionLost);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("甲")});

    expectBoundedFailure(
        [&] {
            Transaction transaction(*db);
            add(*db, QStringLiteral("丁"));
            relay->hold();
            transaction.commit();
        },
        DbError::Kind::OutcomeUnknown);

    Transaction transaction(*db);
    add(*db, QStringLiteral("戊"));
    transaction.commit();
    EXPECT_TRUE(stored().contains(QStringLiteral("甲")));
    EXPECT_TRUE(stored().contains(QStringLiteral("戊")));
}

// A COMMIT whose answer is lost on the way is told as it ended on the server: saved when the
// server committed it, a lost connection when the request never arrived.
TEST_P(ServerWaitTest, ACommitWhoseAnswerWasLostIsToldAsItEnded)
{
    {
        Transaction transaction(*db);
        add(*db, QStringLiteral("甲"));
        relay->loseNextAnswer();
        EXPECT_NO_THROW(transaction.commit());
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("甲")});
    try {
        Transaction transaction(*db);
        add(*db, QStringLiteral("乙"));
        relay->cutBeforeNextRequest();
        transaction.commit();
        ADD_FAILURE() << "a COMMIT that never arrived was told as saved";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost) << error.what();
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("甲")});
}

// A COMMIT whose answer the stopped network keeps, and whose end the server cannot be asked
// about, is in doubt: its participants hear nothing (a rollback would give back what may be
// saved), and asking again while the network is down is told as not known, within the bound.
// Once the server answers, the next statement learns how it ended and the participants hear it:
// committed when the COMMIT had reached the server, rolled back when it was lost on the way.
TEST_P(ServerWaitTest, ACommitWhoseEndCannotBeAskedStaysInDoubtUntilTheServerSays)
{
    struct Told : TransactionParticipant {
        QList<bool> ends;
        void transactionEnded(bool committed) override { ends << committed; }
    };
    const struct {
        const char *name;
        void (TcpRelay::*stop)(const QByteArray &);
        bool committed;
    } cases[] = {
        {"乙", &TcpRelay::holdOnceSent, true},
        {"丙", &TcpRelay::holdLosing, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        Told told;
        expectBoundedFailure(
            [&] {
                Transaction transaction(*db);
                db->enlist(&told);
                add(*db, name);
                ((*relay).*c.stop)("COMMIT");
                transaction.commit();
            },
            DbError::Kind::OutcomeUnknown);
        const std::optional<qlonglong> inDoubt = db->transactionInDoubt();
        ASSERT_TRUE(inDoubt.has_value());
        EXPECT_EQ(told.ends, QList<bool>());
        relay->hold();
        expectBoundedFailure([&] { db->committedOnServer(*inDoubt); },
                             DbError::Kind::OutcomeUnknown);
        EXPECT_EQ(told.ends, QList<bool>());

        EXPECT_EQ(
            db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 名称=:n"), {{"n", name}})
                .toInt(),
            c.committed ? 1 : 0);
        EXPECT_EQ(told.ends, QList<bool>{c.committed});
        EXPECT_FALSE(db->transactionInDoubt().has_value());
        EXPECT_EQ(db->committedOnServer(*inDoubt), c.committed);
        EXPECT_EQ(stored().contains(name), c.committed);
    }
}

// The server ended an idle connection (an administrator, a restart): the next read and the
// next transaction connect again and work at the first try.
TEST_P(ServerWaitTest, AConnectionTheServerEndedWhileIdleWorksAtTheNextStep)
{
    const DatabasePtr idle = Database::open(direct->target());
    const auto endConnection = [&] {
        const QVariant pid = idle->scalar(QStringLiteral("select pg_backend_pid()"));
        direct->scalar(QStringLiteral("select pg_terminate_backend(:p, 30000)"), {{"p", pid}});
    };
    endConnection();
    EXPECT_EQ(idle->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(), 0);
    endConnection();
    Transaction transaction(*idle);
    add(*idle, QStringLiteral("甲"));
    transaction.commit();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("甲")});
}

// The application hears of each call that waits on the server once, however deep the data
// layer's own calls go; a SQLite file is no server, and its calls tell nothing.
TEST_P(ServerWaitTest, EachCallOnTheServerIsToldOnce)
{
    struct Recorder : ServerWaitObserver {
        int started = 0;
        int ended = 0;
        int deepest = 0;
        void serverWaitStarted() override
        {
            ++started;
            deepest = std::max(deepest, started - ended);
        }
        void serverWaitEnded() override { ++ended; }
    } recorder;
    SetServerWaitObserver(&recorder);
    const auto stopRecording = qScopeGuard([] { SetServerWaitObserver(nullptr); });
    const auto tells = [&](const std::function<void()> &calls) {
        recorder = {};
        calls();
        return std::pair(recorder.started, recorder.deepest);
    };
    const auto saveAndRead = [&](Database &on) {
        on.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS 其他 (名称 VARCHAR(20))"));
        Transaction transaction(on);
        on.exec(QStringLiteral("INSERT INTO 其他 (名称) VALUES ('甲')"));
        transaction.commit();
        on.rows(QStringLiteral("SELECT 名称 FROM 其他"));
    };
    // CREATE, BEGIN, INSERT, COMMIT, SELECT.
    EXPECT_EQ(tells([&] { saveAndRead(*db); }), std::pair(5, 1));
    EXPECT_EQ(recorder.ended, recorder.started);
    const DatabasePtr file = openEmptyDatabase(Engine::SQLite);
    EXPECT_EQ(tells([&] { saveAndRead(*file); }), std::pair(0, 0));
}

// The look for the server ends within the bound: what it may wait to connect is the rest of the
// bound after the call's wait counted in begun seconds (a bound of 5 is looked at after 1.67 s),
// never less than the client library takes.
TEST(ServerLook, WaitsToConnectNoLongerThanTheRestOfTheBound)
{
    using std::chrono::milliseconds;
    const struct {
        int bound;
        milliseconds waited;
        int connect;
    } cases[] = {
        {5, milliseconds(1667), 3},
        {30, milliseconds(10005), 19},
        {30, milliseconds(10000), 20},
        {3, milliseconds(1001), 2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.bound);
        EXPECT_EQ(LookConnectSeconds(row.bound, row.waited), row.connect);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerWaitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
