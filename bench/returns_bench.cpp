/*
 * Times the sales-return rules on SQLite and PostgreSQL. The benchmarks take their account set
 * from returnSet(), build their own SalesReturnRules on it and choose real goods and sale numbers
 * from its tables before the timed loop starts. A document has to be begun with New() before a
 * customer, goods or sale number is entered. Whatever is thrown on the way ends as a skipped
 * benchmark with the error's text, so the other benchmarks still run.
 */
#include "bench/bench_databases.h"
#include "bench/entered_document.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "tests/support/recorded_messages.h"
#include "trade/returns/sales_return.h"

#include <benchmark/benchmark.h>

// The sales-return window over a busy account set (100,000 goods, QOLN_BENCH_SALES_BILLS bills
// of three lines, default 333,334: a million sales lines, and a return of every 50th line):
// the customer's last 50 sales of a goods as the line panel loads them, the earlier returns
// against a sale, and saving a 20-line return, beside it the same rows with bare statements
// (bare_postings.h).

namespace {

constexpr int kGoods = 100000;
constexpr int kLines = 20;
// About 1,000,000 / 50 = 20,000 returns on the default set.
constexpr int kReturnEvery = 50;

int billCount()
{
    // An unset or non-numeric variable reads as 0 and so falls back to the default, as does a
    // negative one. 333,334 bills of three lines make 1,000,002 lines.
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_SALES_BILLS");
    return wanted > 0 ? wanted : 333334;
}

// A goods and the number of a sale it was sold on, the pair that a return line is entered from.
struct Sold {
    int customer, goods;
    QString sale;
};

GoodsAccountSet &returnSet(Engine engine)
{
    GoodsAccountSet &set = salesAccountSet(engine, billCount(), kGoods);
    // Operator 1000 marks a set that is already prepared. Without this test a later benchmark on
    // the same set would insert the price rows and the returns a second time.
    if (set.session.CurrentOperatorId != 1000) {
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("销售退货明细")});
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.DefaultWarehouseId = 1;
        set.session.DefaultEmployeeId = 1;
        // saveReturnWithStatements() writes the same 30 days, warehouse 1 and employee 1 as
        // literals. Change them together, or the two save paths no longer write the same rows.
        set.session.PaymentTermDays = 30;
        // The goods of the sales lines have no unit rows; their lines name none either.
        set.business->exec(
            QStringLiteral("insert into 商品价格(商品编号,单位,比例,销售价,默认单位) "
                           "select 商品编号,'个',1,9.5,1 from 商品资料"));
        fillSalesReturns(*set.business, kReturnEvery);
        set.dm->Q_Product.open();
    }
    return set;
}

// Goods sold to customer `customer`, each with one of its sales, up to `count`.
QList<Sold> soldTo(Database &db, int customer, int count)
{
    QList<Sold> sold;
    // Ordering by goods puts the sales of one goods next to each other, so comparing with the last
    // kept entry is enough to drop repeats: (5,A), (5,B), (9,C) gives (5,A), (9,C). Three times
    // `count` rows are read to make up for the dropped ones, yet the list can still come out
    // shorter than `count`.
    QSqlQuery rows = db.exec(QStringLiteral("select distinct m.商品编号,m.单号 from 销售明细 m "
                                            "inner join 销售主表 n on n.销售单号=m.单号 where "
                                            "n.客户编号=:c order by m.商品编号 limit :n"),
                             {{"c", customer}, {"n", count * 3}});
    while (rows.next() && sold.size() < count) {
        const int goods = rows.value(0).toInt();
        if (sold.isEmpty() || sold.last().goods != goods)
            sold.append({customer, goods, rows.value(1).toString()});
    }
    return sold;
}

void chooseGoods(DocumentFrame &frame, int goods)
{
    // The entry is filled before NameChanged() is called, so that the handler finds the new goods
    // there.
    frame.entry().goods = QString::number(goods);
    frame.entry().name = QStringLiteral("x");
    frame.NameChanged();
}

// The line panel loading a goods: units, cost and the customer's last 50 sales of it.
void BM_CustomersLastSalesOfGoods(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = returnSet(engine);
        RecordedMessages messages;
        SalesReturnRules rules(set.session, *set.dm, messages);
        rules.frame().Open();
        QList<Sold> pairs;
        // Customers 1, 12, 23 and so on to 100: ten customers with up to ten goods each, so at
        // most 100 pairs.
        for (int customer = 1; customer <= 100; customer += 11)
            pairs << soldTo(*set.business, customer, 10);
        if (!rules.frame().New())
            throw DbError(messages.shown.join(u'|'));
        int next = 0;
        int listed = 0;
        for (auto _ : state) {
            // Goes round the pairs, so successive iterations ask for different goods; with 100
            // pairs the 101st iteration is back at the first. The list must not be empty, as its
            // size is the divisor.
            const Sold &pair = pairs[next++ % pairs.size()];
            // The customer comes first because the sales loaded for the goods are those of the
            // customer picked.
            rules.CustomerPicked(pair.customer);
            chooseGoods(rules.frame(), pair.goods);
            listed += rules.sales().recordCount();
        }
        // kAvgIterations divides the sum by the iterations: 500 rows listed in 10 iterations show
        // as 50.
        state.counters["sales"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
        rules.frame().Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Earlier returns of a goods against a sale, as the sale number is typed or picked.
void BM_EarlierReturnsAgainstSale(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = returnSet(engine);
        RecordedMessages messages;
        SalesReturnRules rules(set.session, *set.dm, messages);
        rules.frame().Open();
        QList<Sold> returned;
        // Takes lines that were really returned, so the sale numbers looked up have at least one
        // return against them. The customer plays no part here and stays 0.
        QSqlQuery rows = set.business->exec(QStringLiteral(
            "select 商品编号,商品备注 from 销售退货明细 order by 自动编号 limit 100"));
        while (rows.next())
            returned.append({0, rows.value(0).toInt(), rows.value(1).toString()});
        rows.finish();
        if (!rules.frame().New())
            throw DbError(messages.shown.join(u'|'));
        int next = 0;
        int listed = 0;
        for (auto _ : state) {
            const Sold &line = returned[next++ % returned.size()];
            // Set directly instead of through chooseGoods(), which keeps the panel's loading of
            // units, cost and last sales out of the measured time.
            rules.frame().entry().goods = QString::number(line.goods);
            rules.SaleNumberChanged(line.sale);
            listed += rules.returns().recordCount();
        }
        state.counters["returns"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
        rules.frame().Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The rows the save of a return of customer 7 writes, with plain statements in one
// transaction: header, lines, stock in, the lines' daily totals by branch, approval row, the
// debt to the customer and log.
void saveReturnWithStatements(GoodsAccountSet &set, const QString &number,
                              const QList<EnteredLine> &lines)
{
    Database &db = *set.business;
    const QDate day = set.session.CurrentDate;
    Money total, cost, profit;
    QList<QVariantList> lineRows;
    QList<BareMovement> movements;
    for (const EnteredLine &line : lines) {
        // A line of quantity 1, price 9.5 and cost 2 adds 9.5 to the total, 2 to the cost and 7.5
        // to the profit.
        total += line.quantity.times(line.price);
        cost += line.quantity.times(line.cost);
        profit += line.quantity.times(line.price - line.cost);
        lineRows.append({number, line.goods, line.unit, line.quantity.toSqlText(),
                         line.price.toSqlText(), line.cost.toSqlText(), line.remark});
        movements.append({line.goods, line.quantity, line.cost});
    }
    // The unrounded sum is kept for the daily totals, while header, approval row and open item
    // take the rounded one. Three at 3.333 give 9.999 here and 10.00 there.
    const Money amount = total;
    total = total.rounded(2);
    // Opened before the first write and committed after the log entry, so that document, stock,
    // totals and log stand or fall together.
    Transaction transaction(db);
    db.exec(
        QStringLiteral("insert into 销售退货主表(单号,编号,退货日期,输入日期,仓号,经手人,操作员,"
                       "付款期限,金额,shopid) values (:n,7,:d,:d,1,1,:o,30,:t,1)"),
        {{"n", number}, {"d", day}, {"o", set.session.OperatorName}, {"t", total.toSqlText()}});
    InsertRows(db, QStringLiteral("销售退货明细"),
               {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价", "商品备注"}, lineRows);
    // The movements carry each line's cost, not its selling price.
    PostGoodsBare(db, {number, QDateTime(day, QTime(0, 0)), QStringLiteral("销售退货"), 1, 1, true},
                  movements);
    // One row for the whole return, keyed by day and branch 1; its 行数 is the number of lines, 20
    // for a full document.
    AddToKeptRows(
        db, QStringLiteral("销售退货店日汇总"), {"日期", "shopid"},
        {"行数", "退货金额", "退货成本", "退货利润"},
        {{day, 1, int(lines.size()), amount.toSqlText(), cost.toSqlText(), profit.toSqlText()}});
    InsertApprovalBare(db, number, 90106, QStringLiteral("销售退货"), day, total);
    // The mirror image of a sales bill's open item: 贷 instead of 借, with the amount in the second
    // money field and zero in the first. It falls due 30 days after the return, matching the
    // header's term.
    InsertOpenItemBare(
        db, {number, 90106, QStringLiteral("贷"), 7, -1, Money(), total, day, day.addDays(30)});
    LogOperation(db, set.session, QStringLiteral("新增销售退货单-") + number);
    transaction.commit();
}

// Saving a new return of 20 lines, each from a sale of the customer, through the frame or as
// bare statements.
void BM_SaveNewSalesReturn(benchmark::State &state, Engine engine, SavePath path)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = returnSet(engine);
        RecordedMessages messages;
        SalesReturnRules rules(set.session, *set.dm, messages);
        DocumentFrame &frame = rules.frame();
        frame.Open();
        // May hold fewer than kLines entries if the customer bought fewer goods, hence the "lines"
        // counter with the real number at the end.
        const QList<Sold> lines = soldTo(*set.business, 7, kLines);
        for (auto _ : state) {
            // Entering the document is not part of the measurement. The loop has no ResumeTiming()
            // of its own; `state` is handed to SaveEnteredDocument(), which has to restart the
            // clock around the save.
            state.PauseTiming();
            if (!frame.New())
                throw DbError(messages.shown.join(u'|'));
            rules.CustomerPicked(7);
            for (const Sold &line : lines) {
                // Goods, quantity and sale number must all be in the entry before AddLine() takes
                // it, and the goods before the sale number, since earlier returns are looked up
                // for the two together.
                chooseGoods(frame, line.goods);
                frame.entry().quantity = QStringLiteral("1");
                rules.SaleNumberChanged(line.sale);
                if (!frame.AddLine())
                    throw DbError(messages.shown.join(u'|'));
            }
            SaveEnteredDocument(state, frame, messages, path,
                                [&](const QString &number, const QList<EnteredLine> &entered) {
                                    saveReturnWithStatements(set, number, entered);
                                });
        }
        state.counters["lines"] = lines.size();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The save is registered twice per engine, and the pasted suffix tells the cases apart, as in
// SQLite_frame and SQLite_statements. The last line has no semicolon because the place of use
// supplies it.
#define QOLN_RETURN_BENCHES(engineName, engine)                                                    \
    BENCHMARK_CAPTURE(BM_CustomersLastSalesOfGoods, engineName, engine)                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_EarlierReturnsAgainstSale, engineName, engine)                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveNewSalesReturn, engineName##_frame, engine, SavePath::Frame)          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveNewSalesReturn, engineName##_statements, engine,                      \
                      SavePath::Statements)                                                        \
        ->Unit(benchmark::kMillisecond)

QOLN_RETURN_BENCHES(SQLite, Engine::SQLite);
QOLN_RETURN_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
