#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/app/local_settings.h"
#include "core/data/db_error.h"
#include "schema/posting_service.h"
#include "tests/support/recorded_messages.h"
#include "trade/sales/bill_browser.h"
#include "trade/sales/line_lookup.h"
#include "trade/sales/sales_bill.h"
#include "trade/sales/sales_history.h"

#include <benchmark/benchmark.h>

#include <functional>

// The sales windows over a busy account set (QOLN_BENCH_SALES_BILLS bills of three lines, as
// many flow rows, 10,000 goods), on the day after its data (a day of the data may hold the last
// daily serial of the bill numbers already): saving a new 20-line bill through the window's rules
// and the document frame, a month of bills in the sales bill browser, a goods-name query of the
// line lookup; and the look-ups beside a bill: a customer's prices of one goods, his record.

namespace {

constexpr int kGoods = 10000;
constexpr int kLines = 20;

int billCount()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_SALES_BILLS");
    return wanted > 0 ? wanted : 100000;
}

GoodsAccountSet &salesSet(Engine engine)
{
    GoodsAccountSet &set = salesAccountSet(engine, billCount(), kGoods);
    if (set.session.CurrentOperatorId != 1000) {
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("销售明细")});
        set.session.setClock(QDateTime(QDate(2026, 7, 1), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.DefaultWarehouseId = 1;
        set.session.DefaultCustomerId = 7;
        set.session.ReceiptTermDays = 30;
        set.business->exec(
            QStringLiteral("insert into 商品价格(商品编号,单位,比例,销售价,默认单位) "
                           "select 商品编号,'个',1,9.5,1 from 商品资料 where "
                           "商品编号<=:n"),
            {{"n", kLines}});
        set.business->exec(QStringLiteral("update Zorvik_客户资料 set 所属业务员=1 where 编号=7"));
        QList<PostingService::Movement> stock;
        for (int goods = 1; goods <= kLines; ++goods)
            stock.append({goods, 1, Money::fromInt(1000000), Money(), Money::fromInt(2),
                          QStringLiteral("采购进仓")});
        PostingService(*set.business)
            .addMovements(QStringLiteral("J0"), set.session.currentDateTime(), stock);
        set.dm->Q_Product.open();
    }
    return set;
}

void BM_SaveNewSalesBill(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = salesSet(engine);
        RecordedMessages messages;
        SalesOrderLink orders;
        SalesBillRules rules(set.session, *set.dm, messages, orders);
        DocumentFrame frame(set.session, *set.dm, messages, SalesBillKind(), rules);
        rules.attach(frame);
        frame.Open();
        for (auto _ : state) {
            state.PauseTiming();
            if (!frame.New())
                throw DbError(messages.shown.join(u'|'));
            rules.CustomerPicked(7);
            for (int goods = 1; goods <= kLines; ++goods) {
                frame.entry().goods = QString::number(goods);
                frame.entry().name = QStringLiteral("x");
                frame.NameChanged();
                frame.entry().quantity = QStringLiteral("2");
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

void BM_SalesBrowserMonth(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = salesSet(engine);
        RecordedMessages messages;
        BillBrowser browser(set.session, *set.dm, messages, SalesBillBrowserKind());
        browser.Open();
        browser.from = QDate(2026, 5, 1);
        browser.to = QDate(2026, 5, 31);
        for (auto _ : state)
            browser.Query(1, {});
        state.counters["bills"] = browser.bills().recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_LineLookupGoodsName(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = salesSet(engine);
        RecordedMessages messages;
        LineLookup lookup(set.session, *set.dm, messages);
        lookup.Open();
        lookup.kind = LineLookup::Kind::Sales;
        const QString name = set.business
                                 ->scalar(QStringLiteral("select 品名 from 商品资料 where "
                                                         "商品编号=:g"),
                                          {{"g", kGoods / 2}})
                                 .toString();
        for (auto _ : state)
            lookup.Query(name);
        state.counters["lines"] = lookup.footer().lines;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// `lookUp` of a customer through SalesHistory, once per iteration; `rows` counts what it found.
void RunSalesHistory(benchmark::State &state, Engine engine,
                     const std::function<Dataset &(SalesHistory &)> &lookUp)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = salesSet(engine);
        SalesHistory history(*set.dm);
        int rows = 0;
        for (auto _ : state)
            rows = lookUp(history).recordCount();
        state.counters["rows"] = rows;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_CustomerGoodsPrices(benchmark::State &state, Engine engine)
{
    RunSalesHistory(state, engine, [](SalesHistory &history) -> Dataset & {
        history.CustomerGoods(7, kGoods / 2);
        return history.customerGoods();
    });
}

void BM_CustomerRecord(benchmark::State &state, Engine engine)
{
    RunSalesHistory(state, engine, [](SalesHistory &history) -> Dataset & {
        history.CustomerRecord(7);
        return history.record();
    });
}

#define QOLN_SALES_BENCHES(engineName, engine)                                                     \
    BENCHMARK_CAPTURE(BM_SaveNewSalesBill, engineName, engine)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(BM_SalesBrowserMonth, engineName, engine)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_LineLookupGoodsName, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_CustomerGoodsPrices, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_CustomerRecord, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_SALES_BENCHES(SQLite, Engine::SQLite);
QOLN_SALES_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
