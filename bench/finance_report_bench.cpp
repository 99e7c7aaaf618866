/*
 * Times the finance windows' rules, without any window, against the chain account set of each
 * engine. The macro at the end registers the benchmarks; each one checks that the engine is
 * available, fetches the shared set from chainAccountSet, and runs its action in the timing loop.
 * The first call for an engine may fill the whole set, which happens before the loop and so is not
 * measured. Overview and reconciliation benchmarks take the action as a function, while the report
 * benchmarks query a ReportFrame. An exception marks the benchmark as failed through SkipWithError
 * and lets the others run.
 */
#include "bench/bench_databases.h"
#include "bench/finance_data.h"

#include "common/routines/local_settings.h"
#include "finance/journal/customer_reconciliation.h"
#include "finance/journal/debt_overview.h"
#include "reports/debt_reports.h"
#include "reports/report_frame.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <functional>

// The finance views over the chain account set (five years of five branches): the receivable
// and payable overview opened and searched, the customer reconciliation opened, one customer's
// statement reconciled, and the four receivable and payable reports' first screens and group
// sums, each through its window's rules.

namespace {

QString customerName(Database &db, int number)
{
    // A number without a customer gives an empty name, because the scalar of no row is an invalid
    // QVariant.
    return db
        .scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:n"), {{"n", number}})
        .toString();
}

// An overview action, measured by itself on an overview opened on the customers' side.
void BM_Overview(benchmark::State &state, Engine engine,
                 const std::function<void(DebtOverview &, Database &)> &action)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        // Built and opened once, before the loop, so only the action is timed. The filter
        // therefore stays as the last iteration left it, and each search has to set its own.
        DebtOverview overview(set.session, *set.dm, messages);
        overview.Open(1);
        for (auto _ : state)
            action(overview, *set.business);
        // The row count after the last iteration, which shows whether a timing belongs to a result
        // of the expected size.
        state.counters["rows"] = overview.rows().recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void OpenCustomers(DebtOverview &overview, Database &)
{
    overview.Open(1);
}

void OpenSuppliers(DebtOverview &overview, Database &)
{
    overview.Open(2);
}

// Sets only the field and the text; the rest of the filter stays as Open left it.
void SearchBy(DebtOverview &overview, DebtOverviewFilter::Field field, const QString &text)
{
    overview.filter.field = field;
    overview.filter.text = text;
    overview.Search();
}

// A keystroke of a party name: the name as typed so far.
void SearchPartyTyped(DebtOverview &overview, Database &db)
{
    // Names from fillPartners begin with a two-character place and a two-character word, so four
    // characters match one of 6 * 10 combinations, about a sixtieth of the customers. The name is
    // looked up inside the timed action, which adds one small query.
    SearchBy(overview, DebtOverviewFilter::Field::Party, customerName(db, 1).left(4));
}

void SearchNumber(DebtOverview &overview, Database &)
{
    // The number of kChainBill without its last four digits, so the search is for a prefix and
    // finds at least that bill.
    SearchBy(overview, DebtOverviewFilter::Field::Number, QStringLiteral("X0120260630"));
}

void SearchNote(DebtOverview &overview, Database &)
{
    SearchBy(overview, DebtOverviewFilter::Field::Note, QStringLiteral("销售"));
}

// A reconciliation action on a fresh window's rules.
void BM_Reconciliation(benchmark::State &state, Engine engine,
                       const std::function<void(CustomerReconciliation &, Database &)> &action)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        // Done before the loop, so making the scratch tables is not part of the figure.
        LocalSettingsFile::createScratchTables(*set.local);
        RecordedMessages messages;
        // Kept outside the loop because the reconciliation it is read from ends with each
        // iteration.
        int lines = 0;
        for (auto _ : state) {
            CustomerReconciliation reconciliation(set.session, *set.dm, messages);
            action(reconciliation, *set.business);
            lines = reconciliation.lines().recordCount();
        }
        state.counters["lines"] = lines;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void OpenReconciliation(CustomerReconciliation &reconciliation, Database &)
{
    reconciliation.Open();
}

// Customer 1's statement of the last year, or of all five years (10,000 lines), reconciled.
void Reconcile(CustomerReconciliation &reconciliation, Database &db, bool year)
{
    // Open comes first and the filters after it. The dates are set in both cases, and `dated`
    // alone decides whether they apply. Of customer 1's 10,000 spread rows, the year takes in
    // those from index 8006 on, 1,994 in all.
    reconciliation.Open();
    reconciliation.customer = customerName(db, 1);
    reconciliation.dated = year;
    reconciliation.from = QDate(2025, 7, 1);
    reconciliation.to = QDate(2026, 6, 30);
    // Throwing turns an empty query into a failed benchmark; otherwise the quick return would be
    // reported as a very good time. Reconcile runs only if Query succeeded.
    if (!reconciliation.Query() || !reconciliation.Reconcile())
        throw std::runtime_error("nothing to reconcile");
}

void ReconcileYear(CustomerReconciliation &reconciliation, Database &db)
{
    Reconcile(reconciliation, db, true);
}

void ReconcileAll(CustomerReconciliation &reconciliation, Database &db)
{
    Reconcile(reconciliation, db, false);
}

const ReportMember &debtMember(int which)
{
    // The position in this array is the benchmark's argument, so it must match DenseRange(0, 3)
    // below, and reordering it changes which report a figure stands for. The array is local, but
    // the reports it points to are not.
    const ReportMember *members[] = {&CustomerDebtReport(), &SupplierDebtReport(),
                                     &CustomerReceiptsReport(), &SupplierPaymentsReport()};
    return *members[which];
}

// Opens the report and queries every branch over all dates.
void queryAllBranches(ReportFrame &frame)
{
    // The branch and date filters are set between Open and Query, so Query already sees them.
    frame.Open();
    frame.setBranch({0, QStringLiteral("所有机构")});
    frame.filter.dated = false;
    frame.Query();
}

// A report's first screen: its first page, footers and total boxes, in all branches.
void BM_DebtReportFirstScreen(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        const ReportMember &member = debtMember(int(state.range(0)));
        for (auto _ : state) {
            // A new frame for each iteration, so building and opening it count towards the first
            // screen.
            ReportFrame frame(set.session, *set.dm, messages, member);
            queryAllBranches(frame);
            // Asking for a total box puts its computation inside the timing, and DoNotOptimize
            // keeps the compiler from dropping the unused result.
            benchmark::DoNotOptimize(frame.totalText(0));
        }
        state.SetLabel(member.windowClass.toStdString());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Grouping the customers' unpaid items by customer: the first group row's sums.
void BM_DebtReportGroupSums(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        ReportFrame frame(set.session, *set.dm, messages, CustomerDebtReport());
        queryAllBranches(frame);
        // The name in the first row serves as the group's value, so the group summed is sure to
        // exist. Opening and querying the frame stay outside the loop.
        const QVariant first = frame.rows().valueAt(0, QStringLiteral("名称"));
        for (auto _ : state)
            benchmark::DoNotOptimize(frame.groupSummary({QStringLiteral("名称")}, {first}));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

// `engineName` is pasted into the benchmark's name, as in OpenCustomersSQLite, and `engine` is the
// value passed to the function. The last line has no semicolon because the use supplies it.
#define FINANCE_REPORT_BENCHMARKS(engineName, engine)                                              \
    BENCHMARK_CAPTURE(BM_Overview, OpenCustomers##engineName, engine, OpenCustomers)               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Overview, OpenSuppliers##engineName, engine, OpenSuppliers)               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Overview, SearchPartyTyped##engineName, engine, SearchPartyTyped)         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Overview, SearchNumber##engineName, engine, SearchNumber)                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Overview, SearchNote##engineName, engine, SearchNote)                     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reconciliation, Open##engineName, engine, OpenReconciliation)             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reconciliation, Year##engineName, engine, ReconcileYear)                  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reconciliation, All##engineName, engine, ReconcileAll)                    \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DebtReportFirstScreen, engineName, engine)                                \
        ->DenseRange(0, 3)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DebtReportGroupSums, engineName, engine)->Unit(benchmark::kMillisecond)

// Both engines are registered in any case; whether one can be used is only checked when its
// benchmark runs.
FINANCE_REPORT_BENCHMARKS(SQLite, Engine::SQLite);
FINANCE_REPORT_BENCHMARKS(PostgreSQL, Engine::PostgreSQL);
