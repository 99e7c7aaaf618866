#include "core/data/direct_rows.h"

#include "core/data/sqlite_handles.h"
#include "core/data/sqlite_lookup_readahead.h"

#include <QSqlResult>

#include <sqlite3.h>

namespace {

// Rows after which a read counts as long and its small look-ups are read ahead whole. Keys looked
// up at random have read most of an index's pages after as many look-ups as it has pages, so
// the read ahead comes early; a list that ends soon after asked for pages it did not need.
constexpr int LongReadRows = 256;

// The column's value is taken once and read through its own functions: each sqlite3_column_*
// call checks the statement and its connection's errors again, which cost more than the reading
// (the value is the statement's own, which only this thread uses while it steps).
QVariant ColumnValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                                   sqlite3_value_bytes(value)));
    default: { // text, which the engine keeps as UTF-8
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // None only when the engine ran out of memory making it.
        return QVariant(QString::fromUtf8(text, text ? sqlite3_value_bytes(value) : 0));
    }
    }
}

} // namespace

RowsEnd ReadRestOfSqliteRows(QSqlQuery &query, QVector<QVariant> &values,
                             const std::function<bool()> &take, Utf8Texts *utf8)
{
    sqlite3_stmt *statement = SqliteStatementOf(query);
    if (!statement)
        return {false, QSqlError(QStringLiteral("Unable to fetch row"),
                                 QStringLiteral("The SQLite driver gave no statement."),
                                 QSqlError::StatementError)};
    const int columns = std::min<int>(int(values.size()), sqlite3_column_count(statement));
    for (int rows = 1;; ++rows) {
        if (rows == LongReadRows)
            ReadSmallLookupsAhead(statement);
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            return {};
        if (result != SQLITE_ROW)
            return {false,
                    QSqlError(QStringLiteral("Unable to fetch row"),
                              QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                              QSqlError::ConnectionError, QString::number(result))};
        for (int i = 0; i < columns; ++i) {
            sqlite3_value *value = sqlite3_column_value(statement, i);
            if (utf8 && utf8->columns[i]) {
                if (sqlite3_value_type(value) == SQLITE_TEXT) {
                    // None only when the engine ran out of memory making it: the value then.
                    if (const auto *text =
                            reinterpret_cast<const char *>(sqlite3_value_text(value))) {
                        utf8->texts[i] = QByteArrayView(text, sqlite3_value_bytes(value));
                        values[i] = QVariant();
                        continue;
                    }
                }
                utf8->texts[i] = QByteArrayView();
            }
            values[i] = ColumnValue(value);
        }
        if (!take())
            return {true, {}};
    }
}
