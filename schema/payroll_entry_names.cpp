/*
 * Keeps the employee names copied into the payroll entry tables in line with the register. One
 * list of table and column names drives both updates, so a table added there is covered by the
 * rename and the refill alike.
 */
#include "schema/payroll_entry_names.h"

const QList<PayrollEntryName> &PayrollEntryNames()
{
    static const QList<PayrollEntryName> names = {
        {"计件数据表", "工号", "员工姓名"},
        {"计工数据表", "雇员编号", "雇员姓名"},
        {"计罚数据表", "工号", "雇员名字"},
        {"计奖数据表", "工号", "雇员名字"},
    };
    return names;
}

void RenameInPayrollEntries(Database &db, int employee, const QString &name)
{
    // The last condition leaves rows that already carry the name unwritten, so repeating a rename
    // changes nothing.
    for (const PayrollEntryName &entry : PayrollEntryNames())
        db.exec(QStringLiteral("update %1 set %3=:name where %2=:employee and %3<>:name")
                    .arg(QString::fromUtf8(entry.table), QString::fromUtf8(entry.employeeColumn),
                         QString::fromUtf8(entry.nameColumn)),
                {{QStringLiteral("name"), name}, {QStringLiteral("employee"), employee}});
}

void FillPayrollEntryNames(Database &db)
{
    // The subquery gives null when no employee matches; coalesce turns that into ''.
    for (const PayrollEntryName &entry : PayrollEntryNames())
        db.exec(QStringLiteral("update %1 set %3=coalesce((select e.名字 from 雇员资料 e where "
                               "e.编号=%1.%2),'')")
                    .arg(QString::fromUtf8(entry.table), QString::fromUtf8(entry.employeeColumn),
                         QString::fromUtf8(entry.nameColumn)));
}
