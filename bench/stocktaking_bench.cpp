/*
 * Times the stocktaking window's rules and the stock anomaly list on SQLite and PostgreSQL. A
 * benchmark enters through overSet, which leaves early when the engine is unavailable, hands over
 * the account set filled once per engine, and turns a thrown error into a skip; those that need
 * the count window go through withCountRules, which adds a rules object and a message recorder.
 * The set is shared by all benchmarks of an engine, so rows written by one are there for the next.
 * New counts therefore take numbers from running serials, and the set-up and clean-up statements
 * put 更新 at 1 so that no open count blocks the next one.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "stock/stock_anomaly.h"
#include "stock/stocktaking.h"
#include "tests/support/recorded_messages.h"

#include <QScopeGuard>

#include <benchmark/benchmark.h>

#include <numeric>
#include <set>

// Stocktaking and the stock anomaly trace through their windows' rules, over an account set of
// QOLN_BENCH_STOCKTAKING_GOODS goods (100,000 by default) with a stock row of each in three
// warehouses of branch 1 (a fifth of them below zero), a count of every goods of warehouse 1
// and one of 10,000 lines, and one goods with 50,000 flow rows over five years in the three
// warehouses, its stock consistent with them.

namespace {

// The goods that gets all the generated flow rows. Its stock is recomputed from them, so the 2 or
// -1 rule of the other goods does not hold for it.
constexpr int kTracedGoods = 7;
constexpr int kTracedFlows = 50000;
// Lines of GMID and of each count the apply benchmark makes. They name goods 1 to 10,000, so a
// smaller catalogue does not cover them.
constexpr int kApplied = 10000;

// Unset, non-numeric, zero and negative values all give 100,000. The benchmark names keep their
// "100000" whatever is set here; the "lines" counters tell the real size.
int goodsCount()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_STOCKTAKING_GOODS");
    return wanted > 0 ? wanted : 100000;
}

// Turns a refused operation into an exception, which ends the benchmark through overSet's handler.
// The messages come by reference and the operation runs while the arguments are evaluated, so the
// text includes what that very call recorded.
void check(bool done, const RecordedMessages &messages)
{
    if (!done)
        throw DbError(messages.shown.join(u'|'));
}

// The header, lines and open approval row of count `number` of warehouse 1 (更新 `state`), one
// line a goods, each counted one more than recorded.
void insertCountRows(Database &db, const QString &number, const QList<int> &goods, int state)
{
    // Opens no transaction itself: insertCount and BM_BareCountStatements each wrap the call in
    // one, so header, lines and approval row are committed together.
    db.exec(QStringLiteral("insert into 仓库盘点主表(盘点单号,盘点仓库,盘点日期,输入日期,点算员工,"
                           "更新,shopid) values (:n,1,'2024-06-11','2024-06-11',1,:u,1)"),
            {{"n", number}, {"u", state}});
    // Counted 3 against a recorded 2 at an average price of 1.5, so every line is a surplus of 1
    // worth 1.5.
    QList<QVariantList> rows;
    rows.reserve(goods.size());
    for (int id : goods)
        rows.append(
            {number, id, 0, QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1.5")});
    InsertRows(db, QStringLiteral("仓库盘点明细"),
               {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("单位编号"),
                QStringLiteral("数量"), QStringLiteral("现存数量"), QStringLiteral("平均价")},
               rows);
    // The amount is the value of all surpluses: 20 lines give 20 * 1.5 = 30, and 10,000 lines give
    // 15,000. It must follow the quantities and price above if those change.
    db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,说明,金额,shopid) values "
                           "(:n,90401,'仓库盘点',:a,1)"),
            {{"n", number}, {"a", QString::number(goods.size() * 1.5)}});
}

// A count of goods 1..lines, in a transaction of its own.
void insertCount(Database &db, const QString &number, int lines, int state)
{
    QList<int> goods(lines);
    std::iota(goods.begin(), goods.end(), 1);
    Transaction transaction(db);
    insertCountRows(db, number, goods, state);
    transaction.commit();
}

// Returns the engine's account set, filling it on the first call in the process only. The filling
// order matters: stock rows exist before the traced goods' stock is updated, and its flows before
// they are summed.
GoodsAccountSet &stocktakingSet(Engine engine)
{
    static std::set<Engine> filled;
    GoodsAccountSet &set = receiptAccountSet(engine, goodsCount());
    Database &db = *set.business;
    if (filled.insert(engine).second) {
        Transaction transaction(db);
        // Warehouse 1 is expected from the receipt account set; 2 and 3 are added only where they
        // are not there yet.
        for (int warehouse : {2, 3})
            if (!db.scalar(QStringLiteral("select 1 from 仓库资料 where 仓库编号=:w"),
                           {{"w", warehouse}})
                     .isValid())
                db.exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,电话,地址,仓管员,"
                                       "shopid) values (:w,:name,'-','-','-',1)"),
                        {{"w", warehouse}, {"name", QStringLiteral("分仓%1").arg(warehouse)}});
        // Cleared first, so the three inserts below leave exactly one stock row for each goods and
        // warehouse. Goods 5, 10, 15 and so on get -1, the others 2.
        db.exec(QStringLiteral("delete from 仓库库存"));
        for (int warehouse : {1, 2, 3})
            db.exec(
                QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) select 商品编号,:w,"
                               "case when 商品编号 % 5=0 then -1 else 2 end from 商品资料"),
                {{"w", warehouse}});
        // Gives a default unit with ratio 1 and price 0 to goods that have none; goods that
        // already have a default unit are left alone.
        db.exec(QStringLiteral("insert into 商品价格(商品编号,单位,比例,销售价,默认单位) select "
                               "商品编号,单位,1,0,1 from 商品资料 g where not exists (select 1 "
                               "from 商品价格 p where p.商品编号=g.商品编号 and p.默认单位=1)"));
        // The traced goods: its flows over five years, its stock their sum.
        QList<QVariantList> flows;
        // A row every 3,150 seconds: 50,000 of them span about 1,823 days, from January 2022 to
        // late December 2026. Changing kTracedFlows alone changes the period too.
        const QDateTime first(QDate(2022, 1, 1), QTime(9, 0));
        // Rows go to warehouses 1, 2, 3 in turn, and each brings 2 in and 1 out, a net of 1. These
        // rows alone thus add up to 16,667 in warehouses 1 and 2 and 16,666 in warehouse 3.
        for (int row = 0; row < kTracedFlows; ++row)
            flows.append({QStringLiteral("J%1").arg(row),
                          first.addSecs(qint64(row) * 3150).toString(Qt::ISODate),
                          QStringLiteral("采购进仓"), 1 + row % 3, kTracedGoods,
                          QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")});
        InsertRows(db, QStringLiteral("商品流通表"),
                   {QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("类型"),
                    QStringLiteral("进出仓"), QStringLiteral("商品编号"), QStringLiteral("进数量"),
                    QStringLiteral("出数量"), QStringLiteral("价格")},
                   flows);
        // Sums the flows per warehouse instead of using the known total, so any flow rows the
        // goods already had are counted as well.
        db.exec(
            QStringLiteral("update 仓库库存 set 数量=(select sum(进数量-出数量) from 商品流通表 f "
                           "where f.商品编号=仓库库存.商品编号 and f.进出仓=仓库库存.仓库编号) "
                           "where 商品编号=:g"),
            {{"g", kTracedGoods}});
        // Committed before the counts are written, because insertCount begins a transaction of its
        // own on the same database.
        transaction.commit();
        insertCount(db, QStringLiteral("GBIG"), goodsCount(), 1);
        insertCount(db, QStringLiteral("GMID"), kApplied, 1);
        // PostgreSQL plans from gathered statistics; without refreshing them after the bulk
        // inserts, the timings could reflect plans made for much smaller tables.
        if (engine == Engine::PostgreSQL)
            db.execDirect(QStringLiteral("ANALYZE"));
        // Made in the local database, not the business one, and only once per set like the rest of
        // the filling.
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("仓库盘点明细")});
    }
    // Set on every call, not just when filling, so each benchmark starts from the same branch,
    // machine and warehouse even if an earlier one changed the session.
    set.session.AllBranchesFlag = 0;
    set.session.CurrentBranchId = 1;
    set.session.MachineNo = 1;
    set.session.DefaultWarehouseId = 1;
    set.session.DeploymentType = QStringLiteral("单机");
    set.session.CompanyName = QStringLiteral("基准公司");
    return set;
}

// Goods `goods` chosen in the line panel.
void enterGoods(DocumentFrame &frame, int goods)
{
    // Both fields are filled before NameChanged, which takes no arguments and has only the frame
    // to read from. Callers set the quantity after this.
    frame.entry().goods = QString::number(goods);
    frame.entry().name = QStringLiteral("x");
    frame.NameChanged();
}

// Shows count `number` in the window: its header, lines and totals.
void showCount(StocktakingRules &rules, const QString &number)
{
    // Opened anew each time, since counts are inserted by SQL behind the window's back and a list
    // read earlier would not hold them.
    rules.frame().Open();
    if (!rules.frame().header().locate(QStringLiteral("盘点单号"), number))
        throw DbError(QStringLiteral("count %1 is not listed").arg(number));
}

// Runs `body` over the engine's filled account set; a failure skips the benchmark with its
// message.
template <typename Body> void overSet(benchmark::State &state, Engine engine, Body body)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        body(stocktakingSet(engine));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The same, with the count window's rules over the set.
template <typename Body> void withCountRules(benchmark::State &state, Engine engine, Body body)
{
    overSet(state, engine, [&body](GoodsAccountSet &set) {
        // Declared before the rules, which record into it, so that it is destroyed after them.
        RecordedMessages messages;
        StocktakingRules rules(set.session, *set.dm, messages);
        body(set, rules, messages);
    });
}

void BM_OpenCountOf100000Lines(benchmark::State &state, Engine engine)
{
    withCountRules(state, engine, [&state](GoodsAccountSet &, StocktakingRules &rules, auto &) {
        for (auto _ : state) {
            showCount(rules, QStringLiteral("GBIG"));
            benchmark::DoNotOptimize(rules.frame().totals().amount);
        }
        // The totals' line count and the number of records the frame holds are reported
        // separately, so a difference between the two shows.
        state.counters["lines"] = rules.frame().totals().lines;
        state.counters["read"] = rules.frame().lines().recordCount();
    });
}

void BM_CountSheetOf100000Goods(benchmark::State &state, Engine engine)
{
    withCountRules(
        state, engine,
        [&state](GoodsAccountSet &, StocktakingRules &rules, const RecordedMessages &messages) {
            for (auto _ : state) {
                // The job is built and destroyed within the timed loop; an empty optional means
                // the sheet was refused and ends the benchmark.
                const std::optional<PrintJob> job = rules.CountSheet(1, QString(), true);
                check(job.has_value(), messages);
                benchmark::DoNotOptimize(job);
            }
        });
}

// One more counted goods entered into the 100,000-line count (the same goods: its line sums).
void BM_AddLineTo100000Lines(benchmark::State &state, Engine engine)
{
    withCountRules(
        state, engine,
        [&state](GoodsAccountSet &set, StocktakingRules &rules, const RecordedMessages &messages) {
            Database &db = *set.business;
            // Open while it is changed; applied again after, so a new count may
            // follow.
            db.exec(QStringLiteral("update 仓库盘点主表 set 更新=0 where 盘点单号='GBIG'"));
            // Runs on every way out, including a failed check, so the shared count never stays
            // open for later benchmarks.
            const auto reapply = qScopeGuard([&db] {
                db.exec(QStringLiteral("update 仓库盘点主表 set 更新=1 where 盘点单号='GBIG'"));
            });
            showCount(rules, QStringLiteral("GBIG"));
            DocumentFrame &frame = rules.frame();
            check(frame.Modify(), messages);
            int goods = 0;
            for (auto _ : state) {
                // Walks goods 1, 2, 3 and on, returning to 1 after the last. GBIG holds a line for
                // each of them, so the count does not grow while it is measured.
                goods = goods % goodsCount() + 1;
                enterGoods(frame, goods);
                frame.entry().quantity = QStringLiteral("1");
                check(frame.AddLine(), messages);
            }
            state.counters["lines"] = frame.lines().recordCount();
            frame.Cancel();
        });
}

// One set-up serves both apply paths: a fresh open count of 10,000 lines each iteration.
void BM_ApplyCountOf10000Lines(benchmark::State &state, Engine engine,
                               StocktakingRules::ApplyPath path)
{
    withCountRules(state, engine,
                   [&state, path](GoodsAccountSet &set, StocktakingRules &rules,
                                  const RecordedMessages &messages) {
                       // Shared by both engines and both apply paths, so a number is not used
                       // twice in one process.
                       static int serial = 0;
                       for (auto _ : state) {
                           // Inserting and showing the 10,000 lines is left out of the time; only
                           // Apply is measured.
                           state.PauseTiming();
                           const QString number = QStringLiteral("GA%1").arg(++serial);
                           insertCount(*set.business, number, kApplied, 0);
                           showCount(rules, number);
                           state.ResumeTiming();
                           check(rules.Apply(path), messages);
                       }
                       state.counters["lines"] = kApplied;
                   });
}

void BM_SaveCountOf20Lines(benchmark::State &state, Engine engine)
{
    withCountRules(
        state, engine,
        [&state](GoodsAccountSet &set, StocktakingRules &rules, const RecordedMessages &messages) {
            DocumentFrame &frame = rules.frame();
            frame.Open();
            for (auto _ : state) {
                state.PauseTiming();
                check(frame.New(), messages);
                frame.header().setValue(QStringLiteral("盘点仓库"), 1);
                frame.header().setValue(QStringLiteral("点算员工"), 1);
                rules.WarehouseChosen();
                for (int goods = 1; goods <= 20; ++goods) {
                    // Goods 97, 194 and so on to 1,940, spread over the catalogue, which must have
                    // at least that many. BM_BareCountStatements uses the same twenty, so the two
                    // timings can be compared.
                    enterGoods(frame, goods * 97);
                    frame.entry().quantity = QStringLiteral("3");
                    check(frame.AddLine(), messages);
                }
                state.ResumeTiming();
                check(frame.Save(), messages);
                state.PauseTiming();
                // Applied, so the branch may start its next count.
                set.business->exec(
                    QStringLiteral("update 仓库盘点主表 set 更新=1 where 盘点单号=:n"),
                    {{"n", frame.number()}});
                // The timer has to be running again when the loop asks for its next iteration, as
                // the library stops it itself after the last one.
                state.ResumeTiming();
            }
        });
}

// The statements such a save issues, bare: the header, 20 lines, the approval row and the log.
void BM_BareCountStatements(benchmark::State &state, Engine engine)
{
    overSet(state, engine, [&state](GoodsAccountSet &set) {
        Database &db = *set.business;
        QList<int> twentyGoods;
        for (int goods = 1; goods <= 20; ++goods)
            twentyGoods << goods * 97;
        // Static because the library may call the function several times while it looks for a
        // suitable iteration count, and each call needs unused numbers.
        static int serial = 0;
        for (auto _ : state) {
            const QString number = QStringLiteral("GB%1").arg(++serial);
            Transaction transaction(db);
            // Written with 更新 already 1, so these counts do not stand open in the branch. The
            // commit below is part of the measured time.
            insertCountRows(db, number, twentyGoods, 1);
            LogOperation(db, set.session, QStringLiteral("新增盘点单-") + number);
            transaction.commit();
        }
    });
}

// The goods' name, as the operator types it into the anomaly search.
QString goodsName(Database &db, int goods)
{
    // Gives an empty string when there is no such goods.
    return db.scalar(QStringLiteral("select 品名 from 商品资料 where 商品编号=:g"), {{"g", goods}})
        .toString();
}

void BM_TraceOneGoods(benchmark::State &state, Engine engine)
{
    overSet(state, engine, [&state](GoodsAccountSet &set) {
        StockAnomalyList list(set.session, *set.dm);
        list.SetBranch(1);
        list.Search(goodsName(*set.business, kTracedGoods), QString(), false);
        // The name may match several goods, so the row is picked by number. Trace is given no
        // goods and depends on this position; search and locate stay outside the timing.
        if (!list.stock().locate(QStringLiteral("商品编号"), kTracedGoods))
            throw DbError(QStringLiteral("the traced goods is not listed"));
        std::size_t rows = 0;
        for (auto _ : state)
            rows = list.Trace().rows.size();
        state.counters["rows"] = double(rows);
    });
}

// The anomaly search as typed: two characters of a goods name in the middle of the table.
void BM_AnomalySearchKeystroke(benchmark::State &state, Engine engine, bool negativeOnly)
{
    overSet(state, engine, [&state, negativeOnly](GoodsAccountSet &set) {
        StockAnomalyList list(set.session, *set.dm);
        list.SetBranch(1);
        // With the default catalogue this is goods 50,000. The name is read before the loop, so
        // only the search is timed.
        const QString typed = goodsName(*set.business, goodsCount() / 2).left(2);
        for (auto _ : state)
            list.Search(typed, QString(), negativeOnly);
        state.counters["shown"] = list.stock().recordCount();
    });
}

// The suffixes keep the two variants of a benchmark apart in the output, as in SQLite_stamp and
// SQLite_toolbar. The apply runs are fixed at three iterations because each one leaves another
// 10,000-line count in the set.
#define QOLN_STOCKTAKING_BENCHES(engineName, engine)                                               \
    BENCHMARK_CAPTURE(BM_OpenCountOf100000Lines, engineName, engine)                               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_CountSheetOf100000Goods, engineName, engine)                              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_AddLineTo100000Lines, engineName, engine)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_ApplyCountOf10000Lines, engineName##_stamp, engine,                       \
                      StocktakingRules::ApplyPath::Stamp)                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3);                                                                           \
    BENCHMARK_CAPTURE(BM_ApplyCountOf10000Lines, engineName##_toolbar, engine,                     \
                      StocktakingRules::ApplyPath::Toolbar)                                        \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3);                                                                           \
    BENCHMARK_CAPTURE(BM_SaveCountOf20Lines, engineName, engine)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_BareCountStatements, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_TraceOneGoods, engineName, engine)->Unit(benchmark::kMillisecond);        \
    BENCHMARK_CAPTURE(BM_AnomalySearchKeystroke, engineName##_all, engine, false)                  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_AnomalySearchKeystroke, engineName##_negative, engine, true)              \
        ->Unit(benchmark::kMillisecond)

// Both engines are registered at program start, whether or not they can be reached; that is
// decided in overSet when a benchmark runs.
QOLN_STOCKTAKING_BENCHES(SQLite, Engine::SQLite);
QOLN_STOCKTAKING_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
