#include "core/data/server_wait.h"

#include "core/data/database.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<ServerWaitObserver *> currentObserver{nullptr};

// The client library waits at least this long for a connection, whatever it is asked.
constexpr int LeastConnectSeconds = 2;

// How long a call waits before the server is looked for, and again while it still runs there.
Clock::duration lookInterval(int boundSeconds)
{
    return std::max<Clock::duration>(std::chrono::milliseconds(boundSeconds * 1000 / 3),
                                     std::chrono::seconds(1));
}

} // namespace

int LookConnectSeconds(int boundSeconds, std::chrono::steady_clock::duration waited)
{
    const auto gone = std::chrono::ceil<std::chrono::seconds>(waited);
    return std::max<int>(LeastConnectSeconds, boundSeconds - int(gone.count()));
}

void SetServerWaitObserver(ServerWaitObserver *observer)
{
    currentObserver.store(observer);
}

ServerWaitObserver *CurrentServerWaitObserver()
{
    return currentObserver.load(std::memory_order_relaxed);
}

struct ServerWatch::State {
    // Where the server is, as the connection reaches it; fixed.
    std::string host;
    std::string port;
    std::string database;
    std::string user;
    std::string password;
    int boundSeconds = 30;

    // Under the watchdog's mutex.
    bool waiting = false;
    // A duplicate of the waiting connection's socket: shutting it down ends the wait, and the
    // number stays this socket's even when the client library closes its own.
    int socket = -1;
    int backendPid = 0;
    std::uint64_t serial = 0; // of the current wait
    Clock::time_point since;
    Clock::time_point nextLook;
    bool ended = false;

    void closeSocket()
    {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
};

namespace {

using State = ServerWatch::State;

enum class Finding { Running, NoServer, NotRunning };

// What a look needs, copied so that it runs without the mutex.
struct Look {
    std::shared_ptr<State> state;
    std::uint64_t serial;
    Clock::time_point started;
    int backendPid;
    int connectSeconds;
};

Finding lookFor(const State &server, const Look &look)
{
    const std::string timeout = std::to_string(look.connectSeconds);
    const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *values[] = {server.host.c_str(),
                            server.port.c_str(),
                            server.database.c_str(),
                            server.user.c_str(),
                            server.password.c_str(),
                            timeout.c_str(),
                            nullptr};
    const PGPing ping = PQpingParams(keys, values, 0);
    if (ping == PQPING_NO_RESPONSE)
        return Finding::NoServer;
    // A server that answers but takes no connection now (starting, stopping) is there: the
    // connection's own end will tell the call.
    if (ping != PQPING_OK)
        return Finding::Running;
    PGconn *probe = PQconnectdbParams(keys, values, 0);
    Finding finding = Finding::Running;
    if (PQstatus(probe) == CONNECTION_OK) {
        const std::string pid = std::to_string(look.backendPid);
        const char *params[] = {pid.c_str()};
        PGresult *row = PQexecParams(probe, "select 1 from pg_stat_activity where pid=$1::int", 1,
                                     nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(row) == PGRES_TUPLES_OK && PQntuples(row) == 0)
            finding = Finding::NotRunning;
        PQclear(row);
    }
    PQfinish(probe);
    return finding;
}

// The thread that looks for the servers of waiting calls, one look at a time. It lives as long
// as the process: connections may close as late as the statics that hold them.
class Watchdog {
public:
    static Watchdog &instance()
    {
        static Watchdog *dog = new Watchdog;
        return *dog;
    }

    std::mutex mutex;

    void add(const std::shared_ptr<State> &state)
    {
        const std::lock_guard lock(mutex);
        m_states.push_back(state);
    }

    void remove(const State *state)
    {
        const std::lock_guard lock(mutex);
        std::erase_if(m_states, [state](const auto &held) { return held.get() == state; });
    }

    // Under the mutex: a wait that wants a look by `when`.
    void lookBy(Clock::time_point when)
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        if (when < m_sleepingUntil)
            m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            std::shared_ptr<State> next;
            for (const auto &state : m_states)
                if (state->waiting && (!next || state->nextLook < next->nextLook))
                    next = state;
            const Clock::time_point now = Clock::now();
            if (!next || now < next->nextLook) {
                m_sleepingUntil = next ? next->nextLook : Clock::time_point::max();
                if (next)
                    m_wake.wait_until(lock, m_sleepingUntil);
                else
                    m_wake.wait(lock);
                continue;
            }
            m_sleepingUntil = Clock::time_point::min(); // busy: a new wait needs no wake-up
            const Look look{next, next->serial, now, next->backendPid,
                            LookConnectSeconds(next->boundSeconds, now - next->since)};
            next->nextLook = Clock::time_point::max(); // not looked at again meanwhile
            lock.unlock();
            const Finding finding = lookFor(*next, look);
            lock.lock();
            conclude(look, finding);
        }
    }

    // Under the mutex.
    void conclude(const Look &look, Finding finding)
    {
        State &looked = *look.state;
        if (!looked.waiting || looked.serial != look.serial)
            return; // the call is done
        if (finding == Finding::Running) {
            looked.nextLook = Clock::now() + lookInterval(looked.boundSeconds);
            return;
        }
        // A server not found leaves every call that waited on it since before the look without an
        // answer to come; a connection the server no longer runs only this one.
        for (const auto &state : m_states) {
            const bool sameServer = state->host == looked.host && state->port == looked.port;
            if (state.get() == &looked || (finding == Finding::NoServer && sameServer &&
                                           state->waiting && state->since <= look.started)) {
                ::shutdown(state->socket, SHUT_RDWR);
                state->ended = true;
                state->nextLook = Clock::time_point::max();
            }
        }
    }

    std::vector<std::shared_ptr<State>> m_states;
    std::condition_variable m_wake;
    Clock::time_point m_sleepingUntil = Clock::time_point::max();
    std::thread m_thread;
};

} // namespace

ServerWatch::ServerWatch(const ConnectionSpec &target)
    : m_state(std::make_shared<State>())
{
    m_state->host = target.host.toStdString();
    m_state->port = std::to_string(target.port);
    m_state->database = target.database.toStdString();
    m_state->user = target.user.toStdString();
    m_state->password = target.password.toStdString();
    m_state->boundSeconds = target.serverWaitSeconds;
    Watchdog::instance().add(m_state);
}

ServerWatch::~ServerWatch()
{
    Watchdog &dog = Watchdog::instance();
    dog.remove(m_state.get());
    const std::lock_guard lock(dog.mutex);
    m_state->closeSocket();
}

void ServerWatch::watch(pg_conn *connection)
{
    Watchdog &dog = Watchdog::instance();
    const std::lock_guard lock(dog.mutex);
    State &state = *m_state;
    state.closeSocket();
    state.socket = ::fcntl(PQsocket(connection), F_DUPFD_CLOEXEC, 0);
    state.backendPid = PQbackendPID(connection);
    state.waiting = state.socket >= 0;
    state.ended = false;
    ++state.serial;
    state.since = Clock::now();
    state.nextLook = state.since + lookInterval(state.boundSeconds);
    if (state.waiting)
        dog.lookBy(state.nextLook);
}

void ServerWatch::done()
{
    const std::lock_guard lock(Watchdog::instance().mutex);
    m_state->waiting = false;
    m_state->closeSocket();
}

bool ServerWatch::ended() const
{
    const std::lock_guard lock(Watchdog::instance().mutex);
    return m_state->ended;
}
