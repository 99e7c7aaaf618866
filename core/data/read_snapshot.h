#pragma once

#include "core/data/database.h"

// Reads that see one state of the database, for a list whose first page and totals must agree:
// a deferred read transaction on SQLite (in WAL mode a reader holds its snapshot and keeps no
// writer out), REPEATABLE READ READ ONLY on PostgreSQL. It writes nothing and takes no write
// lock. Inside an open transaction it joins that one. Ends when it goes out of scope.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    Database &m_db;
    bool m_own = false;
};
