#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/service_data.h"
#include "bench/service_records_data.h"

#include "service/followups/confirm_follow_up.h"
#include "service/followups/follow_up_list_rules.h"
#include "service/reports/service_statistics.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>

// The service records over QOLN_BENCH_TICKETS tickets (default 200,000 of five branches over
// five years) and their follow-ups, half of them confirmed with a profit row, beside
// QOLN_BENCH_GOODS goods (100,000): the follow-up window's first pages, a confirmation with
// its profit row, and the statistics window's first screen (opening list, a month, a year).

namespace {

int scale(const char *variable, int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue(variable);
    return wanted > 0 ? wanted : byDefault;
}

GoodsAccountSet &recordsSet(Engine engine)
{
    const int goods = scale("QOLN_BENCH_GOODS", 100000);
    GoodsAccountSet &set = goodsAccountSet(engine, goods);
    if (set.session.CurrentOperatorId != 1000) {
        Database &db = *set.business;
        fillServiceTickets(db, scale("QOLN_BENCH_TICKETS", 200000), goods);
        fillServiceRecords(db);
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.CurrentBranchId = 1;
        set.session.AllBranchesFlag = 0;
        set.session.BranchAndFilter = QStringLiteral(" and shopid=1");
        set.session.BranchWhereFilter = QStringLiteral(" where shopid=1");
        set.session.DeploymentType = QStringLiteral("单机");
    }
    return set;
}

struct FollowUpCase {
    FollowUpState state;
    bool search;
    FollowUpSearchField field;
    const char *text;
};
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
        QStringList open;
        QSqlQuery rows = set.business->exec(
            QStringLiteral("select 业务单号 from Zorvik_业务跟进 where 完成=0 and shopid=1 "
                           "order by 业务单号 desc limit 2000"));
        while (rows.next())
            open << rows.value(0).toString();
        rows.finish();
        RecordedMessages messages;
        ConfirmFollowUp confirm(*set.business, set.session, messages);
        int next = 0;
        for (auto _ : state) {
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
            ReportFrame frame(set.session, *set.dm, messages, ServiceStatisticsReport());
            frame.Open();
            if (kind > 0) {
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
