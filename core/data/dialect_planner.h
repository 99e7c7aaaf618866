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
