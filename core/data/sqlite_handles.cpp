#include "core/data/sqlite_handles.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

namespace {

// The engine's pointer in a handle the Qt driver gives as a QVariant of type `type`.
template <class Pointer> Pointer PointerIn(const QVariant &handle, const char *type)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), type) != 0)
        return nullptr;
    return *static_cast<const Pointer *>(handle.constData());
}

} // namespace

sqlite3 *SqliteConnectionOf(const QSqlDriver &driver)
{
    return PointerIn<sqlite3 *>(driver.handle(), "sqlite3*");
}

sqlite3_stmt *SqliteStatementOf(const QSqlQuery &query)
{
    return PointerIn<sqlite3_stmt *>(query.result() ? query.result()->handle() : QVariant(),
                                     "sqlite3_stmt*");
}

pg_conn *PgConnectionOf(const QSqlDriver &driver)
{
    return PointerIn<pg_conn *>(driver.handle(), "pg_conn*");
}
