#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Passes bytes between clients on 127.0.0.1 and a server's Unix socket, on a thread of its own,
// and can be told to fail as a network does: to stop passing bytes (the connections stay, their
// bytes wait, new connections are taken and wait too) at once or at a chosen request, to pass
// them again, to cut every connection, or to lose the answer to the next request. Each command
// is done when it returns.
class TcpRelay {
public:
    explicit TcpRelay(const QString &serverSocket);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    quint16 port() const { return m_port; }

    // Stops passing bytes, both ways, as a network that stopped answering.
    void hold();
    // Passes what waits and what comes.
    void pass();
    // Closes both ends of every connection it passes now, as a server or a router that went
    // away and came back.
    void cut();
    // The next bytes a client sends reach the server; what the server answers is dropped and,
    // once it came, that connection is cut: the request was done, its answer never arrived.
    void loseNextAnswer();
    // The next bytes a client sends never reach the server: that connection is cut first.
    void cutBeforeNextRequest();
    // The next request that holds `text` (a statement's words) reaches the server; then
    // nothing passes, as after hold(): the request is done, its answer waits with the network.
    void holdOnceSent(const QByteArray &text);
    // The next request that holds `text` is lost on the way, and nothing passes after it, as
    // after hold().
    void holdLosing(const QByteArray &text);

private:
    struct Pair {
        int client = -1;
        int server = -1;
        bool losingAnswer = false;
    };
    enum class Next { Pass, LoseAnswer, CutBefore };

    void command(const std::function<void()> &what);
    void run();
    void accept();
    // Moves what waits on `from` to the other end of `pair`; false when the pair is done.
    bool forward(Pair &pair, bool fromClient);
    static void close(Pair &pair);

    QString m_serverSocket;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::vector<Pair> m_pairs;
    bool m_holding = false;
    QByteArray m_holdAt; // the words of the request to hold at
    bool m_holdAfterSending = false;
    Next m_next = Next::Pass;
    bool m_stopping = false;

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::function<void()>> m_commands;
    std::uint64_t m_commandsGiven = 0;
    std::uint64_t m_commandsDone = 0;
    std::thread m_thread;
};
