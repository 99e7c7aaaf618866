/*
 * These tests post settlements with PostQuickSettlement on a real database and read the tables
 * back with SQL. In each one document() supplies an open item and its request. The call then
 * either returns a number, by which the written rows are found, or throws SettlementRefused, whose
 * text is compared. The cases cover the four modes, settling in parts, refusals, and two
 * connections competing for one item. Every test runs once for each engine that testEngines()
 * lists.
 */
#include "common/report/document_marks.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/settlement_fixture.h"
#include "tests/support/rendezvous.h"

#include <thread>

namespace {

// Adds no setup of its own. GoogleTest takes the suite's name from this class, so the tests and
// the instantiation at the end must both use it.
class SettlementTest : public SettlementFixture {};

// Each mode writes its receipt or payment, the allocation line, the open item, the approval
// row, the cash flow with the account's balance and the log row.
TEST_P(SettlementTest, EachModeWritesItsReceiptOrPayment)
{
    // The sums are text so that they stay exact to the cent. whole says whether amount closes the
    // item: in mode 4, 30 + 20 of 80 leaves 30 open, and in mode 7, 10 + 29.99 of 40 leaves one
    // cent, which must still count as open.
    const struct {
        int mode;
        const char *full, *before, *amount;
        bool whole;
        const char *prefix;
        int direction, approvalCode, cashCode;
        // True when the money comes in: the amount is then expected under 收入金额 and the balance
        // rises. Otherwise it stands under 支出金额 and the balance falls.
        bool in;
        QString business, approvalText, remark, log;
    } cases[] = {
        {3, "100", "0", "100", true, "S", 0, 90502, 10901, true, "销售收款", "销售收款-X1",
         "销售收款-X1", "销售收款-X1"},
        {4, "80", "30", "20", false, "F", 1, 90503, 20301, false, "进货付款", "J1-进货付款",
         "J1 进货付款", "进货付款-J1"},
        {6, "50", "0", "50", true, "F", 3, 90503, 20302, false, "销售退货付款", "T1-销售退货付款",
         "T1 销售退货付款", "销售商品退货付款-T1"},
        {7, "40", "10", "29.99", false, "S", 2, 90502, 10903, true, "采购退货收款",
         "采购退货收款-L1", "采购退货收款-L1", "进货商品退货收款-L1"},
    };
    // The modes run one after another in the same database, so rows are looked up by their number
    // and the balance is compared as a difference.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const SettleRequest request = document(c.mode, c.full, c.before);
        // The parse result is dereferenced unchecked, so each amount in the table must be a valid
        // sum.
        const Money amount = *Money::parse(QString::fromLatin1(c.amount));
        // Read before posting because account 2 is shared: the cases move it by +100, -20, -50 and
        // +29.99 in turn.
        const Money balance = money(QStringLiteral("select 金额 from 财_账户 where 账户编号=2"));
        const SettlementResult result = PostQuickSettlement(*business, session, request, amount, 2);
        EXPECT_EQ(result.full, c.whole);
        // Only the prefix and the part up to the day are compared. The counter after them is
        // checked in the test of settling in parts.
        EXPECT_TRUE(result.number.startsWith(QString::fromLatin1(c.prefix) + "0120240611"))
            << result.number.toStdString();
        const SqlParams number{{"n", result.number}};

        QSqlQuery header = business->exec(QStringLiteral("select 单位,金额,方式,账户,备注,经手人,"
                                                         "开单人,收付,预付,shopid,日期 from "
                                                         "财_结账主表 where 单号=:n"),
                                          number);
        // value() needs the query to stand on a row, so a missing row ends the test here instead
        // of failing every comparison below.
        ASSERT_TRUE(header.next());
        EXPECT_EQ(header.value(0).toInt(), request.partnerId);
        EXPECT_EQ(Money::fromSql(header.value(1)), amount);
        EXPECT_EQ(header.value(2).toInt(), 5001);
        EXPECT_EQ(header.value(3).toInt(), 2);
        EXPECT_EQ(header.value(4).toString(), c.remark);
        EXPECT_EQ(header.value(5).toInt(), 1000);
        EXPECT_EQ(header.value(6).toString(), QStringLiteral("系统管理员"));
        // The stored direction does not follow the order of the modes: 3, 4, 6 and 7 give 0, 1, 3
        // and 2.
        EXPECT_EQ(header.value(7).toInt(), c.direction);
        EXPECT_EQ(header.value(8).toInt(), 0);
        EXPECT_EQ(header.value(9).toInt(), 1);
        // The header carries the day that is also in the number, while the approval and the cash
        // flow's 业务日期 carry the request's date.
        EXPECT_EQ(header.value(10).toDate(), QDate(2024, 6, 11));
        // The query object stays in scope until the end of the loop body, so its read is ended
        // here, before the next statements run on the same connection.
        header.finish();

        QSqlQuery line = business->exec(
            QStringLiteral("select 单据号,总金额,结算金额,本次款项 from 财_结算明细 where 单号=:n"),
            number);
        ASSERT_TRUE(line.next());
        EXPECT_EQ(line.value(0).toString(), request.number);
        EXPECT_EQ(Money::fromSql(line.value(1)), request.full);
        // The line keeps what was settled before this posting, not after it: 30 in mode 4, while
        // the item itself moves on to 50.
        EXPECT_EQ(Money::fromSql(line.value(2)), request.settled);
        EXPECT_EQ(Money::fromSql(line.value(3)), amount);
        line.finish();

        const SqlParams item{{"n", request.number}};
        EXPECT_EQ(money(QStringLiteral("select 结算金额 from 财_借贷表 where 单号=:n"), item),
                  request.settled + amount);
        // The closed flag is set only when the settled sum reaches the full one, so mode 7 stays
        // at 0 with 39.99 of 40.
        EXPECT_EQ(value(QStringLiteral("select 结算 from 财_借贷表 where 单号=:n"), item).toInt(),
                  c.whole ? 1 : 0);

        QSqlQuery approval = business->exec(
            QStringLiteral("select 业务编号,说明,金额,业务时间,审核,操作员,shopid from 财_审核 "
                           "where 单号=:n"),
            number);
        ASSERT_TRUE(approval.next());
        EXPECT_EQ(approval.value(0).toInt(), c.approvalCode);
        EXPECT_EQ(approval.value(1).toString(), c.approvalText);
        EXPECT_EQ(Money::fromSql(approval.value(2)), amount); // positive, paid out or not
        EXPECT_EQ(approval.value(3).toDate(), request.date);
        EXPECT_EQ(approval.value(4).toInt(), 0);
        EXPECT_EQ(approval.value(5).toInt(), 1000);
        EXPECT_EQ(approval.value(6).toInt(), 1);
        approval.finish();

        QSqlQuery cash = business->exec(
            QStringLiteral("select 类别编号,款项类别,款项说明,收入金额,支出金额,账户,业务日期,"
                           "输入日期,机号 from 财_现金流量表 where 单号=:n"),
            number);
        ASSERT_TRUE(cash.next());
        EXPECT_EQ(cash.value(0).toInt(), c.cashCode);
        EXPECT_EQ(cash.value(1).toString(), c.business);
        EXPECT_EQ(cash.value(2).toString(), request.partnerName);
        // The amount stands on one side and the other is zero. An outgoing sum is not written as a
        // negative income: mode 4 gives 0 in and 20 out.
        EXPECT_EQ(Money::fromSql(cash.value(3)), c.in ? amount : Money());
        EXPECT_EQ(Money::fromSql(cash.value(4)), c.in ? Money() : amount);
        EXPECT_EQ(cash.value(5).toInt(), 2);
        EXPECT_EQ(cash.value(6).toDate(), request.date);
        EXPECT_EQ(cash.value(7).toDate(), QDate(2024, 6, 11));
        EXPECT_EQ(cash.value(8).toInt(), 1);
        cash.finish();
        EXPECT_EQ(money(QStringLiteral("select 金额 from 财_账户 where 账户编号=2")),
                  balance + (c.in ? amount : -amount));
        // The log text differs from mode to mode, so a count of exactly one also shows that no row
        // was written twice.
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from 操作流程 where 操作流程=:l"), {{"l", c.log}})
                .toInt(),
            1);
    }
}

// Settling in parts: the second part settles the rest and closes the item (the settled stamp);
// the numbers of one prefix follow each other.
TEST_P(SettlementTest, PartsAddUpUntilTheItemIsClosed)
{
    // Not const, because the test itself must move the settled sum forward between the parts.
    SettleRequest request = document(3, "100");
    const SettlementResult first =
        PostQuickSettlement(*business, session, request, Money::fromInt(60), 1);
    EXPECT_FALSE(first.full);
    EXPECT_EQ(first.number, QStringLiteral("S01202406111001"));
    EXPECT_EQ(SettleMarkPicture(*business, request.number), QStringLiteral("wjs.bmp"));
    // Brings the request up to the 60 just posted, as the second allocation line is expected to
    // record that sum as already settled.
    request.settled = Money::fromInt(60);
    // The rest to the cent closes it; a cent more than the rest is refused.
    EXPECT_THROW(PostQuickSettlement(*business, session, request, *Money::parse("40.01"), 1),
                 SettlementRefused);
    // 60 + 40 equals the 100 due, so this part must report the item as full.
    const SettlementResult second =
        PostQuickSettlement(*business, session, request, Money::fromInt(40), 1);
    EXPECT_TRUE(second.full);
    // The counter goes from 1001 to 1002, so the refused attempt in between has used up no number.
    EXPECT_EQ(second.number, QStringLiteral("S01202406111002"));
    // The settled stamp the window shows next.
    EXPECT_EQ(SettleMarkPicture(*business, request.number), QStringLiteral("yjs.bmp"));
    EXPECT_EQ(value(QStringLiteral("select 结算 from 财_借贷表 where 单号='X1'")).toInt(), 1);
    // The second line holds the 60 settled before it, not the 100 the item has reached.
    EXPECT_EQ(money(QStringLiteral("select 结算金额 from 财_结算明细 where 单号=:n"),
                    {{"n", second.number}}),
              Money::fromInt(60));
}

// A settlement refused inside its transaction writes nothing.
TEST_P(SettlementTest, RefusalsWriteNothing)
{
    // arrange changes the data after the request was made, as another operator could. In "settled
    // meanwhile" the item already has 1 settled, so 100 more would make 101 of 100. An empty
    // arrange changes nothing, and the refusal then comes from the amount or the account alone.
    const struct {
        const char *name;
        const char *arrange;
        const char *amount;
        int account;
        QString shown;
    } cases[] = {
        {"more than due", "", "100.01", 1, QStringLiteral("单据X1：") + OverSettleText},
        {"settled meanwhile", "update 财_借贷表 set 结算金额=结算金额+1", "100", 1,
         QStringLiteral("单据X1：") + OverSettleText},
        {"closed", "update 财_借贷表 set 结算=1", "1", 1,
         QStringLiteral("单据X1已结清款项，操作取消!")},
        {"no open item", "delete from 财_借贷表", "1", 1,
         QStringLiteral("单据X1：") + NoOpenItemText},
        {"deleted", "delete from 销售主表 where 销售单号='X1'", "1", 1,
         QStringLiteral("单据X1已被删除，操作取消!")},
        {"zero", "", "0", 1, NothingToSettleText},
        {"no account", "", "1", 99, QStringLiteral("结算账户已不存在，请重新选择!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have closed or deleted the item or the bill, so both are removed and
        // set up afresh. Without this a case could be refused for the reason of the one before.
        business->exec(QStringLiteral("delete from 财_借贷表"));
        business->exec(QStringLiteral("delete from 销售主表 where 销售单号='X1'"));
        business->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) "
                                      "values ('X1',7,'2024-06-10',1)"));
        // This puts the open item back, so it must come after the deletes and before the
        // arrangement, which would otherwise find no row to change.
        const SettleRequest request = document(3, "100");
        if (*c.arrange)
            business->exec(QString::fromUtf8(c.arrange));
        // Counted after the arrangement, so that only rows written by the settlement can make a
        // difference.
        const int before = writtenRows();
        // Only SettlementRefused is caught; another exception reaches GoogleTest and fails the
        // test.
        try {
            PostQuickSettlement(*business, session, request,
                                *Money::parse(QString::fromLatin1(c.amount)), c.account);
            ADD_FAILURE() << "settled";
        } catch (const SettlementRefused &refused) {
            EXPECT_EQ(QString::fromUtf8(refused.what()), c.shown);
        }
        EXPECT_EQ(writtenRows(), before);
    }
}

// Two operators settle the same sales bill at once, each on its own connection, each for 60
// of the 100 due: one is saved, the other finds only 40 left and is refused.
TEST_P(SettlementTest, TwoSettlementsOfOneItemNeverOverSettle)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    const SettleRequest request = document(3, "100");
    // Both threads open their connection first and then wait for each other, so the time taken to
    // connect does not keep the two postings apart.
    Rendezvous ready(2);
    const auto settle = [&](std::string &refusal, bool &saved) {
        try {
            // Opened inside the thread, because a Qt database connection may be used only by the
            // thread that created it.
            DatabasePtr db = Database::open(business->target());
            ready.arriveAndWait();
            PostQuickSettlement(*db, session, request, Money::fromInt(60), 1);
            saved = true;
        } catch (const std::exception &e) {
            // An exception leaving the thread's function would end the whole program, so all
            // standard ones are caught. The text comparison below then shows an unexpected one.
            refusal = e.what();
        }
    };
    std::string firstRefusal, secondRefusal;
    bool firstSaved = false, secondSaved = false;
    {
        // std::jthread copies its arguments, so the results need std::ref. Both threads join at
        // the closing brace, and only then are the results read.
        std::jthread a(settle, std::ref(firstRefusal), std::ref(firstSaved));
        std::jthread b(settle, std::ref(secondRefusal), std::ref(secondSaved));
    }
    // Exactly one may be saved: two would make 120 of 100, and none would mean that both were
    // turned away.
    EXPECT_NE(firstSaved, secondSaved);
    EXPECT_EQ(QString::fromStdString(firstSaved ? secondRefusal : firstRefusal),
              QStringLiteral("单据X1：") + OverSettleText);
    EXPECT_EQ(money(QStringLiteral("select 结算金额 from 财_借贷表 where 单号='X1'")),
              Money::fromInt(60));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_结算明细")).toInt(), 1);
    // The balance shows that the refused settlement moved no money either.
    EXPECT_EQ(money(QStringLiteral("select 金额 from 财_账户 where 账户编号=1")),
              Money::fromInt(60));
}

INSTANTIATE_TEST_SUITE_P(Engines, SettlementTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
