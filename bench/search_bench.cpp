#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"

#include <benchmark/benchmark.h>

// The goods search runs on every keystroke of the goods look-up, so it has to stay well under
// what a typist notices at a shop's full catalogue.

namespace {

enum class Search { Barcode, NameFragment, MnemonicFragment };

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
    if (!benchEngineAvailable(state, engine))
        return;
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
