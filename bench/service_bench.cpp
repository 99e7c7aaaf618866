/*
 * Times the service desk's work on tickets and, for the saves, bare SQL that writes the rows
 * concerned, so the cost of the rules can be read off the difference. Each case takes its engine's
 * account set from serviceSet, which fills it on first use; the save cases then collect ticket
 * numbers before the loop and move on to the next one each round. The cases of an engine share
 * that set and the saves are not undone, so earlier cases change what later ones find. An
 * exception, such as the one for running out of tickets, ends the case as skipped with its
 * message.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/service_data.h"

#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "finance/settlement/settlement.h"
#include "schema/batch_insert.h"
#include "schema/service_posting.h"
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
// entry dialog's customer list and of the parts panel's goods box, a 20-line parts save and a
// mode-1 settlement; beside each save the rows it writes with bare statements, the least it
// can cost.

namespace {

// Reads a size from the environment: Qt gives 0 for an unset or non-numeric variable, and anything
// not above zero falls back to the default. A value of 5000 is taken as it is, -1 gives byDefault.
int scale(const char *variable, int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue(variable);
    return wanted > 0 ? wanted : byDefault;
}

// The fills use this count and the parts cases pick goods numbers up to it, so both have to see
// the same value.
int goodsCount()
{
    return scale("QOLN_BENCH_GOODS", 100000);
}

// Gives the engine's account set ready for the service cases: on first use it adds tickets,
// customers, goods flow, a scratch table and the session of a signed-in operator to the goods set.
GoodsAccountSet &serviceSet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, goodsCount());
    // The operator number doubles as the mark of a prepared set. It is set after the fills, so a
    // fill that throws leaves the set unmarked and the next call runs them again.
    if (set.session.CurrentOperatorId != 1000) {
        Database &db = *set.business;
        fillServiceTickets(db, scale("QOLN_BENCH_TICKETS", 200000), goodsCount());
        fillPartners(db, scale("QOLN_BENCH_CUSTOMERS", 100000), 0);
        fillGoodsFlow(db, scale("QOLN_BENCH_FLOWS", 1000000), goodsCount());
        db.execDirect(db.engine() == Engine::PostgreSQL ? QStringLiteral("ANALYZE Zorvik_客户资料")
                                                        : QStringLiteral("ANALYZE"));
        LocalSettingsFile::createScratchTables(*set.local, {QStringLiteral("Zorvik_销售明细")});
        // Pins the present, so dates and what counts as overdue do not depend on the day the
        // benchmark runs.
        set.session.setClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.CurrentBranchId = 1;
        // Begins with "and" so that it can follow a where condition, and has to name the same
        // branch as CurrentBranchId.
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
// Benchmark arguments are indexes into this table. Entry 0 has to keep its empty text, as listArgs
// uses it for the filter runs and takes the entries from 1 on as searches.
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
        // The arguments arrive as plain integers: a pair {2, 0} is the filter of value 2 without a
        // search, and a second number of 3 searches for W0000000000001.
        const auto filter = TicketFilter(state.range(0));
        const SearchCase &search = Searches[state.range(1)];
        int rows = 0;
        for (auto _ : state) {
            // The filter is set again each round, so a search case times the filter's list and the
            // search together.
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

// Times the query behind the overdue alerts. The rules object is built once outside the loop, and
// the number of alerts found in the last round is reported with the time.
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
        // Highest numbers first, while BM_CompleteTicketStatements starts from the lowest: as a
        // run takes at most 5000, the two meet only when open tickets get scarce.
        QSqlQuery rows = set.business->exec(
            QStringLiteral("select 报障单号 from Zorvik_维护资料 where 完成=0 order by 报障单号 "
                           "desc limit 5000"));
        while (rows.next())
            open << rows.value(0).toString();
        // The select is closed before the loop writes on the same connection.
        rows.finish();
        int next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            Ticket ticket;
            // The bound is tested first, so the list is not indexed past its end; a ticket that
            // fails to load ends the case too.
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
    // Read once per table and kept for the process, so later cases skip the lookup. At least four
    // characters are asked for because the cases type up to four keys; the offset steps past the
    // first 500 texts in order.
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
        // Cuts the sample's mnemonic part or its barcode to the number of keys; left() gives the
        // whole text when that is shorter.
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
        // Tickets of the session's branch with 收款 0 and without a sale; coalesce lets a null 销售单号
        // count as none. The highest numbers come first here, while the bare case takes the
        // lowest.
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
            // New starts the sale for the ticket shown, so the ticket has to be set before it.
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
                // Twenty lines of one piece at price 150 and cost 100 make a sale of 3000 with
                // 2000 of cost, the same amounts BM_PartsSaveStatements writes.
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

// The first column of every row of `sql`.
QStringList numbersOf(Database &db, const QString &sql)
{
    // The query object ends with this function, so its select is no longer open when the caller
    // starts writing.
    QStringList numbers;
    QSqlQuery rows = db.exec(sql);
    while (rows.next())
        numbers << rows.value(0).toString();
    return numbers;
}

// Makes a number of the prefix, 99 and twelve digits: a first call with "W" gives W99000000000001.
// The prefixes share one counter, so tickets, sales and receipts do not repeat each other's
// digits.
QString nextNumber(const char *prefix)
{
    // "99" keeps them apart from the generated tickets' and sales' numbers.
    static int serial = 0; // unique over every run of the process
    return QString::fromLatin1(prefix) +
           QStringLiteral("99%1").arg(++serial, 12, 10, QLatin1Char('0'));
}

// The rows of a ticket's receivable and statement line, written anew.
void writeReceivableBare(Database &db, const QString &completionNo, const QDate &day, int customer,
                         const QString &amount)
{
    // Deleting first makes the write repeatable: a receivable already there for this number is
    // replaced, not doubled. The callers run this inside their own transaction, so the gap between
    // delete and insert is not seen by others. The codes in the deletes and the inserts have to
    // stay the same.
    db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:a and 项目=10902"),
            {{"a", completionNo}});
    db.exec(QStringLiteral("delete from 财_客户对账表 where 单号=:a and 业务编号=90500"),
            {{"a", completionNo}});
    db.exec(QStringLiteral("insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额,"
                           "shopid) values (:a,:b,:c,90500,:e,1)"),
            {{"a", completionNo}, {"b", customer}, {"c", day}, {"e", amount}});
    db.exec(QStringLiteral("insert into 财_借贷表(项目,单号,备注,借款,类别,业务日期,单位编号,"
                           "shopid) values (10902,:b,'维护未收款',:d,'借',:f,:g,1)"),
            {{"b", completionNo}, {"d", amount}, {"f", day}, {"g", customer}});
}

// The ticket's 利润 from its fees and its sale's lines.
void updateProfitBare(Database &db, const QString &reportNo)
{
    // A sum over no lines is null and would turn the whole profit null, hence coalesce. Twenty
    // lines of one piece at cost 100 take 2000 off fees that include 3000 for parts. This has to
    // run after 销售单号, 配件收费 and the sale's lines are written, as it reads them back.
    db.exec(QStringLiteral("update Zorvik_维护资料 set 利润=上门服务费+人工收费+配件收费-coalesce(("
                           "select sum(数量*进价) from Zorvik_销售明细 where 单号=Zorvik_维护资料."
                           "销售单号),0) where 报障单号=:n"),
            {{"n", reportNo}});
}

// Finds the ticket by the given column and, where the dialect supplies a for-update clause, locks
// its row until the transaction ends, so it belongs inside one. The column name is put into the
// text because SQL can't bind an identifier; the number itself is bound.
QString lockTicketBare(Database &db, const QString &column, const QString &number)
{
    return db
        .scalar(QStringLiteral("select 报障单号 from Zorvik_维护资料 where %1=:n%2")
                    .arg(column, db.dialect().forUpdate()),
                {{"n", number}})
        .toString();
}

// What a completion store writes, bare: the ticket locked, follow-up, receivable, statement
// line, the ticket row and its 利润.
void BM_CompleteTicketStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        Database &db = *set.business;
        const QStringList open =
            numbersOf(db, QStringLiteral("select 报障单号 from Zorvik_维护资料 where 完成=0 order "
                                         "by 报障单号 limit 5000"));
        int next = 0;
        const QDateTime now = set.session.currentDateTime();
        for (auto _ : state) {
            if (next >= open.size())
                throw DbError(QStringLiteral("no open ticket left"));
            const QString reportNo = open[next++];
            const QString completionNo = nextNumber("W");
            // One transaction per ticket, as in the store it is compared with; a commit for each
            // statement would make the bare writes look dearer.
            Transaction transaction(db);
            lockTicketBare(db, QStringLiteral("报障单号"), reportNo);
            // The parameters follow the column lists in order: the key, the eight columns of the
            // second list, then shopid from the last.
            db.exec(Dialect::upsert(QStringLiteral("Zorvik_业务跟进"), {QStringLiteral("业务单号")},
                                    {QStringLiteral("业务日期"), QStringLiteral("跟进说明"),
                                     QStringLiteral("跟进原因"), QStringLiteral("客户名称"),
                                     QStringLiteral("联系人"), QStringLiteral("电话"),
                                     QStringLiteral("地址"), QStringLiteral("业务员")},
                                    {QStringLiteral("shopid")}),
                    Dialect::upsertParams({completionNo, now.date(), QStringLiteral("原因: 解决:"),
                                           QStringLiteral("维护业务"), QStringLiteral("客户"),
                                           QString(""), QString(""), QString(""),
                                           QStringLiteral("李工"), 1}));
            writeReceivableBare(db, completionNo, now.date(), 1, QStringLiteral("100"));
            db.exec(QStringLiteral("update Zorvik_维护资料 set 完成=1,维护单号=:w,完成日期=:t,"
                                   "输入日期=:d,维护员ID=1,维护员='李工' where 报障单号=:n"),
                    {{"w", completionNo}, {"t", now}, {"d", now.date()}, {"n", reportNo}});
            updateProfitBare(db, reportNo);
            transaction.commit();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// What a 20-line parts save writes, bare: the ticket locked, the sale and its lines, the flow
// rows and the stock, the ticket's sale, fee and 利润, and a completed ticket's receivable.
void BM_PartsSaveStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        Database &db = *set.business;
        const QStringList tickets = numbersOf(
            db, QStringLiteral("select 报障单号 from Zorvik_维护资料 where shopid=1 and 收款=0 and "
                               "coalesce(销售单号,'')='' order by 报障单号 limit 2000"));
        const QDate day = set.session.CurrentDate;
        int next = 0;
        for (auto _ : state) {
            if (next >= tickets.size())
                throw DbError(QStringLiteral("no ticket without parts left"));
            const QString reportNo = tickets[next++];
            const QString saleNo = nextNumber("A");
            // The rows are gathered before the transaction opens, so the ticket's lock is held
            // just for the statements.
            QList<QVariantList> lines, flows, stock;
            for (int line = 0; line < 20; ++line) {
                const int goods = 1 + line * 37 % goodsCount();
                lines.append({saleNo, goods, QStringLiteral("1"), QStringLiteral("150"),
                              QStringLiteral("100")});
                flows.append({saleNo, goods, QDateTime(day, QTime(10, 0)),
                              QStringLiteral("维修用料"), -1, 0, QStringLiteral("1"),
                              QStringLiteral("100")});
                // A change, not a level: the upsert below adds it to the stock.
                stock.append({goods, 1, QStringLiteral("-1")});
            }
            Transaction transaction(db);
            // One select both locks the ticket and reads what the later steps need: whether to
            // write a receivable, under which number and for which customer.
            QSqlQuery ticket = db.exec(
                QStringLiteral(
                    "select 完成,维护单号,客户编号 from Zorvik_维护资料 where 报障单号=:n%1")
                    .arg(db.dialect().forUpdate()),
                {{"n", reportNo}});
            ticket.next();
            const bool completed = ticket.value(0).toInt() != 0;
            const QString completionNo = ticket.value(1).toString();
            const int customer = ticket.value(2).toInt();
            ticket.finish();
            // 3000 is twenty lines at 150, so it has to change with the line count or the price.
            db.exec(
                QStringLiteral("insert into Zorvik_销售主表(单号,输入日期,仓库,客户,金额,销售日期,"
                               "制单人,shopid) values (:n,:d,1,:c,3000,:d,'系统管理员',1)"),
                {{"n", saleNo}, {"d", day}, {"c", customer}});
            InsertRows(db, QStringLiteral("Zorvik_销售明细"),
                       {"单号", "商品编号", "数量", "商品价格", "进价"}, lines);
            InsertRows(db, QStringLiteral("商品流通表"),
                       {"单号", "商品编号", "日期", "类型", "进出仓", "进数量", "出数量", "价格"},
                       flows);
            // An existing stock of 5 becomes 4 and a null one becomes -1; a missing row is
            // inserted with -1. PostgreSQL rejects an insert that would update one row twice, so
            // the goods within a sale have to differ.
            InsertRows(db, QStringLiteral("仓库库存"), {"商品编号", "仓库编号", "数量"}, stock,
                       QStringLiteral(" on conflict (商品编号,仓库编号) do update set "
                                      "数量=coalesce(仓库库存.数量,0)+excluded.数量"));
            for (const QVariantList &line : lines)
                db.exec(QStringLiteral("update 商品资料 set 现有库存=现有库存-1 where 商品编号=:g"),
                        {{"g", line[1]}});
            // Written before updateProfitBare, which finds the sale's lines through 销售单号 and
            // counts 配件收费 among the fees.
            db.exec(QStringLiteral("update Zorvik_维护资料 set 销售单号=:a,配件收费=3000 where "
                                   "报障单号=:b"),
                    {{"a", saleNo}, {"b", reportNo}});
            updateProfitBare(db, reportNo);
            // The receivable is filed under the completion number, so it is written just for a
            // completed ticket.
            if (completed)
                writeReceivableBare(db, completionNo, day, customer, QStringLiteral("3100"));
            transaction.commit();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Completed tickets with at least `amount` still due on their receivable.
QStringList ticketsDue(Database &db)
{
    // The last condition leaves room for the one yuan that a round settles, and the join drops
    // tickets without an open item. An item with 100 due still has 99 left after a round, so its
    // ticket can serve later runs too.
    return numbersOf(db, QStringLiteral("select t.维护单号 from Zorvik_维护资料 t join 财_借贷表 j "
                                        "on j.单号=t.维护单号 and j.项目=10902 where t.完成=1 and "
                                        "t.收款=0 and t.shopid=1 and j.借款-j.结算金额>=1 order "
                                        "by t.维护单号 limit 5000"));
}

// A mode-1 settlement of one yuan on a completed ticket (range(0) 0), or the rows it writes
// with bare statements (1): ticket and open item locked, the receipt header and line, the open
// item and the ticket raised, approval row, cash row, the account and the log row.
void BM_SettleTicket(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = serviceSet(engine);
        Database &db = *set.business;
        const QStringList due = ticketsDue(db);
        const bool bare = state.range(0) != 0;
        int next = 0;
        for (auto _ : state) {
            if (next >= due.size())
                throw DbError(QStringLiteral("no ticket due left"));
            const QString completionNo = due[next++];
            if (!bare) {
                // The request names the ticket by table, number column and number; 借款 is also the
                // column from which ticketsDue works out the open amount.
                SettleRequest request;
                request.mode = 1;
                request.headerTable = TicketTable;
                request.numberColumn = QStringLiteral("维护单号");
                request.number = completionNo;
                request.partnerId = 1;
                request.amountColumn = QStringLiteral("借款");
                PostQuickSettlement(db, set.session, request, Money::fromInt(1), 1);
                continue;
            }
            const QString receiptNo = nextNumber("S");
            Transaction transaction(db);
            lockTicketBare(db, QStringLiteral("维护单号"), completionNo);
            // The result is dropped: the select is there to read and lock the open item, after the
            // ticket's own row.
            db.exec(
                QStringLiteral("select 借款,结算金额 from 财_借贷表 where 单号=:n and 项目=10902") +
                    db.dialect().forUpdate(),
                {{"n", completionNo}});
            db.exec(QStringLiteral("insert into 财_结账主表(单号,日期,输入日期,单位,金额,方式,账户,"
                                   "经手人,收付,shopid) values (:a,:d,:d,1,1,5001,1,1000,0,1)"),
                    {{"a", receiptNo}, {"d", set.session.CurrentDate}});
            db.exec(QStringLiteral("insert into 财_结算明细(单号,单据号,总金额,结算金额,本次款项) "
                                   "values (:a,:b,100,0,1)"),
                    {{"a", receiptNo}, {"b", completionNo}});
            // The same one yuan goes on the open item, the ticket, the cash row and the account;
            // ticketsDue reads the first of these to find what is left.
            db.exec(QStringLiteral("update 财_借贷表 set 结算金额=结算金额+1 where 单号=:n and "
                                   "项目=10902"),
                    {{"n", completionNo}});
            db.exec(
                QStringLiteral("update Zorvik_维护资料 set 收款金额=收款金额+1 where 维护单号=:n"),
                {{"n", completionNo}});
            db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,金额,shopid) values "
                                   "(:a,90502,1,1)"),
                    {{"a", receiptNo}});
            db.exec(QStringLiteral("insert into 财_现金流量表(单号,类别编号,收入金额,账户) "
                                   "values (:a,10902,1,1)"),
                    {{"a", receiptNo}});
            db.exec(QStringLiteral("update 财_账户 set 金额=金额+1 where 账户编号=1"));
            // Called before the commit, so the log row belongs to the same transaction as the
            // settlement.
            LogOperation(db, set.session, QStringLiteral("维护收款-") + receiptNo);
            transaction.commit();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Eight argument pairs, {1, 0} to {4, 0} and then {1, 1} to {4, 1}: the first number is the keys
// typed, the second picks the text.
void keystrokeArgs(benchmark::internal::Benchmark *bench)
{
    for (int many = 0; many < 2; ++many) {
        for (int keys = 1; keys <= 4; ++keys)
            bench->Args({keys, many});
    }
}

// Nine cases: filters 0 to 3 without a text, then the five texts of Searches under the All filter.
// A text added to the end of that table is picked up through std::size.
void listArgs(benchmark::internal::Benchmark *bench)
{
    for (int filter = 0; filter < 4; ++filter)
        bench->Args({filter, 0});
    for (int search = 1; search < int(std::size(Searches)); ++search)
        bench->Args({int(TicketFilter::All), search});
}

// Registers the cases for one engine: engineName becomes part of the case name and engine is the
// value passed on. The library runs cases in the order registered by default, so the completion,
// parts and settlement cases work on what the ones before them stored. The last line carries no
// semicolon; the use supplies it.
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
    BENCHMARK_CAPTURE(BM_PartsSave, engineName, engine)->Unit(benchmark::kMillisecond);            \
    BENCHMARK_CAPTURE(BM_CompleteTicketStatements, engineName, engine)                             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_PartsSaveStatements, engineName, engine)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_SettleTicket, engineName, engine)                                         \
        ->Arg(0)                                                                                   \
        ->Arg(1)                                                                                   \
        ->Unit(benchmark::kMillisecond)

QOLN_SERVICE_BENCHES(SQLite, Engine::SQLite);
QOLN_SERVICE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
