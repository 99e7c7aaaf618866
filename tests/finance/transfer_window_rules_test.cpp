/*
 * Drives TransferWindowRules as its window would, with the messages recorded instead of shown.
 * Open() fills the list, New() or Modify() fills a draft, and Save() checks and writes it. The
 * first test takes one transfer through its whole life and checks the account and the cash flow
 * behind it. The second looks at a transfer from another branch's session.
 */
#include "finance/money/transfer_window_rules.h"
#include "tests/finance/money_documents_fixture.h"

namespace {

class TransferWindowRulesTest : public MoneyDocumentsFixture {
protected:
    void SetUp() override
    {
        MoneyDocumentsFixture::SetUp();
        // Both tests need an account of branch 2: one as the target of a transfer, the other to
        // make a transfer visible there.
        business->exec(
            QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values (11,'现金',2)"));
    }
};

TEST_P(TransferWindowRulesTest, NewSaveModifyAndDeleteThroughTheWindow)
{
    TransferWindowRules rules(session, *dm, messages);
    rules.Open();
    ASSERT_TRUE(rules.New());
    EXPECT_EQ(rules.editState(), EditState::New);
    EXPECT_EQ(rules.draft().number, QStringLiteral("Z01202406111001"));
    QString focus;
    // The untouched draft has the same account on both sides, so this check refuses it. Save()
    // also names the field to return to through focus.
    EXPECT_FALSE(rules.Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("转入账户和转出账户不能相同,请重新输入"));
    EXPECT_EQ(focus, QStringLiteral("a1"));
    TransferDraft &d = rules.draft();
    d.from = 1;
    d.to = 11; // another branch's account of the same name: head office may
    d.handler = 1;
    d.amount = Money::fromInt(500);
    ASSERT_TRUE(rules.Save(focus)) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增转账业务!"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Z01202406111001 转账单新增成功!"));
    EXPECT_EQ(rules.list().recordCount(), 1);
    EXPECT_EQ(rules.list().asString(QStringLiteral("单号")), QStringLiteral("Z01202406111001"));

    ASSERT_TRUE(rules.Modify());
    EXPECT_EQ(rules.draft().to, 11);
    rules.draft().amount = Money::fromInt(300);
    ASSERT_TRUE(rules.Save(focus));
    // The first 500 must be taken back before the 300 is booked; otherwise the account would show
    // 800.
    EXPECT_EQ(Money::fromSql(
                  business->scalar(QStringLiteral("select 金额 from 财_账户 where 账户编号=11"))),
              Money::fromInt(300));

    // A settled cash flow row locks its transfer, so the flag is set here and cleared again before
    // the deletion.
    business->exec(QStringLiteral("update 财_现金流量表 set 结算=1"));
    EXPECT_FALSE(rules.Modify());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本单据的资金流水已经结算,不能更改或删除!"));
    business->exec(QStringLiteral("update 财_现金流量表 set 结算=0"));
    ASSERT_TRUE(rules.Delete());
    EXPECT_TRUE(rules.list().isEmpty());
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_现金流量表")).toInt(), 0);
}

TEST_P(TransferWindowRulesTest, AnotherBranchsTransferIsNeitherChangedNorDeleted)
{
    SaveTransfer(*business, session, transfer());
    // Changed only after saving, so the transfer belongs to the branch the session had before.
    session.CurrentBranchId = 2;
    TransferWindowRules rules(session, *dm, messages);
    rules.Open(); // it names no account of branch 2
    EXPECT_TRUE(rules.list().isEmpty());
    // Once the target is account 11, branch 2 sees the transfer in its list, but seeing it gives
    // no right to change it.
    business->exec(QStringLiteral("update 财_转账业务 set 转入账户=11"));
    rules.Open();
    ASSERT_EQ(rules.list().recordCount(), 1);
    EXPECT_FALSE(rules.Modify());
    EXPECT_FALSE(rules.Delete());
    EXPECT_FALSE(rules.mayUseEveryBranch());
    EXPECT_EQ(rules.accounts(false).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TransferWindowRulesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
