/*
 * Checks the reconciliation of customers' accounts on every test engine, from the list of
 * movements to the printed statement. Open() lists today's lines, Query() lists those of the
 * chosen customer and days, and Reconcile() turns them into a statement with a running balance and
 * totals. Printing is refused until the reconciling is done. The tests follow that order and read
 * lines, totals and shown messages after the steps.
 */
#include "common/routines/local_settings.h"
#include "common/routines/session.h"
#include "finance/journal/customer_reconciliation.h"
#include "tests/common/frame/account_set_fixture.h"

namespace {

// Customers 1 甲'%_公司 and 2 乙公司 of branch 1 with an operator of branch 1 on 11 June 2024:
// 甲 paid 100 in advance on 1 June, bought for 250 on 2 June and paid 50 on 3 June; 乙 bought
// for 30 on 2 June and for 5 today at 18:30; a line of branch 2 for 甲 today.
class CustomerReconciliationTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        LocalSettingsFile::createScratchTables(*local);
        for (const char *sql : {
                 "insert into Zorvik_客户资料(编号,名称) values (1,'甲''%_公司'),(2,'乙公司')",
                 "insert into 财_客户预收(单号,客户编号,预收日期,预收金额,shopid) values "
                 "('YF1',1,'2024-06-01',100,1)",
                 "insert into 财_借贷表(单号,项目,类别,单位编号,借款,业务日期,shopid) values "
                 "('X1',90105,'借',1,250,'2024-06-02',1),('X2',90105,'借',2,30,'2024-06-02',1),"
                 "('X3',90105,'借',2,5,'2024-06-11 18:30:00',1),"
                 "('X9',90105,'借',1,7,'2024-06-11',2)",
                 "insert into 财_结账主表(单号,日期,单位,金额,收付,shopid) values "
                 "('S1','2024-06-03',1,50,0,1)",
             })
            business->exec(QString::fromUtf8(sql));
        // The clock stands at 10:00 while X3 is dated 18:30 the same day, so X3 is found only if
        // today is taken as a whole day.
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.CompanyName = QStringLiteral("测试公司");
        // Together these two settings confine the lists to branch 1, which keeps X9 out of every
        // result below.
        session.AllBranchesFlag = 0;
        session.CurrentBranchId = 1;
        // Built last, since Open() already lists lines by the session's day and branch.
        logic = std::make_unique<CustomerReconciliation>(session, *dm, messages);
        logic->Open();
    }
    // One field of all rows as text. Values that read as Money are written without decimals, so
    // 100.00 compares as "100"; others, such as numbers of bills, keep their own text.
    static QStringList column(Dataset &rows, const char *field)
    {
        QStringList all;
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QVariant value = rows.valueAt(row, QString::fromUtf8(field));
            const std::optional<Money> amount = Money::fromValue(value);
            all << (amount ? amount->toString(0) : value.toString());
        }
        return all;
    }
    QStringList totals() const
    {
        return {logic->debit().toString(0), logic->credit().toString(0),
                logic->balance().toString(0)};
    }

    std::unique_ptr<CustomerReconciliation> logic;
};

TEST_P(CustomerReconciliationTest, OpensOnTodaysLinesOfTheBranch)
{
    EXPECT_EQ(column(logic->lines(), "单号"), QStringList{"X3"});
    // Opening alone does not allow a reconciliation; a Query() has to come first.
    EXPECT_FALSE(logic->reconcilable());
}

TEST_P(CustomerReconciliationTest, TheBalanceStartsAgainAtEachCustomer)
{
    // 甲 runs 100, 100 - 250 = -150, -150 + 50 = -100. With both customers listed 乙 starts from
    // zero again, at -30 and then -35, not from 甲's -100. The totals do span both: 150 received,
    // 250 + 30 + 5 = 285 charged, -135 left. The customer is matched by part of the name, with
    // quote, % and _ taken literally.
    const struct {
        const char *name;
        const char *customer;
        QStringList numbers, balances, totals;
    } rows[] = {
        {"one customer",
         "甲",
         {"YF1", "X1", "S1"},
         {"100", "-150", "-100"},
         {"150", "250", "-100"}},
        {"a quote, % and _",
         "'%_",
         {"YF1", "X1", "S1"},
         {"100", "-150", "-100"},
         {"150", "250", "-100"}},
        {"several customers",
         "公司",
         {"YF1", "X1", "S1", "X2", "X3"},
         {"100", "-150", "-100", "-30", "-35"},
         {"150", "285", "-135"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        logic->customer = QString::fromUtf8(row.customer);
        ASSERT_TRUE(logic->Query());
        EXPECT_TRUE(logic->reconcilable());
        // Asked too early on purpose: it yields no job and shows one message, which makes the
        // three counted after the loop.
        EXPECT_FALSE(logic->statementPrint());
        ASSERT_TRUE(logic->Reconcile());
        EXPECT_FALSE(logic->reconcilable());
        EXPECT_EQ(column(logic->statement(), "单号"), row.numbers);
        EXPECT_EQ(column(logic->statement(), "结余金额"), row.balances);
        EXPECT_EQ(totals(), row.totals);
    }
    EXPECT_EQ(messages.shown, QStringList(3, QStringLiteral("请先执行对账操作~!")));
    // The statement of the last case, 公司, is still in place here, so print job and caption belong
    // to it. The caption's days were never set by the test: they run from the first of the month
    // to today.
    const std::optional<PrintJob> job = logic->statementPrint();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->right, 121);
    EXPECT_EQ(job->data.value(0).name, QStringLiteral("客户对账明细"));
    EXPECT_EQ(logic->statementCaption(),
              QStringLiteral("客户对账结算流水报表【客户=公司】【开始日期：2024-06-01-结束日期："
                             "2024-06-11】"));
}

TEST_P(CustomerReconciliationTest, DaysAreWholeAndAReversedRangeIsRefused)
{
    logic->from = logic->to = QDate(2024, 6, 11);
    ASSERT_TRUE(logic->Query());
    EXPECT_EQ(column(logic->lines(), "单号"), QStringList{"X3"});
    // `to` is still 11 June, so the range is reversed and Query() fails with a message instead of
    // finding nothing.
    logic->from = QDate(2024, 6, 12);
    EXPECT_FALSE(logic->Query());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("开始日期不能大于结束日期,请重新输入!")});
    logic->customer = QStringLiteral("无此客户");
    // Without `dated` the reversed range no longer matters, and the query succeeds with an empty
    // list. It is Reconcile() that then refuses, leaving the totals at zero.
    logic->dated = false;
    ASSERT_TRUE(logic->Query());
    EXPECT_FALSE(logic->Reconcile());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("没有数据可以进行操作,请先输入数据!"));
    EXPECT_EQ(totals(), (QStringList{"0", "0", "0"}));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CustomerReconciliationTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
