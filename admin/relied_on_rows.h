#pragma once

#include "common/routines/session.h"
#include "core/data/database.h"

// The branches every account set keeps, head office and first shop (企业体系.autoid).
inline const QString SystemBranchesCondition = QStringLiteral("autoid in (1,2)");

// Deletes the rows of `table` that `condition` picks (all when empty), except those the
// program itself names: this computer's till customer, warehouse and account (its local
// settings) and the defaults of each branch that `branchesStaying` (a condition on 企业体系)
// keeps: customer, supplier, employee, department, warehouse, account, which the till and new
// documents start with. Deleting one would leave documents saved against a row that no longer
// exists, so the initialisation and the clearing go through here.
void DeleteRowsNotReliedOn(Database &db, const QString &table, const QString &condition,
                           const Session &session, const QString &branchesStaying);
