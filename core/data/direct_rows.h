#pragma once

#include "core/data/database.h"
#include "core/data/utf8_texts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

// Reading a list's rows straight from the engine's client library, for a whole list read once
// front to back: the drivers' per-row copies and conversions are what such a read costs most.

// How reading rows ended: the reader stopped them, or the error that stopped the statement
// (none after its last row).
struct RowsEnd {
    bool stopped = false;
    QSqlError error;
};

// Reads the rows after an SQLite query's current row straight from the engine's statement, each
// into `values` (as many columns as it holds) and handed to `take`, until the last row or until
// `take` answers false. The values are what the driver's `QSqlQuery::value` gives (with
// `QSql::HighPrecision`); only its cache of each row, and the UTF-16 copy it asks the engine for
// of every text, are left out. The texts of the columns `utf8` marks are handed over in it.
// The query must have no further use but to be finished.
RowsEnd ReadRestOfSqliteRows(QSqlQuery &query, QVector<QVariant> &values,
                             const std::function<bool()> &take, Utf8Texts *utf8 = nullptr);

// Runs `sql` (placeholders ":name", bound from `params` as the driver binds them) on the
// PostgreSQL connection `db` as the driver's forward-only query runs it, a row at a time, and
// hands its rows as ReadRestOfSqliteRows does. The values are what the driver's
// `QSqlQuery::value` gives with `QSql::HighPrecision`, made without its per-value calls, and a
// moment the same as the row before's is not read through the system's zone rules again. The
// texts of the columns `utf8` marks are handed over in it. None when the driver gives no
// connection.
std::optional<RowsEnd> ReadPgRows(const QSqlDatabase &db, const QString &sql,
                                  const SqlParams &params, QVector<QVariant> &values,
                                  const std::function<bool()> &take, Utf8Texts *utf8 = nullptr);
