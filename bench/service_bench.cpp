#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/service_data.h"

#include "core/app/numbering.h"
#include "core/data/db_error.h"
#include "service/tickets/ticket_list_rules.h"
#include "service/tickets/ticket_store.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// The service desk over QOLN_BENCH_TICKETS tickets (default 200,000 of five branches over five
// years): the list's first page for each filter and searches of common and rare texts, the
// overdue query, and a completion store (follow-up, receivable, statement line, ticket, 利润).

namespace {

int ticketCount()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_TICKETS");
    return wanted > 0 ? wanted : 200000;
}

GoodsAccountSet &serviceSet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, 1000);
    if (set.session.CurrentOperatorId != 1000) {
        fillServiceTickets(*set.business, ticketCount());
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.CurrentBranchId = 1;
        set.session.BranchAndFilter = QStringLiteral(" and shopid=1");
    }
    return set;
}

struct SearchCase {
    TicketSearchField field;
    const char *text; // empty: the filter alone
};
const SearchCase Searches[] = {
    {TicketSearchField::Customer, ""},
    {TicketSearchField::Customer, "客户1"},
    {TicketSearchField::Customer, "客户999公司"},
    {TicketSearchField::Number, "W0000000000001"},
    {TicketSearchField::MachineNo, "Z9"},
    {TicketSearchField::ReceiptNo, "R12345"},
};

// The list's first page: filter range(0) (TicketFilter), search range(1) (Searches).
void BM_TicketListFirstPage(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        RecordedMessages messages;
        TicketListRules rules(set.session, *set.dm, messages);
        const auto filter = TicketFilter(state.range(0));
        const SearchCase &search = Searches[state.range(1)];
        int rows = 0;
        for (auto _ : state) {
            rules.showFilter(filter);
            if (*search.text)
                rules.search(search.field, QString::fromUtf8(search.text));
            rows = rules.tickets().recordCount();
        }
        state.counters["rows"] = rows;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_OverdueTickets(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        RecordedMessages messages;
        TicketListRules rules(set.session, *set.dm, messages);
        qsizetype alerts = 0;
        for (auto _ : state)
            alerts = rules.overdueAlerts().size();
        state.counters["alerts"] = double(alerts);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Completing an open ticket: the number confirmed, follow-up, receivable, statement line, the
// ticket row and its 利润, in one transaction.
void BM_CompleteTicket(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        QStringList open;
        QSqlQuery rows = set.business->exec(
            QStringLiteral("select 报障单号 from Zorvik_维护资料 where 完成=0 order by 报障单号 "
                           "desc limit 5000"));
        while (rows.next())
            open << rows.value(0).toString();
        rows.finish();
        int next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            Ticket ticket;
            if (next >= open.size() || !LoadTicket(*set.business, open[next++], ticket))
                throw DbError(QStringLiteral("no open ticket left"));
            ticket.completedAt = set.session.currentDateTime();
            ticket.completionNo = NewBillNo(*set.business, set.session, QStringLiteral("W"),
                                            TicketTable, QStringLiteral("维护单号"));
            ticket.technicianId = 1;
            ticket.technician = QStringLiteral("李工");
            state.ResumeTiming();
            StoreTicket(*set.business, set.session, TicketEntryMode::Complete, ticket);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void listArgs(benchmark::internal::Benchmark *bench)
{
    for (int filter = 0; filter < 4; ++filter)
        bench->Args({filter, 0});
    for (int search = 1; search < int(std::size(Searches)); ++search)
        bench->Args({int(TicketFilter::All), search});
}

#define QOLN_SERVICE_BENCHES(engineName, engine)                                                   \
    BENCHMARK_CAPTURE(BM_TicketListFirstPage, engineName, engine)                                  \
        ->Apply(listArgs)                                                                          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_OverdueTickets, engineName, engine)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(BM_CompleteTicket, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_SERVICE_BENCHES(SQLite, Engine::SQLite);
QOLN_SERVICE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
