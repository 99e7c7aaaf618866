#include "bench/bench_databases.h"
#include "bench/entered_document.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "schema/posting_service.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/rendezvous.h"
#include "trade/sales/bill_browser.h"
#include "trade/sales/line_lookup.h"
#include "trade/sales/sales_bill.h"
#include "trade/sales/sales_history.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The sales windows over a busy account set (QOLN_BENCH_SALES_BILLS bills of three lines, as
// many flow rows, 10,000 goods), on the day after its data (a day of the data may hold the last
// daily serial of the bill numbers already): saving a new 20-line bill through the window's rules
// and the document frame and, beside it, the same rows with bare statements (bare_postings.h), a
// month of bills in the sales bill browser, a goods-name query of the line lookup; and the
// look-ups beside a bill: a customer's prices of one goods, his record.
// Eight clients of one machine number at once (one number series, so every save queues on its
// counter): 10-line bills through the window's rules and the frame, and the numbering alone.

namespace {

constexpr int kGoods = 10000;
constexpr int kLines = 20;
constexpr int kClients = 8;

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

// Enters a new bill of `lines` lines for customer 7 (goods 1..lines, two each).
void enterSalesBill(DocumentFrame &frame, SalesBillRules &rules, RecordedMessages &messages,
                    int lines)
{
    if (!frame.New())
        throw DbError(messages.shown.join(u'|'));
    rules.CustomerPicked(7);
    for (int goods = 1; goods <= lines; ++goods) {
        frame.entry().goods = QString::number(goods);
        frame.entry().name = QStringLiteral("x");
        frame.NameChanged();
        frame.entry().quantity = QStringLiteral("2");
        if (!frame.AddLine())
            throw DbError(messages.shown.join(u'|'));
    }
}

// The rows the save of a bill of customer 7 with `lines` writes, with plain statements in one
// transaction: header, lines, stock out, daily totals of the lines (by goods and by branch) and
// of the bills (by branch and by customer), approval row, receivable and log.
void saveSalesBillWithStatements(GoodsAccountSet &set, const QString &number,
                                 const QList<EnteredLine> &lines)
{
    Database &db = *set.business;
    const QDate day = set.session.CurrentDate;
    Money total, cost, profit;
    QList<QVariantList> lineRows, dayRows;
    QList<BareMovement> movements;
    for (const EnteredLine &line : lines) {
        const Money amount = line.quantity.times(line.price);
        total += amount;
        cost += line.quantity.times(line.cost);
        profit += amount - line.quantity.times(line.cost);
        lineRows.append({number, line.goods, line.unit, line.quantity.toSqlText(),
                         line.price.toSqlText(), line.cost.toSqlText()});
        dayRows.append({line.goods, line.unit, day, 1, 1, line.quantity.toSqlText(),
                        amount.toSqlText(), (amount - line.quantity.times(line.cost)).toSqlText()});
        movements.append({line.goods, line.quantity, line.cost});
    }
    total = total.rounded(2);
    Transaction transaction(db);
    db.exec(
        QStringLiteral("insert into 销售主表(销售单号,客户编号,销售员,销售仓库,输入日期,销售日期,"
                       "开单人员,收款期限,销售总额,销售成本,实收金额,shopid) values "
                       "(:n,7,1,1,:d,:d,:o,30,:t,:c,:t,1)"),
        {{"n", number},
         {"d", day},
         {"o", set.session.OperatorName},
         {"t", total.toSqlText()},
         {"c", cost.rounded(2).toSqlText()}});
    InsertRows(db, QStringLiteral("销售明细"),
               {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价"}, lineRows);
    PostGoodsBare(db, {number, QDateTime(day, QTime(0, 0)), QStringLiteral("销售出仓")}, movements);
    AddToKeptRows(db, QStringLiteral("销售日汇总"), {"商品编号", "单位编号", "日期", "shopid"},
                  {"行数", "数量", "销售金额", "销售利润"}, dayRows);
    AddToKeptRows(db, QStringLiteral("销售店日汇总"), {"日期", "shopid"},
                  {"行数", "销售金额", "销售利润"},
                  {{day, 1, int(lines.size()), total.toSqlText(), profit.toSqlText()}});
    AddToKeptRows(db, QStringLiteral("销售单据日汇总"), {"日期", "shopid"},
                  {"行数", "实收金额", "销售成本"},
                  {{day, 1, 1, total.toSqlText(), cost.rounded(2).toSqlText()}});
    AddToKeptRows(db, QStringLiteral("销售客户日汇总"), {"日期", "shopid", "客户编号"},
                  {"行数", "销售总额万分", "实收金额万分", "销售成本万分"},
                  {{day, 1, 7, 1, qlonglong(total.units()), qlonglong(total.units()),
                    qlonglong(cost.rounded(2).units())}});
    InsertApprovalBare(db, number, 90105, QStringLiteral("销售出仓"), day, total);
    InsertOpenItemBare(
        db, {number, 90105, QStringLiteral("借"), 7, -1, total, Money(), day, day.addDays(30)});
    LogOperation(db, set.session, QStringLiteral("新增销售单-") + number);
    transaction.commit();
}

void BM_SaveNewSalesBill(benchmark::State &state, Engine engine, SavePath path)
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
            enterSalesBill(frame, rules, messages, kLines);
            SaveEnteredDocument(state, frame, messages, path,
                                [&](const QString &number, const QList<EnteredLine> &entered) {
                                    saveSalesBillWithStatements(set, number, entered);
                                });
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// What a client does in a round: it sets itself up for `day`, calls `ready()`, then works,
// counting what is refused in `failures`.
using RoundClient = std::function<void(const QDate &day, const std::function<void()> &ready,
                                       std::atomic<int> &failures)>;

// Rounds of kClients clients at once, each round on the day after the one before (a day holds
// 8,999 numbers of a series). A round is timed from the moment every client is ready until the
// last one has finished; `rateName` counts `perRound` per second of that time.
void runConcurrentRounds(benchmark::State &state, const char *rateName, int perRound, QDate day,
                         const RoundClient &client)
{
    std::atomic<int> failures = 0;
    std::vector<std::string> errors(kClients);
    double seconds = 0;
    int done = 0;
    for (auto _ : state) {
        day = day.addDays(1);
        Rendezvous allReady(kClients + 1);
        std::vector<std::jthread> threads;
        for (int index = 0; index < kClients; ++index)
            threads.emplace_back([&, index] {
                try {
                    client(
                        day, [&] { allReady.arriveAndWait(); }, failures);
                } catch (const std::exception &error) {
                    errors[index] = error.what();
                    allReady.arrive();
                }
            });
        allReady.arriveAndWait();
        QElapsedTimer timer;
        timer.start();
        threads.clear(); // joins them
        const double round = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(round);
        seconds += round;
        done += perRound;
    }
    state.counters[rateName] = seconds > 0 ? done / seconds : 0;
    state.counters["failures"] = failures.load();
    for (const std::string &error : errors) {
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

void BM_ConcurrentSalesBills(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    constexpr int kBillsEach = 25;
    constexpr int kBillLines = 10;
    try {
        GoodsAccountSet &set = salesSet(engine);
        runConcurrentRounds(
            state, "bills_per_s", kClients * kBillsEach, set.session.CurrentDate,
            [&](const QDate &day, const std::function<void()> &ready, std::atomic<int> &failures) {
                Session session = set.session;
                session.setClock(QDateTime(day, QTime(10, 0)));
                ConnectionSpec scratch;
                scratch.sqlitePath = QStringLiteral(":memory:");
                DatabasePtr local = Database::open(scratch);
                LocalSettingsFile::createScratchTables(*local, {QStringLiteral("销售明细")});
                DataModule dm(session, Database::open(set.business->target()), local);
                dm.Q_Product.open();
                RecordedMessages messages;
                SalesOrderLink orders;
                SalesBillRules rules(session, dm, messages, orders);
                DocumentFrame frame(session, dm, messages, SalesBillKind(), rules);
                rules.attach(frame);
                frame.Open();
                ready();
                for (int bill = 0; bill < kBillsEach; ++bill) {
                    enterSalesBill(frame, rules, messages, kBillLines);
                    if (!frame.Save()) {
                        ++failures;
                        throw DbError(messages.shown.join(u'|'));
                    }
                }
            });
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The numbering alone: each client takes numbers of the one series, a transaction each.
void BM_ConcurrentNumbers(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    constexpr int kNumbersEach = 250;
    try {
        GoodsAccountSet &set = salesSet(engine);
        runConcurrentRounds(
            state, "numbers_per_s", kClients * kNumbersEach, set.session.CurrentDate.addYears(1),
            [&](const QDate &day, const std::function<void()> &ready, std::atomic<int> &failures) {
                Session session = set.session;
                session.setClock(QDateTime(day, QTime(10, 0)));
                DatabasePtr db = Database::open(set.business->target());
                ready();
                for (int number = 0; number < kNumbersEach; ++number) {
                    try {
                        Transaction transaction(*db);
                        TakeBillNo(*db, session, QStringLiteral("N"), QStringLiteral("销售主表"),
                                   QStringLiteral("销售单号"));
                        transaction.commit();
                    } catch (const DbError &) {
                        ++failures;
                    }
                }
            });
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
    BENCHMARK_CAPTURE(BM_SaveNewSalesBill, engineName##_frame, engine, SavePath::Frame)            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveNewSalesBill, engineName##_statements, engine, SavePath::Statements)  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SalesBrowserMonth, engineName, engine)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_LineLookupGoodsName, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_CustomerGoodsPrices, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_CustomerRecord, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_SALES_BENCHES(SQLite, Engine::SQLite);
QOLN_SALES_BENCHES(PostgreSQL, Engine::PostgreSQL);
// Several clients of one account set need a server.
BENCHMARK_CAPTURE(BM_ConcurrentSalesBills, PostgreSQL, Engine::PostgreSQL)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConcurrentNumbers, PostgreSQL, Engine::PostgreSQL)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
