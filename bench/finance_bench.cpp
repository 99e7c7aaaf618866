/*
 * Times the settlement rules without a window, on the account set that chainAccountSet supplies
 * for an engine. The save and delete benchmarks compose the same receipt and undo or repeat it
 * outside the timed part, so each iteration starts from open items. SaveBareReceipt writes a
 * receipt of the same size with fixed statements for comparison. BM_Reading runs one of the small
 * action functions below it, and the macro at the end registers everything for both engines.
 */
#include "bench/bench_databases.h"
#include "bench/finance_data.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "finance/settlement/quick_settlement.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement_window_rules.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// The settlement windows over the chain account set (five years of five branches): saving and
// deleting a receipt of 20 items with a prepayment deduction, the same statements bare, a quick
// settlement, loading a customer's 200 open items, the narrowed party list, opening the
// receipts window and searching.

namespace {

constexpr int kItems = 20;

// A receipt of customer 1 composed in `rules`: 20 of its items paid in full out of the
// prepayment balance.
void compose(SettlementWindowRules &rules, RecordedMessages &messages)
{
    // The rules report failure by returning false and showing a message, so the recorded messages
    // become the error's text, which the benchmarks pass to SkipWithError.
    if (!rules.New() || !rules.ChooseParty(1))
        throw DbError(messages.shown.join(u'|'));
    // Choosing the party comes first, because the amounts are set by line number on the items it
    // loads. Twenty amounts of 10 make a receipt of 200, the figure SaveBareReceipt uses.
    for (int line = 0; line < kItems; ++line)
        rules.SetAmount(line, QStringLiteral("10"));
    rules.draft().method = 5001;
    rules.deductPrepayment = true;
}

// Only Confirm is timed. Composing comes before it untimed, and the receipt is deleted after it
// untimed, so the next iteration can pay the same items again.
void BM_SaveReceiptOf20Items(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        SettlementWindowRules rules(set.session, *set.dm, messages, SettlementKind::Receipt);
        for (auto _ : state) {
            state.PauseTiming();
            compose(rules, messages);
            state.ResumeTiming();
            if (!rules.Confirm())
                throw DbError(messages.shown.join(u'|'));
            state.PauseTiming();
            // Deletes through the routine itself with the number of the receipt now shown, not
            // through the rules as BM_DeleteReceiptOf20Items does.
            DeleteReceipt(*set.business, set.session, rules.shown()->number, QString());
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The mirror image of the save benchmark: composing and confirming are untimed, and the timed
// Delete both is the measurement and frees the items for the next iteration.
void BM_DeleteReceiptOf20Items(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        SettlementWindowRules rules(set.session, *set.dm, messages, SettlementKind::Receipt);
        for (auto _ : state) {
            state.PauseTiming();
            compose(rules, messages);
            if (!rules.Confirm())
                throw DbError(messages.shown.join(u'|'));
            state.ResumeTiming();
            if (!rules.Delete())
                throw DbError(messages.shown.join(u'|'));
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The statements the receipt's save issues, bare: the yardstick of the two above. Kept out of
// line, so that callgrind can count its instructions (--toggle-collect) as it counts the save's.
[[gnu::noinline]] void SaveBareReceipt(Database &db, const QString &number,
                                       const QStringList &items)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("insert into 财_结账主表(单号,日期,输入日期,单位,金额,方式,账户,"
                           "经手人,收付,shopid) values (:a,'2026-06-30','2026-06-30',1,"
                           "200,5001,1,1000,0,1)"),
            {{"a", number}});
    // The items locked and read in one statement, the lines in one, the items' and the
    // two follower tables' settled totals in one each, as the settle routine does.
    SqlParams locked, lines, moved;
    // Builds a numbered placeholder per item for three statements. For item 0 these are :n0 in the
    // lists, (:a,:b0,10,0,10) in the insert, and " when :d0 then cast('10' as numeric)" in the
    // updates. The item's number is bound under both :d0 and :n0 for the updates, which use it in
    // the case and in the list.
    QStringList lockedNames, tuples, changes;
    for (int i = 0; i < items.size(); ++i) {
        const QString n = QStringLiteral("n%1").arg(i);
        locked.insert(n, items[i]);
        lockedNames << u':' + n;
        lines.insert(QStringLiteral("b%1").arg(i), items[i]);
        tuples << QStringLiteral("(:a,:b%1,10,0,10)").arg(i);
        moved.insert(QStringLiteral("d%1").arg(i), items[i]);
        moved.insert(n, items[i]);
        changes << QStringLiteral(" when :d%1 then cast('10' as numeric)").arg(i);
    }
    // The receipt's number is bound once and shared by all the tuples as :a.
    lines.insert(QStringLiteral("a"), number);
    // The dialect adds its own locking clause, if it has one, to the end of the statement. The
    // fixed order makes two saves that share items lock them in the same sequence.
    db.exec(QStringLiteral("select 单号,借款,结算金额,结算 from 财_借贷表 where 单号 in (%1) "
                           "order by 单号")
                    .arg(lockedNames.join(u',')) +
                db.dialect().forUpdate(),
            locked);
    db.exec(QStringLiteral("insert into 财_结算明细(单号,单据号,总金额,结算金额,本次款项) "
                           "values %1")
                .arg(tuples.join(u',')),
            lines);
    // Each entry holds table, key column, amount column and settled flag, split at the bars, so
    // one statement pattern serves three tables whose columns are named differently.
    for (const char *followed : {"财_借贷表|单号|结算金额|结算", "财_客户挂账|单号|结算金额|结算",
                                 "Zorvik_维护资料|维护单号|收款金额|收款"}) {
        const QStringList f = QString::fromUtf8(followed).split(u'|');
        // For the first table this reads 结算金额=结算金额+case 单号 when :d0 then … end,结算=1. The case has
        // no else, so a row it does not name would get a null amount; the where clause prevents
        // that by listing exactly the same numbers. All six arguments are filled in by one arg
        // call, so inserted text is not searched for further place markers.
        db.exec(QStringLiteral("update %1 set %3=%3+case %2%5 end,%4=1 where %2 in (%6) and "
                               "%2<>'-'")
                    .arg(f[0], f[1], f[2], f[3], changes.join(QString()), lockedNames.join(u',')),
                moved);
    }
    // One approval row per code, both with the receipt's number and its total of 200.
    for (const int code : {90502, 90506})
        db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,金额,shopid) values "
                               "(:a,:b,200,1)"),
                {{"a", number}, {"b", code}});
    for (const int code : {10901, 113}) {
        db.exec(QStringLiteral("insert into 财_现金流量表(单号,类别编号,收入金额,账户) "
                               "values (:a,:b,200,1)"),
                {{"a", number}, {"b", code}});
        db.exec(QStringLiteral("update 财_账户 set 金额=金额+200 where 账户编号=1"));
    }
    // Taking the 200 and checking that the balance covers it are one statement, so the balance
    // cannot go below zero through it; a smaller balance matches no row and stays as it is.
    db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款-200 where 编号=1 and "
                           "预付款>=200"));
    // The deduction is booked as a negative receipt of prepayment, matching the 200 taken from the
    // customer's balance above.
    db.exec(QStringLiteral("insert into 财_客户预收(单号,客户编号,预收金额,类别,shopid) "
                           "values (:a,1,-200,1,1)"),
            {{"a", number}});
    db.exec(QStringLiteral("insert into 财_客户对账表(单号,客户编号,业务编号,借出金额,shopid) "
                           "values (:a,1,90506,200,1)"),
            {{"a", number}});
    transaction.commit();
}

void BM_SaveReceiptBareStatements(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        Database &db = *set.business;
        QStringList items;
        // The items are picked once, before the loop, and reused in each iteration; this works
        // because the untimed part below opens them again.
        QSqlQuery rows = db.exec(QStringLiteral("select 单号 from 财_借贷表 where 单位编号=1 and "
                                                "结算=0 and shopid=1 order by 单号 limit 20"));
        while (rows.next())
            items << rows.value(0).toString();
        // Ends the select before the loop starts writing, so no open result is left on the
        // connection.
        rows.finish();
        // One fixed number is enough, since the rows written under it are deleted after each save.
        const QString number = QStringLiteral("S01209912311001");
        for (auto _ : state) {
            SaveBareReceipt(db, number, items);
            state.PauseTiming();
            // Removes the rows inserted under the receipt's number, so that the next iteration can
            // insert them again.
            for (const char *table : {"财_结账主表", "财_结算明细", "财_审核", "财_现金流量表",
                                      "财_客户预收", "财_客户对账表"})
                db.exec(
                    QStringLiteral("delete from %1 where 单号=:a").arg(QString::fromUtf8(table)),
                    {{"a", number}});
            // Puts the settled items back to unpaid, or each further iteration would add another
            // 10 to items already settled.
            db.exec(QStringLiteral("update 财_借贷表 set 结算金额=0,结算=0 where 单位编号=1 and "
                                   "单号 like 'B%'"));
            // Restores the balance to a fixed amount; a save takes it from 1000000 to 999800, and
            // without this a long run would use it up.
            db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000000 where 编号=1"));
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_QuickSettlementConfirm(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        SettleRequest bill;
        bill.mode = 3;
        bill.headerTable = QStringLiteral("销售主表");
        bill.numberColumn = QStringLiteral("销售单号");
        bill.number = kChainBill;
        bill.partnerId = 1;
        bill.date = QDate(2026, 6, 30);
        bill.amountColumn = QStringLiteral("借款");
        // Far above the 1 that each iteration pays, so the bill is not paid up after a few
        // iterations and needs no resetting between them.
        bill.full = Money::fromInt(1000000);
        for (auto _ : state) {
            state.PauseTiming();
            // Each iteration gets rules of its own, built untimed, so only Confirm is measured and
            // nothing is carried over in the object.
            QuickSettlementRules rules(set.session, *set.dm, messages, bill);
            state.ResumeTiming();
            // Cancelled is the one outcome taken as failure; any other counts as a completed
            // settlement.
            if (rules.Confirm(0, QStringLiteral("1")) == SettleOutcome::Cancelled)
                throw DbError(messages.shown.join(u'|'));
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The window's reading actions, each measured by itself.
void BM_Reading(benchmark::State &state, Engine engine,
                const std::function<void(SettlementWindowRules &)> &action, bool composing)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = chainAccountSet(engine);
        RecordedMessages messages;
        SettlementWindowRules rules(set.session, *set.dm, messages, SettlementKind::Receipt);
        // Some actions need a new receipt being composed, others work from the rules as
        // constructed. The receipt is begun once, outside the timed loop, and cancelled at the end
        // without being saved.
        if (composing && !rules.New())
            throw DbError(messages.shown.join(u'|'));
        // The action repeats on the same rules object, so from the second iteration on it starts
        // from the state the previous one left.
        for (auto _ : state)
            action(rules);
        if (composing)
            rules.Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Choosing the party again loads its items again, which is the work measured; compose() relies on
// the same call.
void LoadOpenItems(SettlementWindowRules &rules)
{
    rules.ChooseParty(1);
}
void FirstPartyPage(SettlementWindowRules &rules)
{
    // The page is not used otherwise, so DoNotOptimize keeps the compiler from dropping the work
    // that produces it.
    benchmark::DoNotOptimize(rules.Parties(0));
}
void OpenLatest(SettlementWindowRules &rules)
{
    rules.OpenLatest();
}
void SearchNumber(SettlementWindowRules &rules)
{
    rules.Search(SettlementWindowRules::SearchField::Number, QStringLiteral("S01202605"));
}
void SearchPartyName(SettlementWindowRules &rules)
{
    rules.Search(SettlementWindowRules::SearchField::PartyName, QStringLiteral("科技有限公司12"));
}

// The action's name and the engine's are pasted together, as in BM_Reading/LoadOpenItemsSQLite.
// The closing true or false is BM_Reading's composing argument: loading items and the party page
// run inside a new receipt, while opening and searching do not.
#define QOLN_FINANCE_BENCHES(engineName, engine)                                                   \
    BENCHMARK_CAPTURE(BM_SaveReceiptOf20Items, engineName, engine)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_DeleteReceiptOf20Items, engineName, engine)                               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveReceiptBareStatements, engineName, engine)                            \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_QuickSettlementConfirm, engineName, engine)                               \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reading, LoadOpenItems##engineName, engine, LoadOpenItems, true)          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reading, PartyFirstPage##engineName, engine, FirstPartyPage, true)        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reading, OpenReceipts##engineName, engine, OpenLatest, false)             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reading, SearchNumber##engineName, engine, SearchNumber, false)           \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_Reading, SearchPartyName##engineName, engine, SearchPartyName, false)     \
        ->Unit(benchmark::kMillisecond)

QOLN_FINANCE_BENCHES(SQLite, Engine::SQLite);
QOLN_FINANCE_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
