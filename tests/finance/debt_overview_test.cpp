/*
 * Checks the overview of open debts on every test engine, for customers (form mode 1) and
 * suppliers (form mode 2). Open() chooses the side, `filter` and Search() narrow the list, and
 * numbers() reads it to the end. From the same result come the balances, the overdue and credit
 * marks, the totals, the footers, the group sums and the print job, so the tests compare all of
 * these with a handful of known bills.
 */
#include "finance/journal/debt_overview.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

// Customers 1 A甲'%_ and 2 B乙, supplier 1 丙 (the same number as customer 1). Branch 1: R1 a
// receivable of 100 with 30 settled, overdue; T1 a customer's return credit of 40; R2 settled;
// R3 without a due day; P1 a payable of 200 with 50 settled, P2 a purchase return of 20. Branch
// 2: R9, a receivable of 1,000,000.5 whose note says 'x%_'. The operator is of branch 1 on 11
// June 2024.
class DebtOverviewTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        // A bill names its customer in 单位编号 and its supplier in 单位编号1, with -1 in the other. As
        // customer 1 and supplier 1 share a number, mixing up the columns would bring bills of the
        // wrong side into a list.
        for (const char *sql : {
                 "insert into Zorvik_客户资料(编号,名称) values (1,'A甲''%_'),(2,'B乙')",
                 "insert into 供货商资料(编号,名称) values (1,'丙')",
                 "insert into 财_借贷表(单号,类别,单位编号,单位编号1,借款,贷款,结算金额,结算,"
                 "业务日期,期限日期,备注,shopid) values "
                 "('R1','借',1,-1,100,0,30,0,'2024-06-05','2024-06-10','销售',1),"
                 "('T1','退',1,-1,0,40,0,0,'2024-06-06',null,'退货',1),"
                 "('R2','借',2,-1,9,0,9,1,'2024-06-07','2024-06-01','销售',1),"
                 "('R3','借',2,-1,5,0,0,0,'2024-06-08',null,'销售',1),"
                 "('P1','贷',-1,1,0,200,50,0,'2024-06-03','2024-06-30','进货',1),"
                 "('P2','退',-1,1,20,0,0,0,'2024-06-04',null,'退货',1),"
                 "('R9','借',1,-1,1000000.5,0,0,0,'2024-06-09',null,'x%_',2)",
             })
            business->exec(QString::fromUtf8(sql));
        // Overdue is judged against this day: R1 was due on 10 June and is late, P1 is due on 30
        // June and is not.
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.AllBranchesFlag = 0;
        session.CurrentBranchId = 1;
        // The second database is an empty SQLite one whichever engine is being tested; only
        // `business` follows the parameter.
        dm = std::make_unique<DataModule>(session, business, openEmptyDatabase(Engine::SQLite));
        overview = std::make_unique<DebtOverview>(session, *dm, messages);
    }
    // Numbers of the bills in the order shown. ReadAll() comes first so that the count covers the
    // whole list; tests that walk the rows afterwards rely on this call too.
    QStringList numbers()
    {
        overview->ReadAll();
        QStringList all;
        for (int row = 0; row < overview->rows().recordCount(); ++row)
            all << overview->rows().valueAt(row, QStringLiteral("单号")).toString();
        return all;
    }
    // Unreceived, unpaid and their difference, in that order.
    QStringList totals() const
    {
        return {overview->unreceived().toString(2), overview->unpaid().toString(2),
                overview->difference().toString(2)};
    }

    DatabasePtr business;
    Session session;
    RecordedMessages messages;
    std::unique_ptr<DataModule> dm;
    // Declared last and so destroyed first, before the session, data module and messages it was
    // built on.
    std::unique_ptr<DebtOverview> overview;
};

TEST_P(DebtOverviewTest, EachSideShowsItsBalancesTotalsAndMarks)
{
    // Newest business day first. A balance is 借款 less 贷款, with the settled part taken off the
    // amount: R1 100 - 30 = 70, T1 -40, P1 -200 + 50 = -150. Positive balances add up to
    // unreceived, 5 + 70 = 75, negative ones to unpaid, and the difference is their signed sum,
    // 35. R2 is missing as settled and R9 as a bill of branch 2. P1 is negative too, yet only the
    // customers' side marks a credit.
    const struct {
        int formMode;
        QStringList numbers, balances, overdue, credit, totals;
    } sides[] = {
        {1,
         {"R3", "T1", "R1"},
         {"5.00", "-40.00", "70.00"},
         {"R1"},
         {"T1"},
         {"75.00", "-40.00", "35.00"}},
        {2, {"P2", "P1"}, {"20.00", "-150.00"}, {}, {}, {"20.00", "-150.00", "-130.00"}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.formMode);
        overview->Open(side.formMode);
        // Also reads the whole list, which the loop below needs.
        EXPECT_EQ(numbers(), side.numbers);
        QStringList balances, overdue, credit;
        for (int row = 0; row < overview->rows().recordCount(); ++row) {
            balances << Money::fromValue(overview->rows().valueAt(row, QStringLiteral("结余金额")))
                            ->toString(2);
            if (overview->overdue(row))
                overdue << side.numbers[row];
            if (overview->creditBalance(row))
                credit << side.numbers[row];
        }
        EXPECT_EQ(balances, side.balances);
        EXPECT_EQ(overdue, side.overdue);
        EXPECT_EQ(credit, side.credit);
        EXPECT_EQ(totals(), side.totals);
    }
    // The loop ended on form mode 2, so title and print job are those of the suppliers.
    EXPECT_EQ(overview->exportTitle(), QStringLiteral("供应商来往账款查询"));
    const PrintJob job = overview->printJob();
    EXPECT_EQ(job.templateName, QStringLiteral("欠付款汇总表-供应商"));
    EXPECT_EQ(job.right, 88);
    EXPECT_EQ(job.variables.value(0).second.toString(),
              QStringLiteral("供货商结算报表-未结算单据"));
}

// The footers cover the whole result; a group row sums its party's items.
TEST_P(DebtOverviewTest, FootersAndGroupSummariesCoverTheWholeResult)
{
    // No ReadAll() goes before the footers, so they must not depend on how many rows have been
    // read. The list holds R3, T1 and R1: 借款 is 5 + 100, 贷款 is 40, and the balance is 5 - 40 + 70
    // = 35. A column without a sum, like 备注, gives an empty text.
    overview->Open(1);
    const QList<QPair<const char *, const char *>> footers{{"未收款单位", "结算明细=3笔"},
                                                           {"未付款单位", "结算明细=3笔"},
                                                           {"借款", "￥105.00"},
                                                           {"贷款", "￥40.00"},
                                                           {"结算金额", "￥30.00"},
                                                           {"结余金额", "￥35.00"},
                                                           {"备注", ""}};
    for (const auto &[column, text] : footers)
        EXPECT_EQ(overview->footerText(QString::fromUtf8(column)), QString::fromUtf8(text))
            << column;
    // Customer 1 has R1 and T1: 100 lent, 40 credited, and a balance of 70 - 40 = 30.
    EXPECT_EQ(overview->groupSummary({QStringLiteral("未收款单位")}, {QStringLiteral("A甲'%_")}),
              QStringLiteral("（借出金额总计=￥100.00）, （借入金额总计=￥40.00）, "
                             "（结余金额总计=￥30.00）"));
    // Columns and values pair up from the outer group to the inner one. R2 has the same customer
    // and note as R3 but is settled and not listed, so the sum is R3's 5 alone.
    EXPECT_EQ(overview->groupSummary({QStringLiteral("未收款单位"), QStringLiteral("备注")},
                                     {QStringLiteral("B乙"), QStringLiteral("销售")}),
              QStringLiteral("（借出金额总计=￥5.00）, （借入金额总计=￥0.00）, "
                             "（结余金额总计=￥5.00）"));
}

// Every search stays within the operator's branch and the side shown; typed text is bound.
TEST_P(DebtOverviewTest, SearchesKeepToTheBranchAndTheSide)
{
    // Typed text is matched anywhere in the field and without regard to letter case. As patterns,
    // %_ would match every note that is not empty, but only R9's note holds these two characters.
    // R9 needs `allBranches`, being of branch 2. Party searches come in short and longer texts,
    // because the case names send some of the longer ones through the search index. An empty text
    // leaves the choice to `settled`: Done finds R2 only, and All puts it between R3 and T1 by its
    // day.
    const struct {
        const char *name;
        int formMode;
        DebtOverviewFilter::Field field;
        DebtOverviewFilter::Settled settled;
        const char *text;
        bool allBranches;
        QStringList found;
    } rows[] = {
        {"number",
         1,
         DebtOverviewFilter::Field::Number,
         DebtOverviewFilter::Settled::Open,
         "R",
         false,
         {"R3", "R1"}},
        {"number, every branch",
         1,
         DebtOverviewFilter::Field::Number,
         DebtOverviewFilter::Settled::Open,
         "R",
         true,
         {"R9", "R3", "R1"}},
        {"number in another letter case",
         1,
         DebtOverviewFilter::Field::Number,
         DebtOverviewFilter::Settled::Open,
         "r",
         false,
         {"R3", "R1"}},
        {"note in another letter case",
         1,
         DebtOverviewFilter::Field::Note,
         DebtOverviewFilter::Settled::All,
         "X%",
         true,
         {"R9"}},
        {"party in another letter case",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "a甲",
         false,
         {"T1", "R1"}},
        {"party in another letter case, through the search index",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "a甲'",
         false,
         {"T1", "R1"}},
        {"number of the other side",
         1,
         DebtOverviewFilter::Field::Number,
         DebtOverviewFilter::Settled::All,
         "P",
         false,
         {}},
        {"note with % and _",
         1,
         DebtOverviewFilter::Field::Note,
         DebtOverviewFilter::Settled::All,
         "%_",
         true,
         {"R9"}},
        {"party with a quote",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "'",
         false,
         {"T1", "R1"}},
        {"party by a text the search index serves",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "甲'%_",
         false,
         {"T1", "R1"}},
        {"party by a text no name holds",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "乙'%",
         false,
         {}},
        {"supplier party",
         2,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "丙",
         false,
         {"P2", "P1"}},
        {"settled only",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::Done,
         "",
         false,
         {"R2"}},
        {"all",
         1,
         DebtOverviewFilter::Field::Party,
         DebtOverviewFilter::Settled::All,
         "",
         false,
         {"R3", "R2", "T1", "R1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Set for every case, so that a case with all branches does not widen the one after it.
        session.AllBranchesFlag = row.allBranches ? 1 : 0;
        overview->Open(row.formMode);
        // Field, state and text are all set again after Open(), so nothing typed for an earlier
        // case stays in force.
        overview->filter.field = row.field;
        overview->filter.settled = row.settled;
        overview->filter.text = QString::fromUtf8(row.text);
        overview->Search();
        EXPECT_EQ(numbers(), row.found);
    }
}

TEST_P(DebtOverviewTest, DatesAreWholeDaysAndAnEmptyListOpensNothing)
{
    overview->Open(1);
    overview->filter.dated = true;
    // Both ends on the same day still take in that day: T1 is the only customer bill of 6 June.
    overview->filter.from = overview->filter.to = QDate(2024, 6, 6);
    overview->Search();
    EXPECT_EQ(numbers(), QStringList{"T1"});
    // No bill has its business day on 1 June, so the list is empty and the totals must fall back
    // to zero rather than keep T1's figures.
    overview->filter.from = overview->filter.to = QDate(2024, 6, 1);
    overview->Search();
    EXPECT_EQ(numbers(), QStringList{});
    EXPECT_EQ(totals(), (QStringList{"0.00", "0.00", "0.00"}));
    // With no row to stand on, opening a bill reports failure and shows exactly one message.
    EXPECT_FALSE(overview->openNumber());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, DebtOverviewTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
