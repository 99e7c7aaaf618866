/*
 * Opens new databases under random names for the benchmarks and keeps a list of cleanups that run
 * in reverse order. SQLite files share one temporary folder; PostgreSQL databases are created and
 * dropped over one administrative connection, opened at first need, which registers its own
 * closing. Environment variables decide whether PostgreSQL can be used and whether the files and
 * databases outlive the run.
 */
#include "bench/bench_databases.h"

#include "tests/support/test_databases.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <vector>

namespace {

std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

DatabasePtr &pgAdmin()
{
    static DatabasePtr admin;
    if (!admin) {
        admin = Database::open(testPgSpec(QStringLiteral("postgres")));
        // Registered on opening, so cleanups added later run before it. A drop that comes later
        // still reopens the connection and registers this again, and runBenchCleanups picks that
        // up too.
        atBenchExit([] { pgAdmin().reset(); });
    }
    return admin;
}

// QOLN_BENCH_KEEP=1 keeps the files and databases after the run, to look at the plans of their
// statements; their names are printed.
bool keepDatabases()
{
    return !qEnvironmentVariableIsEmpty("QOLN_BENCH_KEEP");
}

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    dir.setAutoRemove(!keepDatabases());
    return dir;
}

QString uniqueName(const QString &prefix)
{
    // Lowercase hex digits after the prefix need no quoting in PostgreSQL, which matters because
    // the name is joined into the SQL text.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

} // namespace

bool benchEngineAvailable(benchmark::State &state, Engine engine)
{
    if (engine == Engine::SQLite || !qEnvironmentVariableIsEmpty("QOLN_TEST_PG_HOST"))
        return true;
    state.SkipWithError("QOLN_TEST_PG_HOST is not set (run through scripts/bench)");
    return false;
}

DatabasePtr openNewSqliteFile(QString *path)
{
    ConnectionSpec target;
    target.sqlitePath =
        tempDir().filePath(uniqueName(QStringLiteral("b_")) + QStringLiteral(".db"));
    if (path)
        *path = target.sqlitePath;
    if (keepDatabases())
        qInfo("bench database file %s", qPrintable(target.sqlitePath));
    return Database::open(target);
}

DatabasePtr openNewPgDatabase(QString *name)
{
    const QString database = uniqueName(QStringLiteral("b_"));
    pgAdmin()->execDirect(QStringLiteral("CREATE DATABASE ") + database);
    // Set before the connection is opened, so the caller can still drop the database when opening
    // throws.
    if (name)
        *name = database;
    if (keepDatabases())
        qInfo("bench database %s", qPrintable(database));
    return Database::open(testPgSpec(database));
}

DatabasePtr openKeptDatabase(Engine engine, const QString &name)
{
    if (engine == Engine::PostgreSQL)
        return Database::open(testPgSpec(name));
    // Opening a missing SQLite file normally creates an empty one, which would hide a mistyped
    // name.
    if (!QFileInfo::exists(name))
        qFatal("kept bench database file %s does not exist", qPrintable(name));
    ConnectionSpec target;
    target.sqlitePath = name;
    return Database::open(target);
}

void dropPgDatabase(const QString &name)
{
    if (keepDatabases())
        return;
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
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
        // Taken off the list before it runs: a cleanup may register another, and that push can
        // move the vector's elements.
        auto cleanup = std::move(list.back());
        list.pop_back();
        cleanup();
    }
}

int benchSalesBills(int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_SALES_BILLS");
    // An unset or unreadable variable reads as 0, so it falls back to the default just as zero and
    // negative numbers do.
    return wanted > 0 ? wanted : byDefault;
}
