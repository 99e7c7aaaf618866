#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <functional>

// How reading the rest of a query's rows ended: the reader stopped them, or the error that
// stopped the statement (none after its last row).
struct SqliteRowsEnd {
    bool stopped = false;
    QSqlError error;
};

// Reads the rows after an SQLite query's current row straight from the engine's statement, each
// into `values` (as many columns as it holds) and handed to `take`, until the last row or until
// `take` answers false. The values are what the driver's `QSqlQuery::value` gives (with
// `QSql::HighPrecision`); only its cache of each row, and the UTF-16 copy it asks the engine for
// of every text, are left out. The query must have no further use but to be finished.
SqliteRowsEnd ReadRestOfSqliteRows(QSqlQuery &query, QVector<QVariant> &values,
                                   const std::function<bool()> &take);
