/*
 * Times the customer search and the in-use check on a partner account set of the same size for
 * each engine. A macro registers the same cases for SQLite and PostgreSQL, each with its own text
 * or usage kind, so results can be compared engine by engine. A database error in the set-up or in
 * a pass ends the case as skipped, with the error's text, and the other cases still run.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "masterdata/organisation/customers.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// The customer search runs on every keystroke of the register's search box; the delete checks
// ask every table that may name the row before a customer or an employee goes. One account set
// serves both: 100,000 customers and 500,000 open items of theirs.

namespace {

// Both benchmarks have to pass the same two sizes to share a set. The case names in the macro
// repeat them as plain text, so a change here needs the same change there.
constexpr int Customers = 100000;
constexpr int OpenItems = 500000;

void BM_CustomerSearch(benchmark::State &state, Engine engine, int kind, const char *text)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = partnerAccountSet(engine, Customers, OpenItems);
        RecordedMessages messages;
        CustomerRules rules(set.session, *set.dm, messages);
        // Converted once before the loop, so that decoding the UTF-8 literal is not counted as
        // part of the keystroke.
        const QString typed = QString::fromUtf8(text);
        for (auto _ : state) {
            // The rules object is kept across passes, so each pass is a repeated search in an open
            // window, and reading the record count is part of its time.
            rules.Search(kind, typed, false);
            benchmark::DoNotOptimize(rules.list().recordCount());
        }
        state.counters["rows"] = rules.list().recordCount();
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// A number that nothing names: every probe of the kind runs to the end.
void BM_DeleteCheck(benchmark::State &state, Engine engine, UsageKind kind)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = partnerAccountSet(engine, Customers, OpenItems);
        Database &db = *set.business;
        // Customer and employee cases use the same number and differ only in the kind passed.
        // Nothing is deleted, so each pass finds the same data.
        for (auto _ : state)
            benchmark::DoNotOptimize(FindUsage(db, kind, 900001));
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// The engine name is pasted in front of each case name, so SQLite gives SQLite_100000_name. Ten
// searches and two in-use checks are registered per engine. The searches vary the length of the
// text from one character upwards and include texts meant to find nothing, since short, rare and
// missing texts can cost very different amounts. The last line has no semicolon because the line
// that uses the macro supplies it.
#define QOLN_PARTNER_BENCH(engineName, engine)                                                     \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_name, engine, 0, "科技")              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_key1, engine, 0, "科")                \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_short_rare, engine, 0, "Q")           \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_none_key2, engine, 0, "QX")           \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_none_key3, engine, 0, "QXZ")          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_region_key1, engine, 1, "珠")         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_region_none_key2, engine, 1, "Q9")    \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_name_rare, engine, 0, "有限公司4242") \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_card, engine, 0, "100003")            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CustomerSearch, engineName##_100000_region, engine, 1, "珠海路42")        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DeleteCheck, engineName##_500000_open_items_customer, engine,             \
                      UsageKind::Customer)                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DeleteCheck, engineName##_500000_open_items_employee, engine,             \
                      UsageKind::Employee)                                                         \
        ->Unit(benchmark::kMillisecond)

// Both engines are registered unconditionally; whether one can be used is decided only when a case
// runs.
QOLN_PARTNER_BENCH(SQLite, Engine::SQLite);
QOLN_PARTNER_BENCH(PostgreSQL, Engine::PostgreSQL);

} // namespace
