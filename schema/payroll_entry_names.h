#pragma once

#include "core/data/database.h"

// Each payroll entry keeps the name of its employee, so that the entry lists search and order
// by name from the entry's own indexes without joining the employees. The name follows the
// employee: a rename rewrites it in every entry.
struct PayrollEntryName {
    const char *table;
    const char *employeeColumn;
    const char *nameColumn;
};
const QList<PayrollEntryName> &PayrollEntryNames();

// Writes `name` into every entry of employee `employee`, inside the caller's transaction.
void RenameInPayrollEntries(Database &db, int employee, const QString &name);
// Fills every entry's name from the employee register (an employee that is gone gives '').
void FillPayrollEntryNames(Database &db);
