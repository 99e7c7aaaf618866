#include "core/data/sqlite_checkpoint.h"

#include "core/data/sqlite_handles.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <system_error>

namespace {

// How long a save that starts the log over waits for other connections' readers and writers.
// A reader of a long list may hold the log much longer; the next save tries again.
constexpr int StartOverWaitMs = 250;

// The bytes of a log of `pages` pages of the connection's file: its header and each page's
// frame.
sqlite3_int64 logBytes(sqlite3 *connection, int pages)
{
    sqlite3_int64 pageSize = 4096;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return 32 + pages * (pageSize + 24);
}

} // namespace

SqliteBackgroundCheckpoint::SqliteBackgroundCheckpoint(const QSqlDriver &driver,
                                                       SqliteLogBounds bounds, int busyTimeoutMs)
    : m_driver(driver)
    , m_bounds(bounds)
    , m_busyTimeoutMs(busyTimeoutMs)
{
    m_connection = SqliteConnectionOf(driver);
    if (!m_connection)
        return;
    m_file = sqlite3_db_filename(m_connection, "main");
    // A log that grew past its bound while a reader held it is cut back when it starts over.
    const std::string limit = "PRAGMA journal_size_limit=" +
                              std::to_string(logBytes(m_connection, m_bounds.restartPages));
    sqlite3_exec(m_connection, limit.c_str(), nullptr, nullptr, nullptr);
    // Replaces SQLite's own copy-back, which is a hook of the same kind.
    sqlite3_wal_hook(m_connection, afterCommit, this);
}

SqliteBackgroundCheckpoint::~SqliteBackgroundCheckpoint()
{
    // A connection closed underneath took its hook with it.
    if (m_connection && m_driver.isOpen())
        sqlite3_wal_hook(m_connection, nullptr, nullptr);
    if (m_thread.joinable())
        m_thread.join();
}

int SqliteBackgroundCheckpoint::afterCommit(void *self, sqlite3 *, const char *schema, int pages)
{
    auto &own = *static_cast<SqliteBackgroundCheckpoint *>(self);
    if (std::string_view(schema) != "main")
        return SQLITE_OK;
    if (pages >= own.m_bounds.restartPages) {
        own.startOver();
        return SQLITE_OK;
    }
    if (pages < own.m_bounds.copyBackPages)
        return SQLITE_OK;
    const std::lock_guard lock(own.m_mutex);
    // A copy-back under way takes what it can; a later commit asks again.
    if (own.m_copying)
        return SQLITE_OK;
    if (own.m_thread.joinable())
        own.m_thread.join(); // finished: it cleared m_copying
    own.m_copying = true;
    try {
        own.m_thread = std::thread(&SqliteBackgroundCheckpoint::copyBack, &own);
    } catch (const std::system_error &) {
        // No thread to be had: the copy-back waits for a later commit, as SQLite's own would
        // on a busy log.
        own.m_copying = false;
    }
    return SQLITE_OK;
}

void SqliteBackgroundCheckpoint::copyBack()
{
    // The default file layer, as the saving connection's.
    sqlite3 *own = nullptr;
    if (sqlite3_open_v2(m_file.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        // The syncs of the saving connection's setting; a failed or busy copy-back leaves the
        // log for the next.
        sqlite3_exec(own, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(own);
    const std::lock_guard lock(m_mutex);
    m_copying = false;
}

void SqliteBackgroundCheckpoint::startOver()
{
    // A copy-back under way holds the lock this one needs, and copies most of what it would.
    if (m_thread.joinable())
        m_thread.join();
    // Copies every page back and waits until no reader needs the log: the next save starts it
    // over. A copy-back that finds the log still in use leaves it for the next save.
    sqlite3_busy_timeout(m_connection, StartOverWaitMs);
    sqlite3_wal_checkpoint_v2(m_connection, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(m_connection, m_busyTimeoutMs);
}
