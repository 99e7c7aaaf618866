#include "schema/schema_upgrade.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const QString VersionTable = QStringLiteral("账套版本");
// The advisory lock every client takes before it reads the version to run a step.
constexpr qint64 UpgradeLockKey = 0x514f4c4e0001;

// Every (table, table) and (table, index) pair of the set.
QSet<std::pair<QString, QString>> tablesAndIndexes(Database &db)
{
    QSet<std::pair<QString, QString>> pairs;
    QSqlQuery rows = db.exec(db.dialect().tablesAndIndexes());
    while (db.next(rows))
        pairs.insert({rows.value(0).toString(), rows.value(1).toString()});
    return pairs;
}

// The planner's statistics of the tables the steps made or gave an index, gathered as each
// engine advises after such a change: their plans would otherwise rest on guesses (SQLite) or on
// an empty table's figures (PostgreSQL, until autovacuum comes round). Statistics only steer
// plans, so a failure here leaves the upgraded set as it is.
void analyseChangedTables(Database &db, const QSet<std::pair<QString, QString>> &before)
{
    try {
        QStringList changed;
        for (const auto &[table, object] : tablesAndIndexes(db))
            if (!before.contains({table, object}) && !changed.contains(table))
                changed << table;
        changed.sort();
        db.analyse(changed);
    } catch (const DbError &) {
    }
}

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
    const QSet<std::pair<QString, QString>> objectsBefore = tablesAndIndexes(db);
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
    if (ran > 0)
        analyseChangedTables(db, objectsBefore);
    return ran;
}
