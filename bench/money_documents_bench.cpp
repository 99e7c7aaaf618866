#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/app/session.h"
#include "core/data/transaction.h"
#include "finance/cash_journal.h"
#include "finance/cash_journal_rules.h"
#include "finance/credit_window_rules.h"
#include "finance/customer_credit.h"
#include "finance/income_expense.h"
#include "finance/loans.h"
#include "finance/prepayment_window_rules.h"
#include "finance/prepayments.h"
#include "finance/transfers.h"
#include "schema/batch_insert.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <functional>

// The money documents over a cash journal of 500,000 rows on five accounts, one of which holds a
// month of 100,000 open rows: saving and deleting each kind with all its rows (an expense of 20
// lines), the journal's totals and kinds, and closing that month.

namespace {

constexpr int kOpenRows = 100000;
constexpr int kClosedRows = 400000;
const QDate kMonthStart(2026, 6, 1);
const QDate kMonthEnd(2026, 6, 30);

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
            const bool open = i < kOpenRows;
            const QDate day =
                open ? kMonthStart.addDays(i % 30) : QDate(2022, 1, 1).addDays(i % 1600);
            rows.append({QStringLiteral("B%1").arg(i), 10901, kinds[i % 5], 1 + i % 3, day, day,
                         QStringLiteral("张三"), QString::number(i % 90 + 1), QStringLiteral("0"),
                         open ? 1 : 1 + i % 5, open ? 0 : 1});
        }
        Transaction transaction(db);
        InsertRows(db, QStringLiteral("财_现金流量表"), columns, rows);
        transaction.commit();
    }
}

GoodsAccountSet &moneySet(Engine engine)
{
    GoodsAccountSet &set = goodsAccountSet(engine, 1000);
    if (set.session.CurrentOperatorId != 1000) {
        if (set.business
                ->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000000 where 编号=7"))
                .numRowsAffected() == 0)
            set.business->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称,预付款) "
                                              "values (7,'甲公司',1000000)"));
        fillJournal(*set.business);
        set.business->execDirect(set.business->engine() == Engine::SQLite
                                     ? QStringLiteral("ANALYZE")
                                     : QStringLiteral("ANALYZE 财_现金流量表"));
        set.session.setClock(QDateTime(kMonthEnd, QTime(18, 0)));
        set.session.CurrentOperatorId = 1000;
        set.session.OperatorName = QStringLiteral("系统管理员");
        set.session.MachineNo = 9;
    }
    return set;
}

// One save and delete of a document of each kind with every row it writes.
const QList<std::pair<const char *, std::function<void(Database &, const Session &)>>> &Kinds()
{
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
        CashJournalRules rules(set.session, *set.dm, messages);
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
            if (closing.rows != kOpenRows)
                throw std::runtime_error("the month did not close whole");
            db.exec(QStringLiteral("update 财_现金流量表 set 结算=0 where 账户=1 and 输入日期 "
                                   "between :a and :b"),
                    {{"a", kMonthStart}, {"b", kMonthEnd}});
            db.exec(QStringLiteral("delete from 财_结账记录明细"));
            db.exec(QStringLiteral("delete from 财_结账记录主表"));
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_SaveAndDeleteMoneyDocument, sqlite, Engine::SQLite)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveAndDeleteMoneyDocument, postgres, Engine::PostgreSQL)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalTotals, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalTotals, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowMonth, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashJournalWindowMonth, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerNameSearch, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerNameSearch, postgres, Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashKindChoices, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CashKindChoices, postgres, Engine::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseAMonthOf100000Rows, sqlite, Engine::SQLite)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseAMonthOf100000Rows, postgres, Engine::PostgreSQL)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
