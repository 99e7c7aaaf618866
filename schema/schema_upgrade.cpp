#include "schema/schema_upgrade.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <algorithm>

namespace {

const QString VersionTable = QStringLiteral("账套版本");
// The advisory lock every client takes before it reads the version to run a step.
constexpr qint64 UpgradeLockKey = 0x514f4c4e0001;

} // namespace

int NewestAccountSetVersion()
{
    return AccountSetUpgradeSteps().back().version;
}

int AccountSetVersion(Database &db)
{
    // Asked of the catalogue first: on PostgreSQL a failed select would end the transaction.
    if (!db.handle().tables().contains(VersionTable, Qt::CaseInsensitive))
        return 0;
    return db.scalar(QStringLiteral("select 版本 from 账套版本 where 编号=1")).toInt();
}

void SetAccountSetVersion(Database &db, int version)
{
    if (!db.handle().tables().contains(VersionTable, Qt::CaseInsensitive))
        db.execDirect(
            db.dialect().applyTokens(SchemaBuilder::accountSetTableDefinition(VersionTable)));
    db.exec(Dialect::upsert(VersionTable, {QStringLiteral("编号")}, {QStringLiteral("版本")}),
            Dialect::upsertParams({1, version}));
}

SchemaUpgradeError::SchemaUpgradeError(const SchemaUpgradeStep &step, int versionBefore,
                                       bool setUsable, const QString &engineText)
    : std::runtime_error(QStringLiteral("%1：%2").arg(step.what, engineText).toUtf8().toStdString())
    , m_step(step)
    , m_versionBefore(versionBefore)
    , m_setUsable(setUsable)
    , m_engineText(engineText)
{
}

bool AccountSetUpgradePending(Database &db, const SchemaUpgradeSteps &steps)
{
    return !steps.empty() && AccountSetVersion(db) < steps.back().version;
}

int UpgradeAccountSet(Database &db, const SchemaUpgradeSteps &steps,
                      const std::function<void(const SchemaUpgradeStep &)> &starting)
{
    if (!AccountSetUpgradePending(db, steps))
        return 0;
    int ran = 0;
    for (const SchemaUpgradeStep &step : steps) {
        int version = 0;
        try {
            Transaction transaction(db);
            if (const QString lock = db.dialect().transactionLock(UpgradeLockKey); !lock.isEmpty())
                db.exec(lock);
            // Read again under the lock: another client may have run the step meanwhile.
            version = AccountSetVersion(db);
            if (version >= step.version)
                continue;
            if (starting)
                starting(step);
            step.run(db);
            SetAccountSetVersion(db, step.version);
            transaction.commit();
        } catch (const DbError &error) {
            const bool setUsable =
                std::all_of(steps.begin(), steps.end(), [version](const SchemaUpgradeStep &s) {
                    return s.version <= version || s.setUsableWithout;
                });
            throw SchemaUpgradeError(step, version, setUsable, error.engineText());
        }
        ++ran;
    }
    return ran;
}
