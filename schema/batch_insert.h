#pragma once

#include "core/data/database.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// Inserts the rows (each one value per column) into `table`, in their order: on PostgreSQL with
// a few multi-row statements (a whole document's lines in one round trip), on SQLite with one
// statement prepared once that reads a few hundred rows from one bound JSON text (rows holding
// a value JSON cannot carry as it would be bound, such as a floating number, run through one row
// statement prepared once). `tail` follows every statement (an ON CONFLICT clause). Names go
// through SqlName.
void InsertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail = {});
