/*
 * Times production documents through their rules classes, and beside them the bare statements of
 * the same kinds of save. Each benchmark gets its account set from productionSet, builds the rules
 * on it and opens or refreshes the list where the save needs that. The save benchmarks prepare a
 * document with the clock stopped, so that only Save() counts. A refused step goes through check()
 * as an exception, and the benchmark turns it into a skipped run. Saved documents are not removed
 * here, so the tables grow while the benchmarks run.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "schema/production_postings.h"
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

// An unset variable, one that is not a number, zero and a negative value all lead to the default.
GoodsAccountSet &productionSet(Engine engine)
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_PRODUCTION");
    return productionAccountSet(engine, wanted > 0 ? wanted : 100000, kGoods);
}

// Turns a refused step into an exception that carries the messages shown so far. Without it a
// benchmark would go on and time a document that was not built or saved.
void check(bool done, const RecordedMessages &messages)
{
    if (!done)
        throw DbError(messages.shown.join(u'|'));
}

// 20 material lines of goods 1..20 in the line panel.
void addMaterials(MaterialDocument &rules, const RecordedMessages &messages)
{
    DocumentFrame &frame = rules.frame();
    // Each pass sets goods, name, quantity and loss again, so a line does not depend on what
    // AddMaterial() leaves in the entry fields. The loss belongs to the rules object, the other
    // fields to the frame's entry.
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
        // One budget is opened for the whole run and its header is filled once. Each iteration
        // calculates it again from the same formula, product and quantity.
        check(rules.frame().New(), messages);
        Dataset &header = rules.frame().header();
        header.setValue(QStringLiteral("配方编号"), QStringLiteral("PF0100099999"));
        header.setValue(QStringLiteral("产品编号"), 1);
        header.setValue(QStringLiteral("生产数量"), 7);
        for (auto _ : state) {
            check(rules.Calculate(), messages);
            // Keeps the compiler from dropping the result as unused.
            benchmark::DoNotOptimize(rules.total());
        }
        // The budget is given up without a Save(), so this benchmark adds no budget of its own.
        rules.frame().Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The shared body of the order and formula saves. Rules must offer frame() and be usable as a
// MaterialDocument for addMaterials. Any type other than ProductionOrderRules takes the formula
// branch, so a third kind of document would need a branch of its own for both the list and the
// header fields.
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
        // A saved document cannot serve twice as a new one, so each iteration builds its own.
        // New(), the header and the 20 material lines fall in the paused part.
        for (auto _ : state) {
            state.PauseTiming();
            check(rules.frame().New(), messages);
            Dataset &header = rules.frame().header();
            // if constexpr compiles only the branch for the given Rules, so the other branch may
            // use members that this type lacks.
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

// The counterpart of BM_CalculateBudgetOf500Lines: here Calculate() supplies the lines while the
// clock is stopped, and only the save is timed. No line is entered by hand.
void BM_SaveBudgetOf500Lines(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        RecordedMessages messages;
        MaterialBudgetRules rules(set.session, *set.dm, messages);
        rules.Open(); // the window's list first: the frame adds to it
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

// The statements a save issues, run bare: the number (the stored serials read, the counter
// moved), the header, the log row, the lines in one batch, the posting's header read, an
// order's approval row (looked for, then written) and the loss quantities of the posting.
struct BareDocument {
    const char *prefix; // numbers of their own, apart from the generated and the saved ones
    // The length of the whole number, prefix included. "PF99" with 12 leaves 8 digits for the
    // serial.
    int numberLength;
    const char *header;
    const char *number;
    // These names and the values below go into the statement as SQL text, not as parameters. Both
    // lists must have the same length and order.
    const char *headerColumns; // valued in headerValues, after the number
    const char *headerValues;
    // Only a reference, so the posting has to live as long as the static table in bareDocument.
    const PostingKind &posting;
    QStringList lineColumns; // the number first
    // One value for each of lineColumns after the first; the number is put in front when the rows
    // are built.
    QVariantList lineValues;
    int lineCount;
};

// Returns the entry for kind 0, 1 or 2 from a table built on the first call. The index is not
// checked, so the range registered for BM_BareStatements must stay within the table.
const BareDocument &bareDocument(int kind)
{
    static const BareDocument documents[] = {
        {"699",
         15,
         "生产管理主表",
         "生产单号",
         "生产项目,生产日期,输入日期,shopid",
         "'基准','2026-06-30','2026-06-30',1",
         ProductionOrderPosting(),
         ProductionOrderRules::Descriptor().lineColumns,
         {1, "2", "3", "5"},
         20},
        {"PF99",
         12,
         "成品配方",
         "配方编号",
         "配方名称,商品编号,配制数量,输入日期,shopid",
         "'基准',1,10,'2026-06-30',1",
         ProductionFormulaPosting(),
         ProductionFormulaRules::Descriptor().lineColumns,
         {1, "2", "3", "5"},
         20},
        {"JS99",
         15,
         "成品计算",
         "编号",
         "配方编号,产品编号,生产数量,输入日期,shopid",
         "'PF0100099999',1,7,'2026-06-30',1",
         MaterialBudgetPosting(),
         MaterialBudgetRules::Descriptor().lineColumns,
         {1, "2.1", "0.3", "7"},
         500},
    };
    return documents[kind];
}

// The bare statements of a save of kind `state.range(0)`: 0 a 20-line production order, 1 a
// 20-line formula, 2 a 500-line budget, in one transaction.
void BM_BareStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = productionSet(engine);
        Database &db = *set.business;
        const BareDocument &document = bareDocument(int(state.range(0)));
        const PostingKind &posting = document.posting;
        const QString prefix = QString::fromUtf8(document.prefix);
        // The digits left for the serial: 12 for "699", 8 for "PF99" and 11 for "JS99".
        const int width = document.numberLength - int(prefix.size());
        const SqlParams counter{
            {"t", posting.headerTable}, {"c", posting.numberColumn}, {"s", prefix}};
        // Makes sure the counter row exists, since the update in the loop would otherwise find
        // nothing to raise. A row from an earlier run is left alone, so its serials go on and no
        // number comes twice. This happens before the loop and is not timed.
        db.exec(QStringLiteral("insert into 编号计数(表名,字段名,编号前缀,流水号) values "
                               "(:t,:c,:s,0) on conflict (表名,字段名,编号前缀) do nothing"),
                counter);
        const QString where = QStringLiteral("表名=:t and 字段名=:c and 编号前缀=:s");
        for (auto _ : state) {
            Transaction transaction(db);
            // Run only for its cost; the result is dropped. For the formula the bounds are
            // PF9900000000 and PF9999999999, and the length test leaves out shorter or longer
            // numbers that sort between them.
            db.scalar(QStringLiteral("select max(%1) from %2 where %1>=:lo and %1<=:hi and "
                                     "length(%1)=:w")
                          .arg(posting.numberColumn, posting.headerTable),
                      {{"lo", prefix + QString(width, u'0')},
                       {"hi", prefix + QString(width, u'9')},
                       {"w", document.numberLength}});
            // Raises the counter and reads the new value in one statement, inside the transaction
            // that also writes the document.
            const qlonglong serial =
                db.scalar(QStringLiteral("update 编号计数 set 流水号=流水号+1 where ") + where +
                              QStringLiteral(" returning 流水号"),
                          counter)
                    .toLongLong();
            // Serial 7 of a formula becomes PF9900000007. rightJustified pads with zeros but does
            // not cut, so a serial longer than width would make the number too long.
            const QString number = prefix + QString::number(serial).rightJustified(width, u'0');
            // The names and header values are inserted as text; only the number is bound as a
            // parameter.
            db.exec(QStringLiteral("insert into %1(%2,%3) values (:n,%4)")
                        .arg(posting.headerTable, posting.numberColumn,
                             QString::fromUtf8(document.headerColumns),
                             QString::fromUtf8(document.headerValues)),
                    {{"n", number}});
            db.exec(QStringLiteral("insert into 操作流程(操作员,操作流程,操作时间) values "
                                   "(1000,:t,'2026-06-30 10:00:00')"),
                    {{"t", number}});
            // Every line carries the same values after the number, so a row is the number followed
            // by lineValues, in the order of lineColumns. The rows are built within the timed
            // part.
            QList<QVariantList> rows;
            for (int line = 1; line <= document.lineCount; ++line)
                rows.append(QVariantList{number} + document.lineValues);
            InsertRows(db, posting.lineTable, document.lineColumns, rows);
            // The result is not used; the read is here because a save makes it too.
            db.scalar(QStringLiteral("select %1,shopid from %2 where %3=:n")
                          .arg(posting.dateColumn, posting.headerTable, posting.numberColumn),
                      {{"n", number}});
            // The posting decides whether there is an approval row. The lookup's result is not
            // needed, as the number is new, and the insert follows in any case.
            if (posting.approvalCode != 0) {
                db.scalar(QStringLiteral("select 1 from 财_审核 where 单号=:n"), {{"n", number}});
                db.exec(
                    QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,"
                                   "shopid) values (:n,90409,'2026-06-30','生产业务',1,1000,1)"),
                    {{"n", number}});
            }
            // Not every posting need have this step, so it is tested before the call. It runs
            // after the lines are written and before the commit, as part of the same transaction.
            if (posting.extraPosting)
                posting.extraPosting(db, number);
            transaction.commit();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Opens one of the three lists, chosen by state.range(0): 0 formulas, 1 budgets, 2 orders. This
// order differs from bareDocument, where 0 is the order. The rules objects are made once outside
// the loop, so the time covers opening the list again on the same object.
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

// The search runs over and over on one rules object without a Refresh() before it. The text
// arrives as UTF-8 bytes from the registrations below and is converted in each iteration.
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

// Registers a benchmark that takes only the engine, once for each of the two. Those with a range
// or a further argument are registered one by one below, as the macro has no place for these. The
// last statement leaves its semicolon to the place of use.
#define BOTH_ENGINES(bench)                                                                        \
    BENCHMARK_CAPTURE(bench, SQLite, Engine::SQLite)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(bench, PostgreSQL, Engine::PostgreSQL)->Unit(benchmark::kMillisecond)

BOTH_ENGINES(BM_CalculateBudgetOf500Lines);
BOTH_ENGINES(BM_SaveOrderOf20Lines);
BOTH_ENGINES(BM_SaveFormulaOf20Lines);
BOTH_ENGINES(BM_SaveBudgetOf500Lines);
// The statements of the order, formula and budget saves above.
BENCHMARK_CAPTURE(BM_BareStatements, SQLite, Engine::SQLite)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareStatements, PostgreSQL, Engine::PostgreSQL)
    ->DenseRange(0, 2)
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
