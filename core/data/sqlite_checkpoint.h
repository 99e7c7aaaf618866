#pragma once

#include <mutex>
#include <string>
#include <thread>

class QSqlDriver;
struct sqlite3;

// When an open SQLite connection's write-ahead log is copied back into its file, in pages of
// the log.
struct SqliteLogBounds {
    // From here on a copy-back runs on a thread of its own after each commit, unless one is
    // under way.
    int copyBackPages;
    // From here on the save that commits copies the rest back itself and starts the log over;
    // the log file is cut back to this size when it starts over after growing past it.
    int restartPages;
};

// Copies an open SQLite connection's write-ahead log back into its file on a thread of its own,
// once a commit leaves the log at `copyBackPages` pages or more, in place of SQLite's copy-back
// inside that commit. The copy-back syncs the log and the file; on a disk another program keeps
// busy each sync may wait a second, and a save that paid it took that long, though its own
// writes were done. Here the save returns at once and the copy-back runs on its own connection,
// passively: it copies what no reader still needs and never blocks a save (SQLite's own way;
// the log starts over at the next save after a complete copy-back).
//
// A saver that never pauses always commits again before such a copy-back is complete, and the
// log would grow without end. So a commit that leaves the log at `restartPages` or more waits
// for a copy-back under way, then copies the rest back on its own connection and waits briefly
// for other connections' readers and writers, so that the next save starts the log over. A
// connection that is not SQLite's keeps its engine's way.
class SqliteBackgroundCheckpoint {
public:
    // `busyTimeoutMs` is how long the connection waits for a lock otherwise: its wait is bounded
    // while it starts the log over, and given back after.
    SqliteBackgroundCheckpoint(const QSqlDriver &driver, SqliteLogBounds bounds, int busyTimeoutMs);
    // Stops taking over the connection's commits (while it is open) and waits for a copy-back
    // under way: the connection may then close as its file's last and remove the log.
    ~SqliteBackgroundCheckpoint();
    SqliteBackgroundCheckpoint(const SqliteBackgroundCheckpoint &) = delete;
    SqliteBackgroundCheckpoint &operator=(const SqliteBackgroundCheckpoint &) = delete;

private:
    static int afterCommit(void *self, sqlite3 *connection, const char *schema, int pages);
    void copyBack();
    void startOver();

    const QSqlDriver &m_driver;
    sqlite3 *m_connection = nullptr;
    std::string m_file; // as SQLite opened it
    SqliteLogBounds m_bounds;
    int m_busyTimeoutMs;
    std::mutex m_mutex;
    bool m_copying = false;
    std::thread m_thread;
};
