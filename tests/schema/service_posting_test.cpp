/*
 * Runs the postings of a completed service ticket on each engine from testEngines() and reads the
 * tables back as text rows with fields joined by '|'. A test fills a TicketPostingValues and
 * passes it to store(), which writes the follow-up row and then the receivable with its statement
 * line in one transaction. Saves within a test build on one another, so a later expectation
 * depends on what the earlier saves left. The remaining tests cover the profit of a ticket,
 * reading a ticket under a lock and the dashboard's ticket counts.
 */
#include "core/data/transaction.h"
#include "schema/dashboard.h"
#include "schema/service_posting.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QDate CompletionDay(2024, 6, 11);

class ServicePostingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openTestAccountSet(GetParam()); }

    QStringList rows(const QString &sql) { return QueryRows(*db, sql); }

    // The ticket's receivable and statement line: number, customer, date and amount.
    QStringList receivable()
    {
        // Amounts are compared as whole cents, 100.00 as 10000, so the engines' ways of printing
        // decimals do not matter. The two selects are sorted separately and then joined, so
        // receivables come before statement lines. The filters 10902 and 90500 keep rows of other
        // kinds out.
        return rows(QStringLiteral("select '借',单号,单位编号,业务日期,cast(round(借款*100) as "
                                   "integer),结算 from 财_借贷表 "
                                   "where 项目=10902 order by 单号")) +
               rows(QStringLiteral("select '账',单号,客户编号,业务日期,cast(round(借出金额*100) as "
                                   "integer) from 财_客户对账表 where 业务编号=90500 "
                                   "order by 单号"));
    }

    static TicketPostingValues completed(const char *amount, int customer = 7)
    {
        TicketPostingValues ticket;
        ticket.completionNo = QStringLiteral("W241024001");
        ticket.businessDate = CompletionDay;
        ticket.customerId = customer;
        // The parse result is dereferenced at once, so `amount` has to be a valid number.
        ticket.amountDue = *Money::parse(QString::fromUtf8(amount));
        ticket.customerName = QStringLiteral("甲公司");
        ticket.contact = QStringLiteral("王");
        ticket.phone = QStringLiteral("138");
        ticket.address = QStringLiteral("东路1号");
        ticket.faultCause = QStringLiteral("不能开机");
        ticket.remedy = QStringLiteral("换电源");
        ticket.technician = QStringLiteral("李工");
        ticket.branchId = 2;
        return ticket;
    }

    // A completion store's postings in one transaction.
    void store(const TicketPostingValues &ticket, bool collectionLocked = false)
    {
        // Both writes commit together. The lock flag goes to the receivable alone; the follow-up
        // is written the same way whether or not money was collected.
        Transaction transaction(*db);
        WriteTicketFollowUp(*db, ticket);
        WriteTicketReceivable(*db, ticket, collectionLocked);
        transaction.commit();
    }

    DatabasePtr db;
};

TEST_P(ServicePostingTest, CompletionEdgeCases)
{
    const QString w = QStringLiteral("W241024001|7|");
    // QVariant turns a QDate into ISO text, here 2024-06-11, the form the result rows are compared
    // in.
    const QString day = QVariant(CompletionDay).toString();
    // Fees all 0: the follow-up row, no receivable, no statement line.
    store(completed("0"));
    EXPECT_EQ(receivable(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_业务跟进")), QStringList{"1"});
    // Saved twice for 100.00: one of each.
    store(completed("100"));
    // The second save has to replace the first one's rows; adding to them would show two
    // receivables here.
    store(completed("100"));
    EXPECT_EQ(receivable(),
              QStringList({"借|" + w + day + "|10000|0", "账|" + w + day + "|10000"}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_业务跟进")), QStringList{"1"});
    // 100.00 down to 0.00 removes both.
    store(completed("0"));
    EXPECT_EQ(receivable(), QStringList());
    // Part collected: a later save carries only customer and date.
    store(completed("100"));
    // Settles 30 of the 100, the state in which the next save passes collectionLocked as true.
    db->exec(QStringLiteral("update 财_借贷表 set 结算金额=30 where 单号='W241024001'"));
    TicketPostingValues changed = completed("250", 8);
    changed.businessDate = CompletionDay.addDays(1);
    store(changed, true);
    const QString next = QVariant(CompletionDay.addDays(1)).toString();
    // The save asked for 250, yet both rows stay at 10000 cents, while the customer moves from 7
    // to 8 and the date on by one day.
    EXPECT_EQ(receivable(), QStringList({"借|W241024001|8|" + next + "|10000|0",
                                         "账|W241024001|8|" + next + "|10000"}));
    // The 30 survives only if the row is updated in place; deleting and inserting it again would
    // lose the settled amount.
    EXPECT_EQ(rows(QStringLiteral("select cast(结算金额 as integer) from 财_借贷表")),
              QStringList{"30"});
}

TEST_P(ServicePostingTest, OnlyTheTicketsOwnRowsAreReplaced)
{
    // Rows of other kinds under "-" and under the ticket's number.
    db->exec(QStringLiteral("insert into 财_借贷表(项目,单号,借款,shopid) values "
                            "(10901,'-',5,1),(10901,'W241024001',6,3)"));
    db->exec(QStringLiteral("insert into 财_客户对账表(单号,业务编号,借出金额,shopid) values "
                            "('-',90501,5,1),('W241024001',90501,6,3)"));
    // Taken before any save. Number and kind are enough to tell these rows from the ticket's own,
    // which carry 10902 and 90500 instead of 10901 and 90501.
    const QStringList others =
        rows(QStringLiteral("select 单号,项目 from 财_借贷表 order by 单号")) +
        rows(QStringLiteral("select 单号,业务编号 from 财_客户对账表 order by 单号"));
    TicketPostingValues open = completed("100");
    // The later saves use another number, so a receivable or follow-up written for this one would
    // still be there at the end and upset the comparisons.
    open.completionNo = OpenTicketNumber;
    store(open);
    store(completed("100"));
    store(completed("0"));
    EXPECT_EQ(rows(QStringLiteral("select 单号,项目 from 财_借贷表 order by 单号")) +
                  rows(QStringLiteral("select 单号,业务编号 from 财_客户对账表 order by 单号")),
              others);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_业务跟进")), QStringList{"1"});
}

TEST_P(ServicePostingTest, ARewrittenFollowUpKeepsWhatTheFollowUpRecordedAndItsBranch)
{
    store(completed("100"));
    // These four columns have no counterpart in TicketPostingValues, so a save cannot supply them
    // again once they are lost.
    db->exec(QStringLiteral("update Zorvik_业务跟进 set 完成=1,跟进日期=:d,顾客态度='满意',"
                            "顾客意见='好'"),
             {{"d", CompletionDay.addDays(3)}});
    TicketPostingValues changed = completed("100");
    changed.remedy = QStringLiteral("换主板");
    changed.technician = QStringLiteral("赵工");
    // Branch 5 is offered on the rewrite, but the row is expected to keep the 2 of the first save;
    // only remedy and technician change.
    changed.branchId = 5;
    store(changed);
    EXPECT_EQ(
        rows(QStringLiteral("select 业务单号,跟进说明,跟进原因,客户名称,业务员,shopid,完成,"
                            "跟进日期,顾客态度,顾客意见 from Zorvik_业务跟进")),
        QStringList{QStringLiteral("W241024001|原因:不能开机 解决:换主板|维护业务|甲公司|赵工|"
                                   "2|1|") +
                    QVariant(CompletionDay.addDays(3)).toString() + QStringLiteral("|满意|好")});
}

TEST_P(ServicePostingTest, ProfitIsTheFeesLessThePartsCost)
{
    // B1 has no parts sale, so its profit is the plain sum of the fees: 20 + 50 + 0 = 70, read
    // back as 700000 ten-thousandths.
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,上门服务费,人工收费,配件收费,"
                            "销售单号,利润) values ('B1',20,50,0,'',0),('B2',0,30,45.5,'A1',0)"));
    // Cost comes from 进价, so the selling prices 20 and 11 must not matter. The line of A9 belongs
    // to neither ticket, and its 99 would show up if lines were not limited to the ticket's own
    // sale.
    db->exec(QStringLiteral("insert into Zorvik_销售明细(单号,商品编号,数量,商品价格,进价) values "
                            "('A1',1,2,20,12.3456),('A1',2,-0.5,11,3.3333),('A9',1,1,1,99)"));
    UpdateTicketProfit(*db, QStringLiteral("B1"));
    UpdateTicketProfit(*db, QStringLiteral("B2"));
    // 75.50 − (24.6912 − 1.66665 → 1.6667) = 52.4755
    EXPECT_EQ(rows(QStringLiteral(
                  "select 报障单号,cast(round(利润*10000) as integer) from Zorvik_维护资料 "
                  "order by 报障单号")),
              QStringList({"B1|700000", "B2|524755"}));
}

TEST_P(ServicePostingTest, ALockedTicketIsReadAsStored)
{
    db->exec(
        QStringLiteral("insert into Zorvik_维护资料(报障单号,维护单号,完成,上门服务费,人工收费,"
                       "配件收费,收款金额,销售单号,客户编号,shopid) values "
                       "('B1','W1',1,10,20,30.5,5,'A1',7,2)"));
    // The transaction spans the lock calls and is left uncommitted, as the test changes nothing
    // after the insert.
    Transaction transaction(*db);
    EXPECT_FALSE(LockTicketByReport(*db, QStringLiteral("B9")));
    EXPECT_FALSE(LockTicketByCompletion(*db, OpenTicketNumber));
    const std::optional<LockedTicket> ticket = LockTicketByCompletion(*db, QStringLiteral("W1"));
    // ASSERT ends the test here if no ticket came back, before the empty optional is dereferenced
    // below.
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->reportNo, QStringLiteral("B1"));
    // The sum of the three fees, 10 + 20 + 30.5; the 5 already collected is not taken off.
    EXPECT_EQ(ticket->amountDue(), *Money::parse(QStringLiteral("60.5")));
    // The 5 in 收款金额 is enough to lock, although it covers only part of the 60.5.
    EXPECT_TRUE(ticket->collectionLocked());
    EXPECT_EQ(ticket->partsSaleNo, QStringLiteral("A1"));
    EXPECT_EQ(ticket->customerId, 7);
    EXPECT_EQ(ticket->branchId, 2);
}

// The service page counts tickets not completed, and completed ones not collected, by branch.
TEST_P(ServicePostingTest, TheServiceDashboardCountsOpenAndUncollectedTickets)
{
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,完成,收款,shopid) values "
                            "('B1',0,0,1),('B2',0,0,2),('B3',1,0,1),('B4',1,1,1),('B5',1,0,2)"));
    // Branch 0 means all branches: l2 counts B1 and B2, l3 counts B3 and B5. B4 is completed and
    // collected, so it is in neither.
    const DashboardFigures all = RequestDashboard(*db, 5, 0);
    EXPECT_EQ(all.value(QStringLiteral("l2")), 2);
    EXPECT_EQ(all.value(QStringLiteral("l3")), 2);
    // Branch 2 leaves B2 for l2 and B5 for l3.
    const DashboardFigures branch = RequestDashboard(*db, 5, 2);
    EXPECT_EQ(branch.value(QStringLiteral("l2")), 1);
    EXPECT_EQ(branch.value(QStringLiteral("l3")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServicePostingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Keeps GoogleTest from reporting a failure when testEngines() is empty and the suite gets no
// instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ServicePostingTest);

} // namespace
