/*
 * Times the rules behind the office windows on large prepared tables, with the engine taken from
 * range(0). Each benchmark obtains an account set, builds one rules object on it and returns early
 * when the engine is not there. Set-up stays outside the loop, so only the window's own call is
 * timed, and most benchmarks then report the size of the resulting list as "rows". The document,
 * note, notice and suggestion benchmarks share one partner set, which is filled while its notes
 * table is empty; the ranking works on a separate sales set.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/office_data.h"

#include "payroll/office/daily_notes.h"
#include "payroll/office/file_store.h"
#include "payroll/office/notice_board.h"
#include "payroll/office/suggestions.h"
#include "tests/support/recorded_messages.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The office windows' rules: the document store over 20,000 files, the daily notes over
// 100,000 notes and the pick list over 100,000 customers, the notices over 10,000 and the
// month's ranking over the sales bills (QOLN_BENCH_SALES_BILLS, default 1,000,000).

namespace {

// Gives a borrowed pointer to the shared set, or null when the engine is not available; a caller
// that gets null has to return without entering its loop.
GoodsAccountSet *officeSet(benchmark::State &state)
{
    const Engine engine = static_cast<Engine>(state.range(0));
    if (!benchEngineAvailable(state, engine))
        return nullptr;
    GoodsAccountSet &set = partnerAccountSet(engine, 100000, 1000);
    // An empty notes table stands for a set not yet filled. Once it holds rows the fill is
    // skipped, so a later benchmark does not double the data.
    if (set.business->scalar(QStringLiteral("select count(*) from 日常记录")).toInt() == 0) {
        fillOfficeData(*set.business, 100000, 20000, 10000);
        // The session's month ends on the newest generated date. Note dates run back one day per
        // row over 1,800 days, so about 1,680 of the 100,000 notes fall in June 2026.
        set.session.CurrentDate = QDate(2026, 6, 30);
        set.session.MonthStartDate = QDate(2026, 6, 1);
        set.session.CurrentOperatorId = 1001;
        set.session.CurrentBranchId = 1;
        set.session.AllBranchesFlag = 0;
        set.session.DeploymentType = QStringLiteral("单机");
    }
    return &set;
}

// The rules of one office window over the office set of the benchmark's engine; none, with the
// benchmark skipped, when the engine is not there.
template <class Rules>
std::unique_ptr<Rules> officeRules(benchmark::State &state, RecordedMessages &messages)
{
    // A null set is passed on as a null rules pointer, which each caller tests. The messages
    // object is declared by the caller before the rules, so it is destroyed after them.
    GoodsAccountSet *set = officeSet(state);
    return set ? std::make_unique<Rules>(set->session, *set->dm, messages) : nullptr;
}

void BM_StoreOpening(benchmark::State &state)
{
    RecordedMessages messages;
    const auto store = officeRules<FileStoreRules>(state, messages);
    if (!store)
        return;
    for (auto _ : state)
        store->Open();
    state.counters["rows"] = store->list().recordCount();
}

// range(1): 0 a text of a few files, 1 a text of every file.
void BM_StoreSearch(benchmark::State &state)
{
    RecordedMessages messages;
    const auto store = officeRules<FileStoreRules>(state, messages);
    if (!store)
        return;
    // Of the 20,000 generated names, 文档1999 and 文档19990 to 文档19999 contain the first text, 11
    // files in all; the second text is in every generated name.
    const QString text = state.range(1) == 0 ? QStringLiteral("文档1999") : QStringLiteral("文档");
    for (auto _ : state)
        store->Search(text, QStringLiteral("全部文档"), QStringLiteral("全部类别"));
    state.counters["rows"] = store->list().recordCount();
}

// Upload (range(1) 0) or export (1) of a 1 MB file, each in one transaction.
void BM_StoreUploadExport(benchmark::State &state)
{
    RecordedMessages messages;
    const auto store = officeRules<FileStoreRules>(state, messages);
    if (!store)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.doc"));
    {
        // The inner block closes the file at its end, so the whole 1 MB is written out before
        // Upload reads the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(1024 * 1024, 'z'));
    }
    // The dot after the number matters: only 文档1999.doc contains this text, while without it ten
    // more generated names would.
    store->Search(QStringLiteral("文档1999."), QStringLiteral("全部文档"),
                  QStringLiteral("全部类别"));
    // This untimed upload gives the export case a big.doc to locate. It also means that the timed
    // uploads start with a file of that name already stored.
    store->Upload(path);
    for (auto _ : state) {
        if (state.range(1) == 0) {
            store->Upload(path);
        } else {
            // The row is located again in each pass, so the time of the export case includes
            // finding it as well as writing out.doc.
            store->list().locate(QStringLiteral("filename"), QStringLiteral("big.doc"));
            store->Export(dir.filePath(QStringLiteral("out.doc")), false);
        }
    }
}

void BM_NotesOpening(benchmark::State &state)
{
    RecordedMessages messages;
    const auto notes = officeRules<DailyNoteRules>(state, messages);
    if (!notes)
        return;
    for (auto _ : state)
        notes->OpenNotes();
    state.counters["rows"] = notes->list().recordCount();
}

// range(1): the search mode; range(2): 0 a text of many notes, 1 of few.
void BM_NotesSearch(benchmark::State &state)
{
    RecordedMessages messages;
    const auto notes = officeRules<DailyNoteRules>(state, messages);
    if (!notes)
        return;
    notes->OpenNotes();
    // Every generated note has 送货 in its 事务 text, whereas 罕见 is only in the 备注 of each 97th note,
    // about 1,030 of 100,000.
    const QString text = state.range(2) == 0 ? QStringLiteral("送货") : QStringLiteral("罕见");
    for (auto _ : state)
        notes->SearchNotes(int(state.range(1)), text);
    state.counters["rows"] = notes->list().recordCount();
}

void BM_NotesPickList(benchmark::State &state)
{
    RecordedMessages messages;
    const auto notes = officeRules<DailyNoteRules>(state, messages);
    if (!notes)
        return;
    notes->OpenNotes();
    // The pick list belongs to a note being entered, so New comes before the loop and Cancel after
    // the row count is read. Neither is timed.
    notes->New();
    for (auto _ : state)
        notes->PickListFor(QStringLiteral("公司"));
    state.counters["rows"] = notes->customers().recordCount();
    notes->Cancel();
}

void BM_Notices(benchmark::State &state)
{
    RecordedMessages messages;
    const auto board = officeRules<NoticeBoardRules>(state, messages);
    if (!board)
        return;
    for (auto _ : state)
        board->OpenNotices();
    state.counters["rows"] = board->list().recordCount();
}

void BM_SuggestionList(benchmark::State &state)
{
    RecordedMessages messages;
    const auto box = officeRules<SuggestionRules>(state, messages);
    if (!box)
        return;
    for (auto _ : state)
        box->OpenList();
}

// Needs sales bills rather than office rows, so it does not go through officeSet. It therefore
// checks the engine itself and sets the session's dates and branch on each run.
void BM_Ranking(benchmark::State &state)
{
    const Engine engine = static_cast<Engine>(state.range(0));
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = salesAccountSet(engine, benchSalesBills(1000000), 1000);
    set.session.CurrentDate = QDate(2026, 6, 30);
    set.session.MonthStartDate = QDate(2026, 6, 1);
    set.session.CurrentBranchId = 1;
    set.session.AllBranchesFlag = 0;
    RecordedMessages messages;
    NoticeBoardRules board(set.session, *set.dm, messages);
    for (auto _ : state)
        board.OpenRanking();
    state.counters["rows"] = board.ranking().recordCount();
}

void engines(benchmark::internal::Benchmark *bench)
{
    for (int engine : {int(Engine::SQLite), int(Engine::PostgreSQL)})
        bench->Args({engine});
}

// Registers one run for each pair, with the engine as range(0) and the value as range(1): {0, 1}
// gives four runs, SQLite with 0 and 1, then PostgreSQL with 0 and 1.
void enginesAnd(benchmark::internal::Benchmark *bench, std::initializer_list<int> values)
{
    for (int engine : {int(Engine::SQLite), int(Engine::PostgreSQL)})
        for (int value : values)
            bench->Args({engine, value});
}

BENCHMARK(BM_StoreOpening)->Apply(engines)->Unit(benchmark::kMillisecond);
// Apply passes only the benchmark, so the lambda supplies the second argument that enginesAnd
// needs.
BENCHMARK(BM_StoreSearch)->Apply([](auto *b) {
                             enginesAnd(b, {0, 1});
                         }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreUploadExport)->Apply([](auto *b) {
                                   enginesAnd(b, {0, 1});
                               }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesOpening)->Apply(engines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesSearch)
    ->Apply([](auto *b) {
        // Two engines, four search modes and two texts make 16 runs; the order in Args must match
        // the ranges that BM_NotesSearch reads.
        for (int engine : {int(Engine::SQLite), int(Engine::PostgreSQL)})
            for (int mode = 0; mode < 4; ++mode)
                for (int few : {0, 1})
                    b->Args({engine, mode, few});
    }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesPickList)->Apply(engines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notices)->Apply(engines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestionList)->Apply(engines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ranking)->Apply(engines)->Unit(benchmark::kMillisecond);

} // namespace
