#include "tests/support/test_databases.h"

#include "core/data/db_error.h"
#include "schema/schema_builder.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdlib>

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

DatabasePtr pgAdmin()
{
    static DatabasePtr admin = Database::open(testPgSpec(QStringLiteral("postgres")));
    return admin;
}

QString newPgDatabase(const QString &templateName = {})
{
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QString sql = QStringLiteral("CREATE DATABASE ") + name;
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + templateName;
    pgAdmin()->execDirect(sql);
    return name;
}

} // namespace

std::vector<Engine> testEngines()
{
    QString wanted = env("QOLN_TEST_ENGINES");
    if (wanted.isEmpty())
        wanted = env("QOLN_TEST_PG_HOST").isEmpty() ? QStringLiteral("sqlite")
                                                    : QStringLiteral("sqlite,pg");
    std::vector<Engine> engines;
    for (const QString &part : wanted.split(u',', Qt::SkipEmptyParts)) {
        if (part.trimmed() == u"sqlite")
            engines.push_back(Engine::SQLite);
        else if (part.trimmed() == u"pg")
            engines.push_back(Engine::PostgreSQL);
    }
    return engines;
}

std::string engineName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

ConnectionSpec testPgSpec(const QString &database)
{
    ConnectionSpec target;
    target.engine = Engine::PostgreSQL;
    target.host = env("QOLN_TEST_PG_HOST");
    target.port = env("QOLN_TEST_PG_PORT").isEmpty() ? 5432 : env("QOLN_TEST_PG_PORT").toInt();
    target.user =
        env("QOLN_TEST_PG_USER").isEmpty() ? QStringLiteral("postgres") : env("QOLN_TEST_PG_USER");
    target.database = database;
    return target;
}

DatabasePtr openEmptyDatabase(Engine engine)
{
    if (engine == Engine::SQLite) {
        ConnectionSpec target;
        target.sqlitePath = QStringLiteral(":memory:");
        return Database::open(target);
    }
    return Database::open(testPgSpec(newPgDatabase()));
}

DatabasePtr openEmptySharedDatabase(Engine engine, const QString &folder)
{
    if (engine == Engine::PostgreSQL)
        return openEmptyDatabase(engine);
    ConnectionSpec target;
    target.sqlitePath = folder + QStringLiteral("/test.db");
    return Database::open(target);
}

DatabasePtr openTestAccountSet(Engine engine)
{
    if (engine == Engine::SQLite) {
        DatabasePtr db = openEmptyDatabase(engine);
        SchemaBuilder::createAccountSet(*db);
        return db;
    }
    static QString templateName;
    if (templateName.isEmpty()) {
        const QString name = newPgDatabase();
        {
            DatabasePtr db = Database::open(testPgSpec(name));
            SchemaBuilder::createAccountSet(*db);
        }
        templateName = name;
    }
    return Database::open(testPgSpec(newPgDatabase(templateName)));
}
