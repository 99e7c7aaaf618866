/*
 * Times the upgrade of an account set that was first cut back to an older shape. Each round makes
 * its own database, since an upgrade uses up the old state, and fills and drops it with the clock
 * stopped. Only the call to UpgradeAccountSet is timed, and the count of gram rows found after it
 * is reported beside the time.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "schema/schema_builder.h"
#include "schema/schema_upgrade.h"
#include "tests/support/older_account_set.h"

#include <QFile>

#include <benchmark/benchmark.h>

// The first login of an account set made by an older build waits on its upgrade: the search
// objects built and their gram tables filled for 100,000 goods and 100,000 customers.

namespace {

constexpr int Goods = 100000;
constexpr int Customers = 100000;

void BM_UpgradeOlderAccountSet(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            QString path, pgName;
            DatabasePtr db =
                engine == Engine::SQLite ? openNewSqliteFile(&path) : openNewPgDatabase(&pgName);
            SchemaBuilder::createAccountSet(*db);
            MakeLikeAnOlderAccountSet(*db);
            {
                // The block ends this helper before the VACUUM and the timed upgrade.
                GeneratorFill fast(*db);
                fillGoods(*db, Goods);
                fillPartners(*db, Customers, 0);
            }
            if (engine == Engine::PostgreSQL)
                db->execDirect(QStringLiteral("VACUUM ANALYZE"));
            state.ResumeTiming();
            benchmark::DoNotOptimize(UpgradeAccountSet(*db));
            state.PauseTiming();
            state.counters["grams"] =
                db->scalar(QStringLiteral("select count(*) from 商品短词")).toDouble() +
                db->scalar(QStringLiteral("select count(*) from 客户短词")).toDouble();
            // The connection is given up first: PostgreSQL won't drop a database still in use.
            db.reset();
            if (engine == Engine::SQLite)
                QFile::remove(path);
            else
                dropPgDatabase(pgName);
            // The library stops the clock itself when the loop ends, so it has to be running by
            // then.
            state.ResumeTiming();
        }
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}
// One iteration, because each costs a full build and fill.
BENCHMARK_CAPTURE(BM_UpgradeOlderAccountSet, SQLite, Engine::SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_UpgradeOlderAccountSet, PostgreSQL, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
