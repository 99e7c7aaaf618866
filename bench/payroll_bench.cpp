/*
 * Times payroll work on a generated year of entries: recomputing a month, saving an entry,
 * searching while typing, listing, analysing and checking whether an operation is in use. Each
 * benchmark takes its engine from range(0), gets the shared account set through payrollSet and
 * builds its rules object once before the loop. The save benchmarks really add rows to that set,
 * so they change the data for whatever runs after them. Iteration counts are fixed, which bounds
 * both the running time and the number of rows added.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/transaction.h"
#include "payroll/entry/employee_finder.h"
#include "payroll/entry/entry_lists.h"
#include "payroll/entry/entry_saver.h"
#include "payroll/items/catalogue_rules.h"
#include "payroll/sheet/unit_work_analysis.h"
#include "payroll/sheet/wage_sheet.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// The payroll windows' rules over a year of payroll data (QOLN_BENCH_PAYROLL_ENTRIES piece-work
// entries, default 1,200,000, a twelfth of them in June 2026, the month measured).

namespace {

// An unset variable or one that is not a whole number reads as 0, so these cases, zero and
// negative values all take the default. A value of 600000 halves the usual data.
int pieceEntries()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_PAYROLL_ENTRIES");
    return wanted > 0 ? wanted : 1200000;
}

// Gives a borrowed pointer to the shared set, or null when the engine is not available, in which
// case the caller must return before its loop.
GoodsAccountSet *payrollSet(benchmark::State &state)
{
    const Engine engine = static_cast<Engine>(state.range(0));
    if (!benchEngineAvailable(state, engine))
        return nullptr;
    return &payrollAccountSet(engine, pieceEntries());
}

// 重新计算 of June (both questions answered Yes), with the sheet loaded.
void BM_RecomputeMonth(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    WageSheetRules sheet(set->session, set->business, messages);
    QString focus;
    for (auto _ : state) {
        // On failure the first recorded message becomes the skip reason; value(0) gives an empty
        // text if none was recorded. The loading of the sheet and its totals below are timed
        // together with the recompute.
        if (!sheet.Recompute(QStringLiteral("2026年"), QStringLiteral("6月"), focus))
            state.SkipWithError(messages.shown.value(0).toStdString().c_str());
        sheet.LoadSheet({2026, 6});
        benchmark::DoNotOptimize(sheet.Totals());
    }
}

// One piece-work entry: number, insert, log row, commit.
void BM_SaveEntry(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    EntrySaver saver(set->session, *set->business, messages);
    for (auto _ : state) {
        // A fresh draft in each pass keeps anything Save may change from reaching the next one.
        // Every successful pass leaves one more entry on 30 June 2026 in the shared set.
        EntryDraft draft;
        draft.employee = 1;
        draft.employeeName = QStringLiteral("员工1");
        draft.departmentName = QStringLiteral("车间1");
        draft.department = 101;
        draft.date = QDate(2026, 6, 30);
        draft.operation = 1;
        draft.operationName = QStringLiteral("工序1");
        // Employee 1, department 101, operation 1, quantity 3 and price 2 are also the literals of
        // BM_SaveEntryBareStatements. Keep them equal, or the difference between the two times no
        // longer shows what the rules add to the statements.
        draft.quantity = Money::fromInt(3);
        draft.price = Money::fromInt(2);
        QString focus;
        if (!saver.Save(EntryPage::PieceWork, draft, focus))
            state.SkipWithError(messages.shown.value(0).toStdString().c_str());
    }
}

// The bare statements of that save: the next number, the insert and the log row, committed.
void BM_SaveEntryBareStatements(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    Database &db = *set->business;
    for (auto _ : state) {
        // One transaction per pass, so that each pass pays for its own commit, as a single saved
        // entry does.
        Transaction transaction(db);
        // The next number is one above the highest: 1 for an empty table, 1200001 after 1200000.
        // It is read within the transaction that inserts it.
        const QVariant number =
            db.scalar(QStringLiteral("select coalesce(max(录入单号),0)+1 from 计件数据表"));
        db.exec(QStringLiteral("insert into 计件数据表(录入单号,输入日期,日期,工号,部门,工序,数量,"
                               "单件工价,操作人员,单位1,单位2) values (:n,'2026-06-30',"
                               "'2026-06-30',1,101,1,3,2,1000,1,0)"),
                {{"n", number}});
        db.exec(QStringLiteral("insert into 操作流程(操作员,操作流程,操作时间) values "
                               "(1000,'录入计件工资-员工1','2026-06-30 10:00:00')"));
        transaction.commit();
    }
}

// A keystroke in the finder (姓名 ticked) over 5,000 employees.
void BM_FinderKeystroke(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    Dataset employees(set->business);
    for (auto _ : state) {
        // The statement is built inside the loop because each keystroke makes a new one; the
        // dataset is reused, as it would be in an open window.
        const auto query = FinderStatement(set->business->dialect(), FinderTick::Name,
                                           FinderTrigger::Typing, false, QStringLiteral("员工1"));
        set->dm->RunSql(employees, query->sql, query->params);
        benchmark::DoNotOptimize(employees.recordCount());
    }
}

// A keystroke in the operation search of the piece-work page (2,000 operations).
void BM_OperationKeystroke(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    Dataset operations(set->business);
    for (auto _ : state) {
        const FinderQuery query =
            OperationStatement(set->business->dialect(), 101, QStringLiteral("工序1"));
        set->dm->RunSql(operations, query.sql, query.params);
        benchmark::DoNotOptimize(operations.recordCount());
    }
}

// The piece-work list: a month's search by 姓名 with an empty text, first page and total.
void BM_ListMonthByName(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    EntryListRules lists(set->session, *set->business, messages);
    Dataset list(set->business);
    for (auto _ : state) {
        // The list and the total are both made from this one search, so they cover the same
        // condition and the same dates, 1 to 30 June.
        const auto search = lists.Search(EntryPage::PieceWork, SearchKind::Name, DateKind::WorkDate,
                                         {}, QDate(2026, 6, 1), QDate(2026, 6, 30));
        set->dm->OpenPagedList(list, EntryListRules::Select(EntryPage::PieceWork, *search),
                               search->params, search->order, search->order);
        benchmark::DoNotOptimize(lists.Total(EntryPage::PieceWork, *search));
    }
}

// The analysis of June (1) or of the twelve months up to June (12).
void BM_Analysis(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    UnitWorkAnalysis analysis(set->business, messages);
    // Counting back from the first of July always lands on the first of a month: 1 gives 1 June
    // 2026 and 12 gives 1 July 2025, both ending on 30 June 2026.
    const QDate from = QDate(2026, 7, 1).addMonths(-int(state.range(1)));
    for (auto _ : state) {
        analysis.Load({false, {}, {}, from, QDate(2026, 6, 30)});
        benchmark::DoNotOptimize(analysis.totals());
    }
}

// One employee's piece-work detail of June.
void BM_EmployeeDetail(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    WageSheetRules sheet(set->session, set->business, messages);
    for (auto _ : state)
        sheet.LoadPieceWorkDetail({2026, 6}, 250);
}

// The in-use check of an operation (answered No, so nothing is deleted).
void BM_OperationInUse(benchmark::State &state)
{
    GoodsAccountSet *set = payrollSet(state);
    if (!set)
        return;
    RecordedMessages messages;
    CatalogueRules rules(set->session, *set->business, messages);
    for (auto _ : state) {
        // Set again in each pass, so that every check starts with exactly one No whatever the pass
        // before left. Operation 1999 thus stays in place to be checked again.
        messages.answers = {Messages::Answer::No};
        benchmark::DoNotOptimize(rules.DeleteOperation(1999));
    }
}

// Adds one run per engine with the engine as the only argument, and sets the unit as well, so the
// registrations below need only their iteration count.
void Engines(benchmark::internal::Benchmark *bench)
{
    bench->Arg(static_cast<int>(Engine::SQLite))->Arg(static_cast<int>(Engine::PostgreSQL));
    bench->Unit(benchmark::kMillisecond);
}

// Benchmarks run by default in the order registered, so the recompute measures June before the two
// save benchmarks add 200 entries each per engine, and the lists and the analysis come after them.
BENCHMARK(BM_RecomputeMonth)->Apply(Engines)->Iterations(5);
BENCHMARK(BM_SaveEntry)->Apply(Engines)->Iterations(200);
BENCHMARK(BM_SaveEntryBareStatements)->Apply(Engines)->Iterations(200);
BENCHMARK(BM_FinderKeystroke)->Apply(Engines)->Iterations(50);
BENCHMARK(BM_OperationKeystroke)->Apply(Engines)->Iterations(50);
BENCHMARK(BM_ListMonthByName)->Apply(Engines)->Iterations(20);
// Does not use Engines because it needs a second argument, the number of months; the product gives
// four runs, 1 and 12 months on each engine.
BENCHMARK(BM_Analysis)
    ->ArgsProduct({{static_cast<int>(Engine::SQLite), static_cast<int>(Engine::PostgreSQL)},
                   {1, 12}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_EmployeeDetail)->Apply(Engines)->Iterations(50);
BENCHMARK(BM_OperationInUse)->Apply(Engines)->Iterations(50);

} // namespace
