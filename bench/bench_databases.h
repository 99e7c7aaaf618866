#pragma once

#include "core/data/database.h"

#include <benchmark/benchmark.h>

#include <functional>

// Databases for the benchmarks: SQLite files in one temporary folder per process (a real file,
// as an installation has, not memory) and databases on the PostgreSQL cluster named by
// QOLN_TEST_PG_HOST/_PORT/_USER (scripts/pg-cluster).

// False, with the benchmark skipped, for PostgreSQL when no cluster is configured.
bool benchEngineAvailable(benchmark::State &state, Engine engine);

// A connection to a new SQLite file in the process's temporary folder.
DatabasePtr openNewSqliteFile(QString *path = nullptr);

// A new, empty PostgreSQL database; its name is returned in `name`.
DatabasePtr openNewPgDatabase(QString *name = nullptr);
// Opens an account set a run with QOLN_BENCH_KEEP=1 left: a file on SQLite, a database name on
// PostgreSQL.
DatabasePtr openKeptDatabase(Engine engine, const QString &name);
// Drops a database made by openNewPgDatabase; close every connection to it first.
void dropPgDatabase(const QString &name);

// How many sales bills the trade benchmarks fill: QOLN_BENCH_SALES_BILLS, else `byDefault`.
int benchSalesBills(int byDefault);

// Runs at the end of main, last registered first.
void atBenchExit(std::function<void()> cleanup);
void runBenchCleanups();
