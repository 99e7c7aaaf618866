#pragma once

#include "core/data/database.h"

#include <optional>

// The employee finder of the payroll entry window: which statement a search runs, by the chosen
// tick, what started it and the deployment type. Only employees who have not left are found;
// the typed text is always bound, and a number that is no number finds nobody.
enum class FinderTick { Number, Name, Department }; // 工号, 姓名, 部门
enum class FinderTrigger { Typing, Enter, Button };

struct FinderQuery {
    QString sql;
    SqlParams params;
};

// No value: this trigger does not search (internet clients search by number on Enter or the
// button only; elsewhere Enter and the button do not search).
std::optional<FinderQuery> FinderStatement(const Dialect &dialect, FinderTick tick,
                                           FinderTrigger trigger, bool internet,
                                           const QString &text);

// The active operations of a department offered on the piece-work page, those whose mnemonic or
// name contains `text` (letter case aside) when it is not empty, by name.
FinderQuery OperationStatement(const Dialect &dialect, int department, const QString &text);
