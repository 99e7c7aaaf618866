#pragma once

#include "core/data/database.h"

#include <string>
#include <vector>

// The engines a selection names: "sqlite", "pg" or both ("sqlite,pg"); an empty selection
// means "sqlite", and both when a PostgreSQL test cluster is configured. `error` says why the
// selection cannot run (an unknown name, no engine, "pg" without a cluster) so that a misspelt
// selection never passes by running nothing.
struct EngineSelection {
    std::vector<Engine> engines;
    QString error;
};
EngineSelection selectTestEngines(const QString &wanted, bool pgConfigured);

// The engines a test binary runs on, from QOLN_TEST_ENGINES and QOLN_TEST_PG_HOST; none when
// the selection cannot run.
std::vector<Engine> testEngines();
// False, with the reason on stderr, when the environment's selection cannot run; test mains then
// end with a non-zero code before running any test.
bool testEngineSelectionUsable();
std::string engineName(Engine engine);
// Drops the PostgreSQL databases this binary made; test mains call it after the run.
void dropTestDatabases();

// Connection to the test PostgreSQL cluster (QOLN_TEST_PG_HOST/_PORT/_USER) for a database.
ConnectionSpec testPgSpec(const QString &database);
// The test cluster's Unix socket (its host is the socket's folder), for a TcpRelay to it.
QString testPgSocket();

// The test cluster ends the server connection of `db` (PostgreSQL) and refuses new ones to its
// database, as a restarted server that is not back yet or a broken network would, until
// bringServerBack(db).
void takeServerAway(Database &db);
void bringServerBack(const Database &db);

// A fresh, empty database: SQLite in memory, or a new PostgreSQL database.
DatabasePtr openEmptyDatabase(Engine engine);

// A fresh, empty database that other connections can open too (Database::open(db->target())):
// SQLite in a file `test.db` under `folder`, or a new PostgreSQL database.
DatabasePtr openEmptySharedDatabase(Engine engine, const QString &folder);

// A fresh account set with the full schema and seed rows. PostgreSQL copies a template built
// once per test binary, so each test starts from the same state quickly.
DatabasePtr openTestAccountSet(Engine engine);

// For gtest's INSTANTIATE_TEST_SUITE_P name generator.
struct EngineParamName {
    template <class ParamInfo> std::string operator()(const ParamInfo &info) const
    {
        return engineName(info.param);
    }
};
