#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/process_memory.h"
#include "bench/report_bench_parts.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_export.h"
#include "common/report/grid_print.h"
#include "common/report/print_document.h"
#include "common/report/report_pager.h"
#include "core/data/dataset_model.h"
#include "reports/stock_reports.h"
#include "reports/trade_report_members.h"

#include "common/routines/data_module.h"
#include "core/data/money.h"
#include "core/data/transaction.h"
#include "tests/common/report/pdf_text.h"
#include "tests/support/recorded_messages.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <malloc.h>

// A report window's first screen as the window opens it: the frame's open steps, then the grid
// grouped as the member says (a list read by the fields its order begins with is not read
// again), and the summaries of the group rows of the first page, which the grid paints.
void openAsTheWindowDoes(ReportFrame &frame)
{
    frame.Open();
    const QStringList groups = frame.member().groups;
    if (groups.isEmpty() || !frame.rows().isOpen())
        return;
    frame.rows().setGroupOrder(groups);
    QVariantList last;
    for (int row = 0; row < frame.rows().recordCount(); ++row) {
        QVariantList key;
        for (const QString &field : groups)
            key << frame.rows().valueAt(row, field);
        for (int level = 0; level < groups.size(); ++level)
            if (last.isEmpty() || key.mid(0, level + 1) != last.mid(0, level + 1))
                benchmark::DoNotOptimize(
                    frame.groupSummary(groups.mid(0, level + 1), key.mid(0, level + 1)));
        last = key;
    }
}

// The money reports and the decision centre on the chain set: range(0) 0 a month, 1 a year (the
// last of the set's five), range(1) the branch (0 all).
std::pair<QDate, QDate> moneyRange(int64_t year)
{
    return year ? std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)}
                : std::pair{QDate(2026, 12, 1), QDate(2026, 12, 31)};
}

namespace {

// A busy day's sales list as a grid shows it: texts, quantities and money.
std::unique_ptr<QStandardItemModel> salesGrid(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 8);
    model->setHorizontalHeaderLabels(
        {"单号", "日期", "客户名称", "商品名称", "规格", "数量", "单价", "金额"});
    for (int row = 0; row < rows; ++row) {
        const auto set = [&](int column, const QVariant &value) {
            model->setData(model->index(row, column), value);
        };
        set(0, QStringLiteral("XS2024%1").arg(row, 6, 10, QLatin1Char('0')));
        set(1, QStringLiteral("2024-1-%1").arg(row % 28 + 1));
        set(2, QStringLiteral("客户%1贸易公司").arg(row % 300));
        set(3, QStringLiteral("商品%1号").arg(row % 2000));
        set(4, QStringLiteral("规格%1").arg(row % 7));
        set(5, row % 50 + 1);
        set(6, QVariant::fromValue(Money::fromUnits(1000 + row * 37)));
        set(7, QVariant::fromValue(Money::fromUnits((1000 + row * 37) * (row % 50 + 1))));
    }
    return model;
}

void GridToPdf(benchmark::State &state)
{
    const auto model = salesGrid(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    RecordedMessages messages;
    for (auto _ : state) {
        Report report(messages);
        GridPrintOptions options;
        options.title = QStringLiteral("销售明细 %[Today]");
        options.todayText = QStringLiteral("2024-1-15");
        PrepareGridReport(report, model.get(), options);
        if (!report.writePdf(path))
            state.SkipWithError("PDF not written");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GridToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stock reports through their rules on the chain account set (chainFlowRows() flow rows, 10
// million by default): a first screen is the first page of rows, the footers and total boxes
// and, at open, the filter lists.
const ReportMember &stockMember(int index)
{
    static const std::array<const ReportMember *, 5> members{
        &GoodsFlowReport(), &StockSummaryReport(), &StockByWarehouseReport(), &StockAlarmReport(),
        &WarehouseStockReport()};
    return *members.at(index);
}

// Each window as its command opens it, with its lists as far as the first screen reads them:
// the member `memberAt` gives for range(0).
void openReportWindows(benchmark::State &state, Engine engine, const ReportMember &(*memberAt)(int))
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    const ReportMember &member = memberAt(int(state.range(0)));
    for (auto _ : state) {
        ReportFrame frame(set.session, *set.dm, messages, member);
        openAsTheWindowDoes(frame);
        benchmark::DoNotOptimize(frame.rows().recordCount());
    }
    state.SetLabel(member.windowClass.toStdString());
}

// range(0) the member: flow, summary, per warehouse, alarm, per warehouse totals.
void BM_StockReportOpen(benchmark::State &state, Engine engine)
{
    openReportWindows(state, engine, stockMember);
}

// Each iteration reads the page after the last, so that a slow first screen is not run again
// for every fast page; at the list's end the query runs again, untimed.
void readNextPages(benchmark::State &state, ReportFrame &frame)
{
    for (auto _ : state) {
        if (!frame.rows().canFetchMore()) {
            state.PauseTiming();
            frame.Query();
            state.ResumeTiming();
        }
        frame.rows().fetchMore();
    }
}

// The next page of a stock report as its window shows it: range(0) the member.
void BM_StockReportNextPage(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    const ReportMember &member = stockMember(int(state.range(0)));
    ReportFrame frame(set.session, *set.dm, messages, member);
    openAsTheWindowDoes(frame);
    readNextPages(state, frame);
    state.SetLabel(member.windowClass.toStdString());
}

// The per-warehouse stock's group summary of each warehouse in turn, as the grid paints a group
// row: range(0) 1 with zero and disabled holdings ticked.
void BM_StockGroupSummary(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, StockByWarehouseReport());
    frame.filter.ticks = {state.range(0) == 1, state.range(0) == 1};
    frame.Query();
    QStringList warehouses;
    QSqlQuery names = set.business->exec(QStringLiteral("select 仓库名字 from 仓库资料"));
    while (names.next())
        warehouses << names.value(0).toString();
    int next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.groupSummary({QStringLiteral("所属仓库")},
                                                    {warehouses[next++ % warehouses.size()]}));
}

// The goods flow as its window shows it, grouped by the member's groups: range(0) days back
// from today (1, 31, 365), range(1) the branch (0 all), range(2) the filter (0 none, 1 a goods
// name, 2 a flow type). The counter "kB" is the process's growth over the run.
void BM_GoodsFlowQuery(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, GoodsFlowReport());
    frame.rows().setGroupOrder(GoodsFlowReport().groups);
    frame.filter.from = set.session.CurrentDate.addDays(1 - state.range(0));
    frame.filter.to = set.session.CurrentDate;
    frame.setBranch({int(state.range(1)), {}});
    if (state.range(2) == 1)
        frame.filter.texts[0] = QStringLiteral("显卡"); // a goods word: one goods in forty
    else if (state.range(2) == 2)
        frame.filter.texts[2] = QStringLiteral("销售出仓");
    const long memoryBefore = residentKilobytes();
    for (auto _ : state)
        frame.Query();
    state.counters["kB"] = double(residentKilobytes() - memoryBefore);
    state.counters["rows"] = double(frame.footer(QStringLiteral("变动数量")).units() != 0);
}

// The next page of a year of flows, all branches, grouped as the window shows them.
void BM_GoodsFlowNextPage(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, GoodsFlowReport());
    frame.rows().setGroupOrder(GoodsFlowReport().groups);
    frame.filter.from = set.session.CurrentDate.addDays(-364);
    frame.filter.to = set.session.CurrentDate;
    frame.Query();
    readNextPages(state, frame);
}

// The goods register's drill-down for a busy goods, every warehouse.
void BM_GoodsFlowDrillDown(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, GoodsFlowReport());
    for (auto _ : state)
        TrackGoodsFlow(frame, *set.dm, 1, 0);
}

// The stock summaries: range(0) the member (1 per goods, 2 per goods and warehouse, 4 per
// warehouse), range(1) 1 with zero and disabled holdings ticked.
void BM_StockSummaryQuery(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, stockMember(int(state.range(0))));
    frame.filter.ticks = {state.range(1) == 1, state.range(1) == 1};
    for (auto _ : state)
        frame.Query();
}

// The stock alarm for each radio button.
void BM_StockAlarmQuery(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, StockAlarmReport());
    frame.filter.option = int(state.range(0));
    for (auto _ : state)
        frame.Query();
}

// The newest `rows` flow rows or a few more: the goods flow over the days back from today that
// hold them on the chain set's even spread.
std::unique_ptr<ReportFrame> goodsFlowOf(GoodsAccountSet &set, Messages &messages, int rows)
{
    auto frame = std::make_unique<ReportFrame>(set.session, *set.dm, messages, GoodsFlowReport());
    frame->filter.from = set.session.CurrentDate.addDays(
        -qint64(rows) * (QDate(2026, 12, 31).toJulianDay() - QDate(2022, 1, 1).toJulianDay()) /
        chainFlowRows());
    frame->filter.to = set.session.CurrentDate;
    frame->Query();
    return frame;
}

// Lays out the first page of what it is given to preview, as a preview shows it first.
class FirstPageOutput : public ReportOutput {
public:
    bool print(Report &, bool) override { return false; }
    void preview(Report &report) override
    {
        ReportPager pages(report.layoutTemplate(), report.data());
        pageCount = pages.pageCount();
        elements = int(pages.page(0).size());
    }
    void design(Report &) override {}
    int pageCount = 0;
    int elements = 0;
};

// A report's template print as its print menu runs it: the member's layout, every row of the
// query (the pages not read yet too). range(0) rows of the goods flow, range(1) 0 every page
// to a PDF, 1 the first page laid out only (the rows read and measured, as a preview's first
// page). "peak_rss_growth_kb" is the most the process held above what it held before.
void BM_ReportTemplatePrint(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    QTemporaryDir dir;
    set.session.ReportFolder = dir.path() + u'/';
    RecordedMessages messages;
    PdfOutput pdf(dir.filePath(QStringLiteral("flow.pdf")));
    FirstPageOutput firstPage;
    ReportOutput &output = state.range(1) ? static_cast<ReportOutput &>(firstPage) : pdf;
    const long before = residentKilobytes();
    resetPeakResident();
    int printed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto frame = goodsFlowOf(set, messages, int(state.range(0)));
        state.ResumeTiming();
        Report report(messages, &output);
        if (PrintDocument(
                report, set.session, [](int) { return true; }, frame->printJob()) !=
                PrintOutcome::Printed ||
            (state.range(1) && firstPage.elements == 0))
            state.SkipWithError("not printed");
        printed = frame->rows().recordCount();
    }
    set.session.ReportFolder.clear();
    state.counters["rows"] = printed;
    state.counters["rss_growth_kb"] = double(residentKilobytes() - before);
    state.counters["peak_rss_growth_kb"] = double(peakResidentKilobytes() - before);
    if (state.range(1))
        state.counters["pages"] = firstPage.pageCount;
}

// A report's spreadsheet export as its export menu runs it: range(0) rows of the goods flow, the
// first page read as the window opened, the rest read while the sheet is written, through the
// grid's model and columns. Timed from the command to the written file, the rows the export
// reads included. "peak_heap_growth_kb" is the most the heap held above what it held before the
// export (seen every few hundred rows): the rows go to the file as they are read, so it does not
// grow with their count. The resident figures hide it where the heap reuses memory freed before.
// CPU is the whole process's: the sheet is made and compressed on a thread of its own.
void BM_ReportExport(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    QTemporaryDir dir;
    RecordedMessages messages;
    const long before = residentKilobytes();
    long peakGrowth = 0;
    qint64 peakHeapGrowth = 0;
    qint64 exported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto frame = goodsFlowOf(set, messages, int(state.range(0)));
        DatasetModel model(&frame->rows());
        DataGrid grid;
        grid.setModel(&model);
        const long opened = residentKilobytes();
        resetPeakResident();
        const qint64 heapOpened = qint64(mallinfo2().uordblks);
        state.ResumeTiming();
        const ExportOutcome outcome = ExportModelToFile(
            *grid.model(), grid.exportColumns(), ExportKind::Spreadsheet,
            dir.filePath(QStringLiteral("flow.xlsx")), [&](qint64 done, qint64) {
                exported = done;
                peakHeapGrowth =
                    std::max(peakHeapGrowth, qint64(mallinfo2().uordblks) - heapOpened);
                return true;
            });
        if (outcome.status != ExportStatus::Done)
            state.SkipWithError(outcome.error.toStdString().c_str());
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, peakResidentKilobytes() - opened);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(exported);
    state.counters["rss_growth_kb"] = double(residentKilobytes() - before);
    state.counters["peak_rss_growth_kb"] = double(peakGrowth);
    state.counters["peak_heap_growth_kb"] = double(peakHeapGrowth / 1024);
}

#define STOCK_REPORT_BENCHMARKS(engineName, engine)                                                \
    BENCHMARK_CAPTURE(BM_StockReportOpen, engineName, engine)                                      \
        ->DenseRange(0, 4)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_StockReportNextPage, engineName, engine)                                  \
        ->Arg(2)                                                                                   \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_StockGroupSummary, engineName, engine)                                    \
        ->DenseRange(0, 1)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsFlowQuery, engineName, engine)                                       \
        ->ArgsProduct({{1, 31, 365}, {0, 2}, {0, 1, 2}})                                           \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsFlowNextPage, engineName, engine)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_GoodsFlowDrillDown, engineName, engine)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_StockSummaryQuery, engineName, engine)                                    \
        ->ArgsProduct({{1, 2, 4}, {0, 1}})                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_StockAlarmQuery, engineName, engine)                                      \
        ->DenseRange(0, 2)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_ReportTemplatePrint, engineName, engine)                                  \
        ->Args({10000, 0})                                                                         \
        ->Args({100000, 0})                                                                        \
        ->Args({100000, 1})                                                                        \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1);                                                                           \
    BENCHMARK_CAPTURE(BM_ReportExport, engineName, engine)                                         \
        ->Arg(10000)                                                                               \
        ->Arg(100000)                                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime()                                                                  \
        ->Iterations(1)

// The trade reports on the chain set's trade (fillChainTrade), each through its rules as its
// window runs 查询: the first screen is the first page of rows with the footers and total boxes.
const ReportMember &tradeMember(int index)
{
    return *TradeReportMembers().at(index);
}

void BM_TradeReportOpen(benchmark::State &state, Engine engine)
{
    openReportWindows(state, engine, tradeMember);
}

// 查询: range(0) the member, range(1) 0 a month, 1 a year, range(2) the branch (0 all). The
// counter "kB" is the process's growth over the run.
void BM_TradeReportQuery(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    GoodsAccountSet &set = chainAccountSet(engine);
    RecordedMessages messages;
    const ReportMember &member = tradeMember(int(state.range(0)));
    ReportFrame frame(set.session, *set.dm, messages, member);
    const auto [from, to] = moneyRange(state.range(1));
    frame.filter.from = from;
    frame.filter.to = to;
    frame.filter.dated = true;
    frame.setBranch({int(state.range(2)), {}});
    // The goods analysis needs a supplier: the one the fill gives about a thousand goods.
    if (&member == &SupplierGoodsAnalysisReport())
        frame.filter.texts = QStringList{
            set.business->scalar(QStringLiteral("select 名称 from 供货商资料 where 编号=1"))
                .toString()};
    // The combined list lists both kinds, as its window opens with both ticked.
    if (&member == &SalesAndReturnsReport())
        frame.filter.ticks = {true, true};
    const long memoryBefore = residentKilobytes();
    for (auto _ : state) {
        frame.Query();
        benchmark::DoNotOptimize(frame.rows().recordCount());
    }
    state.counters["kB"] = double(residentKilobytes() - memoryBefore);
    state.counters["rows"] = double(frame.rows().recordCount());
    state.SetLabel(member.windowClass.toStdString());
}

// SQLite has one writer at a time: while the combined sales-and-returns list fills a year's run,
// a till on another connection stores a sale every 20 ms. The
// counter "maxWaitMs" is the longest a sale took from its transaction's start to its first
// row written, "sales" how many were stored. The sales are rolled back, so the set stays.
void BM_TradeTillWaitDuringCombinedRun(benchmark::State &state)
{
    if (!benchEngineAvailable(state, Engine::SQLite))
        return;
    GoodsAccountSet &set = chainAccountSet(Engine::SQLite);
    RecordedMessages messages;
    ReportFrame frame(set.session, *set.dm, messages, SalesAndReturnsReport());
    const auto [from, to] = moneyRange(1);
    frame.filter.from = from;
    frame.filter.to = to;
    frame.filter.dated = true;
    frame.filter.ticks = {true, true};
    const ConnectionSpec target = set.business->target();
    double maxWait = 0;
    int sales = 0;
    for (auto _ : state) {
        std::atomic<bool> filling{true};
        std::jthread till([&] {
            DatabasePtr db = Database::open(target);
            while (filling) {
                const auto start = std::chrono::steady_clock::now();
                {
                    Transaction transaction(*db);
                    db->exec(QStringLiteral("insert into 销售pos主表(销售单号,销售日期,shopid) "
                                            "values (:n,:d,1)"),
                             {{"n", QStringLiteral("W%1").arg(sales)},
                              {"d", QDateTime(to, QTime(12, 0))}});
                    const std::chrono::duration<double, std::milli> waited =
                        std::chrono::steady_clock::now() - start;
                    maxWait = std::max(maxWait, waited.count());
                    ++sales;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        if (!frame.Query())
            state.SkipWithError("the combined list did not run");
        filling = false;
    }
    state.counters["maxWaitMs"] = maxWait;
    state.counters["sales"] = sales;
    state.counters["rows"] = double(frame.rows().recordCount());
}
BENCHMARK(BM_TradeTillWaitDuringCombinedRun)->Unit(benchmark::kMillisecond)->Iterations(1);

#define TRADE_REPORT_BENCHMARKS(engineName, engine)                                                \
    BENCHMARK_CAPTURE(BM_TradeReportOpen, engineName, engine)                                      \
        ->DenseRange(0, kTradeReportCount - 1)                                                     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_TradeReportQuery, engineName, engine)                                     \
        ->ArgsProduct({benchmark::CreateDenseRange(0, kTradeReportCount - 1, 1), {0, 1}, {0, 3}})  \
        ->Unit(benchmark::kMillisecond)

STOCK_REPORT_BENCHMARKS(SQLite, Engine::SQLite);
STOCK_REPORT_BENCHMARKS(PostgreSQL, Engine::PostgreSQL);
TRADE_REPORT_BENCHMARKS(SQLite, Engine::SQLite);
TRADE_REPORT_BENCHMARKS(PostgreSQL, Engine::PostgreSQL);

} // namespace
