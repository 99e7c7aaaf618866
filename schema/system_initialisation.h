#pragma once

#include "core/data/database.h"

#include <QStringList>

// 基本资料.系统初始: 0 while the books may still be opened, nonzero once they are. Opening the
// books (0 → nonzero) throws away every business document and what follows from them (stock,
// open items, cash-flow rows, approval rows) in the same transaction as the change; any other
// change, such as the company settings writing 0 again, clears nothing.
// Windows change the state only through this routine, never with a plain update.
void SetSystemInitial(Database &db, int value);

// Tables emptied when the books are opened. A subsystem adds its document tables here.
const QStringList &BusinessDocumentTables();
