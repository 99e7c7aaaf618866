/*
 * Measures saving a purchase receipt with its postings and reading one goods' price history, on
 * SQLite and PostgreSQL. Both benchmarks first get the account set from one helper, which fills it
 * with goods flow, orders and receipts if it holds no receipts yet. The save benchmark adds rows
 * for good, so its numbers come from a counter that outlives a single run.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "schema/batch_insert.h"
#include "schema/posting_service.h"
#include "schema/purchase_postings.h"
#include "trade/purchase/purchase_receipt.h"

#include <benchmark/benchmark.h>

// A busy chain's purchasing: 200,000 goods, 3 million goods-flow rows, 100,000 orders and 2
// million receipt lines (QOLN_BENCH_PURCHASE_DIVISOR=n: all of them divided by n, since filling
// the whole takes long). Saving a new 20-line receipt against an order with all its postings
// (flow, stock, average cost, buy price, payable, approval row, order lines and header), and
// the price history of one goods as the receipt window reads it (LoadPurchaseHistory).

namespace {

int divided(int count)
{
    // Unset or non-numeric text reads as 0, so the full count is kept. A divisor of 100 turns
    // 200,000 goods into 2,000; it must leave at least one, because the benchmarks take remainders
    // by kGoods.
    const int divisor = qEnvironmentVariableIntValue("QOLN_BENCH_PURCHASE_DIVISOR");
    return divisor > 1 ? count / divisor : count;
}

const int kGoods = divided(200000);

GoodsAccountSet &purchaseAccountSet(Engine engine)
{
    GoodsAccountSet *set = nullptr;
    timedFillStep("goods", [&] { set = &goodsAccountSet(engine, kGoods); });
    Database &db = *set->business;
    // Receipts are the last rows fillPurchases writes, in the same transaction as the orders, so
    // finding one means the whole fill has been done.
    if (!db.scalar(QStringLiteral("select 1 from 进货主表 limit 1")).isValid()) {
        GeneratorFill fast(db);
        timedFillStep("goods flow", [&] { fillGoodsFlow(db, divided(3000000), kGoods); });
        timedFillStep("orders and receipts",
                      [&] { fillPurchases(db, divided(100000), divided(2000000), kGoods); });
        // Comes after the bulk inserts so that the query planner's statistics describe the filled
        // tables.
        timedFillStep("analyse", [&] { db.execDirect(QStringLiteral("ANALYZE")); });
    }
    return *set;
}

void BM_SaveReceiptAgainstOrder(benchmark::State &state, Engine engine)
{
    try {
        GoodsAccountSet &set = purchaseAccountSet(engine);
        Database &db = *set.business;
        // Google Benchmark runs this function more than once on the same account set.
        static int serial = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // The letter B after the first keeps these numbers apart from the filled ones, which
            // have only digits there.
            const QString order = QStringLiteral("KB%1").arg(++serial, 8, 10, QLatin1Char('0'));
            const QString number = QStringLiteral("JB%1").arg(serial, 8, 10, QLatin1Char('0'));
            QList<QVariantList> orderLines, receiptLines;
            for (int line = 0; line < 20; ++line) {
                // Scatters the lines over the goods: at full size, serial 1 takes goods 7920, then
                // 17893. 9973 shares no factor with 200,000, so the 20 lines are then all
                // different goods.
                const int goods = 1 + (serial * 7919 + line * 9973) % kGoods;
                orderLines.append({order, goods, 0, QStringLiteral("5"), QStringLiteral("3")});
                receiptLines.append(
                    {number, goods, QStringLiteral("5"), 0, QStringLiteral("3"), order});
            }
            // The order is set up while the clock is stopped; only the receipt's save is timed.
            db.exec(QStringLiteral("insert into 进货订单主表(订单号,客户,shopid) values (:o,1,1)"),
                    {{"o", order}});
            InsertRows(db, QStringLiteral("进货订单明细"),
                       {"单号", "商品编号", "单位编号", "数量", "商品价格"}, orderLines);
            state.ResumeTiming();
            RunNumberedSave(db, [&] {
                // The amount of 300 matches the lines: 20 lines of 5 at a price of 3.
                db.exec(QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,仓库编号,"
                                       "进货金额,订单编号,付款期限,shopid) values (:n,1,'2024-06-"
                                       "11',1,300,:o,30,1)"),
                        {{"n", number}, {"o", order}});
                InsertRows(db, QStringLiteral("进货明细"),
                           {"单号", "商品编号", "数量", "单位编号", "商品价格", "订单号"},
                           receiptLines);
                // Posting is given only the receipt's number, so the header and lines must be
                // inserted before it.
                PostingService(db).post(PurchaseReceiptPosting(), number, 1000);
            });
        }
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

void BM_PriceHistory(benchmark::State &state, Engine engine)
{
    try {
        GoodsAccountSet &set = purchaseAccountSet(engine);
        Dataset rows(set.dm->Connection1());
        int goods = 0;
        for (auto _ : state) {
            // Moves on 7,920 goods each time, so successive reads hit distant goods; at full size
            // it repeats after 2,500 different ones.
            goods = 1 + (goods + 7919) % kGoods;
            LoadPurchaseHistory(*set.dm, rows, goods);
            benchmark::DoNotOptimize(rows.recordCount());
        }
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// The last registration has no semicolon because the line using the macro supplies it.
#define QOLN_PURCHASE_BENCHES(engineName, engine)                                                  \
    BENCHMARK_CAPTURE(BM_SaveReceiptAgainstOrder, engineName, engine)                              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_PriceHistory, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_PURCHASE_BENCHES(SQLite, Engine::SQLite);
QOLN_PURCHASE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
