/*
 * Times scanning and cash collection at the till with Google Benchmark, on SQLite and PostgreSQL.
 * A benchmark checks that its engine is available, takes the cached account set, opens a TillSale
 * on it and loops; fillBasket prepares the basket. Collection runs either through the till or
 * through collectWithStatements, as Path says, and both start from a basket the till has built, so
 * they store the same goods, prices and total. Runs on one engine share one database, so sales
 * stored by a run are still there for the next. Failures are thrown and end in SkipWithError.
 */
#include "bench/bare_postings.h"
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "tests/support/recorded_messages.h"
#include "trade/till/till_sale.h"

#include <benchmark/benchmark.h>

// The till at 100,000 goods and a million goods-flow rows: a barcode scanned into a basket of
// 50 lines (from Enter to the basket and total updated), and collecting a 10-line member cash
// sale with all its postings and the commit (no ticket). Beside the collection the same rows
// written with bare statements (bare_postings.h), the least such a sale can cost.

namespace {

// tillAccountSet caches by engine alone, so the sizes of its first call decide the data. Both
// benchmarks pass these same two constants for that reason.
constexpr int kGoods = 100000;
constexpr int kFlowRows = 1000000;

// A till with a basket of `lines` lines from the set's barcodes.
void fillBasket(TillSale &till, const TillAccountSet &set, int lines)
{
    // Stops at the shorter of the two counts, so a set with fewer barcodes gives a smaller basket
    // and no error.
    for (int i = 0; i < lines && i < set.barcodes.size(); ++i) {
        if (!till.ScanAndAdd(set.barcodes[i]))
            throw DbError(QStringLiteral("barcode %1 not sold").arg(set.barcodes[i]));
    }
}

void BM_TillScan(benchmark::State &state, Engine engine)
{
    // Checked before the account set is asked for, so an engine that cannot run costs no data
    // building.
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        TillAccountSet &set = tillAccountSet(engine, kGoods, kFlowRows);
        RecordedMessages messages;
        TillSale till(set.session, *set.dm, messages);
        if (!till.Open())
            throw DbError(messages.shown.join(u'|'));
        // Filled ahead of the loop, so opening the till and creating the 50 lines stay out of the
        // measured time.
        fillBasket(till, set, 50);
        // The index wraps over the goods fillBasket has scanned: pass 0 takes barcodes[0], pass 49
        // barcodes[49], pass 50 barcodes[0] again. The set must hold at least 50 barcodes for
        // this.
        int next = 0;
        for (auto _ : state) {
            // Scanned again, each goods adds to its line: the basket stays at 50 lines.
            if (!till.ScanAndAdd(set.barcodes[next++ % 50]))
                throw DbError(messages.shown.join(u'|'));
            // The total is otherwise unused; this keeps the compiler from dropping the read, which
            // belongs to the measured step.
            benchmark::DoNotOptimize(till.total());
        }
        // Read after the loop: a value other than 50 shows that the scans did not keep adding to
        // the same lines.
        state.counters["lines"] = double(till.basket().size());
    } catch (const std::exception &error) {
        // An exception leaving a benchmark function would end the whole program. Caught here, it
        // marks this benchmark alone as failed and the others still run.
        state.SkipWithError(error.what());
    }
}

// The rows a 10-line member cash sale writes, with plain statements in one transaction.
void collectWithStatements(TillAccountSet &set, const QString &number,
                           const QList<BasketLine> &lines, Money total)
{
    // The same database that the set's DataModule works on, so both paths write into tables of the
    // same size.
    Database &db = *set.goods->business;
    const Session &session = set.session;
    QList<QVariantList> lineRows, dayRows;
    QList<BareMovement> movements;
    Money quantities, amounts, costs;
    for (const BasketLine &line : lines) {
        // Rounded for each line before it is summed, so the day's cost equals the sum of the
        // stored line costs. Three lines costing 0.334 each are stored as 0.33 and sum to 0.99,
        // while rounding only at the end would give 1.00.
        const Money cost = line.quantity.times(line.cost).rounded(2);
        quantities += line.quantity;
        amounts += line.subtotal();
        costs += cost;
        lineRows.append({number, line.goods, line.quantity.toSqlText(), line.unit,
                         line.price.toSqlText(), line.cost.toSqlText(), cost.toSqlText(),
                         line.subtotal().toSqlText()});
        // Values go by position: goods, day and shopid form the key, then follow the amounts in
        // the order of the second column list given to AddToKeptRows. The second 1 counts one
        // line.
        dayRows.append({line.goods, session.CurrentDate, 1, 1, line.quantity.toSqlText(),
                        line.subtotal().toSqlText(), cost.toSqlText(), line.price.toSqlText(),
                        line.cost.toSqlText()});
        movements.append({line.goods, line.quantity, line.cost});
    }
    // All writes down to the commit share one transaction, so the price of making them durable is
    // paid once and not for each statement.
    Transaction transaction(db);
    // Customer 900002 is the member with card 88 that tillAccountSet inserts, and 1000 is its
    // session's operator. :g serves twice because the cash received equals the total.
    db.exec(QStringLiteral("insert into 销售pos主表(销售单号,输入日期,销售日期,客户编号,销售仓库,"
                           "销售总额,收款员,实收金额,机号,shopid) values "
                           "(:a,:b,:c,900002,1,:g,1000,:g,1,1)"),
            {{"a", number},
             {"b", session.CurrentDate},
             {"c", session.currentDateTime()},
             {"g", total.toSqlText()}});
    InsertRows(db, QStringLiteral("销售pos明细"),
               {"单号", "商品编号", "数量", "单位编号", "商品价格", "进价", "进货金额", "销售金额"},
               lineRows);
    PostGoodsBare(db,
                  {number, QDateTime(session.CurrentDate, QTime(0, 0)), QStringLiteral("pos销售"),
                   1, 1, false, false},
                  movements);
    AddToKeptRows(db, QStringLiteral("销售pos日汇总"), {"商品编号", "日期", "shopid"},
                  {"行数", "数量", "销售金额", "进货金额", "商品价格", "进价"}, dayRows);
    // Here 行数 counts lines, 10 for a ten-line basket; in the next table it counts bills and so
    // grows by 1.
    AddToKeptRows(db, QStringLiteral("销售pos店日汇总"), {"日期", "shopid"},
                  {"行数", "数量", "销售金额", "进货金额"},
                  {{session.CurrentDate, 1, int(lines.size()), quantities.toSqlText(),
                    amounts.toSqlText(), costs.toSqlText()}});
    AddToKeptRows(db, QStringLiteral("销售pos单据日汇总"), {"日期", "shopid"}, {"行数", "实收金额"},
                  {{session.CurrentDate, 1, 1, total.toSqlText()}});
    // The points equal the sale's total. The same amount goes to the balance of card 88 in the
    // next statement, so the entries and the balance move together.
    db.exec(QStringLiteral("insert into Zorvik_会员积分表(贵宾号,单号,结算单号,金额,结算日期) "
                           "values (88,:n,:n,:t,:d)"),
            {{"n", number}, {"t", total.toSqlText()}, {"d", session.CurrentDate}});
    db.exec(QStringLiteral("update Zorvik_客户资料 set 积分=积分+:t where 卡号=88"),
            {{"t", total.toSqlText()}});
    db.exec(
        QStringLiteral("insert into 财_现金流量表(单号,类别编号,款项类别,收入金额,账户,业务日期,"
                       "覆写) values (:n,10905,'Pos销售收款',:t,1,:d,1)"),
        {{"n", number}, {"t", total.toSqlText()}, {"d", session.CurrentDate}});
    db.exec(QStringLiteral("update 财_账户 set 金额=金额+:t where 账户编号=1"),
            {{"t", total.toSqlText()}});
    // The first sale inserts the row, later ones add to it: 30 stored and a total of 20 give 50.
    // The conflict clause needs a unique key on 客户编号, and the old value carries the table's name
    // because excluded has a column of the same name.
    db.exec(QStringLiteral("insert into pos积分表(客户编号,积分) values (900002,:t) on conflict "
                           "(客户编号) do update set 积分=pos积分表.积分+excluded.积分"),
            {{"t", total.toSqlText()}});
    LogOperation(db, session, QStringLiteral("Pos销售单-") + number);
    transaction.commit();
}

enum class Path { Till, Statements };

void BM_TillCollect(benchmark::State &state, Engine engine, Path path)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        TillAccountSet &set = tillAccountSet(engine, kGoods, kFlowRows);
        RecordedMessages messages; // answers every question Yes
        TillSale till(set.session, *set.dm, messages);
        if (!till.Open())
            throw DbError(messages.shown.join(u'|'));
        // Static because the library may call this function several times with different iteration
        // counts. A local counter would start at 1 again and repeat numbers already stored in the
        // cached database.
        static int serial = 0; // numbers of the bare path, apart from the till's
        for (auto _ : state) {
            // Identifying the member, scanning ten goods and copying the basket are preparation;
            // the clock runs again only for storing the sale.
            state.PauseTiming();
            if (!till.IdentifyMember(QStringLiteral("88")))
                throw DbError(messages.shown.join(u'|'));
            fillBasket(till, set, 10);
            const QList<BasketLine> lines = till.basket();
            const Money total = till.total();
            state.ResumeTiming();
            if (path == Path::Till) {
                // Paid with exactly the total. An outcome other than Stored ends the benchmark, so
                // a refused sale is not timed as a fast one.
                if (till.CollectCash(total) != TillSale::Outcome::Stored)
                    throw DbError(messages.shown.join(u'|'));
            } else {
                // One letter and 14 digits padded with zeros: serial 7 gives B00000000000007.
                collectWithStatements(set, QStringLiteral("B%1").arg(++serial, 14, 10, QChar(u'0')),
                                      lines, total);
                state.PauseTiming();
                // The statements go past the till, whose basket is still full. Without a new sale
                // the next fillBasket would add to the same ten lines and the quantities would
                // grow with each pass.
                till.StartSale();
                state.ResumeTiming();
            }
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK_CAPTURE(BM_TillScan, SQLite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TillScan, PostgreSQL, Engine::PostgreSQL)->Unit(benchmark::kMillisecond);
// The second argument becomes part of the reported name, as in BM_TillCollect/SQLite_till; the
// rest is passed on to the function.
BENCHMARK_CAPTURE(BM_TillCollect, SQLite_till, Engine::SQLite, Path::Till)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TillCollect, SQLite_statements, Engine::SQLite, Path::Statements)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TillCollect, PostgreSQL_till, Engine::PostgreSQL, Path::Till)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TillCollect, PostgreSQL_statements, Engine::PostgreSQL, Path::Statements)
    ->Unit(benchmark::kMillisecond);

} // namespace
