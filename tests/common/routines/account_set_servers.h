#pragma once

#include "common/routines/postgres_account_sets.h"
#include "common/routines/sqlite_account_sets.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QUuid>

#include <memory>

// The account-set server of a test: the installation's data folder on SQLite; on PostgreSQL the
// test cluster, with a name prefix of the test's own so that tests running at the same time keep
// their catalogs and account sets apart.
struct TestAccountSetServer {
    TestAccountSetServer(Engine engine, const Installation &installation)
        : m_installation(installation)
    {
        if (engine == Engine::PostgreSQL)
            m_prefix = u't' + QUuid::createUuid().toString(QUuid::Id128).left(12) + u'_';
        server = another();
    }

    // One more server object over the same databases, as each program makes its own.
    std::unique_ptr<AccountSetServer> another() const
    {
        if (m_prefix.isEmpty())
            return std::make_unique<SqliteAccountSetServer>(m_installation);
        return std::make_unique<PostgresAccountSetServer>(testPgSpec(QStringLiteral("postgres")),
                                                          m_prefix);
    }

    // Every database of the server, whatever its name: the data folder's files (without the
    // -wal and -shm files SQLite keeps beside an open one), or the databases of the test's prefix.
    QString databases() const
    {
        if (m_prefix.isEmpty()) {
            QStringList files =
                QDir(m_installation.dataFolder()).entryList(QDir::Files, QDir::Name);
            files.removeIf([](const QString &name) {
                return name.endsWith(QStringLiteral("-wal")) ||
                       name.endsWith(QStringLiteral("-shm"));
            });
            return files.join(u' ');
        }
        const DatabasePtr admin = Database::open(testPgSpec(QStringLiteral("postgres")));
        QSqlQuery rows = admin->exec(QStringLiteral("select datname from pg_database where "
                                                    "starts_with(datname, :a) order by 1"),
                                     {{"a", m_prefix}});
        QStringList names;
        while (rows.next())
            names << rows.value(0).toString();
        return names.join(u' ');
    }

    std::unique_ptr<AccountSetServer> server;

private:
    Installation m_installation;
    QString m_prefix;
};
