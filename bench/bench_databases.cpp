#include "bench/bench_databases.h"

#include <QTemporaryDir>
#include <QUuid>

#include <vector>

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

ConnectionSpec pgSpec(const QString &database)
{
    ConnectionSpec spec;
    spec.engine = Engine::PostgreSQL;
    spec.host = env("QOLN_TEST_PG_HOST");
    spec.port = env("QOLN_TEST_PG_PORT").isEmpty() ? 5432 : env("QOLN_TEST_PG_PORT").toInt();
    spec.user =
        env("QOLN_TEST_PG_USER").isEmpty() ? QStringLiteral("postgres") : env("QOLN_TEST_PG_USER");
    spec.database = database;
    return spec;
}

std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

DatabasePtr &pgAdmin()
{
    static DatabasePtr admin;
    if (!admin) {
        admin = Database::open(pgSpec(QStringLiteral("postgres")));
        atBenchExit([] { pgAdmin().reset(); });
    }
    return admin;
}

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

} // namespace

bool benchPgAvailable()
{
    return !env("QOLN_TEST_PG_HOST").isEmpty();
}

DatabasePtr openNewSqliteFile(QString *path)
{
    ConnectionSpec spec;
    spec.sqlitePath = tempDir().filePath(uniqueName(QStringLiteral("b_")) + QStringLiteral(".db"));
    if (path)
        *path = spec.sqlitePath;
    return Database::open(spec);
}

DatabasePtr openNewPgDatabase(QString *name)
{
    const QString database = uniqueName(QStringLiteral("b_"));
    pgAdmin()->execDirect(QStringLiteral("CREATE DATABASE ") + database);
    if (name)
        *name = database;
    return Database::open(pgSpec(database));
}

void dropPgDatabase(const QString &name)
{
    pgAdmin()->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                          QStringLiteral(" WITH (FORCE)"));
}

void atBenchExit(std::function<void()> cleanup)
{
    cleanups().push_back(std::move(cleanup));
}

void runBenchCleanups()
{
    auto &list = cleanups();
    while (!list.empty()) {
        auto cleanup = std::move(list.back());
        list.pop_back();
        cleanup();
    }
}
