#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/data/db_error.h"
#include "schema/schema_builder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

// The goods search runs on every keystroke of the goods look-up, so it has to stay well under
// what a typist notices at a shop's full catalogue.

namespace {

enum class Search { Barcode, NameFragment, MnemonicFragment };

struct GoodsAccountSet {
    Session session;
    DatabasePtr business;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    GoodsSample sample;
    QString pgName;
};

// Filling 100,000 goods takes seconds; every benchmark of a process shares one account set
// per engine and size.
GoodsAccountSet &goodsAccountSet(Engine engine, int count)
{
    static std::map<std::pair<Engine, int>, std::unique_ptr<GoodsAccountSet>> cache;
    auto &slot = cache[{engine, count}];
    if (slot)
        return *slot;

    auto set = std::make_unique<GoodsAccountSet>();
    set->business =
        engine == Engine::SQLite ? openNewSqliteFile() : openNewPgDatabase(&set->pgName);
    SchemaBuilder::createAccountSet(*set->business);
    set->sample = fillGoods(*set->business, count);
    // The autovacuum daemon would have analysed a table this size long before anyone searches.
    if (engine == Engine::PostgreSQL)
        set->business->execDirect(QStringLiteral("ANALYZE 商品资料"));
    ConnectionSpec localSpec;
    localSpec.sqlitePath = QStringLiteral(":memory:");
    set->local = Database::open(localSpec);
    set->dm = std::make_unique<DataModule>(set->session, set->business, set->local);

    GoodsAccountSet *raw = set.get();
    atBenchExit([raw, engine, count] {
        const QString pgName = raw->pgName;
        cache.erase({engine, count});
        if (!pgName.isEmpty())
            dropPgDatabase(pgName);
    });
    slot = std::move(set);
    return *slot;
}

QString searchText(const GoodsSample &sample, Search search)
{
    switch (search) {
    case Search::Barcode:
        return sample.barcode;
    case Search::NameFragment:
        return QStringLiteral("螺丝");
    case Search::MnemonicFragment:
        return sample.mnemonicPart;
    }
    return {};
}

void BM_SearchProducts(benchmark::State &state, Engine engine, int count, Search search)
{
    if (engine == Engine::PostgreSQL && !benchPgAvailable()) {
        state.SkipWithError("QOLN_TEST_PG_HOST is not set (run through scripts/bench)");
        return;
    }
    try {
        GoodsAccountSet &set = goodsAccountSet(engine, count);
        const QString text = searchText(set.sample, search);
        for (auto _ : state) {
            set.dm->SearchProducts(text);
            benchmark::DoNotOptimize(set.dm->Q_foundpro.recordCount());
        }
        state.counters["rows"] = set.dm->Q_foundpro.recordCount();
        state.SetLabel(text.toStdString());
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

#define QOLN_SEARCH_BENCH(engineName, engine, count, caseName, search)                             \
    BENCHMARK_CAPTURE(BM_SearchProducts, engineName##_##count##_##caseName, engine, count, search) \
        ->Unit(benchmark::kMillisecond)

#define QOLN_SEARCH_CASES(engineName, engine, count)                                               \
    QOLN_SEARCH_BENCH(engineName, engine, count, barcode, Search::Barcode);                        \
    QOLN_SEARCH_BENCH(engineName, engine, count, name, Search::NameFragment);                      \
    QOLN_SEARCH_BENCH(engineName, engine, count, mnemonic, Search::MnemonicFragment)

QOLN_SEARCH_CASES(SQLite, Engine::SQLite, 10000);
QOLN_SEARCH_CASES(SQLite, Engine::SQLite, 100000);
QOLN_SEARCH_CASES(PostgreSQL, Engine::PostgreSQL, 10000);
QOLN_SEARCH_CASES(PostgreSQL, Engine::PostgreSQL, 100000);

} // namespace
