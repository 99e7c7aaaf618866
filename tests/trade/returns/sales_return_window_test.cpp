#include "common/grid/data_grid.h"
#include "common/routines/local_settings.h"
#include "common/ui/keyboard_rules.h"
#include "tests/support/keys_at_focus.h"
#include "tests/support/window_fit.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/returns/returns_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// The sales return in a main window as a clerk at the keys uses it, under the program's
// keyboard rules, after a sale of five 螺丝 to 甲公司.
class SalesReturnWindowTest : public WindowFitFixture<SalesFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        desk->newBill();
        ASSERT_TRUE(desk->addLine(1, "5"));
        saveNew();
        LocalSettingsFile::createScratchTables(*desk->local);
        RegisterReturnWindows(windows);
        showMainWindow(desk->session, *desk->dm, desk->messages);
        QApplication::setActiveWindow(main.get());
        QMdiSubWindow *child = OpenMaximised(*main, "k3_6", "TSellbackfrm");
        ASSERT_NE(child, nullptr) << desk->messages.shown.join(u'|').toStdString();
        window = child->widget();
    }

    template <typename Control = QWidget> Control *control(const char *name) const
    {
        return window->findChild<Control *>(QString::fromLatin1(name));
    }
    const std::unique_ptr<QObject> keyboardRules{InstallKeyboardRules(*qApp)};
    QWidget *window = nullptr;
};

// 新增 starts the return with whom the goods come back from; a quantity typed before the sale
// is taken from the customer's earlier sales stays, in the box and in the line stored.
TEST_P(SalesReturnWindowTest, ANewReturnStartsWithTheCustomerAndKeepsTheQuantityTyped)
{
    control<QToolButton>("b3")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusName(), QStringLiteral("a1"));
    // A letter typed in the closed drop-down chooses the customer it starts.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                        QStringLiteral("甲"), Qt::NoModifier);
    ASSERT_EQ(control<QComboBox>("a1")->currentText(), QStringLiteral("甲公司"));
    ASSERT_EQ(FocusName(), QStringLiteral("a4"));
    PressAtFocus(Qt::Key_Return);
    ASSERT_EQ(FocusName(), QStringLiteral("E_tm"));
    TypeAtFocus(QStringLiteral("6901"));
    PressAtFocus(Qt::Key_Return);
    ASSERT_EQ(FocusName(), QStringLiteral("e_quantity"));
    TypeAtFocus(QStringLiteral("2"));
    auto *sales = control<DataGrid>("g2");
    ASSERT_TRUE(EnterList(sales)) << "the customer's sales are not listed";
    PressAtFocus(Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("e_price"));
    EXPECT_EQ(control<QLineEdit>("e_quantity")->text(), QStringLiteral("2"));
    EXPECT_TRUE(control<QLineEdit>("e_bz")->text().startsWith(u'X'));
    PressAtFocus(Qt::Key_Return);
    QSqlQuery line = desk->local->exec(QStringLiteral("select 数量,商品备注 from 销售退货明细"));
    ASSERT_TRUE(line.next()) << desk->messages.shown.join(u'|').toStdString();
    EXPECT_EQ(Money::fromSql(line.value(0)).toString(2), QStringLiteral("2.00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesReturnWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
