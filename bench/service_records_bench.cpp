/*
 * Times the service windows' lists, searches and saves on SQLite and PostgreSQL with Google
 * Benchmark. A benchmark takes an account set that is filled on first need, builds the window's
 * rules object over it and repeats one operator action in the timed loop. Two set-up functions
 * supply the data: recordsSet for tickets and follow-ups, recordWindowsSet for projects,
 * contracts, brand computers, quotes and returns. Both work on the same underlying set and
 * session. Exceptions end the benchmark concerned as skipped, and the macros at the end register
 * the cases for both engines.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/service_data.h"
#include "bench/service_records_data.h"

#include "service/followups/confirm_follow_up.h"
#include "service/followups/follow_up_list_rules.h"
#include "service/projects/project_rules.h"
#include "service/projects/web_contract_rules.h"
#include "service/quotes/quote_rules.h"
#include "service/register/brand_computer_rules.h"
#include "service/repairs/repair_rules.h"
#include "service/reports/service_statistics.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>

// The service records over QOLN_BENCH_TICKETS tickets (default 200,000 of five branches over
// five years) and their follow-ups, half of them confirmed with a profit row, beside
// QOLN_BENCH_GOODS goods (100,000): the follow-up window's first pages, a confirmation with
// its profit row, and the statistics window's first screen (opening list, a month, a year).

namespace {

// An unset or non-numeric variable reads as 0, so these, like zero and negative values, give the
// default. A table therefore can't be switched off by setting its size to 0.
int scale(const char *variable, int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue(variable);
    return wanted > 0 ? wanted : byDefault;
}

// The fill and the session's setup run together, on the first call that finds the ticket table
// empty; later calls return the set as it stands. Callers ask for it before their timed loop, so
// the fill is not measured.
GoodsAccountSet &recordsSet(Engine engine)
{
    const int goods = scale("QOLN_BENCH_GOODS", 100000);
    GoodsAccountSet &set = goodsAccountSet(engine, goods);
    Database &db = *set.business;
    // Asked of the tickets, not of the session: the record windows' set shares this one.
    if (db.scalar(QStringLiteral("select count(*) from Zorvik_维护资料")).toInt() == 0) {
        {
            // The inner braces end GeneratorFill's life right after the tickets are in, before
            // fillServiceRecords runs.
            GeneratorFill fast(db);
            fillServiceTickets(db, scale("QOLN_BENCH_TICKETS", 200000), goods);
        }
        fillServiceRecords(db);
        // A fixed clock on the last day of the tickets' period keeps date-dependent work the same
        // whenever the benchmark is run.
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        // The branch number and both filter texts below must name the same branch. Branch 1 holds
        // every fifth generated ticket, 40,000 of 200,000; half of those are unfinished, which
        // leaves 20,000 with a follow-up.
        set.session.CurrentBranchId = 1;
        set.session.AllBranchesFlag = 0;
        set.session.BranchAndFilter = QStringLiteral(" and shopid=1");
        set.session.BranchWhereFilter = QStringLiteral(" where shopid=1");
        set.session.DeploymentType = QStringLiteral("单机");
    }
    return set;
}

// One timed action on the follow-up list. field and text are read only when search is set;
// otherwise state alone picks the list.
struct FollowUpCase {
    FollowUpState state;
    bool search;
    FollowUpSearchField field;
    const char *text;
};
// A row's position is the benchmark's argument, so argument 5 is the search for 客户999公司 among open
// follow-ups. Add new rows at the end, or the later cases change their number in the results. The
// registration takes its range from this table's size.
const FollowUpCase FollowUpCases[] = {
    {FollowUpState::All, false, {}, ""},
    {FollowUpState::Open, false, {}, ""},
    {FollowUpState::Confirmed, false, {}, ""},
    {FollowUpState::All, true, FollowUpSearchField::Customer, ""},
    {FollowUpState::All, true, FollowUpSearchField::Customer, "客户1"},
    {FollowUpState::Open, true, FollowUpSearchField::Customer, "客户999公司"},
    {FollowUpState::All, true, FollowUpSearchField::Reason, "维护"},
};

// The follow-up list's first page: a radio button or a search (FollowUpCases[range(0)]).
void BM_FollowUpListFirstPage(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        // The set and the rules object are made before the loop, so neither filling nor
        // construction counts towards the time.
        GoodsAccountSet &set = recordsSet(engine);
        RecordedMessages messages;
        FollowUpListRules rules(set.session, *set.dm, messages);
        const FollowUpCase &c = FollowUpCases[state.range(0)];
        int rows = 0;
        for (auto _ : state) {
            if (c.search)
                rules.search(c.state, c.field, QString::fromUtf8(c.text));
            else
                rules.showState(c.state);
            rows = rules.followUps().recordCount();
        }
        state.counters["rows"] = rows;
    } catch (const std::exception &error) {
        // Reports the failure for this benchmark and lets the others run; an exception leaving the
        // function would end the whole program.
        state.SkipWithError(error.what());
    }
}

// A confirmation: the log row, the follow-up closed and its profit row replaced, one
// transaction.
void BM_ConfirmFollowUp(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = recordsSet(engine);
        // Takes the newest open follow-ups of the session's branch. The W numbers are padded to 14
        // digits, so their order as text is also their order as numbers. The list is read anew at
        // each start of this function, which leaves out follow-ups closed by an earlier run.
        QStringList open;
        QSqlQuery rows = set.business->exec(
            QStringLiteral("select 业务单号 from Zorvik_业务跟进 where 完成=0 and shopid=1 "
                           "order by 业务单号 desc limit 2000"));
        while (rows.next())
            open << rows.value(0).toString();
        // Releases the select's result before the confirmations start writing over the same
        // connection.
        rows.finish();
        RecordedMessages messages;
        ConfirmFollowUp confirm(*set.business, set.session, messages);
        int next = 0;
        for (auto _ : state) {
            // Only confirm() is timed; loading the follow-up happens with the clock stopped. An
            // iteration takes the next number of the list, and after the last one the count wraps
            // to the first, so beyond 2000 iterations follow-ups are confirmed a second time.
            state.PauseTiming();
            confirm.load(open.value(next++ % open.size()));
            state.ResumeTiming();
            confirm.confirm(QStringLiteral("满意"), QStringLiteral("好"), VisitKind::CompanyCar);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The statistics window's first screen: the opening list (range(0) 0), 不限条件 by report day
// over a month (1) or a year (2) of one branch; rows and totals from the same filter.
void BM_StatisticsFirstScreen(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = recordsSet(engine);
        RecordedMessages messages;
        const int kind = int(state.range(0));
        int rows = 0;
        for (auto _ : state) {
            // The frame is built inside the loop on purpose: opening the window is part of what
            // the operator waits for. Kinds 1 and 2 therefore include the cost of Open() as well
            // as that of Query().
            ReportFrame frame(set.session, *set.dm, messages, ServiceStatisticsReport());
            frame.Open();
            if (kind > 0) {
                // The choices go by position, the condition first and the date kind second. Both
                // periods end on 31 May 2026: kind 1 covers 31 days, kind 2 covers 365. With
                // 200,000 tickets 788 seconds apart, that is about 680 and 8,000 generated tickets
                // of branch 1.
                frame.filter.choices = {int(ServiceCondition::Any), int(ServiceDateKind::Reported)};
                frame.filter.from = kind == 1 ? QDate(2026, 5, 1) : QDate(2025, 6, 1);
                frame.filter.to = QDate(2026, 5, 31);
                frame.Query();
            }
            rows = frame.rows().recordCount();
        }
        state.counters["rows"] = rows;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The record windows' tables (fillServiceRecordTables at QOLN_BENCH_RECORDS_SCALE thousandths,
// 1000 by default) and 100,000 customers beside the goods, filled once per engine.
GoodsAccountSet &recordWindowsSet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, scale("QOLN_BENCH_GOODS", 100000));
    Database &db = *set.business;
    // One table stands for the whole fill: if 商务安排 has rows, the customers and the other record
    // tables are taken to be there too.
    if (db.scalar(QStringLiteral("select count(*) from Zorvik_商务安排")).toInt() == 0) {
        {
            GeneratorFill fast(db);
            fillPartners(db, scale("QOLN_BENCH_CUSTOMERS", 100000), 0);
            fillServiceRecordTables(db, scale("QOLN_BENCH_RECORDS_SCALE", 1000));
        }
        // Runs once GeneratorFill is gone, and only after a fill.
        settleServiceRecordTables(db);
    }
    // Set on every call, not just after a fill, since the session is shared with recordsSet. The
    // fields that both functions set get the same values, so the two groups of benchmarks can run
    // in either order.
    set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    set.session.CurrentOperatorId = 1000;
    set.session.CurrentBranchId = 1;
    set.session.MachineNo = 1;
    set.session.BranchAndFilter = QStringLiteral(" and shopid=1");
    set.session.DeploymentType = QStringLiteral("单机");
    return set;
}

// Runs `body` over the record windows' set; an error skips the benchmark.
template <class Body> void onRecordWindows(benchmark::State &state, Engine engine, Body body)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        // The set is fetched, and if need be filled, before body starts its own timed loop. What
        // body throws lands in the catch below, so the benchmarks built on this function need no
        // handler of their own.
        body(recordWindowsSet(engine));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The project window's first pages: the opening list (range(0) 0), the four quick queries
// (1-4), a search by customer (5) and one that finds nothing (6).
void BM_ProjectListFirstPage(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        ProjectRules rules(set.session, *set.dm, messages);
        const int kind = int(state.range(0));
        for (auto _ : state) {
            // Kinds 1 to 4 map to the quick queries' values 0 to 3, hence the kind - 1; the
            // enumerators' order decides which query a number times. Kind 6 passes the search
            // box's hint as the text.
            if (kind == 0)
                rules.Open();
            else if (kind <= 4)
                rules.QuickQuery(ProjectQuickQuery(kind - 1));
            else
                rules.SearchProjects(ProjectText::CustomerOrContact, ProjectStatus::All,
                                     kind == 5 ? QStringLiteral("客户12") : ProjectSearchHint);
        }
        state.counters["rows"] = rules.list().recordCount();
    });
}

// The reminder's query and messages over the branch's open projects (2,000 at full scale).
void BM_ProjectReminder(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        ProjectRules rules(set.session, *set.dm, messages);
        qsizetype shown = 0;
        // Keeps the count of the last run only, which is reported after the loop.
        for (auto _ : state)
            shown = rules.Reminders().size();
        state.counters["messages"] = double(shown);
    });
}

// Saves new records of `rules` in turn, each filled by `fill` outside the timing: the number
// confirmed, the row and its log row in one transaction.
template <class Fill>
void timeNewRecordSaves(benchmark::State &state, RecordRules &rules, RecordedMessages &messages,
                        Fill fill)
{
    // New() and fill prepare the record with the clock stopped, so the time is that of Save()
    // alone. The saved rows are not removed here, so the tables grow with the number of
    // iterations.
    for (auto _ : state) {
        state.PauseTiming();
        rules.New();
        fill(rules.list());
        state.ResumeTiming();
        QString focus;
        // A refused save must stop the benchmark, or the time of a rejection would be reported as
        // that of a save. The text is the last recorded message, so messages has to be the object
        // that rules was built with; value() gives an empty text if nothing was recorded.
        if (!rules.Save(focus))
            throw std::runtime_error(messages.shown.value(messages.shown.size() - 1).toStdString());
    }
}

// A project's save.
void BM_ProjectSave(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        ProjectRules rules(set.session, *set.dm, messages);
        // The condition 1=0 is never true, so the list starts empty and New() works without any
        // existing projects having been loaded.
        rules.Search(
            ProjectQuickQueryOf(ProjectQuickQuery::Unvisited, {}, QStringLiteral(" and 1=0")));
        timeNewRecordSaves(state, rules, messages, [](Dataset &row) {
            row.setValue(QStringLiteral("接单人员"), 1);
            for (const char *field : {"客户", "联系人", "联系", "项目", "需求"})
                row.setValue(QString::fromUtf8(field), QStringLiteral("甲"));
            // Thirty days after the session's fixed clock, so the deadline lies ahead whatever the
            // real date is.
            row.setValue(QStringLiteral("规定时间"), QDate(2026, 7, 30));
        });
    });
}

// A contract's save.
void BM_ContractSave(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        ContractRules rules(set.session, *set.dm, messages, QString());
        // As for projects, the list is opened empty. The date only fills the query's parameter:
        // 1=0 rules out all rows whatever its value.
        rules.Search(ContractQuickQueryOf(ContractQuickQuery::Expired, QDate(2000, 1, 1),
                                          QStringLiteral(" and 1=0")));
        timeNewRecordSaves(state, rules, messages, [](Dataset &row) {
            for (const char *field : {"公司", "联系人", "电话", "地址", "项目"})
                row.setValue(QString::fromUtf8(field), QStringLiteral("甲"));
            // One year after the session's fixed clock, so the new contract has not expired.
            row.setValue(QStringLiteral("到期日期"), QDate(2027, 6, 30));
        });
    });
}

// The brand-computer register: the opening list (range(0) 0), the searches by customer name
// (1), by serial number (2: one row, so the whole branch is read), by goods name (3), the
// newest 500 (4); and a machine's save (BM_BrandComputerSave).
void BM_BrandComputerLists(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        BrandComputerRules rules(set.session, *set.dm, messages);
        const int kind = int(state.range(0));
        // Indexed by kind, so the entries must keep the order of the searches. Entry 0 only holds
        // the place of the opening list, which takes no text, and the search itself is kind - 1:
        // kind 2 looks for SN00012345 with the search of value 1.
        const QStringList texts = {
            {}, QStringLiteral("科技"), QStringLiteral("SN00012345"), QStringLiteral("内存条"), {}};
        rules.Open(); // the customers' lookup the list shows names from is loaded once
        for (auto _ : state) {
            if (kind == 0)
                rules.Open();
            else
                rules.Search(BrandComputerSearchQuery(set.business->dialect(),
                                                      BrandComputerSearch(kind - 1), texts[kind],
                                                      set.session.BranchAndFilter));
        }
        state.counters["rows"] = rules.list().recordCount();
    });
}

// Saves new machines through timeNewRecordSaves, like the project and contract benchmarks. The
// list is first set by a search for a text that stands for no number, in place of the opening
// list, so that New() has a dataset to add to.
void BM_BrandComputerSave(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        BrandComputerRules rules(set.session, *set.dm, messages);
        rules.Search(
            BrandComputerSearchQuery(set.business->dialect(), BrandComputerSearch::ReceiptOrSerial,
                                     QStringLiteral("无此号"), set.session.BranchAndFilter));
        timeNewRecordSaves(state, rules, messages, [](Dataset &row) {
            for (const char *field : {"销售单号", "联系人", "保修"})
                row.setValue(QString::fromUtf8(field), QStringLiteral("一年"));
            for (const char *field : {"客户编号", "销售员", "调试员", "销售型号"})
                row.setValue(QString::fromUtf8(field), 1);
            row.setValue(QStringLiteral("销售日期"), QDate(2026, 6, 30));
            // Given as decimal text, which spares the amount a detour through a binary
            // floating-point number.
            row.setValue(QStringLiteral("销售金额"), QStringLiteral("4999.50"));
        });
    });
}

// Texts of 1 to 4 characters, typed one after another.
QString keystroke(const QStringList &typed, int &next)
{
    // The caller owns next, so a run starts at the first text and then goes round: four texts give
    // positions 0, 1, 2, 3, 0. The reported time is thus a mean over short and long texts, evenly
    // mixed only when the iterations are a multiple of the list's size. The list must not be
    // empty.
    return typed[next++ % typed.size()];
}

// The quote window: the opening list (range(0) 0), a status button (1), and one keystroke of
// the 型号 search (2: a customer's name typed, 3: a text no quote holds).
void BM_QuoteLists(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        QuoteRules rules(set.session, *set.dm, messages);
        const int kind = int(state.range(0));
        // Only kinds 2 and 3 read this list; for kinds 0 and 1 it is built and left alone.
        const QStringList typed =
            kind == 2 ? QStringList{QStringLiteral("客"), QStringLiteral("客户"),
                                    QStringLiteral("客户1"), QStringLiteral("客户12")}
                      : QStringList{QStringLiteral("无"), QStringLiteral("无此"),
                                    QStringLiteral("无此型"), QStringLiteral("无此型号")};
        int next = 0;
        for (auto _ : state) {
            if (kind == 0)
                rules.Open();
            else if (kind == 1)
                rules.Search(rules.stateList(QStringLiteral("报价")));
            else
                rules.Search(rules.searchList(keystroke(typed, next)));
        }
        // Counts the rows of the last search only. For the typed searches that depends on where
        // the loop stopped: after 10 iterations it is position 9 % 4 = 1, the two-character text.
        state.counters["rows"] = rules.list().recordCount();
    });
}

// The quote's component goods list: an icon's category (range(0) 0: 内存, 1: 网卡, which no
// category holds), one keystroke of the name search over every category (2).
void BM_QuoteGoods(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        QuoteRules rules(set.session, *set.dm, messages);
        const int kind = int(state.range(0));
        const QStringList typed = {QStringLiteral("固"), QStringLiteral("固态"),
                                   QStringLiteral("固态硬"), QStringLiteral("固态硬盘")};
        int next = 0;
        for (auto _ : state) {
            // Kinds 0 and 1 list a category by its name, and kind 2 types into the name search.
            // Both results are read from goods(), not from the quotes' list().
            if (kind < 2)
                rules.listGoods(kind == 0 ? QStringLiteral("内存") : QStringLiteral("网卡"));
            else
                rules.searchGoods(keystroke(typed, next), QStringLiteral("全部商品"));
        }
        state.counters["rows"] = rules.goods().recordCount();
    });
}

// 复制配置新增 of the newest quote, then the copy's save once the operator has chosen who quotes.
void BM_QuoteCopy(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        QuoteRules rules(set.session, *set.dm, messages);
        for (auto _ : state) {
            state.PauseTiming();
            // Reopening the list moves it off the copy saved by the previous iteration, so
            // copyShown() starts from a stored quote again. It is not part of the copy, so the
            // clock is stopped.
            rules.Open();
            state.ResumeTiming();
            if (!rules.copyShown())
                throw std::runtime_error("nothing was copied");
            state.PauseTiming();
            // Stands for the operator's own choice before saving, so it is left out of the time.
            // What remains measured is the copy and the save together.
            rules.list().setValue(QStringLiteral("报价员工"), 1);
            state.ResumeTiming();
            QString focus;
            if (!rules.Save(focus))
                throw std::runtime_error(
                    messages.shown.value(messages.shown.size() - 1).toStdString());
        }
    });
}

// The returns' first pages: the opening list (0), all by customer (1), open by goods (2).
void BM_ReturnsFirstPage(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        RepairRules rules(set.session, *set.dm, messages);
        const int kind = int(state.range(0));
        for (auto _ : state) {
            // Status, field and text below are chosen by the same test of kind and belong
            // together: kind 1 looks for 客户12 among the customers of all returns, kind 2 for M9
            // among the goods of open ones.
            if (kind == 0)
                rules.Open();
            else
                rules.Search(RepairSearchQuery(
                    set.business->dialect(), kind == 1 ? RepairStatus::All : RepairStatus::Open,
                    kind == 1 ? RepairField::Customer : RepairField::Goods,
                    kind == 1 ? QStringLiteral("客户12") : QStringLiteral("M9"),
                    set.session.BranchAndFilter));
        }
        state.counters["rows"] = rules.list().recordCount();
    });
}

// The contracts: the opening list (0), a quick query with today bound (1), and one keystroke of
// the customer suggestions while typing (2: texts of 1 to 4 characters in turn).
void BM_ContractLists(benchmark::State &state, Engine engine)
{
    onRecordWindows(state, engine, [&](GoodsAccountSet &set) {
        RecordedMessages messages;
        ContractRules rules(set.session, *set.dm, messages, QString());
        const int kind = int(state.range(0));
        // The suggestions belong to a contract being entered, so a new record is begun on an empty
        // list first. This happens once, before the loop, and the keystrokes are timed alone.
        if (kind == 2) {
            rules.Search(ContractQuickQueryOf(ContractQuickQuery::Expired, QDate(2000, 1, 1),
                                              QStringLiteral(" and 1=0")));
            rules.New();
        }
        const QStringList typed = {QStringLiteral("科"), QStringLiteral("科技"),
                                   QStringLiteral("科技有"), QStringLiteral("科技有限")};
        int next = 0;
        for (auto _ : state) {
            if (kind == 0)
                rules.Open();
            else if (kind == 1)
                rules.QuickQuery(ContractQuickQuery::Reminder);
            else
                rules.Suggest(keystroke(typed, next));
        }
        // Typing fills suggestions() and leaves list() with the record being entered, so the
        // counter has to follow the kind.
        state.counters["rows"] =
            kind == 2 ? rules.suggestions().recordCount() : rules.list().recordCount();
    });
}

// Registers the record windows' benchmarks for one engine, with names such as
// BM_ProjectListFirstPage/SQLite/0. DenseRange includes both ends and must match the kinds its
// function handles: a new kind is not run until the range is widened here. The last line has no
// semicolon, as the place of use supplies it.
#define QOLN_RECORD_WINDOW_BENCHES(engineName, engine)                                             \
    BENCHMARK_CAPTURE(BM_ProjectListFirstPage, engineName, engine)                                 \
        ->DenseRange(0, 6)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_ProjectReminder, engineName, engine)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(BM_ProjectSave, engineName, engine)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(BM_ReturnsFirstPage, engineName, engine)                                     \
        ->DenseRange(0, 2)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_ContractLists, engineName, engine)                                        \
        ->DenseRange(0, 2)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_ContractSave, engineName, engine)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(BM_BrandComputerLists, engineName, engine)                                   \
        ->DenseRange(0, 4)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_BrandComputerSave, engineName, engine)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_QuoteLists, engineName, engine)                                           \
        ->DenseRange(0, 3)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_QuoteGoods, engineName, engine)                                           \
        ->DenseRange(0, 2)                                                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_QuoteCopy, engineName, engine)->Unit(benchmark::kMillisecond)

// Google Benchmark runs in order of registration by default, so in a full run these come before
// recordsSet has added its tickets to the shared set.
QOLN_RECORD_WINDOW_BENCHES(SQLite, Engine::SQLite);
QOLN_RECORD_WINDOW_BENCHES(PostgreSQL, Engine::PostgreSQL);

// The follow-up lists come before the confirmations, which close follow-ups and so move rows from
// the open list to the confirmed one. The upper bound follows the table: its seven rows give the
// arguments 0 to 6.
#define QOLN_SERVICE_RECORDS_BENCHES(engineName, engine)                                           \
    BENCHMARK_CAPTURE(BM_FollowUpListFirstPage, engineName, engine)                                \
        ->DenseRange(0, int(std::size(FollowUpCases)) - 1)                                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_ConfirmFollowUp, engineName, engine)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(BM_StatisticsFirstScreen, engineName, engine)                                \
        ->DenseRange(0, 2)                                                                         \
        ->Unit(benchmark::kMillisecond)

QOLN_SERVICE_RECORDS_BENCHES(SQLite, Engine::SQLite);
QOLN_SERVICE_RECORDS_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
