#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "stock/production/material_budget.h"
#include "stock/production/production_formula.h"
#include "stock/production/production_order.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// Production through the windows' rules, over QOLN_BENCH_PRODUCTION production orders and as
// many budgets (100,000 by default) of 20 lines, 10,000 formulas of 20 lines, one of 500 lines
// and 100,000 goods.

namespace {

constexpr int kGoods = 100000;

GoodsAccountSet &productionSet(Engine engine)
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_PRODUCTION");
    return productionAccountSet(engine, wanted > 0 ? wanted : 100000, kGoods);
}

void check(bool done, const RecordedMessages &messages)
{
    if (!done)
        throw DbError(messages.shown.join(u'|'));
}

// 20 material lines of goods 1..20 in the line panel.
void addMaterials(MaterialDocument &rules, const RecordedMessages &messages)
{
    DocumentFrame &frame = rules.frame();
    for (int goods = 1; goods <= 20; ++goods) {
        frame.entry().goods = QString::number(goods);
        frame.entry().name = QStringLiteral("x");
        frame.NameChanged();
        frame.entry().quantity = QStringLiteral("2");
        rules.loss = QStringLiteral("5");
        check(rules.AddMaterial(), messages);
    }
}

void BM_CalculateBudgetOf500Lines(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        MaterialBudgetRules rules(set.session, *set.dm, messages);
        rules.Open();
        check(rules.frame().New(), messages);
        Dataset &header = rules.frame().header();
        header.setValue(QStringLiteral("配方编号"), QStringLiteral("PF0100099999"));
        header.setValue(QStringLiteral("产品编号"), 1);
        header.setValue(QStringLiteral("生产数量"), 7);
        for (auto _ : state) {
            check(rules.Calculate(), messages);
            benchmark::DoNotOptimize(rules.total());
        }
        rules.frame().Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

template <class Rules> void saveTwentyLines(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        Rules rules(set.session, *set.dm, messages);
        // The window's list first: the frame adds to it.
        if constexpr (std::is_same_v<Rules, ProductionOrderRules>)
            rules.Refresh();
        else
            rules.Open();
        for (auto _ : state) {
            state.PauseTiming();
            check(rules.frame().New(), messages);
            Dataset &header = rules.frame().header();
            if constexpr (std::is_same_v<Rules, ProductionOrderRules>) {
                header.setValue(QStringLiteral("生产项目"), QStringLiteral("基准"));
                header.setValue(QStringLiteral("生产部门"), 1);
                header.setValue(QStringLiteral("产品号"), 1);
                header.setValue(QStringLiteral("生产数量"), 4);
            } else {
                header.setValue(QStringLiteral("配方名称"), QStringLiteral("基准"));
                header.setValue(QStringLiteral("商品编号"), 1);
                header.setValue(QStringLiteral("配制数量"), 10);
            }
            addMaterials(rules, messages);
            state.ResumeTiming();
            check(rules.frame().Save(), messages);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_SaveOrderOf20Lines(benchmark::State &state, Engine engine)
{
    saveTwentyLines<ProductionOrderRules>(state, engine);
}

// The formula's save includes its 实际数量 posting.
void BM_SaveFormulaOf20Lines(benchmark::State &state, Engine engine)
{
    saveTwentyLines<ProductionFormulaRules>(state, engine);
}

void BM_SaveBudgetOf500Lines(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        MaterialBudgetRules rules(set.session, *set.dm, messages);
        for (auto _ : state) {
            state.PauseTiming();
            check(rules.frame().New(), messages);
            Dataset &header = rules.frame().header();
            header.setValue(QStringLiteral("配方编号"), QStringLiteral("PF0100099999"));
            header.setValue(QStringLiteral("产品编号"), 1);
            header.setValue(QStringLiteral("生产数量"), 7);
            check(rules.Calculate(), messages);
            state.ResumeTiming();
            check(rules.frame().Save(), messages);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The bare statements of a save: the header, `lines` lines, the log row (and the approval row
// and 总数量 update of an order), in one transaction.
void BM_BareStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        Database &db = *set.business;
        const int lines = int(state.range(0));
        int serial = 0;
        for (auto _ : state) {
            const QString number = QStringLiteral("699%1").arg(++serial, 12, 10, QLatin1Char('0'));
            Transaction transaction(db);
            db.exec(QStringLiteral("insert into 生产管理主表(生产单号,生产项目,生产日期,输入日期) "
                                   "values (:n,'基准','2026-06-30','2026-06-30')"),
                    {{"n", number}});
            QList<QVariantList> rows;
            for (int line = 1; line <= lines; ++line)
                rows.append(
                    {number, line, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")});
            InsertRows(db, QStringLiteral("生产管理明细"),
                       {QStringLiteral("生产单号"), QStringLiteral("商品编号"),
                        QStringLiteral("数量"), QStringLiteral("最新进价"), QStringLiteral("损耗")},
                       rows);
            db.exec(QStringLiteral("insert into 操作流程(操作员,操作流程,操作时间) values "
                                   "(1000,:t,'2026-06-30 10:00:00')"),
                    {{"t", number}});
            db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,说明,金额,shopid) values "
                                   "(:n,90409,'生产业务',1,1)"),
                    {{"n", number}});
            transaction.commit();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_OpenList(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        ProductionFormulaRules formulas(set.session, *set.dm, messages);
        MaterialBudgetRules budgets(set.session, *set.dm, messages);
        ProductionOrderRules orders(set.session, *set.dm, messages);
        for (auto _ : state) {
            switch (state.range(0)) {
            case 0:
                formulas.Open();
                break;
            case 1:
                budgets.Open();
                break;
            default:
                orders.Refresh();
            }
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_OrderSearch(benchmark::State &state, Engine engine, const char *text)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        ProductionOrderRules orders(set.session, *set.dm, messages);
        for (auto _ : state)
            orders.Search(QString::fromUtf8(text));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

#define BOTH_ENGINES(bench)                                                                        \
    BENCHMARK_CAPTURE(bench, SQLite, Engine::SQLite)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(bench, PostgreSQL, Engine::PostgreSQL)->Unit(benchmark::kMillisecond)

BOTH_ENGINES(BM_CalculateBudgetOf500Lines);
BOTH_ENGINES(BM_SaveOrderOf20Lines);
BOTH_ENGINES(BM_SaveFormulaOf20Lines);
BOTH_ENGINES(BM_SaveBudgetOf500Lines);
// The statements of a 20-line save and of a 500-line one.
BENCHMARK_CAPTURE(BM_BareStatements, SQLite, Engine::SQLite)
    ->Arg(20)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareStatements, PostgreSQL, Engine::PostgreSQL)
    ->Arg(20)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
// The formula, budget and order lists.
BENCHMARK_CAPTURE(BM_OpenList, SQLite, Engine::SQLite)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenList, PostgreSQL, Engine::PostgreSQL)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
// A text in a fifth of the projects, and one in one order in a thousand.
BENCHMARK_CAPTURE(BM_OrderSearch, CommonSQLite, Engine::SQLite, "装配")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OrderSearch, CommonPostgreSQL, Engine::PostgreSQL, "装配")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OrderSearch, RareSQLite, Engine::SQLite, "镀金")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OrderSearch, RarePostgreSQL, Engine::PostgreSQL, "镀金")
    ->Unit(benchmark::kMillisecond);

} // namespace
