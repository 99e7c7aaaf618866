/*
 * Checks on every test engine how cash rows are searched, summed and closed. A search is first
 * summed by CashJournalSums, and those totals are then handed to CloseCashRows as proof of what
 * the operator saw. The closing either marks the listed rows and writes a header with its detail
 * lines, or is refused and writes nothing. The fixture supplies the rows, a base search to vary
 * and a way to read back which rows are closed. Counting cash by denomination is checked apart
 * from the database.
 */
#include "core/data/transaction.h"
#include "finance/journal/cash_journal.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/settlement_fixture.h"

namespace {

// Cash rows of accounts 1 and 2 entered on 10 and 11 June by two operators on two machines.
class CashJournalTest : public SettlementFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the rows go in through its `business`
        // connection.
        SettlementFixture::SetUp();
        // A2 stands on two machines, so a number alone does not name a row. A4 falls one day after
        // the range of search(). No row sets 结算, so all five start open.
        business->exec(QStringLiteral(
            "insert into 财_现金流量表(单号,款项类别,机号,输入日期,操作员,收入金额,支出金额,账户) "
            "values ('A1','现金-收款',1,'2024-06-10','张三',100,0,1),"
            "('A2','费用开支',1,'2024-06-11','张三',0,30,1),"
            "('A2','费用开支',2,'2024-06-11','李四',0,5,1),"
            "('A3','转账转入',1,'2024-06-11','张三',70,0,2),"
            "('A4','现金-收款',1,'2024-06-12','张三',9,0,1)"));
    }

    // The base search finds three of the five rows: A1, A2 of machine 1 and A3. Tests change
    // single fields of it and leave `status` at its default unless closed rows are wanted too.
    CashJournalSearch search(CashJournalSearch::By by = CashJournalSearch::By::Operator)
    {
        CashJournalSearch s;
        s.by = by;
        s.text = QStringLiteral("张三");
        s.from = QDate(2024, 6, 10);
        s.to = QDate(2024, 6, 11);
        return s;
    }

    // Closed rows as number and machine run together, so A1 of machine 1 reads "A11". The machine
    // is needed to tell the two A2 rows apart.
    QStringList closed()
    {
        QStringList rows;
        QSqlQuery q = business->exec(
            QStringLiteral("select 单号,机号 from 财_现金流量表 where 结算<>0 order by 单号,机号"));
        while (q.next())
            rows << q.value(0).toString() + q.value(1).toString();
        return rows;
    }
};

TEST_P(CashJournalTest, SearchesBindEveryValue)
{
    // The base search takes in 100 + 70 = 170 and pays out 30; dropping the operator adds 李四's 5.
    // `everyOpenRow` sets aside operator and dates alike, so A4's 9 joins in and income becomes
    // 179. The text %' must find nothing: read as a pattern its % would match freely, and pasted
    // into the statement its quote would end the literal.
    const struct {
        const char *name;
        std::function<void(CashJournalSearch &)> arrange;
        int rows;
        const char *income, *expense;
    } cases[] = {
        {"operator over two days", [](CashJournalSearch &) {}, 3, "170", "30"},
        {"every operator", [](CashJournalSearch &s) { s.text.clear(); }, 4, "170", "35"},
        {"machine 2", [](CashJournalSearch &s) { s.text.clear(), s.machine = 2; }, 1, "0", "5"},
        {"account by number",
         [](CashJournalSearch &s) {
             s.by = CashJournalSearch::By::Account;
             s.account = 2;
         },
         1, "70", "0"},
        {"an account no one has",
         [](CashJournalSearch &s) { s.by = CashJournalSearch::By::Account; }, 0, "0", "0"},
        {"kind, with LIKE characters typed",
         [](CashJournalSearch &s) {
             s.by = CashJournalSearch::By::Kind;
             s.text = QStringLiteral("%'");
         },
         0, "0", "0"},
        {"every open row", [](CashJournalSearch &s) { s.everyOpenRow = true; }, 5, "179", "35"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh base search per case keeps one case's changes out of the next.
        CashJournalSearch s = search();
        c.arrange(s);
        const CashJournalTotals totals = CashJournalSums(*business, session, s);
        EXPECT_EQ(totals.rows, c.rows);
        EXPECT_EQ(totals.income, *Money::parse(QString::fromLatin1(c.income)));
        EXPECT_EQ(totals.expense, *Money::parse(QString::fromLatin1(c.expense)));
    }
}

TEST_P(CashJournalTest, AClosingClosesExactlyTheListedRowsWithTheirSums)
{
    const CashJournalSearch s = search();
    // The totals are taken before A5 is inserted. A5 meets every condition of the search, so a
    // closing that simply searched again would take four rows and an income of 171.
    const CashJournalTotals listed = CashJournalSums(*business, session, s);
    // Entered after the list was shown: not listed, not closed.
    business->exec(QStringLiteral("insert into 财_现金流量表(单号,机号,输入日期,操作员,收入金额,"
                                  "账户) values ('A5',1,'2024-06-11','张三',1,1)"));
    const CashClosing closing = CloseCashRows(*business, session, s, listed);
    EXPECT_EQ(closing.number, QStringLiteral("U01202406111001"));
    EXPECT_EQ(closing.rows, 3);
    EXPECT_EQ(closed(), (QStringList{"A11", "A21", "A31"}));
    QSqlQuery header =
        business->exec(QStringLiteral("select 结账单号,收入,支出,结算人员 from 财_结账记录主表"));
    ASSERT_TRUE(header.next());
    // The header repeats the listed sums, 170 and 30, without A5's 1.
    EXPECT_EQ(Money::fromSql(header.value(1)), Money::fromInt(170));
    EXPECT_EQ(Money::fromSql(header.value(2)), Money::fromInt(30));
    EXPECT_EQ(header.value(3).toInt(), 1000);
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 财_结账记录明细 where 结账单号="
                                          "'U01202406111001'"))
                  .toInt(),
              3);
}

TEST_P(CashJournalTest, AClosingIsRefusedWholeOverAClosedOrStaleList)
{
    // With every status listed, A3 appears although it is already closed, and one such row is
    // enough to refuse the whole closing.
    CashJournalSearch all = search();
    all.status = CashJournalSearch::Status::All;
    business->exec(QStringLiteral("update 财_现金流量表 set 结算=1 where 单号='A3'"));
    // Gives the text of the refusal, or an empty string when the closing went through, so an
    // unexpected success also fails the comparisons below.
    const auto refusal = [&](const CashJournalSearch &s, const CashJournalTotals &listed) {
        try {
            CloseCashRows(*business, session, s, listed);
        } catch (const SettlementRefused &refused) {
            return QString::fromUtf8(refused.what());
        }
        return QString();
    };
    EXPECT_EQ(refusal(all, CashJournalSums(*business, session, all)), ClosedRowListedText);
    // Listed open, closed by another operator before this closing ran.
    CashJournalSearch open = search();
    const CashJournalTotals listed = CashJournalSums(*business, session, open);
    business->exec(QStringLiteral("update 财_现金流量表 set 结算=1 where 单号='A1'"));
    EXPECT_EQ(refusal(open, listed), StaleListText);
    // Only the rows that this test closed by its own updates are marked, and no header exists: a
    // refusal leaves no part of a closing behind.
    EXPECT_EQ(closed(), (QStringList{"A11", "A31"}));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结账记录主表")).toInt(), 0);
}

// On the server a closing marks its rows as heap-only updates: no index of the journal names
// 结算 and its pages keep room for the new row versions, so no index entry is written per row.
TEST_P(CashJournalTest, OnTheServerAClosingWritesNoIndexEntryPerRow)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only the server keeps a changed row on its page without index entries";
    // pg_stat_xact_user_tables counts the current transaction only, so the closing and the reading
    // of its counters must share one. It also keeps the fixture's earlier statements out of the
    // figures.
    Transaction transaction(*business);
    const CashJournalSearch s = search();
    ASSERT_EQ(CloseCashRows(*business, session, s, CashJournalSums(*business, session, s)).rows, 3);
    QSqlQuery updates = business->exec(
        QStringLiteral("select n_tup_upd, n_tup_hot_upd from pg_stat_xact_user_tables where "
                       "relname = '财_现金流量表'"));
    ASSERT_TRUE(updates.next());
    // Equal counts mean that all three updates were heap-only; a lower second figure would mean
    // that some row needed new index entries.
    EXPECT_EQ(updates.value(0).toInt(), 3);
    EXPECT_EQ(updates.value(1).toInt(), 3);
}

TEST(CashCount, TenDenominations)
{
    // Counts run from the largest denomination to the smallest: three of 100, one of 0.50 and two
    // of 0.10 make 300.70. The second line takes one of each below 100, which makes 88.80.
    EXPECT_EQ(CountedCash({3, 0, 0, 0, 0, 0, 0, 1, 0, 2}), *Money::parse("300.70"));
    EXPECT_EQ(CountedCash({0, 1, 1, 1, 1, 1, 1, 1, 1, 1}), *Money::parse("88.80"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CashJournalTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
