/*
 * Checks what confirming a customer follow-up writes: the customer's answer and the closed flag on
 * the follow-up row, and at most one profit row crediting an employee with profit and a visit
 * allowance. The tests seed a ticket, a follow-up or both, run the confirmation in a transaction
 * of its own, then compare table contents as joined text. They run once per engine, on an account
 * set opened anew for each test. The last two tests need a second client and so run on PostgreSQL
 * alone.
 */
#include "core/data/transaction.h"
#include "schema/follow_up_posting.h"
#include "schema/service_posting.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"
#include "tests/support/while_another_holds_it.h"

#include <gtest/gtest.h>

namespace {

// Differs from the business date 2024-06-11 that followUp stores, so the expected rows show which
// date went where: the profit row carries the business date, the follow-up's 跟进日期 this one.
const QDate Today(2024, 6, 20);

class FollowUpPostingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        // Employees 32 and 33 share a name on purpose: a lookup by name finds one match for 李工 but
        // two for 王工.
        db->exec(QStringLiteral("insert into 雇员资料(编号,名字) values (31,'李工'),(32,'王工'),"
                                "(33,'王工')"));
    }

    QStringList rows(const QString &sql) { return QueryRows(*db, sql); }

    // A completed ticket W1 of technician 32 with profit 88.50, and its follow-up.
    void ticketWithFollowUp(const char *technicianName = "王工")
    {
        // The ticket carries employee ID 32 beside the name, which is how 王工 can be credited here
        // although the name alone is ambiguous.
        db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,维护单号,维护员,维护员ID,"
                                "利润,完成) values ('B1','W1',:t,32,88.5,1)"),
                 {{"t", QString::fromUtf8(technicianName)}});
        followUp("W1", "维护业务", technicianName);
    }

    void followUp(const char *no, const char *reason, const char *technician)
    {
        db->exec(QStringLiteral("insert into Zorvik_业务跟进(业务单号,业务日期,跟进原因,业务员,"
                                "shopid) values (:n,'2024-06-11',:r,:t,1)"),
                 {{"n", QString::fromUtf8(no)},
                  {"r", QString::fromUtf8(reason)},
                  {"t", QString::fromUtf8(technician)}});
    }

    // Returns what the posting reports: true when it closed a follow-up, false when there was none
    // for this number. The transaction commits either way, so a false result must have left no
    // rows behind. The 7 is the operator expected in the profit row.
    bool confirm(const char *no, VisitKind visit)
    {
        Transaction transaction(*db);
        const bool done =
            PostFollowUpConfirmation(*db, {QString::fromUtf8(no), QStringLiteral("满意"),
                                           QStringLiteral("很好"), visit, Today, 7});
        transaction.commit();
        return done;
    }

    QStringList profitRows()
    {
        // Amounts are compared as whole hundredths, so both engines give the same text: 88.5
        // becomes 8850 and an allowance of 2 becomes 200.
        return rows(QStringLiteral("select 单号,员工,cast(round(利润*100) as integer),"
                                   "cast(round(补助*100) as integer),日期,操作员,备注 "
                                   "from Zorvik_维护利润 order by 单号"));
    }

    DatabasePtr db;
};

TEST_P(FollowUpPostingTest, AConfirmationClosesTheFollowUpAndCreditsTheTicketsTechnician)
{
    ticketWithFollowUp();
    ASSERT_TRUE(confirm("W1", VisitKind::PrivateCar));
    // Confirmed again: the ticket keeps one row, the second visit's.
    ASSERT_TRUE(confirm("W1", VisitKind::CompanyCar));
    // The allowance is 200 for the company car, not the 500 of the first visit nor a sum of 700:
    // confirming again replaces the row.
    EXPECT_EQ(profitRows(), QStringList{QStringLiteral("W1|32|8850|200|2024-06-11|7|公车")});
    EXPECT_EQ(rows(QStringLiteral("select 顾客态度,顾客意见,跟进日期,完成 from Zorvik_业务跟进")),
              QStringList{QStringLiteral("满意|很好|2024-06-20|1")});
}

TEST_P(FollowUpPostingTest, CreditsByVisitKindAndTicket)
{
    // The expected text follows the column order of profitRows: number, employee, profit,
    // allowance, date, operator, remark. Employee 0 means that nobody could be credited.
    const struct {
        const char *caseName;
        bool withTicket;
        const char *technician;
        VisitKind visit;
        const char *expected;
    } cases[] = {
        // Not counted still credits the full profit, without allowance.
        {"not counted", true, "王工", VisitKind::NotCounted, "W1|32|8850|0|2024-06-11|7|不计"},
        {"private car", true, "王工", VisitKind::PrivateCar, "W1|32|8850|500|2024-06-11|7|私车"},
        // Without a ticket: no profit, and only a name one employee bears is credited.
        {"no ticket, one namesake", false, "李工", VisitKind::CompanyCar,
         "W1|31|0|200|2024-06-11|7|公车"},
        {"no ticket, two namesakes", false, "王工", VisitKind::CompanyCar,
         "W1|0|0|200|2024-06-11|7|公车"},
        {"no ticket, nobody", false, "赵工", VisitKind::NotCounted, "W1|0|0|0|2024-06-11|7|不计"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caseName);
        // The cases reuse number W1 in one database, so rows left by the previous case would mix
        // with the next one's.
        db->exec(QStringLiteral("delete from Zorvik_维护资料"));
        db->exec(QStringLiteral("delete from Zorvik_业务跟进"));
        db->exec(QStringLiteral("delete from Zorvik_维护利润"));
        if (c.withTicket)
            ticketWithFollowUp(c.technician);
        else
            followUp("W1", "维护业务", c.technician);
        ASSERT_TRUE(confirm("W1", c.visit));
        EXPECT_EQ(profitRows(), QStringList{QString::fromUtf8(c.expected)});
    }
}

TEST_P(FollowUpPostingTest, OtherBusinessClosesTheFollowUpWithoutProfit)
{
    // A profit row is already there under the same number, so the empty result below proves that
    // the confirmation removes it, not merely that it adds none.
    db->exec(QStringLiteral("insert into Zorvik_维护利润(单号,利润) values ('X1',3)"));
    followUp("X1", "销售业务", "王工");
    // A private car would earn 500 on a maintenance follow-up; here the reason 销售业务 rules the
    // allowance out.
    ASSERT_TRUE(confirm("X1", VisitKind::PrivateCar));
    EXPECT_TRUE(profitRows().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select 完成 from Zorvik_业务跟进")), QStringList{"1"});
}

TEST_P(FollowUpPostingTest, AFollowUpGoneIsReported)
{
    EXPECT_FALSE(confirm("W9", VisitKind::NotCounted));
    EXPECT_TRUE(profitRows().isEmpty());
}

// Two clients of one PostgreSQL account set: the follow-up row is locked first.
TEST_P(FollowUpPostingTest, TwoConfirmationsAtOnceLeaveOneProfitRow)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "one connection to an in-memory SQLite set";
    ticketWithFollowUp();
    WhileAnotherHoldsIt(
        db->target(),
        [](Database &other) {
            PostFollowUpConfirmation(other, {QStringLiteral("W1"),
                                             QStringLiteral("一般"),
                                             {},
                                             VisitKind::PrivateCar,
                                             Today,
                                             8});
        },
        [&] { ASSERT_TRUE(confirm("W1", VisitKind::CompanyCar)); });
    // Operator 7 and the company car remain: the confirmation that came second replaced operator
    // 8's private-car row instead of adding another.
    EXPECT_EQ(profitRows(), QStringList{QStringLiteral("W1|32|8850|200|2024-06-11|7|公车")});
}

TEST_P(FollowUpPostingTest, ACompletionStoredMeanwhileKeepsWhatTheConfirmationWrote)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "one connection to an in-memory SQLite set";
    ticketWithFollowUp();
    // These values carry no customer answer, so writing them over the confirmed row must leave its
    // attitude, opinion, date and closed flag alone.
    TicketPostingValues ticket;
    ticket.completionNo = QStringLiteral("W1");
    ticket.businessDate = QDate(2024, 6, 11);
    ticket.technician = QStringLiteral("王工");
    ticket.branchId = 1;
    WhileAnotherHoldsIt(
        db->target(),
        [](Database &other) {
            PostFollowUpConfirmation(other,
                                     {QStringLiteral("W1"), QStringLiteral("满意"),
                                      QStringLiteral("很好"), VisitKind::NotCounted, Today, 8});
        },
        [&] {
            Transaction transaction(*db);
            WriteTicketFollowUp(*db, ticket);
            transaction.commit();
        });
    EXPECT_EQ(rows(QStringLiteral("select 顾客态度,顾客意见,跟进日期,完成 from Zorvik_业务跟进")),
              QStringList{QStringLiteral("满意|很好|2024-06-20|1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, FollowUpPostingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
