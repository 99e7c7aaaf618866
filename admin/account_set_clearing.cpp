#include "admin/account_set_clearing.h"

#include "admin/relied_on_rows.h"
#include "common/routines/numbering.h"
#include "core/data/transaction.h"
#include "schema/system_initialisation.h"

namespace {

// The master tables in the order they are emptied, each with the rows it keeps: the system
// rows a new account set holds (empty: none). The wage categories are all system rows (no
// window adds one), so they are not emptied at all.
struct ClearedTable {
    const char *table;
    const char *kept;
};

const ClearedTable ClearedTables[] = {
    {"工资项目表", "删除=0"},         {"工作种类", ""},           {"工作职务", "删除=0"},
    {"财_会计科目", "删除=0"},        {"部门资料", "删除=0"},     {"雇员资料", ""},
    {"财_账户", "账户编号 in (1,2)"}, {"仓库资料", "仓库编号=1"}, {"公共数据表", "删除=0"},
    {"供货商资料", "删除=0"},         {"Zorvik_客户资料", ""},    {"操作员", "编号=1000"},
    {"企业体系", "autoid in (1,2)"},
};

} // namespace

void ClearAccountSet(Database &db, const Session &session)
{
    Transaction transaction(db);
    // Setting the state from 0 to nonzero throws the business documents away.
    SetSystemInitial(db, 0);
    SetSystemInitial(db, 1);
    // A subsystem that is not built yet has no table to empty.
    const QStringList existing = db.handle().tables();
    for (const ClearedTable &cleared : ClearedTables) {
        const QString table = QString::fromUtf8(cleared.table);
        if (!existing.contains(table, Qt::CaseInsensitive))
            continue;
        const QString kept = QString::fromUtf8(cleared.kept);
        // Besides its system rows, a register keeps the rows the program relies on.
        DeleteRowsNotReliedOn(db, table,
                              kept.isEmpty() ? QString() : QStringLiteral("not (%1)").arg(kept),
                              session, SystemBranchesCondition);
    }
    // The rights of the operators deleted above go with them.
    db.exec(QStringLiteral("delete from gyqxmx where gyno not in (select 编号 from 操作员)"));
    SetSystemInitial(db, 0);
    LogOperation(db, session, QStringLiteral("清空数据库"));
    transaction.commit();
}
