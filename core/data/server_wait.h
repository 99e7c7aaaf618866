#pragma once

#include <chrono>
#include <memory>
#include <string>

struct ConnectionSpec;
struct pg_conn;

// Told when a call of the data layer starts waiting on a database server and when it is done
// (the outermost call of a connection only). The application shows that the program waits; the
// data layer itself knows no window. Calls come on the thread that waits, whichever it is: the
// observer keeps what is not its own thread's out. Must not throw.
class ServerWaitObserver {
public:
    virtual void serverWaitStarted() = 0;
    virtual void serverWaitEnded() = 0;

protected:
    ~ServerWaitObserver() = default;
};

// The one observer of the process; nullptr for none. Set while no call waits (at start-up).
void SetServerWaitObserver(ServerWaitObserver *observer);
ServerWaitObserver *CurrentServerWaitObserver();

// Bounds the waits of one PostgreSQL connection on its server. Keepalives and the socket's user
// timeout notice a network that drops what is sent, but not one that stops answering while the
// way to the server still takes the bytes (a relay, a proxy or a server whose machine stalls).
// So while a call has waited a third of the bound, a thread of the data layer looks for the
// server on a way of its own, with the rest of the bound to find it: a server that does not
// answer there, or one that answers but no longer runs this connection, ends the wait by shutting
// the connection's socket down, and the call fails at once as a lost connection. A long statement
// on a server that still runs it keeps running; the look repeats each third of the bound.
// How long a look for the server may wait to connect once its call has waited `waited` of a bound
// of `boundSeconds`: the rest of the bound, a begun second counted as gone (the client library
// takes whole seconds), so that the look ends within the bound, yet never less than the library
// waits at least.
int LookConnectSeconds(int boundSeconds, std::chrono::steady_clock::duration waited);

class ServerWatch {
public:
    explicit ServerWatch(const ConnectionSpec &target);
    ~ServerWatch();
    ServerWatch(const ServerWatch &) = delete;
    ServerWatch &operator=(const ServerWatch &) = delete;

    // A call starts waiting on `connection` (an open one), or goes on on a new one after it
    // connected again.
    void watch(pg_conn *connection);
    // The call is done.
    void done();
    // Whether the last call's wait was ended here (the server was not found).
    bool ended() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
