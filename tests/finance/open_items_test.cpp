/*
 * Settles open items of 财_借贷表 against the database and takes the settlements back, checking the
 * stored rows after each step. A test seeds documents through the fixture's document(), settles
 * them with settle(), which commits one transaction per call, and reads the result back with
 * item() as settled amount and closed flag. Reversals run in a transaction of their own and must
 * restore the amounts from before the settlement. Refusals arrive as SettlementRefused and must
 * leave neither a changed item nor a row in 财_结算明细.
 */
#include "core/data/transaction.h"
#include "finance/settlement/open_items.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/settlement_fixture.h"

namespace {

class OpenItemsTest : public SettlementFixture {
protected:
    // Joins settled amount and closed flag, so "20.00|0" is 20 settled and still open. A number
    // without a row gives a null string, which no expected text here equals.
    QString item(const QString &number)
    {
        QSqlQuery row = business->exec(
            QStringLiteral("select 结算金额,结算 from 财_借贷表 where 单号=:n"), {{"n", number}});
        return row.next()
                   ? Money::fromSql(row.value(0)).toString(2) + u'|' + row.value(1).toString()
                   : QString();
    }
    // The lines are returned only after the commit. When SettleItems throws, the commit is skipped
    // and the exception reaches the test, which the refusal test depends on.
    QList<SettleLine> settle(const QString &settlement, const QList<SettleItem> &items)
    {
        Transaction transaction(*business);
        QList<SettleLine> lines = SettleItems(*business, OpenItemTarget(), settlement, items);
        transaction.commit();
        return lines;
    }
};

TEST_P(OpenItemsTest, SettlesByTheLockedRowAndReversesBack)
{
    document(3, "100", "20"); // X1: 80 due
    document(4, "50");        // J1: a supplier's payable
    // The credit document carries the same number and amounts as the open item, so one expected
    // text per case serves both tables.
    business->exec(QStringLiteral("insert into 财_客户挂账(单号,单位编号,借出金额,结算金额) "
                                  "values ('X1',7,100,20)"));
    // X1 starts with 20 of 100 settled: 20 + 79.99 = 99.99 stays open by a cent, while 20 + 80 =
    // 100 closes it. A zero amount changes nothing and yields no line.
    const struct {
        const char *name;
        const char *amount;
        QString after;
        int lines;
    } cases[] = {
        {"nothing", "0", QStringLiteral("20.00|0"), 0},
        {"a cent less", "79.99", QStringLiteral("99.99|0"), 1},
        {"exact rest", "80", QStringLiteral("100.00|1"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from 20 settled and open, with no detail rows, so the cases
        // don't depend on their order.
        business->exec(QStringLiteral("update 财_借贷表 set 结算金额=20,结算=0 where 单号='X1'"));
        business->exec(QStringLiteral("update 财_客户挂账 set 结算金额=20,结算=0"));
        business->exec(QStringLiteral("delete from 财_结算明细"));
        const Money amount = *Money::parse(QString::fromLatin1(c.amount));
        const QList<SettleLine> lines =
            settle(QStringLiteral("S1"), {{QStringLiteral("X1"), amount}});
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(item(QStringLiteral("X1")), c.after);
        // The credit document follows its open item.
        QSqlQuery credit = business->exec(QStringLiteral("select 结算金额,结算 from 财_客户挂账"));
        ASSERT_TRUE(credit.next());
        EXPECT_EQ(Money::fromSql(credit.value(0)).toString(2) + u'|' + credit.value(1).toString(),
                  c.after);
        // With no line written there is nothing to read or reverse.
        if (c.lines == 0)
            continue;
        // The detail row keeps the settled amount from before this settlement, 20, beside the
        // amount paid now.
        QSqlQuery line = business->exec(
            QStringLiteral("select 总金额,结算金额,本次款项 from 财_结算明细 where 单号='S1'"));
        ASSERT_TRUE(line.next());
        EXPECT_EQ(Money::fromSql(line.value(0)), Money::fromInt(100));
        EXPECT_EQ(Money::fromSql(line.value(1)), Money::fromInt(20));
        EXPECT_EQ(Money::fromSql(line.value(2)), amount);
        // Deleting the settlement reopens the item with its amount taken back.
        Transaction transaction(*business);
        ReverseSettleLine(*business, OpenItemTarget(), QStringLiteral("S1"),
                          {QStringLiteral("X1"), amount});
        transaction.commit();
        EXPECT_EQ(item(QStringLiteral("X1")), QStringLiteral("20.00|0"));
        EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结算明细")).toInt(), 0);
    }
    // The supplier's payable is read from 贷款.
    EXPECT_TRUE(
        settle(QStringLiteral("F1"), {{QStringLiteral("J1"), Money::fromInt(50)}}).front().closes);
}

TEST_P(OpenItemsTest, TwoLinesOfOneDocumentSettleOneAfterTheOther)
{
    document(3, "100", "20"); // X1: 80 due
    document(4, "50");        // J1
    // X1 is given on both sides of J1, so the result shows the sorting as well as the order kept
    // between X1's own lines.
    const QList<SettleLine> lines =
        settle(QStringLiteral("S1"), {{QStringLiteral("X1"), Money::fromInt(30)},
                                      {QStringLiteral("J1"), Money::fromInt(50)},
                                      {QStringLiteral("X1"), Money::fromInt(50)}});
    ASSERT_EQ(lines.size(), 3); // in number order: J1, then X1's two lines as given
    EXPECT_TRUE(lines[0].closes);
    // X1 goes 20 + 30 = 50, still open, then 50 + 50 = 100, which closes it.
    EXPECT_EQ(lines[1].before, Money::fromInt(20));
    EXPECT_FALSE(lines[1].closes);
    EXPECT_EQ(lines[2].before, Money::fromInt(50)); // what the first line left
    EXPECT_TRUE(lines[2].closes);
    EXPECT_EQ(item(QStringLiteral("X1")), QStringLiteral("100.00|1"));
    EXPECT_EQ(item(QStringLiteral("J1")), QStringLiteral("50.00|1"));
    Transaction transaction(*business);
    // Reversing the same three entries takes X1 back by 100 - 30 - 50 = 20 and J1 by 50 - 50 = 0,
    // both open again.
    ReverseSettleLines(*business, OpenItemTarget(), QStringLiteral("S1"),
                       {{QStringLiteral("X1"), Money::fromInt(30)},
                        {QStringLiteral("J1"), Money::fromInt(50)},
                        {QStringLiteral("X1"), Money::fromInt(50)}});
    transaction.commit();
    EXPECT_EQ(item(QStringLiteral("X1")), QStringLiteral("20.00|0"));
    EXPECT_EQ(item(QStringLiteral("J1")), QStringLiteral("0.00|0"));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结算明细")).toInt(), 0);
}

TEST_P(OpenItemsTest, ARefusedItemRefusesTheWholeSettlement)
{
    document(3, "100");
    document(7, "40"); // L1: a supplier's refund, read from 借款
    // The arrangements build on each other without a reset, so the case deleting X1 has to come
    // last. The amount stays 100.01 throughout, so the closed case also shows that the closed flag
    // is reported ahead of the excess.
    const struct {
        const char *name;
        const char *arrange;
        QString refusal;
    } cases[] = {
        {"over due", "", QStringLiteral("单据X1：") + OverSettleText},
        {"closed", "update 财_借贷表 set 结算=1 where 单号='X1'",
         QStringLiteral("单据X1已结清款项，操作取消!")},
        {"missing", "delete from 财_借贷表 where 单号='X1'",
         QStringLiteral("单据X1：") + NoOpenItemText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.arrange)
            business->exec(QString::fromUtf8(c.arrange));
        try {
            // L1 alone could be settled in full and sorts ahead of X1, so its unchanged row proves
            // that X1's refusal covers the whole list.
            settle(QStringLiteral("S1"), {{QStringLiteral("X1"), *Money::parse("100.01")},
                                          {QStringLiteral("L1"), Money::fromInt(40)}});
            // Reached only if nothing was thrown; without it a settlement that went through would
            // skip the message check unnoticed.
            ADD_FAILURE() << "settled";
        } catch (const SettlementRefused &refused) {
            EXPECT_EQ(QString::fromUtf8(refused.what()), c.refusal);
        }
        EXPECT_EQ(item(QStringLiteral("L1")), QStringLiteral("0.00|0"));
        EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_结算明细")).toInt(), 0);
    }
}

// Each test runs once per value of testEngines(), so the expected texts must hold on every engine.
INSTANTIATE_TEST_SUITE_P(Engines, OpenItemsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
