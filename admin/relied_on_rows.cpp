#include "admin/relied_on_rows.h"

#include "core/data/sql_name.h"

namespace {

// A register whose rows the program names by key: in a column of every branch, and for some in
// this computer's settings as well.
struct NamedRegister {
    const char *table;
    const char *key;
    const char *branchDefault; // 企业体系 column
    int Session::*machineChoice;
};

const NamedRegister NamedRegisters[] = {
    {"Zorvik_客户资料", "编号", "cusid", &Session::MachineCustomerId},
    {"供货商资料", "编号", "provid", nullptr},
    {"雇员资料", "编号", "empid", nullptr},
    {"部门资料", "编号", "deparid", nullptr},
    {"仓库资料", "仓库编号", "wareid", &Session::MachineWarehouseId},
    {"财_账户", "账户编号", "bankid", &Session::MachineBankId},
};

// The condition picking the rows of a register the program names, with its values.
struct ReliedOnRows {
    QString condition; // empty when the program names none of the register's rows
    SqlParams params;
};

ReliedOnRows reliedOnRowsOf(const QString &table, const Session &session,
                            const QString &branchesStaying)
{
    for (const NamedRegister &named : NamedRegisters) {
        if (table.compare(QString::fromUtf8(named.table), Qt::CaseInsensitive) != 0)
            continue;
        const QString key = QString::fromUtf8(named.key);
        ReliedOnRows rows;
        rows.condition = QStringLiteral("%1 in (select %2 from 企业体系 where %3)")
                             .arg(key, QString::fromUtf8(named.branchDefault), branchesStaying);
        if (named.machineChoice) {
            rows.condition += QStringLiteral(" or %1=:thisComputer").arg(key);
            rows.params.insert(QStringLiteral("thisComputer"), session.*named.machineChoice);
        }
        return rows;
    }
    return {};
}

} // namespace

void DeleteRowsNotReliedOn(Database &db, const QString &table, const QString &condition,
                           const Session &session, const QString &branchesStaying)
{
    const ReliedOnRows kept = reliedOnRowsOf(table, session, branchesStaying);
    QStringList conditions;
    if (!condition.isEmpty())
        conditions << u'(' + condition + u')';
    if (!kept.condition.isEmpty())
        conditions << QStringLiteral("not (%1)").arg(kept.condition);
    QString sql = QStringLiteral("delete from ") + SqlName(table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    db.exec(sql, kept.params);
}
