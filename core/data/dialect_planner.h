#pragma once

#include "core/data/dialect.h"

// `column` in a condition that should not choose the index the planner walks, so that it walks
// the index of the ORDER BY and stops at the page's limit instead of sorting every row of a wide
// range. SQLite weighs no limit and takes the range's index unless told (a unary plus);
// PostgreSQL weighs the limit itself.
inline QString NotIndexed(const Dialect &dialect, const QString &column)
{
    return dialect.engine() == Engine::SQLite ? QStringLiteral("+") + column : column;
}

// The index a statement reads on SQLite, which counts an index that carries a computed column
// as if it did not (it reads the value from the index all the same) and prefers a narrower one
// with the same leading column, then reads every row. PostgreSQL weighs the index itself.
// `index` must serve the statement's condition; empty: the planner chooses.
inline QString IndexedBy(const Dialect &dialect, const QString &index)
{
    return dialect.engine() == Engine::SQLite && !index.isEmpty()
               ? QStringLiteral(" indexed by ") + index
               : QString();
}
