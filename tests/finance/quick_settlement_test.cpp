#include "finance/settlement/quick_settlement.h"
#include "tests/finance/settlement_fixture.h"

namespace {

using Answer = Messages::Answer;

class QuickSettlementTest : public SettlementFixture {};

TEST_P(QuickSettlementTest, OnlyTheTradeDocumentServiceTicketAndLoanModesAreSettledHere)
{
    for (const int mode : {1, 3, 4, 6, 7, 8, 9})
        EXPECT_FALSE(QuickSettlementRules::Refuses(messages, mode)) << mode;
    EXPECT_TRUE(messages.shown.isEmpty());
    // Follow-ups settle with their own window.
    for (const int mode : {2}) {
        messages.shown.clear();
        EXPECT_TRUE(QuickSettlementRules::Refuses(messages, mode)) << mode;
        EXPECT_EQ(messages.shown.size(), 1);
    }
}

// What the dialog shows for a receipt and a payment: captions, the document's line, the next
// number, the amounts, the branch's accounts with the default one chosen.
TEST_P(QuickSettlementTest, ShowsTheDocumentAndTheBranchAccounts)
{
    business->exec(QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values "
                                  "(3,'分店现金',2)"));
    const struct {
        int mode;
        QString title, full, line, number;
    } cases[] = {
        {3, "收款-按下图标收款", "收款金额:", "甲公司 销售收款", "S01202406111001"},
        {4, "付款-按下图标付款", "进货金额:", "J1 进货付款", "F01202406111001"},
        {6, "付款-按下图标付款", "退货金额:", "T1 销售退货付款", "F01202406111001"},
        {7, "收款-按下图标收款", "收款金额:", "L1 采购退货收款", "S01202406111001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QuickSettlementRules rules(session, *dm, messages, document(c.mode, "80", "30.5"));
        EXPECT_EQ(rules.captions().title, c.title);
        EXPECT_EQ(rules.captions().full, c.full);
        EXPECT_EQ(rules.lineText(), c.line);
        EXPECT_EQ(rules.proposedNumber(), c.number);
        EXPECT_EQ(rules.operatorName(), QStringLiteral("系统管理员"));
        EXPECT_EQ(rules.due().toString(2), QStringLiteral("49.50"));
        ASSERT_EQ(rules.accounts().size(), 2);
        EXPECT_EQ(rules.accounts()[0].name, QStringLiteral("现金"));
        EXPECT_EQ(rules.presetAccount(), 1);
    }
}

// The confirmation's checks in their order, each leaving the dialog open on the box to
// correct; the question; then the settlement and its messages.
TEST_P(QuickSettlementTest, ConfirmChecksInOrderThenSettles)
{
    SettleRequest bill = document(3, "100");
    QuickSettlementRules rules(session, *dm, messages, bill);
    const struct {
        int account;
        const char *amount;
        Answer answer;
        QString shown;
        QString focus;
        SettleOutcome outcome;
    } cases[] = {
        {-1, "10", Answer::Yes, "请选择结算账户!", "e0", SettleOutcome::Cancelled},
        {0, "", Answer::Yes, NothingToSettleText, "e4", SettleOutcome::Cancelled},
        {0, "0", Answer::Yes, NothingToSettleText, "e4", SettleOutcome::Cancelled},
        {0, "-5", Answer::Yes, "结算金额不能为负数!", "e4", SettleOutcome::Cancelled},
        {0, "100.01", Answer::Yes, OverSettleText, "e4", SettleOutcome::Cancelled},
        {0, "60", Answer::No, "", "e4", SettleOutcome::Cancelled},
        {0, "60", Answer::Yes,
         "单号S01202406111001已被其他单据使用，本结算已保存为S01202406111002。|已成功结算！", "e4",
         SettleOutcome::Settled},
    };
    // Another settlement takes the number shown before this one is confirmed.
    business->exec(QStringLiteral("insert into 财_结账主表(单号) values ('S01202406111001')"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        messages.shown.clear();
        messages.answers = {c.answer};
        EXPECT_EQ(rules.Confirm(c.account, QString::fromLatin1(c.amount)), c.outcome);
        EXPECT_EQ(messages.shown.join(u'|'), c.shown);
        EXPECT_EQ(rules.focus(), c.focus);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_结账主表")).toInt(), 2);
    // The next showing offers only the rest, and settling it closes the item.
    bill.settled = Money::fromInt(60);
    QuickSettlementRules rest(session, *dm, messages, bill);
    EXPECT_EQ(rest.due(), Money::fromInt(40));
    EXPECT_EQ(rest.Confirm(0, QStringLiteral("40")), SettleOutcome::SettledInFull);
    EXPECT_EQ(value(QStringLiteral("select 结算 from 财_借贷表 where 单号='X1'")).toInt(), 1);
}

// Another settlement came first: the refusal from inside the transaction shows what is due now.
TEST_P(QuickSettlementTest, ARefusalFromTheTransactionShowsWhatIsDueNow)
{
    QuickSettlementRules rules(session, *dm, messages, document(3, "100"));
    business->exec(QStringLiteral("update 财_借贷表 set 结算金额=30"));
    EXPECT_EQ(rules.Confirm(1, QStringLiteral("100")), SettleOutcome::Cancelled);
    EXPECT_EQ(messages.shown.join(u'|'), QStringLiteral("单据X1：") + OverSettleText);
    EXPECT_EQ(rules.due(), Money::fromInt(70));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_结账主表")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, QuickSettlementTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
