/*
 * Measures money documents and cash journal work on one prepared account set per engine, which
 * moneySet() fills on its first call and the benchmarks then share. Because they share it, what
 * they change has to be put back: a saved document is deleted in the same iteration, and a closed
 * month is reopened with the timer stopped. Kinds() and BareDocuments() are parallel lists, so one
 * index picks the same kind of document through the program's own functions and as plain SQL, and
 * the two times can be compared. The remaining benchmarks read the journal or search customers.
 * Exceptions derived from std::exception end a benchmark as skipped with their text.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/session.h"
#include "core/data/transaction.h"
#include "finance/journal/cash_journal.h"
#include "finance/journal/cash_journal_rules.h"
#include "finance/loans/loans.h"
#include "finance/money/credit_window_rules.h"
#include "finance/money/customer_credit.h"
#include "finance/money/income_expense.h"
#include "finance/money/prepayment_window_rules.h"
#include "finance/money/prepayments.h"
#include "finance/money/transfers.h"
#include "schema/batch_insert.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <functional>

// The money documents over a cash journal of 500,000 rows on five accounts, one of which holds a
// month of 100,000 open rows: saving and deleting each kind with all its rows (an expense of 20
// lines), the journal's totals and kinds, and closing that month.

namespace {

// Also the number of rows the closing benchmark expects to close, so the fill and that check move
// together.
constexpr int kOpenRows = 100000;
// Together with the open rows this must stay a multiple of 10000, since fillJournal() writes whole
// batches: 500000 rows make 50 of them.
constexpr int kClosedRows = 400000;
// The month has 30 days, which the i % 30 in fillJournal() relies on to keep the open rows inside
// it.
const QDate kMonthStart(2026, 6, 1);
const QDate kMonthEnd(2026, 6, 30);

// Derives each row from its index, so every fill gives the same journal. Row 7 is closed: account
// 3, 8 January 2022, income 8. Row 400007 is open: account 1, 18 June 2026, income 48.
void fillJournal(Database &db)
{
    static const QString kinds[] = {QStringLiteral("现金-收款"), QStringLiteral("费用开支"),
                                    QStringLiteral("转账转入"), QStringLiteral("客户预收款"),
                                    QStringLiteral("销售收款")};
    const QStringList columns{"单号",   "类别编号", "款项类别", "机号", "输入日期", "业务日期",
                              "操作员", "收入金额", "支出金额", "账户", "结算"};
    for (int from = 0; from < kOpenRows + kClosedRows; from += 10000) {
        QList<QVariantList> rows;
        for (int i = from; i < from + 10000; ++i) {
            // The month's open rows are the newest, as in a journal written day by day.
            const bool open = i >= kClosedRows;
            // Closed rows run over 1600 days from 1 January 2022 and so end on 19 May 2026, before
            // the open month begins. The closing benchmark depends on this gap when it reopens
            // rows by date alone.
            const QDate day =
                open ? kMonthStart.addDays(i % 30) : QDate(2022, 1, 1).addDays(i % 1600);
            // Open rows all go to account 1. Closed rows are spread over accounts 1 to 5, so
            // account 1 holds 80000 of them as well.
            rows.append({QStringLiteral("B%1").arg(i), 10901, kinds[i % 5], 1 + i % 3, day, day,
                         QStringLiteral("张三"), QString::number(i % 90 + 1), QStringLiteral("0"),
                         open ? 1 : 1 + i % 5, open ? 0 : 1});
        }
        // One transaction for each 10000 rows: the rows are not committed one by one, and only one
        // batch is held in memory.
        Transaction transaction(db);
        InsertRows(db, QStringLiteral("财_现金流量表"), columns, rows);
        transaction.commit();
    }
}

// The operator number doubles as the mark that the set is filled: it becomes 1000 only after the
// journal is written, and later calls then return at once. This needs goodsAccountSet() to hand
// out the same object again for the same engine and size, with another operator number at first.
// The goods play no part here, so 1000 of them are enough.
GoodsAccountSet &moneySet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, 1000);
    if (set.session.CurrentOperatorId != 1000) {
        // Customer 7 is used by the prepayment and credit documents. The row is updated if it
        // exists and inserted only when the update touched nothing, so either way it starts with
        // the same balance.
        if (set.business
                ->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000000 where 编号=7"))
                .numRowsAffected() == 0)
            set.business->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称,预付款) "
                                              "values (7,'甲公司',1000000)"));
        fillJournal(*set.business);
        // Gives the query planner statistics that include the rows just inserted; without them it
        // could choose plans fit for a much smaller table. SQLite analyses the whole database
        // here, PostgreSQL only the journal.
        set.business->execDirect(set.business->engine() == Engine::SQLite
                                     ? QStringLiteral("ANALYZE")
                                     : QStringLiteral("ANALYZE 财_现金流量表"));
        // Sets the clock to the last day of the open month, so the runs do not depend on the
        // machine's own date.
        set.session.setClock(QDateTime(kMonthEnd, QTime(18, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        // Must agree with the "09" in the bare documents' numbers and with the 机号 of 9 that
        // writeBare() inserts.
        set.session.MachineNo = 9;
    }
    return set;
}

// One save and delete of a document of each kind with every row it writes.
const QList<std::pair<const char *, std::function<void(Database &, const Session &)>>> &Kinds()
{
    // The order must match BareDocuments(), since both are indexed by the benchmark's argument.
    // The text of each pair becomes the benchmark's label. Each function passes the result of the
    // save straight to the delete, so the document does not stay behind to burden later runs.
    static const QList<std::pair<const char *, std::function<void(Database &, const Session &)>>>
        kinds = {
            {"prepayment",
             [](Database &db, const Session &s) {
                 PrepaymentDraft d;
                 d.customer = 7;
                 d.account = d.handler = 1;
                 d.amount = Money::fromInt(100);
                 d.date = s.CurrentDate;
                 DeletePrepayment(db, s, SavePrepayment(db, s, d));
             }},
            {"transfer",
             [](Database &db, const Session &s) {
                 TransferDraft d;
                 d.date = s.CurrentDate;
                 d.from = 1;
                 // The handler is 2 as well, as in the bare transfer's header.
                 d.to = d.handler = 2;
                 d.amount = Money::fromInt(100);
                 DeleteTransfer(db, s, SaveTransfer(db, s, d));
             }},
            {"expense of 20 lines",
             [](Database &db, const Session &s) {
                 IncomeExpenseDraft d;
                 d.date = s.CurrentDate;
                 d.method = d.account = d.handler = 1;
                 d.voucher = QStringLiteral("P");
                 // The lines are 1 to 20 and add up to 210, the amount written in the bare header
                 // with prefix "N".
                 for (int i = 0; i < 20; ++i)
                     d.lines.append({50801, 1, QStringLiteral("费用"), Money::fromInt(i + 1)});
                 DeleteIncomeExpense(db, s, SaveIncomeExpense(db, s, d), false);
             }},
            {"credit",
             [](Database &db, const Session &s) {
                 CreditDraft d;
                 d.category = 1100101;
                 d.customer = 7;
                 d.date = s.CurrentDate;
                 d.dueDate = d.date.addDays(30);
                 d.account = d.handler = 1;
                 d.amount = Money::fromInt(100);
                 DeleteCredit(db, s, SaveCredit(db, s, d));
             }},
            {"loan",
             [](Database &db, const Session &s) {
                 LoanDraft d;
                 d.category = DefaultLentCategory;
                 d.partyName = QStringLiteral("丙公司");
                 d.account = d.handler = 1;
                 d.date = s.CurrentDate;
                 d.amount = Money::fromInt(100);
                 DeleteLoan(db, s, SaveLoan(db, s, d), true);
             }},
        };
    return kinds;
}

// What a save and a delete of each kind above write, as bare statements: the header (and
// lines), the cash rows with their accounts' balances, the approval row, the open item, the
// prepayment balance, the number's counter and the log row, each in one transaction. The
// yardstick of the window logic's save and delete.
struct BareDocument {
    // Start of the document number; BM_MoneyDocumentBareStatements appends the machine digits and
    // the rest.
    const char *prefix;
    const char *header; // the header's insert, :n the number and :d the date
    // Used twice: as the 表名 that finds the number's counter row, and as the table the header is
    // deleted from.
    const char *table;
    // Detail lines written to 财_收支明细; with 0 both their insert and their delete are skipped.
    int lines = 0;
    QList<int> cashAccounts; // a cash row of 100 on each
    // Adds a row to 财_借贷表 on save and removes it on delete.
    bool openItem = false;
    // Moves the prepayment balance of customer 7 by 100, up on save and down on delete.
    bool prepayment = false;
};

// Fields left out at the end of an entry keep their defaults, so the entry with prefix "Z" has
// neither an open item nor a prepayment. The headers repeat the values of the drafts in Kinds(); a
// change to one list needs the same change in the other.
const QList<BareDocument> &BareDocuments()
{
    static const QList<BareDocument> documents = {
        {"YF",
         "insert into 财_客户预收(客户编号,单号,输入日期,预收日期,预收金额,经手人员,录入人员,"
         "转入账户,备注,类别,shopid) values (7,:n,:d,:d,100,1,1000,1,'',0,1)",
         "财_客户预收",
         0,
         {1},
         false,
         true},
        {"Z",
         "insert into 财_转账业务(单号,转账日期,输入日期,转出账户,转入账户,金额,经手人,备注,"
         "开单人员,shopid) values (:n,:d,:d,1,2,100,2,'','系统管理员',1)",
         "财_转账业务",
         0,
         {1, 2}},
        {"N",
         "insert into 财_收支主表(单号,收支,日期,方式,来源,经手人,票号,金额,开单员,输入日期,"
         "shopid) values (:n,0,:d,1,1,1,'P',210,'系统管理员',:d,1)",
         "财_收支主表",
         20,
         {1}},
        {"4",
         "insert into 财_客户挂账(单号,输入日期,业务日期,业务类别,单位编号,经手人员,业务账户,"
         "借出金额,开单人员,备注,收款期限,shopid) values (:n,:d,:d,1100101,7,1,1,100,"
         "'系统管理员','',:d,1)",
         "财_客户挂账",
         0,
         {1},
         true},
        {"C",
         "insert into 财_借贷业务(单号,输入日期,业务日期,借贷类别,业务类别,经手人员,业务账户,"
         "借出金额,借入金额,备注,开单人员,单位名称,单位编号,shopid) values (:n,:d,:d,1,"
         "1100101,1,1,100,0,'','系统管理员','丙公司',0,1)",
         "财_借贷业务",
         0,
         {1}},
    };
    return documents;
}

// Does the save or the delete of one document. A save followed by a delete with the same number
// removes the document's rows and brings the balances back, so the number can be used again at
// once. The counter stays one higher, and each call leaves a log row.
void writeBare(Database &db, const Session &s, const BareDocument &document, const QString &stem,
               const QString &number, bool save)
{
    const SqlParams key{{"n", number}, {"d", s.CurrentDate}};
    // The sign alone turns the balance updates below, which both directions share, into their own
    // reverse: +100 on save, -100 on delete.
    const Money change = Money::fromInt(save ? 100 : -100);
    Transaction transaction(db);
    if (save) {
        // The counter moves as part of the work to be measured, but the document's number does not
        // come from it: the caller passes that in. The row is found by the stem, the number
        // without its serial part.
        db.exec(
            QStringLiteral("update 编号计数 set 流水号=流水号+1 where 表名=:t and 字段名='单号' "
                           "and 编号前缀=:p"),
            {{"t", QString::fromUtf8(document.table)}, {"p", stem}});
        db.exec(QString::fromUtf8(document.header), key);
        // One set of parameters per line, with amounts 1, 2, 3 and so on, for a single statement
        // that execEach() runs over all of them.
        QList<SqlParams> lines;
        for (int i = 0; i < document.lines; ++i)
            lines.append({{"n", number}, {"a", i + 1}});
        if (!lines.isEmpty())
            db.execEach(QStringLiteral("insert into 财_收支明细(单号,类别,部门,说明,金额) values "
                                       "(:n,50801,1,'费用',:a)"),
                        lines);
        // A transfer lists two accounts and so writes two cash rows; the other kinds write one.
        for (const int account : document.cashAccounts)
            db.exec(QStringLiteral("insert into 财_现金流量表(单号,类别编号,款项类别,款项说明,"
                                   "机号,输入日期,业务日期,操作员编号,操作员,收入金额,支出金额,"
                                   "账户,覆写) values (:n,104,'转账','说明',9,:d,:d,1000,"
                                   "'系统管理员',100,0,:a,0)"),
                    {{"n", number}, {"d", s.CurrentDate}, {"a", account}});
        db.exec(
            QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid) "
                           "values (:n,90305,:d,'银行转账',100,1000,1)"),
            key);
        if (document.openItem)
            db.exec(QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,单位编号1,借款,"
                                   "贷款,业务日期,期限日期,备注,shopid) values (:n,90202,'借',7,"
                                   "-1,100,0,:d,:d,'客户挂账',1)"),
                    key);
    } else {
        // The cash and approval rows carry the document's number, which is all that is needed to
        // find them again.
        db.exec(QStringLiteral("delete from 财_现金流量表 where 单号=:n"), {{"n", number}});
        db.exec(QStringLiteral("delete from 财_审核 where 单号=:n"), {{"n", number}});
        if (document.openItem)
            db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:n"), {{"n", number}});
        if (document.lines > 0)
            db.exec(QStringLiteral("delete from 财_收支明细 where 单号=:n"), {{"n", number}});
        // A table name cannot be a bound parameter, so it is put into the text; it comes from the
        // fixed list in BareDocuments().
        db.exec(
            QStringLiteral("delete from %1 where 单号=:n").arg(QString::fromUtf8(document.table)),
            {{"n", number}});
    }
    // Runs for save and delete alike, once for each cash row, so the balance moves by the same 100
    // as the row.
    for (const int account : document.cashAccounts)
        db.exec(QStringLiteral("update 财_账户 set 金额=金额+:c where 账户编号=:a"),
                {{"c", change.toSqlText()}, {"a", account}});
    if (document.prepayment)
        db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款+:c where 编号=7"),
                {{"c", change.toSqlText()}});
    // Written on delete too, with another word before the number, so an iteration adds two log
    // rows.
    db.exec(QStringLiteral("insert into 操作流程(操作员,操作流程,操作时间) values "
                           "('系统管理员',:b,:c)"),
            {{"b", (save ? QStringLiteral("新增-") : QStringLiteral("删除-")) + number},
             {"c", s.currentDateTime()}});
    // Each call is one transaction, which makes two commits per iteration.
    transaction.commit();
}

void BM_MoneyDocumentBareStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        // The benchmark's argument, 0 to 4, is the index into both lists.
        const int kind = int(state.range(0));
        state.SetLabel(Kinds().at(kind).first);
        const BareDocument &document = BareDocuments().at(kind);
        // A number of the kind's series far past the saves' (its counter row is the one the
        // saves move): "YF" numbers are the machine's running code, the others its day's.
        const QString prefix = QString::fromLatin1(document.prefix) + QStringLiteral("09");
        const QString stem =
            kind == 0 ? prefix
                      : prefix + set.session.CurrentDate.toString(QStringLiteral("yyyyMMdd"));
        // With a session date of 30 June 2026, kind 1 gives stem "Z0920260630" and number
        // "Z09202606309001". Kind 0 has no date in it: stem "YF09" and number "YF0999000001". The
        // number is the same in all iterations, which works because each one deletes its document
        // before the next save.
        const QString number =
            stem + (kind == 0 ? QStringLiteral("99000001") : QStringLiteral("9001"));
        for (auto _ : state) {
            writeBare(*set.business, set.session, document, stem, number, true);
            writeBare(*set.business, set.session, document, stem, number, false);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// One iteration is a save and a delete together, so the time is that of the pair, as in the bare
// benchmark with the same argument.
void BM_SaveAndDeleteMoneyDocument(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        const auto &kind = Kinds().at(int(state.range(0)));
        state.SetLabel(kind.first);
        for (auto _ : state)
            kind.second(*set.business, set.session);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Account 1 with the whole month selects the block of open rows that fillJournal() made; the
// totals and the closing use it as it is.
CashJournalSearch month()
{
    CashJournalSearch search;
    search.by = CashJournalSearch::By::Account;
    search.account = 1;
    search.from = kMonthStart;
    search.to = kMonthEnd;
    return search;
}

void BM_CashJournalTotals(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        for (auto _ : state)
            benchmark::DoNotOptimize(CashJournalSums(*set.business, set.session, month()).rows);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Through the windows' rules: the cash journal's open rows of the month with their totals (the
// window's list and totals line), and one keystroke of the customer name search in the
// prepayment and credit windows.
void BM_CashJournalWindowMonth(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        RecordedMessages messages;
        // Built once before the loop, so only the repeated search is timed and not the setting up
        // of the rules.
        CashJournalRules rules(set.session, *set.dm, messages);
        // search() gives access to the rules' own search, so the month is set here once and the
        // line below changes only what it searches by.
        rules.search() = month();
        rules.search().by = CashJournalSearch::By::Operator; // every operator's rows
        for (auto _ : state) {
            rules.Search(QString());
            benchmark::DoNotOptimize(rules.rows().recordCount());
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The window as it opens: every open row of the branch's accounts, first page and totals.
void BM_CashJournalWindowOpening(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        RecordedMessages messages;
        CashJournalRules rules(set.session, *set.dm, messages);
        for (auto _ : state) {
            rules.ShowEveryOpenRow();
            benchmark::DoNotOptimize(rules.rows().recordCount());
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// One iteration runs both windows' searches, so the time is their sum. The text is the first
// character of the name moneySet() gives customer 7 when it has to insert that row.
void BM_CustomerNameSearch(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        RecordedMessages messages;
        PrepaymentWindowRules prepayments(set.session, *set.dm, messages);
        CreditStatistics credits(set.session, *set.dm);
        for (auto _ : state) {
            prepayments.Search(QStringLiteral("甲"));
            credits.Search(CreditStatistics::State::All, QStringLiteral("甲"));
            benchmark::DoNotOptimize(prepayments.list().recordCount());
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// fillJournal() spreads five kinds over its 500000 rows, open and closed, and the call names no
// month or account to narrow them.
void BM_CashKindChoices(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        for (auto _ : state)
            benchmark::DoNotOptimize(CashKinds(*set.business));
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Only the closing itself is timed. The totals it is given are worked out before the timer runs
// again, and the month is reopened after it stops, so each iteration closes the same rows.
void BM_CloseAMonthOf100000Rows(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = moneySet(engine);
        Database &db = *set.business;
        for (auto _ : state) {
            state.PauseTiming();
            const CashJournalTotals listed = CashJournalSums(db, set.session, month());
            state.ResumeTiming();
            const CashClosing closing = CloseCashRows(db, set.session, month(), listed);
            state.PauseTiming();
            // Guards the measurement: a closing that took fewer or more rows than fillJournal()
            // left open would give a time for other work. The exception is caught below and the
            // benchmark is reported as skipped. A document left on account 1 by another benchmark
            // could upset this count.
            if (closing.rows != kOpenRows)
                throw std::runtime_error("the month did not close whole");
            // Reopens by account and date, without knowing which rows were just closed. That is
            // enough because the rows filled as closed all lie before the month.
            db.exec(QStringLiteral("update 财_现金流量表 set 结算=0 where 账户=1 and 输入日期 "
                                   "between :a and :b"),
                    {{"a", kMonthStart}, {"b", kMonthEnd}});
            // Empties both closing tables completely, so records do not pile up from one iteration
            // to the next.
            db.exec(QStringLiteral("delete from 财_结账记录明细"));
            db.exec(QStringLiteral("delete from 财_结账记录主表"));
            // The timer has to run again before the iteration ends, because the next one begins
            // with PauseTiming(), which expects a running timer.
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

// DenseRange(0, 4) makes one benchmark for each index, both ends included. A further kind needs an
// entry in both lists and a higher upper bound in all four registrations that use a range.
BENCHMARK_CAPTURE(BM_SaveAndDeleteMoneyDocument, sqlite, Engine::SQLite)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveAndDeleteMoneyDocument, postgres, Engine::PostgreSQL)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
// The same range as the saves above, so results with equal arguments belong together.
BENCHMARK_CAPTURE(BM_MoneyDocumentBareStatements, sqlite, Engine::SQLite)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MoneyDocumentBareStatements, postgres, Engine::PostgreSQL)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalTotals, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalTotals, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowMonth, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowMonth, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowOpening, sqlite, Engine::SQLite)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowOpening, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerNameSearch, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerNameSearch, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashKindChoices, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashKindChoices, postgres, Engine::PostgreSQL)->Unit(benchmark::kMillisecond);
// The count is fixed because each iteration also does a lot of untimed work, adding up and
// reopening 100000 rows. Left to itself the library would choose the count from the timed part and
// could repeat that work many times.
BENCHMARK_CAPTURE(BM_CloseAMonthOf100000Rows, sqlite, Engine::SQLite)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseAMonthOf100000Rows, postgres, Engine::PostgreSQL)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
