#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/process_memory.h"
#include "bench/report_bench_parts.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "core/data/db_error.h"
#include "reports/finance_total.h"
#include "reports/income_expense_reports.h"
#include "schema/business_overview.h"
#include "schema/stock_value.h"
#include "tests/support/recorded_messages.h"
#include "trade/till/till_sale.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

// The money reports and the decision centre on the chain set (part of report_bench, sharing its
// chain account set): range(0) 0 a month, 1 a year, range(1) the branch (0 all).

namespace {

void BM_DecisionCentreRefresh(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    const auto [from, to] = moneyRange(state.range(0));
    const long memoryBefore = residentKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RequestBusinessOverview(*set.business, from, to, int(state.range(1)), {}));
    state.counters["kB"] = double(residentKilobytes() - memoryBefore);
}

void BM_FinanceTotal(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    const auto [from, to] = moneyRange(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeFinanceTotal(*set.business, from, to));
}

// Making the branches' stock standing afresh from every stock row (the upgrade step, and the one
// pass the decision centre would need without the kept rows).
void BM_StockValueRebuild(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    for (auto _ : state)
        RebuildStockValue(*set.business);
}

// The other income and expense reports' first screen: range(1) 0 the detail, 1 the summary.
void BM_IncomeExpenseFirstScreen(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    const ReportMember &member =
        state.range(1) ? IncomeExpenseSummaryReport() : IncomeExpenseDetailReport();
    const auto [from, to] = moneyRange(state.range(0));
    for (auto _ : state) {
        ReportFrame frame(set.session, *set.dm, messages, member);
        frame.filter.from = from;
        frame.filter.to = to;
        frame.Query();
        benchmark::DoNotOptimize(frame.rows().recordCount());
    }
}

// A till of branch 1 on a connection of its own to the chain set (warehouse 1, account 1, a
// walk-in customer), with the barcodes of ten goods it sells at their list price.
struct ChainTill {
    Session session;
    std::unique_ptr<DataModule> dm;
    QStringList barcodes;
};

std::unique_ptr<ChainTill> openChainTill(GoodsAccountSet &set)
{
    Database &db = *set.business;
    QSqlQuery goods = db.exec(QStringLiteral(
        "select 商品编号,条形码 from 商品资料 where 停用=0 and 商品编号 % 997 = 0 and 条形码 in "
        "(select 条形码 from 商品资料 group by 条形码 having count(*)=1) "
        "order by 商品编号 limit 10"));
    auto till = std::make_unique<ChainTill>();
    while (goods.next()) {
        till->barcodes << goods.value(1).toString();
        db.exec(QStringLiteral("insert into 商品价格(商品编号,单位,销售价,默认单位) "
                               "select 商品编号,单位,报价,1 from 商品资料 where 商品编号=:g and "
                               "not exists (select 1 from 商品价格 where 商品编号=:g)"),
                {{"g", goods.value(0)}});
    }
    db.exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称,卡号) select 900001,'零售客户',0 "
                           "where not exists (select 1 from Zorvik_客户资料 where 编号=900001)"));
    Session &session = till->session;
    session.setClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    session.CurrentOperatorId = 1000;
    session.OperatorName = QStringLiteral("系统管理员");
    session.CurrentBranchId = 1;
    session.MachineNo = 1;
    session.MachineWarehouseId = 1;
    session.MachineBankId = 1;
    session.MachineCustomerId = 900001;
    DatabasePtr local = openNewSqliteFile();
    LocalSettingsFile::createScratchTables(*local);
    till->dm = std::make_unique<DataModule>(session, Database::open(db.target()), local);
    return till;
}

// A 10-line cash sale collected at a till while the decision centre refreshes "本年" for every
// branch on another computer, range(0) milliseconds after the refresh starts. Each iteration
// also collects a sale with no refresh running, so that both see the same load of the machine.
// The time is the collection during the refresh, from 确定 to its commit; "worst_ms" its
// slowest, "alone_ms" and "alone_worst_ms" the mean and slowest with no refresh, "overlap" the
// share of sales stored before the refresh ended.
void BM_TillSaleDuringRefresh(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        const auto till = openChainTill(set);
        RecordedMessages messages;
        TillSale sale(till->session, *till->dm, messages);
        if (!sale.Open())
            throw DbError(messages.shown.join(u'|'));
        const auto collect = [&] {
            for (const QString &barcode : till->barcodes)
                if (!sale.ScanAndAdd(barcode))
                    throw DbError(messages.shown.join(u'|'));
            const auto begin = std::chrono::steady_clock::now();
            if (sale.CollectCash(sale.total()) != TillSale::Outcome::Stored)
                throw DbError(messages.shown.join(u'|'));
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        };
        const auto [from, to] = moneyRange(1);
        double worst = 0, aloneWorst = 0, aloneTotal = 0;
        int overlapped = 0;
        for (auto _ : state) {
            const double alone = collect() * 1000;
            aloneTotal += alone;
            aloneWorst = std::max(aloneWorst, alone);
            std::atomic<bool> started = false, ended = false;
            // A connection serves the thread that opened it.
            std::jthread refresh([&] {
                DatabasePtr centre = Database::open(set.business->target());
                started = true;
                RequestBusinessOverview(*centre, from, to, 0, {});
                ended = true;
            });
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
            const double seconds = collect();
            overlapped += !ended;
            state.SetIterationTime(seconds);
            worst = std::max(worst, seconds * 1000);
        }
        state.counters["worst_ms"] = worst;
        state.counters["alone_ms"] = aloneTotal / double(state.iterations());
        state.counters["alone_worst_ms"] = aloneWorst;
        state.counters["overlap"] = double(overlapped) / double(state.iterations());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

#define MONEY_REPORT_BENCHMARKS(engineName, engine)                                                \
    BENCHMARK_CAPTURE(BM_DecisionCentreRefresh, engineName, engine)                                \
        ->ArgsProduct({{0, 1}, {0, 3}})                                                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_FinanceTotal, engineName, engine)                                         \
        ->ArgsProduct({{0, 1}})                                                                    \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_StockValueRebuild, engineName, engine)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_IncomeExpenseFirstScreen, engineName, engine)                             \
        ->ArgsProduct({{0, 1}, {0, 1}})                                                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_TillSaleDuringRefresh, engineName, engine)                                \
        ->Args({0})                                                                                \
        ->Args({50})                                                                               \
        ->Args({200})                                                                              \
        ->UseManualTime()                                                                          \
        ->Iterations(20)                                                                           \
        ->Unit(benchmark::kMillisecond)

MONEY_REPORT_BENCHMARKS(SQLite, Engine::SQLite);
MONEY_REPORT_BENCHMARKS(PostgreSQL, Engine::PostgreSQL);

} // namespace
