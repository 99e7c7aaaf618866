#include "core/data/direct_rows.h"

#include <QSqlResult>

#include <sqlite3.h>

namespace {

QVariant ColumnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                       sqlite3_column_bytes(statement, column)));
    default: // text, which the engine keeps as UTF-8
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    }
}

} // namespace

RowsEnd ReadRestOfSqliteRows(QSqlQuery &query, QVector<QVariant> &values,
                             const std::function<bool()> &take)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return {false, QSqlError(QStringLiteral("Unable to fetch row"),
                                 QStringLiteral("The SQLite driver gave no statement."),
                                 QSqlError::StatementError)};
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    const int columns = std::min<int>(int(values.size()), sqlite3_column_count(statement));
    for (;;) {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            return {};
        if (result != SQLITE_ROW)
            return {false,
                    QSqlError(QStringLiteral("Unable to fetch row"),
                              QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                              QSqlError::ConnectionError, QString::number(result))};
        for (int i = 0; i < columns; ++i)
            values[i] = ColumnValue(statement, i);
        if (!take())
            return {true, {}};
    }
}
