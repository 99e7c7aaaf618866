#pragma once

#include <QString>

// Table and column names are pasted into statements, so they must be plain identifiers from
// the program's own lists: letters (Chinese included), digits and "_". Anything else throws
// DbError, so a name can never carry SQL.
const QString &SqlName(const QString &name);
