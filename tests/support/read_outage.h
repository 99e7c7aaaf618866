#pragma once

#include "tests/support/test_databases.h"

// An outage for the reads of `table` until it is called again with `broken` false: on PostgreSQL
// the server drops `db`'s connection and refuses new ones (takeServerAway), on SQLite, which has
// no server to lose, the table is renamed out of reach.
inline void breakReads(Database &db, const QString &table, bool broken = true)
{
    if (db.engine() == Engine::PostgreSQL) {
        broken ? takeServerAway(db) : bringServerBack(db);
        return;
    }
    const QString away = table + QStringLiteral("_搬走");
    db.execDirect(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                      .arg(broken ? table : away, broken ? away : table));
}
