#pragma once

#include "core/data/database.h"

#include <string>
#include <vector>

// The engines a test binary runs on: QOLN_TEST_ENGINES is "sqlite", "pg" or both
// ("sqlite,pg", the default when a PostgreSQL test cluster is configured).
std::vector<Engine> testEngines();
std::string engineName(Engine engine);

// Connection to the test PostgreSQL cluster (QOLN_TEST_PG_HOST/_PORT/_USER) for a database.
ConnectionSpec testPgSpec(const QString &database);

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
