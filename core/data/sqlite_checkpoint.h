#pragma once

#include <mutex>
#include <string>
#include <thread>

class QSqlDriver;
struct sqlite3;

// Copies an open SQLite connection's write-ahead log back into its file on a thread of its own,
// once a commit leaves the log at `pages` pages or more, in place of SQLite's copy-back inside
// that commit. The copy-back syncs the log and the file; on a disk another program keeps busy
// each sync may wait a second, and a save that paid it took that long, though its own writes
// were done. Here the save returns at once and the copy-back runs on its own connection,
// passively: it copies what no reader still needs and never blocks a save (SQLite's own way;
// the log starts over at the next save after a complete copy-back). A connection that is not
// SQLite's keeps its engine's way.
class SqliteBackgroundCheckpoint {
public:
    SqliteBackgroundCheckpoint(const QSqlDriver &driver, int pages);
    // Stops taking over the connection's commits (while it is open) and waits for a copy-back
    // under way: the connection may then close as its file's last and remove the log.
    ~SqliteBackgroundCheckpoint();
    SqliteBackgroundCheckpoint(const SqliteBackgroundCheckpoint &) = delete;
    SqliteBackgroundCheckpoint &operator=(const SqliteBackgroundCheckpoint &) = delete;

private:
    static int afterCommit(void *self, sqlite3 *connection, const char *schema, int pages);
    void copyBack();

    const QSqlDriver &m_driver;
    sqlite3 *m_connection = nullptr;
    std::string m_file; // as SQLite opened it
    int m_pages;
    std::mutex m_mutex;
    bool m_copying = false;
    std::thread m_thread;
};
