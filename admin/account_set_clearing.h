#pragma once

#include "common/routines/session.h"
#include "core/data/database.h"

// "清空数据库": throws away the business documents and the partner, staff and organisation
// rows of the account set, all in one transaction, so that a failure leaves everything as it
// was. What a new account set holds stays (operator 1000 with his password, branches 1 and 2,
// the company row, department 0 and the branch departments, money accounts 1 and 2, warehouse
// 1, the system accounting items and lists), so the administrator can log in again and the data
// can be entered anew. The goods with their units and prices are not among the emptied tables:
// every goods stays. The rows the program relies on stay as well (DeleteRowsNotReliedOn): this
// computer's till customer, and the defaults of branches 1 and 2.
// The company row ends with 系统初始 0: the books may be opened again. The action is logged.
void ClearAccountSet(Database &db, const Session &session);
