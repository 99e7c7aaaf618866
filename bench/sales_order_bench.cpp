/*
 * Measures how long saving one new sales order takes against a database already full of orders.
 * The account set is prepared while its order table is still empty and reused afterwards; each
 * round then fills in a new order with the clock stopped and times only the Save. Refusals by the
 * frame become exceptions carrying the recorded messages, which end the case as skipped with an
 * error. Nothing removes the saved orders, so the set grows from round to round.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"
#include "core/data/db_error.h"
#include "tests/support/recorded_messages.h"
#include "trade/orders/sales_order.h"

#include <benchmark/benchmark.h>

// Saving a new 20-line sales order through the window's rules and the document frame, over the
// sales bills' account set (QOLN_BENCH_SALES_BILLS bills, 10,000 goods) with as many orders of
// five lines.

namespace {

constexpr int kGoods = 10000;
constexpr int kLines = 20;

GoodsAccountSet &orderSet(Engine engine)
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_SALES_BILLS");
    // An unset or non-numeric variable reads as 0, so it falls back to the default just as a
    // negative one does.
    const int bills = wanted > 0 ? wanted : 100000;
    GoodsAccountSet &set = salesAccountSet(engine, bills, kGoods);
    // An order row marks the set as prepared, so a second call repeats none of the inserts below.
    if (!set.business->scalar(QStringLiteral("select 1 from 销售订单主表 limit 1")).isValid()) {
        fillSalesOrders(*set.business, bills, 5, kGoods);
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("销售订单明细")});
        // A fixed clock puts the new orders on the last day of the generated two years.
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        // Goods 1 to 20 get the 件 unit of 12 that the benchmark picks with ChooseUnit.
        set.business->exec(
            QStringLiteral("insert into 商品价格(商品编号,单位,比例,销售价,默认单位) "
                           "select 商品编号,'件',12,90,0 from 商品资料 where 商品编号<=:n"),
            {{"n", kLines}});
        set.dm->Q_Product.open();
    }
    return set;
}

void BM_SaveNewSalesOrder(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = orderSet(engine);
        RecordedMessages messages;
        SalesOrderRules rules(set.session, *set.dm, messages);
        DocumentFrame &frame = rules.frame();
        frame.Open();
        for (auto _ : state) {
            state.PauseTiming();
            if (!frame.New())
                throw DbError(messages.shown.join(u'|'));
            frame.header().setValue(QStringLiteral("客户"), 7);
            frame.header().setValue(QStringLiteral("业务员"), 1);
            rules.FillOrderCustomer();
            for (int goods = 1; goods <= kLines; ++goods) {
                frame.entry().goods = QString::number(goods);
                frame.entry().name = QStringLiteral("x");
                frame.NameChanged();
                frame.ChooseUnit(QStringLiteral("件"));
                rules.pack().packs = QStringLiteral("3");
                // Matches the ratio 12 of the price rows inserted for 件.
                rules.pack().perPack = QStringLiteral("12");
                if (!frame.AddLine())
                    throw DbError(messages.shown.join(u'|'));
            }
            state.ResumeTiming();
            if (!frame.Save())
                throw DbError(messages.shown.join(u'|'));
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK_CAPTURE(BM_SaveNewSalesOrder, SQLite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveNewSalesOrder, PostgreSQL, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);

} // namespace
