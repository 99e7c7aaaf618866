#pragma once

#include "core/data/database.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// Inserts the rows (each one value per column) into `table`: on PostgreSQL with a few multi-row
// statements (a whole document's lines in one round trip), on SQLite with one row statement
// prepared once. `tail` follows every statement (an ON CONFLICT clause). Names go through
// SqlName.
void InsertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail = {});
