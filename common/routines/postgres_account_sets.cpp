#include "common/routines/postgres_account_sets.h"

#include "common/routines/connection_rules.h"
#include "common/routines/owner_only.h"
#include "common/routines/pg_tools.h"
#include "common/routines/whole_file.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {

const QString StagedDatabaseSuffix = QStringLiteral("_restore");
const QString AsideDatabaseSuffix = QStringLiteral("_deleted");
const QString ReplacedSuffix = QStringLiteral("_replaced");

// How long a session that is ending may still be listed before the database counts as in use.
constexpr int SessionEndMs = 2000;

// pg_restore loads tables and builds indexes with this many connections.
int restoreJobs()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

} // namespace

PostgresAccountSetServer::PostgresAccountSetServer(ConnectionSpec maintenance, QString namePrefix)
    : m_spec(std::move(maintenance))
    , m_prefix(std::move(namePrefix))
{
}

QString PostgresAccountSetServer::nameOf(const QString &code) const
{
    RequireValidAccountSetCode(code);
    return m_prefix + Dialect(Engine::PostgreSQL).databaseName(code);
}

Database &PostgresAccountSetServer::admin()
{
    if (!m_admin)
        m_admin = Database::open(m_spec);
    return *m_admin;
}

ConnectionSpec PostgresAccountSetServer::specOf(const QString &database) const
{
    ConnectionSpec target = m_spec;
    target.database = database;
    return target;
}

bool PostgresAccountSetServer::exists(const QString &database)
{
    return admin()
               .scalar(QStringLiteral("select count(*) from pg_database where datname=:a"),
                       {{"a", database}})
               .toInt() > 0;
}

void PostgresAccountSetServer::requireUnused(const QString &database, const QString &code)
{
    // A session its program has just closed is listed until its server process has ended.
    QDeadlineTimer ending(SessionEndMs);
    int sessions = 0;
    while ((sessions = admin()
                           .scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                  "datname=:a and pid<>pg_backend_pid()"),
                                   {{"a", database}})
                           .toInt()) > 0 &&
           !ending.hasExpired())
        QThread::msleep(50);
    if (sessions > 0)
        throw AccountSetError(QStringLiteral("账套“%1”正在使用中（%2个连接），请先在所有电脑上"
                                             "退出使用它的程序再操作。")
                                  .arg(code)
                                  .arg(sessions));
}

bool PostgresAccountSetServer::hasCatalog()
{
    return exists(m_prefix + CatalogDatabaseName);
}

DatabasePtr PostgresAccountSetServer::openCatalog()
{
    return Database::open(specOf(m_prefix + CatalogDatabaseName));
}

DatabasePtr PostgresAccountSetServer::createCatalogDatabase()
{
    admin().execDirect(QStringLiteral("CREATE DATABASE ") + m_prefix + CatalogDatabaseName);
    return openCatalog();
}

bool PostgresAccountSetServer::hasDatabase(const QString &code)
{
    return exists(nameOf(code));
}

DatabasePtr PostgresAccountSetServer::openDatabase(const QString &code)
{
    return Database::open(specOf(nameOf(code)));
}

DatabasePtr PostgresAccountSetServer::createDatabase(const QString &code)
{
    const QString name = nameOf(code);
    // The code is checked above; CREATE DATABASE takes no parameters.
    admin().execDirect(QStringLiteral("CREATE DATABASE ") + name);
    return Database::open(specOf(name));
}

void PostgresAccountSetServer::dropDatabase(const QString &code)
{
    if (IsValidAccountSetCode(code))
        admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + nameOf(code));
}

void PostgresAccountSetServer::setAside(const QString &code)
{
    const QString name = nameOf(code);
    if (!exists(name))
        return;
    admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + name + AsideDatabaseSuffix);
    requireUnused(name, code);
    admin().execDirect(
        QStringLiteral("ALTER DATABASE %1 RENAME TO %1%2").arg(name, AsideDatabaseSuffix));
}

void PostgresAccountSetServer::bringBack(const QString &code)
{
    const QString name = nameOf(code);
    if (exists(name + AsideDatabaseSuffix) && !exists(name))
        admin().execDirect(
            QStringLiteral("ALTER DATABASE %1%2 RENAME TO %1").arg(name, AsideDatabaseSuffix));
}

void PostgresAccountSetServer::destroySetAside(const QString &code)
{
    admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + nameOf(code) +
                       AsideDatabaseSuffix);
}

void PostgresAccountSetServer::dump(const QString &database, const QString &file,
                                    const QString &step, const BackupProgress &progress)
{
    const QString failure = QStringLiteral("pg_dump 不能备份数据库 %1：").arg(database);
    QString error;
    const bool written = WriteWholeFile(
        file,
        [&](const QString &part, QString *) {
            RunPgTool(PgToolCallFor(
                          QStringLiteral("pg_dump"), specOf(database),
                          {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part}),
                      step, failure, m_spec.password, progress);
            return true;
        },
        &error, OwnerOnlyFile);
    if (!written)
        throw AccountSetError(QStringLiteral("不能写入备份文件 %1：%2").arg(file, error));
}

void PostgresAccountSetServer::backUp(const QString &code, const QString &file,
                                      const BackupProgress &progress)
{
    const QString name = nameOf(code);
    if (!exists(name))
        throw AccountSetError(QStringLiteral("服务器上没有账套“%1”的数据库。").arg(code));
    dump(name, file, QStringLiteral("正在备份账套“%1”").arg(code), progress);
}

void PostgresAccountSetServer::stage(const QString &code, const QString &file,
                                     const QString &staged, const BackupProgress &progress)
{
    const QString refused = QStringLiteral("不能用文件 %1 还原账套“%2”：").arg(file, code);
    // A file pg_restore cannot list is no backup of a database; nothing is made for it.
    RunPgTool(PgToolCallFor(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}),
              QStringLiteral("正在检查备份文件"),
              refused + QStringLiteral("文件已损坏或不是账套备份。"), {}, progress);
    admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + staged);
    // From template0: nothing a server adds to template1 may clash with what the file holds.
    admin().execDirect(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(staged));
    // Objects belong to the login that restores; grants to roles of another server are left out.
    RunPgTool(PgToolCallFor(QStringLiteral("pg_restore"), specOf(staged),
                            {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                             QStringLiteral("--exit-on-error"),
                             QStringLiteral("--jobs=%1").arg(restoreJobs()), file}),
              QStringLiteral("正在还原账套“%1”").arg(code),
              refused + QStringLiteral("文件已损坏或不完整。"), m_spec.password, progress);
    const DatabasePtr db = Database::open(specOf(staged));
    if (!IsAccountSet(*db))
        throw AccountSetError(refused + QStringLiteral("文件中没有账套数据。"));
}

void PostgresAccountSetServer::restore(const QString &code, const QString &file,
                                       const QString &safetyFile, const BackupProgress &progress)
{
    const QString name = nameOf(code);
    const QString staged = name + StagedDatabaseSuffix;
    const QString replaced = name + ReplacedSuffix;
    const bool current = exists(name);
    if (current)
        requireUnused(name, code);
    try {
        // The backup is checked before anything is written for it: a file that is refused
        // leaves no safety copy behind.
        stage(code, file, staged, progress);
        if (current)
            dump(name, safetyFile, QStringLiteral("正在备份当前账套"), progress);
        // A replaced set of an earlier restore whose end failed goes now.
        admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + replaced);
        if (current)
            requireUnused(name, code);
        // Both names change in one transaction: the set is the old or the new database,
        // never neither. A session that came in since the check makes the rename fail.
        Transaction swap(admin());
        if (current)
            admin().execDirect(
                QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(name, replaced));
        admin().execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(staged, name));
        swap.commit();
    } catch (...) {
        try {
            admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + staged);
        } catch (const DbError &) {
            // left for the next restore, which drops it first
        }
        throw;
    }
    if (current) {
        try {
            admin().execDirect(QStringLiteral("DROP DATABASE ") + replaced);
        } catch (const DbError &) {
            // the set is restored; the old database goes with the next restore
        }
    }
}
