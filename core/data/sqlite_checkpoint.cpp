#include "core/data/sqlite_checkpoint.h"

#include "core/data/sqlite_handles.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <string_view>
#include <system_error>

SqliteBackgroundCheckpoint::SqliteBackgroundCheckpoint(const QSqlDriver &driver, int pages)
    : m_driver(driver)
    , m_pages(pages)
{
    m_connection = SqliteConnectionOf(driver);
    if (!m_connection)
        return;
    m_file = sqlite3_db_filename(m_connection, "main");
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
    if (pages < own.m_pages || std::string_view(schema) != "main")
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
