#pragma once

#include "core/data/database.h"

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
// of every text, are left out. The query must have no further use but to be finished.
RowsEnd ReadRestOfSqliteRows(QSqlQuery &query, QVector<QVariant> &values,
                             const std::function<bool()> &take);

// Runs `sql` (placeholders ":name", bound from `params` as the driver binds them) on the
// PostgreSQL connection `db` through a cursor of its own, in a read-only transaction of its own,
// and hands its rows as ReadRestOfSqliteRows does. The values are what the driver's
// `QSqlQuery::value` gives with `QSql::HighPrecision`. Its rows come a thousand at a time, where
// the driver's forward-only query takes every row in a result of its own. None when the
// connection is inside a transaction or a statement: the driver's own query then reads them.
std::optional<RowsEnd> ReadPgRows(const QSqlDatabase &db, const QString &sql,
                                  const SqlParams &params, QVector<QVariant> &values,
                                  const std::function<bool()> &take);
