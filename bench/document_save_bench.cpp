/*
 * Times saving one header with 20 lines, either through two datasets or through bound insert
 * statements, on a database made new for each run. BM_SaveDocument creates the tables, then gives
 * each iteration a fresh document number and takes one of the two paths. Both paths draw their
 * values from the same Document and line(), and both commit once per document, so the difference
 * between their times is the cost of the datasets. The macro at the end registers both paths for
 * each engine.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/dataset.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"

#include <QDate>

#include <benchmark/benchmark.h>

// A document is saved through datasets that keep their rows in step with the transaction.
// What that costs over writing the same rows with bare statements must stay small: a header
// with 20 lines, both ways, in one transaction each.

namespace {

// Chosen at registration, so one benchmark body serves both ways of saving.
enum class Path { Datasets, Statements };

constexpr int kLines = 20;

// The total agrees with the lines: 20 lines of 2 at 4.75 are 9.5 each, 190 together. A change to
// kLines or to a line's values must be carried over here by hand.
struct Document {
    QString number;
    QDate date = QDate(2024, 6, 11);
    int customer = 7;
    Money total = Money::fromInt(190);
    QString note = QStringLiteral("基准");
};

struct Line {
    int goods;
    Money quantity = Money::fromInt(2);
    Money price = *Money::parse(QStringLiteral("4.75"));
    Money amount = *Money::parse(QStringLiteral("9.5"));
};

// Sets only the goods number and leaves the other members at their defaults, so the lines of a
// document differ in goods 1 to 20 and in nothing else.
Line line(int index)
{
    return {1 + index};
}

// The way a document window saves: its header and lines datasets, opened on the (empty)
// document when it was shown, append and post their rows.
class DatasetSave {
public:
    // Only prepares the two queries and names the tables that posted rows go to; no query is
    // opened until show() has bound :n. The connection is declared before the datasets, so the
    // member holding it is destroyed after them.
    explicit DatasetSave(const DatabasePtr &db)
        : m_db(db)
        , m_header(db)
        , m_lines(db)
    {
        m_header.setSql(QStringLiteral("select * from 基准单据 where 单号=:n"));
        m_header.setUpdateTable(QStringLiteral("基准单据"));
        m_lines.setSql(QStringLiteral("select * from 基准明细 where 单号=:n order by 编号"));
        m_lines.setUpdateTable(QStringLiteral("基准明细"));
    }
    // Must run before each save(), with the number of the document about to be saved: it reopens
    // both datasets on that number. As the number is new, they come back empty and do not carry
    // the rows of earlier iterations.
    void show(const QString &number)
    {
        for (Dataset *dataset : {&m_header, &m_lines}) {
            dataset->setParam(QStringLiteral("n"), number);
            dataset->open();
        }
    }
    void save(const Document &document)
    {
        // Header and lines go into one transaction, as in saveWithStatements; a commit per row
        // would swamp the cost being compared.
        Transaction transaction(*m_db);
        m_header.append();
        m_header.setValue(QStringLiteral("单号"), document.number);
        m_header.setValue(QStringLiteral("日期"), document.date);
        m_header.setValue(QStringLiteral("客户"), document.customer);
        m_header.setValue(QStringLiteral("金额"), QVariant::fromValue(document.total));
        m_header.setValue(QStringLiteral("备注"), document.note);
        m_header.post();
        for (int i = 0; i < kLines; ++i) {
            const Line values = line(i);
            m_lines.append();
            m_lines.setValue(QStringLiteral("单号"), document.number);
            m_lines.setValue(QStringLiteral("商品编号"), values.goods);
            m_lines.setValue(QStringLiteral("数量"), QVariant::fromValue(values.quantity));
            m_lines.setValue(QStringLiteral("单价"), QVariant::fromValue(values.price));
            m_lines.setValue(QStringLiteral("金额"), QVariant::fromValue(values.amount));
            m_lines.post();
        }
        transaction.commit();
    }

private:
    DatabasePtr m_db;
    Dataset m_header;
    Dataset m_lines;
};

// Writes the same columns and values as DatasetSave::save, in the same order. A column added to
// one must be added to the other, or the two times no longer compare.
void saveWithStatements(Database &db, const Document &document)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("insert into 基准单据(单号,日期,客户,金额,备注) values "
                           "(:n,:d,:c,:t,:r)"),
            {{"n", document.number},
             {"d", document.date},
             {"c", document.customer},
             {"t", QVariant::fromValue(document.total)},
             {"r", document.note}});
    for (int i = 0; i < kLines; ++i) {
        const Line values = line(i);
        db.exec(QStringLiteral("insert into 基准明细(单号,商品编号,数量,单价,金额) values "
                               "(:n,:g,:q,:p,:a)"),
                {{"n", document.number},
                 {"g", values.goods},
                 {"q", QVariant::fromValue(values.quantity)},
                 {"p", QVariant::fromValue(values.price)},
                 {"a", QVariant::fromValue(values.amount)}});
    }
    transaction.commit();
}

void BM_SaveDocument(benchmark::State &state, Engine engine, Path path)
{
    if (!benchEngineAvailable(state, engine))
        return;
    // Declared outside the try block, so the database is dropped after a failure too. By then the
    // connection and the datasets declared inside the block are gone.
    QString pgName;
    try {
        DatabasePtr db =
            engine == Engine::SQLite ? openNewSqliteFile() : openNewPgDatabase(&pgName);
        createBenchDocumentTables(*db);
        DatasetSave window(db);
        Document document;
        int serial = 0;
        for (auto _ : state) {
            // Counts from 1 in each run, giving XS00000001, XS00000002 and so on. Numbers may
            // repeat between runs because each run has its own database.
            document.number = QStringLiteral("XS%1").arg(++serial, 8, 10, QLatin1Char('0'));
            if (path == Path::Datasets) {
                // Opening the datasets belongs to showing the window, not to saving, and the bare
                // path has nothing like it, so it is left out of the time.
                state.PauseTiming();
                window.show(document.number);
                state.ResumeTiming();
                window.save(document);
            } else {
                saveWithStatements(*db, document);
            }
        }
        // The header plus its lines, 21 rows per iteration.
        state.counters["rows"] = 1 + kLines;
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
    if (!pgName.isEmpty())
        dropPgDatabase(pgName);
}

// Pastes the engine's name into the benchmark's, giving BM_SaveDocument/SQLite_datasets for
// example. The last registration has no semicolon because the place of use supplies it.
#define QOLN_SAVE_BENCHES(engineName, engine)                                                      \
    BENCHMARK_CAPTURE(BM_SaveDocument, engineName##_datasets, engine, Path::Datasets)              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveDocument, engineName##_statements, engine, Path::Statements)          \
        ->Unit(benchmark::kMillisecond)

QOLN_SAVE_BENCHES(SQLite, Engine::SQLite);
QOLN_SAVE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
