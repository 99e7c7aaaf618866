/*
 * Times the work behind two goods windows against one large account set on both database engines.
 * Each benchmark hands its work as a lambda to run(), which checks the engine, fetches the account
 * set, calls the lambda once per iteration and reports the number it returned. A lambda builds its
 * own GoodsRegister or GoodsPicker, so construction is part of the measured time and no window
 * state passes to the next iteration. The account set and the message recorder outlive the
 * iterations. A macro at the end registers the same cases for each engine.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "masterdata/goods/goods_picker.h"
#include "masterdata/goods/goods_register.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <functional>

// The goods register and the goods picker at a shop's full catalogue: opening them, each
// search of the register, a category, a save from the opening list and a picker search.

namespace {

constexpr int Goods = 100000;

// The step's result becomes the "rows" counter; only the last iteration's value is kept. A DbError
// ends the benchmark as skipped with its text, while other exceptions pass through.
void run(benchmark::State &state, Engine engine,
         const std::function<int(GoodsAccountSet &, RecordedMessages &)> &step)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        // Fetched before the loop, so the cost of getting the account set stays out of the
        // timings.
        GoodsAccountSet &set = goodsAccountSet(engine, Goods);
        RecordedMessages messages;
        int rows = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(rows = step(set, messages));
        state.counters["rows"] = rows;
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// Takes the category of the goods in the middle of the numbering: with a sample count of 100000 it
// asks for goods 50000. BM_RegisterCategory calls this inside its step, so this query is timed
// too.
QString someCategory(GoodsAccountSet &set)
{
    return set.business
        ->scalar(QStringLiteral("select 类别 from 商品资料 where 商品编号=:id"),
                 {{"id", set.sample.count / 2}})
        .toString();
}

void BM_RegisterOpen(benchmark::State &state, Engine engine)
{
    run(state, engine, [](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsRegister goods(set.session, *set.dm, messages);
        goods.Open();
        return goods.Qpro.recordCount();
    });
}

// The text is chosen inside the step because the mnemonic and the barcode come from the account
// set's sample. A textKind of 0 takes the mnemonic part, 1 the barcode, 2 a fixed word and any
// other value "12".
void BM_RegisterSearch(benchmark::State &state, Engine engine, GoodsRegister::TextSearch kind,
                       int textKind)
{
    run(state, engine, [kind, textKind](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsRegister goods(set.session, *set.dm, messages);
        // "12" is in the 规格 of some 5,000 goods and is a goods number too.
        const QString text = textKind == 0   ? set.sample.mnemonicPart
                             : textKind == 1 ? set.sample.barcode
                             : textKind == 2 ? QStringLiteral("螺丝")
                                             : QStringLiteral("12");
        goods.Search(kind, QString(), text);
        return goods.Qpro.recordCount();
    });
}

void BM_RegisterCategory(benchmark::State &state, Engine engine)
{
    run(state, engine, [](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsRegister goods(set.session, *set.dm, messages);
        goods.ChooseCategory(someCategory(set));
        return goods.Qpro.recordCount();
    });
}

// Save() needs the register opened and put into edit mode first. The counter shows 1 for a save
// that went through and 0 for a refused one, not a number of rows.
void BM_RegisterSave(benchmark::State &state, Engine engine)
{
    run(state, engine, [](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsRegister goods(set.session, *set.dm, messages);
        goods.Open();
        goods.Modify();
        goods.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("12.5"));
        return goods.Save() ? 1 : 0;
    });
}

void BM_PickerOpen(benchmark::State &state, Engine engine)
{
    run(state, engine, [](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsPicker picker(set.session, *set.dm, messages);
        picker.Begin(2);
        return picker.goods.recordCount();
    });
}

// Searches a new picker without calling Begin() first, so the opening list is not part of this
// time.
void BM_PickerSearch(benchmark::State &state, Engine engine)
{
    run(state, engine, [](GoodsAccountSet &set, RecordedMessages &messages) {
        GoodsPicker picker(set.session, *set.dm, messages);
        picker.Search(set.sample.mnemonicPart);
        return picker.goods.recordCount();
    });
}

using T = GoodsRegister::TextSearch;
// The last argument of a search case is its textKind: _guige and _guige_many run the same search
// with different texts. The final line has no semicolon; the use of the macro supplies it.
#define QOLN_REGISTER_CASES(engineName, engine)                                                    \
    BENCHMARK_CAPTURE(BM_RegisterOpen, engineName, engine)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_mnemonic, engine, T::NameOrCode, 0)          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_barcode, engine, T::NameOrCode, 1)           \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_name, engine, T::NameOrCode, 2)              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_remark, engine, T::Remark, 2)                \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_guige, engine, T::GuigeOrNumber, 2)          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterSearch, engineName##_guige_many, engine, T::GuigeOrNumber, 3)     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_RegisterCategory, engineName, engine)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(BM_RegisterSave, engineName, engine)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(BM_PickerOpen, engineName, engine)->Unit(benchmark::kMillisecond);           \
    BENCHMARK_CAPTURE(BM_PickerSearch, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_REGISTER_CASES(SQLite, Engine::SQLite);
QOLN_REGISTER_CASES(PostgreSQL, Engine::PostgreSQL);

} // namespace
