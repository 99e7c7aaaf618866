/*
 * Runs one poll loop on its own thread that copies bytes between loopback TCP clients and a
 * server's Unix socket, and injects network failures between them. While the loop runs, other
 * threads change its state only by handing a closure to command(), which wakes the loop through a
 * pipe and waits until it has run. So the pairs and failure flags need no lock; the mutex guards
 * the command queue and its counters. An armed failure takes effect in forward().
 */
#include "tests/support/tcp_relay.h"

#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into a false return instead of a SIGPIPE that would end the test process.
        const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

int connectToUnixSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TcpRelay::TcpRelay(const QString &serverSocket)
    : m_serverSocket(serverSocket)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, because run() uses the listener and the pipe at once.
    m_thread = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay()
{
    // The stop goes through the loop like any command; after the join no other thread uses the
    // pairs.
    command([this] { m_stopping = true; });
    m_thread.join();
    for (Pair &pair : m_pairs)
        close(pair);
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void TcpRelay::hold()
{
    command([this] { m_holding = true; });
}

void TcpRelay::pass()
{
    command([this] { m_holding = false; });
}

void TcpRelay::cut()
{
    command([this] {
        for (Pair &pair : m_pairs)
            close(pair);
        m_pairs.clear();
    });
}

void TcpRelay::loseNextAnswer()
{
    command([this] { m_next = Next::LoseAnswer; });
}

void TcpRelay::cutBeforeNextRequest()
{
    command([this] { m_next = Next::CutBefore; });
}

void TcpRelay::holdOnceSent(const QByteArray &text)
{
    command([this, text] {
        m_holdAt = text;
        m_holdAfterSending = true;
    });
}

void TcpRelay::holdLosing(const QByteArray &text)
{
    command([this, text] {
        m_holdAt = text;
        m_holdAfterSending = false;
    });
}

void TcpRelay::command(const std::function<void()> &what)
{
    std::unique_lock lock(m_mutex);
    m_commands.push_back(what);
    // Tells when this command is done: with 3 given before, it waits for m_commandsDone to reach
    // 4. On the relay thread itself the wait would never end, since that thread runs the commands.
    const std::uint64_t given = ++m_commandsGiven;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    m_done.wait(lock, [&] { return m_commandsDone >= given; });
}

void TcpRelay::run()
{
    while (!m_stopping) {
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        // While holding, the pairs stay out of the poll, or their unread bytes would make it
        // return at once, over and over.
        if (!m_holding)
            for (const Pair &pair : m_pairs) {
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.server, POLLIN, 0});
            }
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents) {
            char bytes[64];
            [[maybe_unused]] const ssize_t read = ::read(m_wake[0], bytes, sizeof(bytes));
            std::lock_guard lock(m_mutex);
            for (const auto &what : m_commands)
                what();
            m_commandsDone += m_commands.size();
            m_commands.clear();
            m_done.notify_all();
            continue; // the pairs may have changed
        }
        if (watched[1].revents)
            accept();
        std::vector<Pair> kept;
        for (size_t i = 0; i < m_pairs.size(); ++i) {
            // Pair i is polled at entries 2 + 2i and 3 + 2i. With one pair polled there are 4
            // entries, so a pair just accepted (i = 1) fails 4 > 4 and waits for the next round.
            Pair &pair = m_pairs[i];
            bool open = true;
            // A request held at its words stops what this round would pass after it.
            if (watched.size() > 2 + 2 * i) {
                if (!m_holding && watched[2 + 2 * i].revents)
                    open = forward(pair, true);
                if (open && !m_holding && watched[3 + 2 * i].revents)
                    open = forward(pair, false);
            }
            if (open)
                kept.push_back(pair);
            else
                close(pair);
        }
        m_pairs = std::move(kept);
    }
}

void TcpRelay::accept()
{
    Pair pair;
    pair.client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (pair.client < 0)
        return;
    pair.server = connectToUnixSocket(m_serverSocket);
    if (pair.server < 0) {
        ::close(pair.client);
        return;
    }
    m_pairs.push_back(pair);
}

bool TcpRelay::forward(Pair &pair, bool fromClient)
{
    char bytes[65536];
    const ssize_t size = ::recv(fromClient ? pair.client : pair.server, bytes, sizeof(bytes), 0);
    if (size <= 0)
        return false;
    if (fromClient) {
        // Whichever client sends first uses up the armed failure, so it strikes once.
        const Next next = std::exchange(m_next, Next::Pass);
        if (next == Next::CutBefore)
            return false;
        pair.losingAnswer = pair.losingAnswer || next == Next::LoseAnswer;
        // The search sees one read at a time, so the text must arrive whole within it.
        if (!m_holdAt.isEmpty() && QByteArray::fromRawData(bytes, size).contains(m_holdAt)) {
            m_holdAt.clear();
            m_holding = true;
            // Returning true without writing loses the request but keeps the connection open.
            if (!m_holdAfterSending)
                return true;
        }
        return writeAll(pair.server, bytes, size);
    }
    // The answer has been read by now; returning false drops it and makes run() close the pair.
    if (pair.losingAnswer)
        return false;
    return writeAll(pair.client, bytes, size);
}

void TcpRelay::close(Pair &pair)
{
    for (int fd : {pair.client, pair.server}) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}
