/*
 * Hands out fresh databases on SQLite or PostgreSQL, with the engines and the cluster taken from
 * environment variables. On PostgreSQL one shared administration connection creates the databases
 * and records their names, until dropTestDatabases() removes them. Ready account sets are copied
 * from a template built at the first request, which spares building the schema again for each
 * copy. The same connection also stages an outage of a single database.
 */
#include "tests/support/test_databases.h"

#include "core/data/db_error.h"
#include "schema/schema_builder.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Opened at first use, so runs with SQLite alone need no server. It sits on the postgres database
// because a connection cannot drop the database it is in.
DatabasePtr pgAdmin()
{
    static DatabasePtr admin = Database::open(testPgSpec(QStringLiteral("postgres")));
    return admin;
}

// Every database this test binary made, so they can go when it ends: a full run makes hundreds.
QStringList &createdPgDatabases()
{
    static QStringList names;
    return names;
}

QString newPgDatabase(const QString &templateName = {})
{
    // 16 hex digits after "t_" make an 18-character name that needs no quoting in the statements
    // built from it.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QString sql = QStringLiteral("CREATE DATABASE ") + name;
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + templateName;
    pgAdmin()->execDirect(sql);
    createdPgDatabases().append(name);
    return name;
}

EngineSelection environmentSelection()
{
    return selectTestEngines(env("QOLN_TEST_ENGINES"), !env("QOLN_TEST_PG_HOST").isEmpty());
}

} // namespace

EngineSelection selectTestEngines(const QString &wanted, bool pgConfigured)
{
    const QString defaults = pgConfigured ? QStringLiteral("sqlite,pg") : QStringLiteral("sqlite");
    // A blank wish with pg configured means "sqlite,pg". A lone comma is not blank, so it ends in
    // the error for selecting no engine.
    const QString names = wanted.trimmed().isEmpty() ? defaults : wanted;
    EngineSelection selection;
    for (const QString &part : names.split(u',')) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        // An error discards the engines found so far: "sqlite,foo" returns none, only the message.
        if (name == u"sqlite")
            selection.engines.push_back(Engine::SQLite);
        else if (name == u"pg" && pgConfigured)
            selection.engines.push_back(Engine::PostgreSQL);
        else if (name == u"pg")
            return {{},
                    QStringLiteral("QOLN_TEST_ENGINES asks for pg but QOLN_TEST_PG_HOST is not set "
                                   "(scripts/test starts a cluster and sets it)")};
        else
            return {{},
                    QStringLiteral("QOLN_TEST_ENGINES names an unknown engine \"%1\" (known: "
                                   "sqlite, pg)")
                        .arg(name)};
    }
    if (selection.engines.empty())
        selection.error = QStringLiteral("QOLN_TEST_ENGINES \"%1\" selects no engine").arg(wanted);
    return selection;
}

std::vector<Engine> testEngines()
{
    return environmentSelection().engines;
}

bool testEngineSelectionUsable()
{
    const QString error = environmentSelection().error;
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return error.isEmpty();
}

// Call this once no more databases are needed: openTestAccountSet() keeps the name of its
// template, and the template is dropped too.
void dropTestDatabases()
{
    QStringList &names = createdPgDatabases();
    // Copies first, then the template they were made from.
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        // A failed drop is reported and the remaining databases still get their turn.
        try {
            pgAdmin()->execDirect(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(*name));
        } catch (const DbError &error) {
            std::fprintf(stderr, "test database %s not dropped: %s\n", qPrintable(*name),
                         error.what());
        }
    }
    names.clear();
}

std::string engineName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

QString testPgSocket()
{
    const ConnectionSpec cluster = testPgSpec({});
    return QStringLiteral("%1/.s.PGSQL.%2").arg(cluster.host).arg(cluster.port);
}

ConnectionSpec testPgSpec(const QString &database)
{
    ConnectionSpec target;
    target.engine = Engine::PostgreSQL;
    target.host = env("QOLN_TEST_PG_HOST");
    // A port that is set but is not a number becomes 0, not 5432.
    target.port = env("QOLN_TEST_PG_PORT").isEmpty() ? 5432 : env("QOLN_TEST_PG_PORT").toInt();
    target.user =
        env("QOLN_TEST_PG_USER").isEmpty() ? QStringLiteral("postgres") : env("QOLN_TEST_PG_USER");
    target.database = database;
    return target;
}

void takeServerAway(Database &db)
{
    // The pid must be read while db still has its connection. New connections are refused before
    // the old one is ended, so db cannot reconnect in between.
    const QVariant pid = db.scalar(QStringLiteral("select pg_backend_pid()"));
    pgAdmin()->execDirect(
        QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(db.target().database));
    pgAdmin()->scalar(QStringLiteral("select pg_terminate_backend(:p)"), {{"p", pid}});
}

void bringServerBack(const Database &db)
{
    pgAdmin()->execDirect(
        QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(db.target().database));
}

DatabasePtr openEmptyDatabase(Engine engine)
{
    if (engine == Engine::SQLite) {
        ConnectionSpec target;
        // Each :memory: connection gets a database of its own, so a second connection could not
        // see this one's tables.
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
    // The file outlives the connection, so the folder must be new each time or the database may
    // not be empty.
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
        // The inner scope lets go of the connection before the first copy, as PostgreSQL refuses
        // to copy a template that someone is connected to. The name is stored last, so a build
        // that throws leaves it empty and the next call starts over.
        const QString name = newPgDatabase();
        {
            DatabasePtr db = Database::open(testPgSpec(name));
            SchemaBuilder::createAccountSet(*db);
        }
        templateName = name;
    }
    return Database::open(testPgSpec(newPgDatabase(templateName)));
}
