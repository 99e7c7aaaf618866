/*
 * Checks the finance summary, 33 numbered rows that each carry the debit or credit sum of one kind
 * of business. ComputeFinanceTotal works the rows out for a range of days; a FinanceTotal window
 * keeps the rows of its own run, and Show picks the group that the grid and the totals cover.
 * Dated rows take whole days, while stock, accounts and open debts ignore the range. Stock value
 * and line profits come from summary tables, so rows inserted directly need a rebuild first. The
 * last tests compare the sums with plain statements over random rows.
 */
#include "reports/finance_total.h"

#include "core/data/dialect.h"
#include "schema/line_day_summary.h"
#include "schema/stock_value.h"
#include "schema/till_posting.h"
#include "tests/reports/report_fixture.h"

#include <random>

namespace {

// Every source holds one row inside 1–11 June 2024 (some late on the last day) and one on
// 12 June, outside; undated figures count both.
class FinanceTotalTest : public ReportFixture {
protected:
    // Most amounts make a row's figure equal its number, so a sum read from the wrong table shows
    // at once, and a leaked 100 points to a row outside the range. The till bill f1 at 21:30 on
    // the last day counts, f2 at midnight of the 12th does not. The stocktaking l2 has 更新 0 and
    // its 500 must stay out, as must the settled item n3 with 999.
    void SetUp() override
    {
        ReportFixture::SetUp();
        const char *const rows[] = {
            "insert into 进货订单主表(订单号,开单日期,订单金额) values ('a1','2024-06-01',1),"
            "('a2','2024-06-12',100)",
            "insert into 进货主表(进货单号,进货日期,应付金额) values ('b1','2024-06-11',2),"
            "('b2','2024-06-12',100)",
            "insert into 进货退货主表(单号,退货日期,金额) values ('c1','2024-06-11',3),"
            "('c2','2024-06-12',100)",
            "insert into 销售订单主表(订单号,开单日期,订单金额) values ('d1','2024-06-11',4),"
            "('d2','2024-06-12',100)",
            "insert into 销售主表(销售单号,销售日期,实收金额) values ('e1','2024-06-11',5),"
            "('e2','2024-06-12',100)",
            "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('e1',1,2,4,1.5),"
            "('e2',1,1,100,0)",
            "insert into 销售pos主表(销售单号,销售日期,实收金额) values "
            "('f1','2024-06-11 21:30:00',7),('f2','2024-06-12 00:00:00',100)",
            "insert into 销售pos明细(单号,商品编号,销售金额,进货金额) values ('f1',1,7,2.5),"
            "('f2',1,100,0)",
            "insert into 销售退货主表(单号,退货日期,金额) values ('g1','2024-06-11',8),"
            "('g2','2024-06-12',100)",
            "insert into 销售退货明细(单号,商品编号,数量,商品价格,进价) values ('g1',1,2,4,3),"
            "('g2',1,1,100,0)",
            "insert into 仓库领料主表(单号,业务日期,领料金额) values ('h1','2024-06-11',13),"
            "('h2','2024-06-12',100)",
            "insert into 仓库退料主表(单号,业务日期,退料金额) values ('i1','2024-06-11',14),"
            "('i2','2024-06-12',100)",
            "insert into Zorvik_维护资料(报障单号,完成日期,人工收费,配件收费,上门服务费,利润) "
            "values ('j1','2024-06-11 18:00:00',10,4,1,16),('j2','2024-06-12 "
            "08:00:00',100,0,0,100)",
            "insert into 财_收支主表(单号,日期,收支,金额) values ('k1','2024-06-11',1,17),"
            "('k2','2024-06-11',0,18),('k3','2024-06-12',1,100)",
            "insert into 仓库盘点主表(盘点单号,盘点日期,盈亏金额,更新) values "
            "('l1','2024-06-11',19,1),('l2','2024-06-11',500,0),('l3','2024-06-12',100,1)",
            "insert into 生产管理主表(生产单号,生产日期,成本总计) values ('m1','2024-06-11',20),"
            "('m2','2024-06-12',100)",
            "insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10),(3,2,1)",
            "update 财_账户 set 金额=11 where 账户编号 in (1,2)",
            "insert into 财_借贷表(单号,单位编号,单位编号1,借款,贷款,结算金额,结算,业务日期) "
            "values "
            "('n1',1,-1,30,0,6,0,'2024-06-12'),('n2',-1,1,0,40,15,0,'2024-06-12'),"
            "('n3',1,-1,999,0,0,1,'2024-06-12')",
            "insert into 财_结账主表(单号,日期,金额) values ('S1','2024-06-11',26),"
            "('F1','2024-06-11',27),('S2','2024-06-12',100)",
            "insert into 财_客户挂账(单号,业务日期,借出金额) values ('o1','2024-06-11',28),"
            "('o2','2024-06-12',100)",
            "insert into 财_借贷业务(单号,借贷类别,业务日期,借出金额,借入金额,结算金额) values "
            "('p1',1,'2024-06-11',29,0,9),('p2',1,'2024-06-12',1,0,0),"
            "('p3',0,'2024-06-11',0,31,1),('p4',0,'2024-06-12',0,2,0)",
        };
        for (const char *sql : rows)
            business->exec(QString::fromUtf8(sql));
        // Stock and till lines written here without the postings: the stock's value and the
        // lines' daily totals are made from the rows.
        RebuildStockValue(*business);
        RebuildLineDaySummaries(*business);
    }
    // Keyed by row number, so two rows with the same number would leave fewer than 33 entries,
    // which the size check in the next test catches.
    QMap<int, QPair<QString, QString>> figures(const QDate &from, const QDate &to)
    {
        QMap<int, QPair<QString, QString>> all;
        for (const FinanceTotalRow &row : ComputeFinanceTotal(*business, from, to))
            all.insert(row.row, {PlainNumberText(row.debit), PlainNumberText(row.credit)});
        return all;
    }
};

TEST_P(FinanceTotalTest, EveryRowOverWholeDays)
{
    // Some rows are worked out: 9 is the sales profit 2 × (4 - 1.5) = 5, 11 the till's 7 - 2.5 =
    // 4.5, 12 the profit lost on returns 2 × (4 - 3) = 2, and 15 the repair charges 10 + 4 + 1.
    // Open items lose what is settled: 24 is 30 - 6 and 25 is 40 - 15. Rows 30 and 32 take the
    // loans of both days: (29 - 9) + 1 = 21 and (31 - 1) + 2 = 32.
    const auto all = figures(QDate(2024, 6, 1), QDate(2024, 6, 11));
    ASSERT_EQ(all.size(), 33);
    // row: debit, credit
    const QMap<int, QPair<QString, QString>> expected = {
        {1, {"1", "0"}},   {2, {"0", "2"}},   {3, {"3", "0"}},    {4, {"0", "4"}},
        {5, {"5", "0"}},   {6, {"0", "0"}},   {7, {"7", "0"}},    {8, {"0", "8"}},
        {9, {"5", "0"}},   {10, {"0", "0"}},  {11, {"4.5", "0"}}, {12, {"0", "2"}},
        {13, {"0", "13"}}, {14, {"14", "0"}}, {15, {"15", "0"}},  {16, {"16", "0"}},
        {17, {"17", "0"}}, {18, {"0", "18"}}, {19, {"19", "0"}},  {20, {"0", "20"}},
        {21, {"21", "0"}}, {22, {"22", "0"}}, {23, {"0", "0"}},   {24, {"24", "0"}},
        {25, {"0", "25"}}, {26, {"26", "0"}}, {27, {"0", "27"}},  {28, {"28", "0"}},
        {29, {"29", "0"}}, {30, {"21", "0"}}, {31, {"0", "31"}},  {32, {"0", "32"}},
        {33, {"0", "0"}},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(all.value(it.key()), it.value()) << "row " << it.key();
}

TEST_P(FinanceTotalTest, UndatedRowsIgnoreTheDates)
{
    const auto june = figures(QDate(2024, 6, 1), QDate(2024, 6, 11));
    const auto reversed = figures(QDate(2024, 6, 11), QDate(2024, 6, 1));
    // Stock value, accounts, open items of both sides and outstanding loans are balances as they
    // stand, so turning the range round may not change them.
    for (int row : {21, 22, 24, 25, 30, 32})
        EXPECT_EQ(june.value(row), reversed.value(row)) << "row " << row;
    // A reversed range gives zero dated sums.
    EXPECT_EQ(reversed.value(1), qMakePair(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_EQ(reversed.value(15), qMakePair(QStringLiteral("0"), QStringLiteral("0")));
}

TEST_P(FinanceTotalTest, RadioButtonsChooseTheRowsAndTotals)
{
    FinanceTotal total(session, *dm, messages);
    total.Open();
    EXPECT_EQ(total.rows().recordCount(), 0);
    // The grid stays empty until a query runs. Only the start is set here; the end keeps the day
    // it already had, 11 June.
    total.from = QDate(2024, 6, 1);
    ASSERT_TRUE(total.Query());
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("2024-06-01 至 2024-06-11 的财务业务数据汇总成功！"));
    EXPECT_EQ(total.bandCaption(),
              QStringLiteral("业务/财务汇总分析【开始日期：2024-06-01-结束日期：2024-06-11】"));
    struct Case {
        FinanceTotal::Shown shown;
        int rows;
        const char *debit, *credit, *balance;
    };
    const Case cases[] = {
        // Business: 1,3,5,7,14,15,26,28,29 debit; 2,4,8,13,20,27,31 credit.
        {FinanceTotal::Shown::Business, 18, "128", "105", "23"},
        // Profit: 9, 11, 16, 17, 19 less 12 and 18.
        {FinanceTotal::Shown::Profit, 8, "61.5", "20", "41.5"},
        // Assets less debts: 21, 22, 24, 30 less 25 and 32.
        {FinanceTotal::Shown::Assets, 7, "88", "57", "31"},
        {FinanceTotal::Shown::All, 33, "277.5", "182", "95.5"},
    };
    // Show regroups the figures of one run without another query. The three groups share no row:
    // 18 + 8 + 7 = 33, and their totals add up to those of All, 128 + 61.5 + 88 = 277.5 and 105 +
    // 20 + 57 = 182. Rows with zero figures, such as 6 and 10, still count as rows.
    for (const Case &c : cases) {
        total.Show(c.shown);
        EXPECT_EQ(total.rows().recordCount(), c.rows) << int(c.shown);
        EXPECT_EQ(PlainNumberText(total.debit()), c.debit) << int(c.shown);
        EXPECT_EQ(PlainNumberText(total.credit()), c.credit) << int(c.shown);
        EXPECT_EQ(PlainNumberText(total.balance()), c.balance) << int(c.shown);
    }
    // Printed, every total is money with its two decimals.
    QStringList printed;
    // The loop ended on All, so the printed totals are those of all 33 rows.
    for (const auto &[name, value] : total.printJob().variables)
        if (name.endsWith(QStringLiteral("总额")))
            printed << name + u'=' + value.toString();
    EXPECT_EQ(printed, (QStringList{"结余总额=95.50", "借方总额=277.50", "贷方总额=182.00"}));
    // The grid shows this run's figures; the shared rows stay as they were.
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 财_业务总结 where 借方金额<>0 "
                                          "or 贷方金额<>0"))
                  .toInt(),
              0);
}

TEST_P(FinanceTotalTest, TwoWindowsEachShowTheirOwnRun)
{
    FinanceTotal june(session, *dm, messages), later(session, *dm, messages);
    june.Open();
    later.Open();
    june.from = QDate(2024, 6, 1);
    later.from = later.to = QDate(2024, 6, 12);
    ASSERT_TRUE(june.Query());
    ASSERT_TRUE(later.Query());
    // The other window's query has run in between, yet 277.5 must still be June's own total, and
    // changing the group afterwards must work on June's rows too.
    june.Show(FinanceTotal::Shown::All);
    EXPECT_EQ(PlainNumberText(june.debit()), QStringLiteral("277.5"));
    june.Show(FinanceTotal::Shown::Business);
    later.Show(FinanceTotal::Shown::Business);
    EXPECT_EQ(PlainNumberText(june.debit()), QStringLiteral("128"));
    EXPECT_NE(PlainNumberText(later.debit()), PlainNumberText(june.debit()));
}

// The window shows the figures (grid, footers, totals, caption) before the success message.
TEST_P(FinanceTotalTest, TheFiguresShowBeforeTheSuccessMessage)
{
    FinanceTotal total(session, *dm, messages);
    total.Open();
    total.from = QDate(2024, 6, 1);
    total.to = QDate(2024, 6, 11);
    QStringList seen;
    // The callback runs inside Query once the figures are in place. It sees the debit of 128, that
    // of the business group shown at first, and a message count of 0; when Query returns the count
    // is 1.
    ASSERT_TRUE(total.Query(
        [&] { seen << PlainNumberText(total.debit()) << QString::number(messages.shown.size()); }));
    EXPECT_EQ(seen, (QStringList{"128", "0"}));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_P(FinanceTotalTest, AFailingSumShowsTheErrorAndNoFigures)
{
    FinanceTotal total(session, *dm, messages);
    total.Open();
    // The table that holds the stock's value is replaced by one without amount columns, so that
    // sum fails in the database. One failing sum must fail the whole run: Query returns false and
    // no row appears at all.
    business->execDirect(QStringLiteral("drop table 库存金额汇总"));
    business->execDirect(QStringLiteral("create table 库存金额汇总 (shopid integer)"));
    EXPECT_FALSE(total.Query());
    EXPECT_EQ(total.rows().recordCount(), 0);
    // last() needs at least one message, so this check also relies on the error having been shown.
    EXPECT_FALSE(messages.shown.last().contains(QStringLiteral("汇总成功")));
}

// The sales and till profits are summed from the lines' daily totals; they must be the line
// views' line-by-line profits to the cent. Quantities, prices and costs with their full
// decimals, returns among them, bills with awkward discounts, on the first and last moments of
// the range and just outside, in two branches; till lines stored as the till stores them.
TEST_P(FinanceTotalTest, SalesAndTillProfitsAreTheLinesProfitsToTheCent)
{
    // The fixed seed gives the same bills on each run, so a failure can be repeated.
    std::mt19937 dice(20240611);
    // Amounts are whole ten-thousandths: units(400000) lies between 0.0001 and 40, and the 1 added
    // keeps zero out.
    const auto units = [&](int most) { return Money::fromUnits(1 + int(dice() % quint32(most))); };
    // Eight of the 40 bills fall on each moment. The first lies one second before the range of 1
    // to 11 June, the last is the first instant after it.
    const QDateTime moments[] = {
        QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 6, 1), QTime()),
        QDateTime(QDate(2024, 6, 5), QTime(12, 30)),
        QDateTime(QDate(2024, 6, 11), QTime(23, 59, 59)), QDateTime(QDate(2024, 6, 12), QTime())};
    for (int bill = 0; bill < 40; ++bill) {
        const QString sale = QStringLiteral("s%1").arg(bill),
                      till = QStringLiteral("q%1").arg(bill);
        const QDateTime moment = moments[bill % 5];
        // The sales bill keeps only the date and the till bill below the full moment, so the time
        // of day matters for the till alone.
        business->exec(QStringLiteral("insert into 销售主表(销售单号,销售日期,折扣比例,shopid) "
                                      "values (:n,:d,:k,:b)"),
                       {{"n", sale},
                        {"d", moment.date()},
                        {"k", units(400000).toSqlText()},
                        {"b", 1 + bill % 2}});
        business->exec(QStringLiteral("insert into 销售pos主表(销售单号,销售日期,shopid) values "
                                      "(:n,:d,:b)"),
                       {{"n", till}, {"d", moment}, {"b", 1 + bill % 2}});
        QList<TillLine> lines;
        for (int i = 0; i < 5; ++i) {
            const Money quantity = units(50000);
            lines.append(
                {1 + i % 3, 0, i == 4 ? -quantity : quantity, units(100000), units(100000)});
            // The sales lines' quantity has two decimals.
            business->exec(QStringLiteral("insert into 销售明细(单号,商品编号,数量,商品价格,进价) "
                                          "values (:n,:g,:q,:p,:c)"),
                           {{"n", sale},
                            {"g", 1 + i % 3},
                            {"q", lines.last().quantity.rounded(2).toSqlText()},
                            {"p", lines.last().price.toSqlText()},
                            {"c", lines.last().cost.toSqlText()}});
        }
        StoreTillLines(*business, till, lines);
    }
    // Rebuilt once after the last bill, because rows 9 and 11 read the daily totals and would miss
    // lines added later.
    RebuildLineDaySummaries(*business);
    struct Case {
        int row;
        const char *view;
    };
    // The second range takes in all five moments; the third is a single day that only the middle
    // moment falls on.
    const QPair<QDate, QDate> ranges[] = {{QDate(2024, 6, 1), QDate(2024, 6, 11)},
                                          {QDate(2024, 5, 31), QDate(2024, 6, 12)},
                                          {QDate(2024, 6, 5), QDate(2024, 6, 5)}};
    for (const auto &[from, to] : ranges) {
        const QList<FinanceTotalRow> rows = ComputeFinanceTotal(*business, from, to);
        for (const Case &c : {Case{9, "销售明细视图"}, Case{11, "销售POS明细视图"}}) {
            // The expected sum turns each line's profit into whole ten-thousandths before adding,
            // so the addition is exact integer arithmetic whatever the engine.
            const Money lines = Money::fromUnits(
                business
                    ->scalar(QStringLiteral("select cast(sum(cast(round(销售利润*10000) as "
                                            "bigint)) as bigint) from %1 where ")
                                     .arg(QString::fromUtf8(c.view)) +
                                 Dialect::dayRange(QStringLiteral("销售日期")),
                             Dialect::dayRangeParams(from, to))
                    .toLongLong());
            // Stays zero if the row is missing, and the next check fails on zero; two empty sums
            // would otherwise agree without proving anything.
            Money total;
            for (const FinanceTotalRow &row : rows)
                if (row.row == c.row)
                    total = row.debit;
            EXPECT_FALSE(total.isZero());
            EXPECT_EQ(PlainNumberText(total), PlainNumberText(lines))
                << c.row << ' ' << from.toString(Qt::ISODate).toStdString();
        }
    }
}

// The sums of one source are read in one pass, each picking its own rows: every such row must
// be its own statement's sum over the rows. Receipt and payment numbers with S, F, both and
// neither; income, expense and others; open items of customers, suppliers, both and none,
// settled or not, in two branches and none; loans and repairs, on the range's first and last
// moments and just outside.
TEST_P(FinanceTotalTest, SumsReadTogetherAreEachTheirOwnRowsSum)
{
    std::mt19937 dice(20261216);
    // From 0.0001 to 999.9999, drawn anew for each column, so a sum that reads a neighbouring
    // column is unlikely to match.
    const auto amount = [&] { return Money::fromUnits(1 + int(dice() % 9999999)).toSqlText(); };
    const QDateTime moments[] = {
        QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 6, 1), QTime()),
        QDateTime(QDate(2024, 6, 5), QTime(12, 30)),
        QDateTime(QDate(2024, 6, 11), QTime(23, 59, 59)), QDateTime(QDate(2024, 6, 12), QTime())};
    const char *const letters[] = {"S", "F", "SF", "X"};
    for (int i = 0; i < 60; ++i) {
        const QDateTime moment = moments[dice() % 5];
        // Every fourth number holds both letters, such as RSF2, and must count in row 26 as well
        // as in row 27; RX3 counts in neither.
        const QString number =
            QStringLiteral("R%1%2").arg(QString::fromUtf8(letters[i % 4])).arg(i);
        business->exec(QStringLiteral("insert into 财_结账主表(单号,日期,金额) values (:n,:d,:a)"),
                       {{"n", number}, {"d", moment.date()}, {"a", amount()}});
        // A 收支 of 2 is neither income nor expense, so such amounts must reach neither row 17 nor
        // row 18.
        business->exec(
            QStringLiteral("insert into 财_收支主表(单号,日期,收支,金额) values (:n,:d,:k,:a)"),
            {{"n", number}, {"d", moment.date()}, {"k", int(dice() % 3)}, {"a", amount()}});
        // The party columns run through four cases: i = 1 is a customer's item, 3 a supplier's, 2
        // has both numbers, and 0, 15, 30 and 45 have neither. Every fourth item is settled and
        // must be left out of rows 24 and 25; every seventh has no branch.
        business->exec(QStringLiteral("insert into 财_借贷表(单号,单位编号,单位编号1,借款,贷款,"
                                      "结算金额,结算,shopid) values (:n,:c,:s,:b,:l,:p,:x,:h)"),
                       {{"n", number},
                        {"c", i % 3 == 0 ? -1 : i},
                        {"s", i % 3 == 1   ? -1
                              : i % 5 == 0 ? -1
                                           : i},
                        {"b", amount()},
                        {"l", amount()},
                        {"p", amount()},
                        {"x", i % 4 == 0 ? 1 : 0},
                        {"h", i % 7 == 0 ? QVariant() : QVariant(1 + i % 2)}});
        // Both amount columns are filled whatever the kind, so a lent row that also added the
        // borrowed amount would show.
        business->exec(QStringLiteral("insert into 财_借贷业务(单号,借贷类别,业务日期,借出金额,"
                                      "借入金额,结算金额) values (:n,:k,:d,:a,:b,:p)"),
                       {{"n", number},
                        {"k", i % 2},
                        {"d", moment.date()},
                        {"a", amount()},
                        {"b", amount()},
                        {"p", amount()}});
        // Repairs keep the full moment, so 23:59:59 on the last day must count and midnight of the
        // next day must not.
        business->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,完成日期,人工收费,"
                                      "配件收费,上门服务费,利润) values (:n,:d,:a,:b,:c,:p)"),
                       {{"n", number},
                        {"d", moment},
                        {"a", amount()},
                        {"b", amount()},
                        {"c", amount()},
                        {"p", amount()}});
    }
    struct Case {
        int row;
        bool credit;
        const char *sum; // over the range's whole days, :dayFrom to :dayTo
    };
    // Each text is an amount, then " from " and the rest of the statement. Dated ones end with <
    // :dayTo, an exclusive bound; the open debts and outstanding loans in rows 24, 25, 30 and 32
    // name no day.
    const Case cases[] = {
        {15, false,
         "(人工收费+配件收费+上门服务费) from Zorvik_维护资料 where 完成日期>=:dayFrom "
         "and 完成日期<:dayTo"},
        {16, false, "利润 from Zorvik_维护资料 where 完成日期>=:dayFrom and 完成日期<:dayTo"},
        {17, false, "金额 from 财_收支主表 where 收支=1 and 日期>=:dayFrom and 日期<:dayTo"},
        {18, true, "金额 from 财_收支主表 where 收支=0 and 日期>=:dayFrom and 日期<:dayTo"},
        {24, false, "借款-结算金额 from 客户结算视图 where 结算=0"},
        {25, true, "贷款-结算金额 from 供应商结算视图 where 结算=0"},
        {26, false,
         "金额 from 财_结账主表 where 单号 like '%S%' and 日期>=:dayFrom and "
         "日期<:dayTo"},
        {27, true,
         "金额 from 财_结账主表 where 单号 like '%F%' and 日期>=:dayFrom and "
         "日期<:dayTo"},
        {29, false,
         "借出金额 from 财_借贷业务 where 借贷类别=1 and 业务日期>=:dayFrom and "
         "业务日期<:dayTo"},
        {30, false, "借出金额-结算金额 from 财_借贷业务 where 借贷类别=1"},
        {31, true,
         "借入金额 from 财_借贷业务 where 借贷类别=0 and 业务日期>=:dayFrom and "
         "业务日期<:dayTo"},
        {32, true, "借入金额-结算金额 from 财_借贷业务 where 借贷类别=0"},
    };
    for (const auto &[from, to] : {qMakePair(QDate(2024, 6, 1), QDate(2024, 6, 11)),
                                   qMakePair(QDate(2024, 5, 31), QDate(2024, 6, 12))}) {
        const QList<FinanceTotalRow> rows = ComputeFinanceTotal(*business, from, to);
        for (const Case &c : cases) {
            const QString sum = QString::fromUtf8(c.sum);
            // Splitting at the first " from " lets the amount be wrapped in the rounding while the
            // table and conditions stay as written.
            const QString amount = sum.left(sum.indexOf(QStringLiteral(" from "))),
                          rest = sum.mid(amount.size());
            // The days are bound only when the rest holds a colon, that is a placeholder; the
            // statement of an undated row gets no parameters.
            const Money expected = Money::fromUnits(
                business
                    ->scalar(QStringLiteral("select cast(sum(cast(round((%1)*10000) as bigint)) "
                                            "as bigint)%2")
                                 .arg(amount, rest),
                             rest.contains(u':') ? Dialect::dayRangeParams(from, to) : SqlParams())
                    .toLongLong());
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const FinanceTotalRow &r) { return r.row == c.row; });
            ASSERT_NE(row, rows.end());
            // A zero sum would also match a row that read nothing, so each case needs some amounts
            // in range.
            EXPECT_FALSE(expected.isZero()) << c.row;
            EXPECT_EQ(PlainNumberText(c.credit ? row->credit : row->debit),
                      PlainNumberText(expected))
                << c.row << ' ' << from.toString(Qt::ISODate).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FinanceTotalTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
