#include "common/grid/column_chooser.h"
#include "common/grid/data_grid.h"
#include "common/routines/local_settings.h"
#include "common/ui/keyboard_rules.h"
#include "tests/support/answered_boxes.h"
#include "tests/support/keys_at_focus.h"
#include "tests/support/window_fit.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/sales_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// The sales bill in a main window as a clerk at the keys uses it, under the program's keyboard
// rules, its questions in real message boxes.
class SellWindowKeysTest : public WindowFitFixture<SalesFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        LocalSettingsFile::createScratchTables(*desk->local);
        RegisterSalesWindows(windows);
        desk->session.EditionName = QStringLiteral("零售批发行业版");
        showMainWindow(desk->session, *desk->dm, boxes);
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override { main.reset(); }

    const std::unique_ptr<QObject> keyboardRules{InstallKeyboardRules(*qApp)};
    AnsweredBoxes boxes;
};

// A goods whose price comes out 0: Enter in the price asks whether it is a gift; answered No,
// the keyboard is back in the price with "0.00" selected, and the price typed replaces it.
TEST_P(SellWindowKeysTest, APriceTypedAfterTheGiftQuestionReplacesTheZero)
{
    business->exec(QStringLiteral("update 商品价格 set 销售价=0 where 编号=11"));
    QMdiSubWindow *child = OpenMaximised(*main, "k3_4", "TSell_frm");
    ASSERT_NE(child, nullptr) << boxes.shown.join(u'|').toStdString();
    QWidget *window = child->widget();
    window->findChild<QToolButton *>(QStringLiteral("b3"))->click();
    QCoreApplication::processEvents();
    window->findChild<QWidget *>(QStringLiteral("E_tm"))->setFocus();
    TypeAtFocus(QStringLiteral("6901"));
    PressAtFocus(Qt::Key_Return);
    ASSERT_EQ(FocusName(), QStringLiteral("e_quantity")) << boxes.shown.join(u'|').toStdString();
    TypeAtFocus(QStringLiteral("2"));
    PressAtFocus(Qt::Key_Return);
    ASSERT_EQ(FocusName(), QStringLiteral("e_price"));
    boxes.answers = {Messages::Answer::No};
    PressAtFocus(Qt::Key_Return);
    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("价格为零,请核对是否是不是赠品或礼品!")});
    ASSERT_EQ(FocusName(), QStringLiteral("e_price"));
    TypeAtFocus(QStringLiteral("220"));
    auto *price = window->findChild<QLineEdit *>(QStringLiteral("e_price"));
    EXPECT_EQ(price->text(), QStringLiteral("220"));
    PressAtFocus(Qt::Key_Return);
    QSqlQuery line = desk->local->exec(QStringLiteral("select 数量,商品价格 from 销售明细"));
    ASSERT_TRUE(line.next()) << boxes.shown.join(u'|').toStdString();
    EXPECT_EQ(Money::fromSql(line.value(0)).toString(2), QStringLiteral("2.00"));
    EXPECT_EQ(Money::fromSql(line.value(1)).toString(2), QStringLiteral("220.00"));
}

// The bill's lines carry their cost and profit for the profit page (right 60): the column
// chooser of a clerk who may sell but not see profit offers neither, not even among every field.
TEST_P(SellWindowKeysTest, TheLinesChooserOffersCostAndProfitOnlyWithTheProfitRight)
{
    business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (7,18)"));
    for (const int operatorId : {7, 1000}) {
        SCOPED_TRACE(operatorId);
        desk->session.CurrentOperatorId = operatorId;
        QMdiSubWindow *child = OpenMaximised(*main, "k3_4", "TSell_frm");
        ASSERT_NE(child, nullptr) << boxes.shown.join(u'|').toStdString();
        TFrmSetColumn chooser(child->widget()->findChild<DataGrid *>(QStringLiteral("g1")));
        chooser.AllBtn->setChecked(true);
        QStringList offered;
        for (const ColumnChooser::Item &item : chooser.chooser().items())
            offered << item.field;
        EXPECT_EQ(offered.contains(QStringLiteral("进价")), operatorId == 1000);
        EXPECT_EQ(offered.contains(QStringLiteral("利润")), operatorId == 1000);
        EXPECT_TRUE(offered.contains(QStringLiteral("单号")));
        child->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SellWindowKeysTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
