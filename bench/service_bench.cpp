#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/service_data.h"

#include "core/app/local_settings.h"
#include "core/app/numbering.h"
#include "core/data/db_error.h"
#include "service/tickets/ticket_list_rules.h"
#include "service/tickets/ticket_parts.h"
#include "service/tickets/ticket_store.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// The service desk over QOLN_BENCH_TICKETS tickets (default 200,000 of five branches over five
// years, a third with a parts sale) beside QOLN_BENCH_GOODS goods and QOLN_BENCH_CUSTOMERS
// customers (100,000 each by default) and QOLN_BENCH_FLOWS goods-flow rows (1,000,000): the
// list's first page for each filter and searches of common and rare texts, the overdue query, a
// completion store (follow-up, receivable, statement line, ticket, 利润), the keystrokes of the
// entry dialog's customer list and of the parts panel's goods box, and a 20-line parts save.

namespace {

int scale(const char *variable, int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue(variable);
    return wanted > 0 ? wanted : byDefault;
}

int goodsCount()
{
    return scale("QOLN_BENCH_GOODS", 100000);
}

GoodsAccountSet &serviceSet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, goodsCount());
    if (set.session.CurrentOperatorId != 1000) {
        Database &db = *set.business;
        fillServiceTickets(db, scale("QOLN_BENCH_TICKETS", 200000), goodsCount());
        fillPartners(db, scale("QOLN_BENCH_CUSTOMERS", 100000), 0);
        fillGoodsFlow(db, scale("QOLN_BENCH_FLOWS", 1000000), goodsCount());
        db.execDirect(db.engine() == Engine::PostgreSQL ? QStringLiteral("ANALYZE Zorvik_客户资料")
                                                        : QStringLiteral("ANALYZE"));
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("Zorvik_销售明细")});
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.CurrentBranchId = 1;
        set.session.BranchAndFilter = QStringLiteral(" and shopid=1");
        set.session.DefaultWarehouseId = 1; // the seeded warehouse of branch 1
        set.session.DeploymentType = QStringLiteral("单机");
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

// What is typed, one to four characters: range(0) keys of a text few rows hold (range(1) 0) or
// many hold (1).
QString typed(Database &db, const QString &column, const QString &table, benchmark::State &state)
{
    // The middle row's text, or a word about a tenth of the customers' names hold.
    static QHash<QString, QString> rare;
    if (!rare.contains(table))
        rare.insert(table, db.scalar(QStringLiteral("select %1 from %2 where %1 is not null "
                                                    "and length(%1)>=4 order by %1 limit 1 "
                                                    "offset 500")
                                         .arg(column, table))
                               .toString());
    const QString text = state.range(1) ? QStringLiteral("科技有限") : rare.value(table);
    return text.left(int(state.range(0)));
}

// The entry dialog's customer list after a keystroke: its first page.
void BM_CustomerKeystroke(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        const QString text =
            typed(*set.business, QStringLiteral("名称"), QStringLiteral("Zorvik_客户资料"), state);
        Dataset list(set.business);
        for (auto _ : state)
            set.dm->OpenCustomerList(list, text);
        state.counters["rows"] = list.recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The parts panel's goods box after a keystroke: the goods search's first page.
void BM_PartsGoodsKeystroke(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        const QString text = state.range(1) ? set.sample.mnemonicPart.left(int(state.range(0)))
                                            : set.sample.barcode.left(int(state.range(0)));
        for (auto _ : state)
            set.dm->SearchProducts(text);
        state.counters["rows"] = set.dm->Q_foundpro.recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// A new 20-line parts sale on a ticket without one: the sale, its lines and flow rows with the
// stock, the ticket's 销售单号, 配件收费 and 利润 and its receivable, in one transaction.
void BM_PartsSave(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        QStringList tickets;
        QSqlQuery rows = set.business->exec(
            QStringLiteral("select 报障单号 from Zorvik_维护资料 where shopid=1 and 收款=0 and "
                           "coalesce(销售单号,'')='' order by 报障单号 desc limit 2000"));
        while (rows.next())
            tickets << rows.value(0).toString();
        rows.finish();
        RecordedMessages messages;
        TicketPartsRules rules(set.session, *set.dm, messages);
        int next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (next >= tickets.size())
                throw DbError(QStringLiteral("no ticket without parts left"));
            rules.ShowTicket(tickets[next++]);
            if (!rules.New())
                throw DbError(messages.shown.join(u'|'));
            for (int line = 0; line < 20; ++line) {
                LineEntry &entry = rules.frame().entry();
                entry.goods = QString::number(1 + line * 37 % goodsCount());
                entry.name = QStringLiteral("配件");
                entry.unit = QStringLiteral("个");
                entry.quantity = QStringLiteral("1");
                entry.price = QStringLiteral("150");
                entry.cost = Money::fromInt(100);
                if (!rules.frame().AddLine())
                    throw DbError(messages.shown.join(u'|'));
            }
            state.ResumeTiming();
            if (!rules.Save())
                throw DbError(messages.shown.join(u'|'));
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void keystrokeArgs(benchmark::internal::Benchmark *bench)
{
    for (int many = 0; many < 2; ++many) {
        for (int keys = 1; keys <= 4; ++keys)
            bench->Args({keys, many});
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
    BENCHMARK_CAPTURE(BM_CompleteTicket, engineName, engine)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(BM_CustomerKeystroke, engineName, engine)                                    \
        ->Apply(keystrokeArgs)                                                                     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_PartsGoodsKeystroke, engineName, engine)                                  \
        ->Apply(keystrokeArgs)                                                                     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_PartsSave, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_SERVICE_BENCHES(SQLite, Engine::SQLite);
QOLN_SERVICE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
