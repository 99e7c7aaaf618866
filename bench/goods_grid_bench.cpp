#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/dataset_model.h"
#include "core/data/db_error.h"

#include <benchmark/benchmark.h>

#include <set>

// A document's line grid shows its goods' names, units and prices through lookup fields into
// the data module's goods; over a whole catalogue they must appear at once.

namespace {

constexpr int kGoods = 100000;

enum class Cache {
    Warm,        // every goods of the grid read before
    Cold,        // nothing read; the lines are served, so the first miss reads the whole page
    ColdUnserved // nothing read, and every goods is read on its own
};

const QString GridNumber = QStringLiteral("GRID");
const QStringList GridLookups{QStringLiteral("品名"), QStringLiteral("单位"),
                              QStringLiteral("报价")};

// Every lookup cell of the grid as a paint asks for it; returns how many show a value.
int paint(const DatasetModel &model)
{
    int shown = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant text = model.data(model.index(row, column));
            shown += text.toString().isEmpty() ? 0 : 1;
            benchmark::DoNotOptimize(text);
        }
    }
    return shown;
}

// A document of 100 lines with the goods' name, unit and price as lookup fields into the
// data module's goods, painted in a grid.
void BM_GoodsGrid(benchmark::State &state, Engine engine, Cache cache)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = goodsAccountSet(engine, kGoods);
        static std::set<Database *> withLines;
        if (withLines.insert(set.business.get()).second) {
            createBenchDocumentTables(*set.business);
            fillBenchLines(*set.business, GridNumber, 100, kGoods);
        }
        KeyedLookup &goods = set.dm->Q_Product;
        goods.open();
        Dataset lines(set.business);
        lines.setSql(QStringLiteral("select * from 基准明细 where 单号=:n order by 编号"),
                     {{"n", GridNumber}});
        for (const QString &field : GridLookups)
            lines.addLookupField(field, QStringLiteral("商品编号"), &goods,
                                 QStringLiteral("商品编号"), field);
        lines.open();
        if (cache != Cache::ColdUnserved)
            goods.serve(lines, QStringLiteral("商品编号"));
        DatasetModel model(&lines);
        model.setColumnFields(GridLookups);
        int shown = paint(model);
        int statements = 0;
        for (auto _ : state) {
            if (cache != Cache::Warm) {
                state.PauseTiming();
                goods.invalidate();
                state.ResumeTiming();
            }
            const int before = goods.statementsRun();
            shown = paint(model);
            statements = goods.statementsRun() - before;
        }
        state.counters["cells"] = model.rowCount() * model.columnCount();
        state.counters["shown"] = shown;
        state.counters["statements"] = statements;
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

#define QOLN_GRID_BENCHES(engineName, engine)                                                      \
    BENCHMARK_CAPTURE(BM_GoodsGrid, engineName##_warm, engine, Cache::Warm)                        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsGrid, engineName##_cold, engine, Cache::Cold)                        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsGrid, engineName##_cold_unserved, engine, Cache::ColdUnserved)       \
        ->Unit(benchmark::kMillisecond)

QOLN_GRID_BENCHES(SQLite, Engine::SQLite);
QOLN_GRID_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
