#include "finance/settlement/quick_settlement_window.h"
#include "tests/finance/settlement_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class QuickSettlementWindowTest : public SettlementFixture {};

// The dialog opens on the default account with the amount due in the amount box; Enter there
// settles a lowered amount and closes the dialog.
TEST_P(QuickSettlementWindowTest, EnterInTheAmountSettlesIt)
{
    QuickSettlementRules rules(session, *dm, messages, document(4, "80", "30"));
    TPayfrm dialog(rules);
    auto *account = dialog.findChild<QComboBox *>(QStringLiteral("e0"));
    auto *amount = dialog.findChild<QLineEdit *>(QStringLiteral("e4"));
    ASSERT_TRUE(account && amount);
    EXPECT_EQ(account->currentText(), QStringLiteral("银行存款"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("e3"))->text(), QStringLiteral("50.00"));
    EXPECT_EQ(amount->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("l4"))->text(),
              QStringLiteral("付款-按下图标付款"));
    amount->setText(QStringLiteral("20"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.outcome(), SettleOutcome::Settled);
    EXPECT_EQ(money(QStringLiteral("select 结算金额 from 财_借贷表 where 单号='J1'")),
              Money::fromInt(50));
}

// The amount box takes no more than the money columns it is written to hold.
TEST_P(QuickSettlementWindowTest, TheAmountTakesOnlyWhatAMoneyColumnHolds)
{
    QuickSettlementRules rules(session, *dm, messages, document(4, "80", "30"));
    TPayfrm dialog(rules);
    auto *amount = dialog.findChild<QLineEdit *>(QStringLiteral("e4"));
    ASSERT_NE(amount, nullptr);
    amount->clear();
    QTest::keyClicks(amount, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(amount->text(), QStringLiteral("99999999999"));
}

INSTANTIATE_TEST_SUITE_P(Engines, QuickSettlementWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
