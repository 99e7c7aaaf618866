#include "common/login/machine_number.h"

#include "common/routines/connection_rules.h"
#include "common/routines/local_settings.h"
#include "common/routines/login_reads.h"
#include "core/data/db_error.h"

#include <QSqlQuery>

namespace {

std::optional<int> registeredNo(Database &db, const QString &computerId)
{
    QSqlQuery row = db.exec(LoginReads::MachineOfComputer, {{QStringLiteral("a"), computerId}});
    if (db.next(row))
        return row.value(0).toInt();
    return std::nullopt;
}

} // namespace

std::optional<int> AssignMachineNo(Database &accountSet, Database *local, const QString &computerId,
                                   const QString &deploymentType, Messages &messages)
{
    const bool standAlone = deploymentType == StandAlone;
    std::optional<int> number = registeredNo(accountSet, computerId);
    // Two computers registering at the same moment may both take the same largest number; the
    // unique key lets one of them win and the other tries again with the next one.
    for (int attempt = 0; !number && attempt < 3; ++attempt) {
        const int next =
            accountSet.scalar(QStringLiteral("select max(autoid) from jywjh")).toInt() + 1;
        if (next > HighestMachineNo) {
            if (standAlone)
                break; // a stand-alone installation is machine 1 whatever the register holds
            messages.ShowInfo(MachineRegisterFullText);
            return std::nullopt;
        }
        try {
            accountSet.exec(QStringLiteral("insert into jywjh(jqname,autoid)values(:a,:b)"),
                            {{QStringLiteral("a"), computerId}, {QStringLiteral("b"), next}});
        } catch (const DbError &) {
            if (attempt == 2)
                throw;
        }
        number = registeredNo(accountSet, computerId);
    }
    const int machineNo = standAlone ? 1 : *number;
    if (local)
        LocalSettingsFile::setMachineNo(*local, machineNo);
    return machineNo;
}
