#include "core/data/database.h"

#include "core/data/db_error.h"
#include "core/data/direct_rows.h"

#include <QSqlRecord>

// The ways a connection hands back a statement's rows: a value, a row, rows held, and rows
// passed on one at a time.

QVariant Database::scalar(const QString &sql, const SqlParams &params)
{
    const QVariantList row = firstRow(sql, params);
    return row.isEmpty() ? QVariant() : row.first();
}

QVariantList Database::firstRow(const QString &sql, const SqlParams &params)
{
    QList<QVariantList> first = readRows(sql, params, 1);
    return first.isEmpty() ? QVariantList() : first.takeFirst();
}

QList<QVariantList> Database::rows(const QString &sql, const SqlParams &params)
{
    return readRows(sql, params, -1);
}

QList<QVariantList> Database::readRows(const QString &sql, const SqlParams &params, qsizetype limit)
{
    const ServerCall call(*this);
    std::optional<QSqlQuery> unkept;
    QSqlQuery *query = run(sql, params, false, unkept);
    if (!query)
        query = &*unkept;
    QList<QVariantList> rows;
    const int columns = query->record().count();
    while ((limit < 0 || rows.size() < limit) && next(*query)) {
        QVariantList &row = rows.emplace_back();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query->value(i);
    }
    // A kept statement must not stay inside its rows: SQLite would hold its read snapshot.
    query->finish();
    return rows;
}

bool Database::next(QSqlQuery &query) const
{
    const ServerCall call(*this);
    if (query.next())
        return true;
    if (query.lastError().isValid())
        throw failure(query.lastError(), query.lastQuery());
    return false;
}

bool Database::readEach(const QString &sql, const SqlParams &params, QVector<QVariant> &values,
                        const std::function<bool()> &take, Utf8Texts *utf8)
{
    const ServerCall call(*this);
    if (utf8)
        utf8->texts.fill(QByteArrayView(), values.size());
    if (engine() == Engine::PostgreSQL) {
        beforeStatement();
        if (const std::optional<RowsEnd> end =
                ReadPgRows(handle(), sql, params, values, take, utf8)) {
            if (end->error.isValid())
                throw failure(end->error, sql);
            return !end->stopped;
        }
    }
    QSqlQuery query = exec(sql, params);
    // The first row through the driver: it may have read it already as it ran the statement.
    if (!next(query))
        return true;
    for (int i = 0; i < values.size(); ++i)
        values[i] = query.value(i);
    if (!take())
        return false;
    if (engine() == Engine::SQLite) {
        const RowsEnd end = ReadRestOfSqliteRows(query, values, take, utf8);
        if (end.error.isValid())
            throw failure(end.error, sql);
        return !end.stopped;
    }
    while (next(query)) {
        for (int i = 0; i < values.size(); ++i)
            values[i] = query.value(i);
        if (!take())
            return false;
    }
    return true;
}
