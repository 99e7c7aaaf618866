#pragma once

#include "core/data/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Statement pieces the postings share, for the stock side and the documents' side alike.
namespace PostingRows {

// The values as one bound set for "column in <set>" (Dialect::integerSet), its parameter added
// to `params`.
QString inList(const Dialect &dialect, const QList<int> &values, SqlParams &params);

// Numbers into columns of many rows of `table`: each row is its integer key (`key`) and a value
// per column (exact numbers as text). PostgreSQL gets one statement per few hundred rows instead
// of a round trip per row. SQLite has no round trips, and its plan for a joined list of values
// builds a temporary table on disk: there one prepared statement runs once per row.
void updateRows(Database &db, const QString &table, const QString &key, const QStringList &columns,
                const QList<QVariantList> &rows);

} // namespace PostingRows
