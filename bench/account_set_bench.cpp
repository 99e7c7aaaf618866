#include "bench/bench_databases.h"

#include "core/data/db_error.h"
#include "schema/schema_builder.h"

#include <QFile>

#include <benchmark/benchmark.h>

// Making an account set is what the set-up tools and the account-set window wait on: every
// table, index, view and seed row in one transaction.

namespace {

void BM_CreateAccountSet_SQLite(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            QString path;
            {
                DatabasePtr db = openNewSqliteFile(&path);
                SchemaBuilder::createAccountSet(*db);
                state.PauseTiming();
            }
            QFile::remove(path);
            state.ResumeTiming();
        }
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CreateAccountSet_SQLite)->Unit(benchmark::kMillisecond);

// `withDatabase` also times CREATE DATABASE and the first connection, as an installation on a
// server goes through them; without it only the schema is timed.
void createPgAccountSets(benchmark::State &state, bool withDatabase)
{
    if (!benchEngineAvailable(state, Engine::PostgreSQL))
        return;
    try {
        for (auto _ : state) {
            if (!withDatabase)
                state.PauseTiming();
            QString name;
            DatabasePtr db = openNewPgDatabase(&name);
            if (!withDatabase)
                state.ResumeTiming();
            SchemaBuilder::createAccountSet(*db);
            state.PauseTiming();
            db.reset();
            dropPgDatabase(name);
            state.ResumeTiming();
        }
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

void BM_CreateAccountSet_PostgreSQL(benchmark::State &state)
{
    createPgAccountSets(state, false);
}
BENCHMARK(BM_CreateAccountSet_PostgreSQL)->Unit(benchmark::kMillisecond);

void BM_CreateDatabaseAndAccountSet_PostgreSQL(benchmark::State &state)
{
    createPgAccountSets(state, true);
}
BENCHMARK(BM_CreateDatabaseAndAccountSet_PostgreSQL)->Unit(benchmark::kMillisecond);

} // namespace
