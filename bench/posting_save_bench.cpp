/*
 * Times the same receipt saved along two paths. On the frame path enterDocument fills the
 * DocumentFrame while the clock is stopped, and only Save() is timed; on the other path
 * saveWithStatements builds its rows and writes them, all of it timed. Both draw their lines from
 * goodsOf, quantityOf and kPrice, so the content stays comparable. A failure travels as an
 * exception to BM_SaveReceipt, which reports the run as skipped with its text.
 */
#include "bench/bare_postings.h"
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/frame/document_frame.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_documents.h"

#include <benchmark/benchmark.h>

// Saving a new goods receipt of 20 or 100 lines as a document window does it: header, lines
// copied from the scratch table, goods flow, stock, average cost, approval row, open item and
// log, in one transaction. Beside it the same rows written with bare statements (bare_postings.h),
// which is the least such a save can cost.

namespace {

// Both the modulus in goodsOf and the size passed to receiptAccountSet, which keeps the lines
// within the goods requested.
constexpr int kGoods = 10000;

enum class Path { Frame, Statements };

int goodsOf(int line)
{
    return 1 + (line * 97) % kGoods; // distinct goods, spread over the table
}

// Quantities run 1 to 5 in turn, so 20 lines add up to 60 pieces, or 285.00 at kPrice.
Money quantityOf(int line)
{
    return Money::fromInt(1 + line % 5);
}

// Dereferenced without a check while the program starts, so the literal has to be one that parse
// accepts.
const Money kPrice = *Money::parse(QStringLiteral("4.75"));

void saveWithStatements(GoodsAccountSet &set, const QString &number, int lines)
{
    Database &db = *set.business;
    const QDate day = set.session.CurrentDate;
    Money total;
    QList<QVariantList> lineRows;
    QList<BareMovement> movements;
    // One pass gathers the total, the line rows and the goods movements, so the header amount
    // agrees with its lines. Each row must keep the column order of the InsertRows call below.
    for (int i = 0; i < lines; ++i) {
        const Money quantity = quantityOf(i);
        total += quantity.times(kPrice);
        lineRows.append({number, goodsOf(i), quantity.toSqlText(), 0, kPrice.toSqlText()});
        movements.append({goodsOf(i), quantity, kPrice});
    }
    Transaction transaction(db);
    // Customer 7 is the one enterDocument sets too, and :d fills both date columns.
    db.exec(
        QStringLiteral("insert into 基准进仓单(单号,日期,输入日期,客户编号,金额,开单人员,shopid) "
                       "values (:n,:d,:d,7,:t,:o,1)"),
        {{"n", number}, {"d", day}, {"t", total.toSqlText()}, {"o", set.session.OperatorName}});
    InsertRows(db, kBenchReceiptLines, {"单号", "商品编号", "数量", "单位编号", "商品价格"},
               lineRows);
    PostGoodsBare(
        db, {number, QDateTime(day, QTime(0, 0)), QStringLiteral("采购进仓"), 1, 1, true, true},
        movements);
    InsertApprovalBare(db, number, 90102, QStringLiteral("采购进仓"), day, total);
    InsertOpenItemBare(db, {number, 90102, QStringLiteral("贷"), 7, -1, Money(), total, day, {}});
    LogOperation(db, set.session, QStringLiteral("新增进仓单-") + number);
    // Comes last, so an exception from any statement above leaves the function before the commit.
    transaction.commit();
}

// A frame with a new document of `lines` lines entered, ready to save.
void enterDocument(DocumentFrame &frame, int lines)
{
    // A refusal must stop the run here, because the lines below need the new document's number.
    if (!frame.New())
        throw DbError(QStringLiteral("the frame refused a new document"));
    frame.header().setValue(QStringLiteral("客户编号"), 7);
    Dataset &entered = frame.lines();
    // The fields match those in lineRows: document number, goods, quantity, unit 0 and price.
    // post() closes each line before the next append().
    for (int i = 0; i < lines; ++i) {
        entered.append();
        entered.setValue(QStringLiteral("单号"), frame.number());
        entered.setValue(QStringLiteral("商品编号"), goodsOf(i));
        entered.setValue(QStringLiteral("数量"), QVariant::fromValue(quantityOf(i)));
        entered.setValue(QStringLiteral("单位编号"), 0);
        entered.setValue(QStringLiteral("商品价格"), QVariant::fromValue(kPrice));
        entered.post();
    }
}

void BM_SaveReceipt(benchmark::State &state, Engine engine, Path path)
{
    if (!benchEngineAvailable(state, engine))
        return;
    const int lines = int(state.range(0));
    try {
        GoodsAccountSet &set = receiptAccountSet(engine, kGoods);
        DocumentDescriptor kind;
        kind.posting =
            testPostingKind(kBenchReceiptHeader, kBenchReceiptLines, QStringLiteral("采购进仓"));
        kind.numberPrefix = QStringLiteral("J");
        kind.dateColumns = {QStringLiteral("日期")};
        kind.operatorColumn = QStringLiteral("开单人员");
        kind.amountColumn = QStringLiteral("金额");
        // kind, hooks and messages are declared before the frame and so are destroyed after it,
        // which keeps them alive for as long as the frame may use them.
        DocumentHooks hooks;
        RecordedMessages messages;
        DocumentFrame frame(set.session, *set.dm, messages, kind, hooks);
        frame.Open();
        // The library may call this function several times to settle the number of iterations, and
        // the counter must not start again then. It is shared by both engines and all line counts.
        static int serial = 0; // numbers stay unique over every run of the process
        for (auto _ : state) {
            if (path == Path::Frame) {
                state.PauseTiming();
                enterDocument(frame, lines);
                state.ResumeTiming();
                // Save() reports failure by its return value; the texts collected in messages
                // become the text of the error.
                if (!frame.Save())
                    throw DbError(messages.shown.join(u'|'));
            } else {
                // Numbers of their own, apart from the frame's.
                saveWithStatements(
                    set, QStringLiteral("B%1").arg(++serial, 14, 10, QLatin1Char('0')), lines);
            }
        }
        state.counters["lines"] = lines;
    } catch (const std::exception &error) {
        // An exception leaves the timing loop early, which the library accepts only from a run
        // marked as skipped.
        state.SkipWithError(error.what());
    }
}

// Registers both paths for one engine with 20 and 100 lines. The last statement has no semicolon,
// so the place of use supplies it.
#define QOLN_RECEIPT_BENCHES(engineName, engine)                                                   \
    BENCHMARK_CAPTURE(BM_SaveReceipt, engineName##_frame, engine, Path::Frame)                     \
        ->Arg(20)                                                                                  \
        ->Arg(100)                                                                                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveReceipt, engineName##_statements, engine, Path::Statements)           \
        ->Arg(20)                                                                                  \
        ->Arg(100)                                                                                 \
        ->Unit(benchmark::kMillisecond)

QOLN_RECEIPT_BENCHES(SQLite, Engine::SQLite);
QOLN_RECEIPT_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
