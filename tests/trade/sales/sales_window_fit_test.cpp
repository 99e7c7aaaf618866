#include "app/main_window/main_window.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/routines/local_settings.h"
#include "common/ui/window_registry.h"
#include "tests/support/window_fit.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/orders/sales_order_windows.h"
#include "trade/quotes/quotes_windows.h"
#include "trade/returns/returns_windows.h"
#include "trade/sales/sales_windows.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// The sales-side document windows opened through their commands in a main window on a
// 1024 × 768 screen.
class SalesWindowFitTest : public WindowFitFixture<SalesFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        LocalSettingsFile::createScratchTables(*desk->local);
        RegisterSalesWindows(windows);
        RegisterSalesOrderWindows(windows);
        RegisterReturnWindows(windows);
        RegisterQuoteWindows(windows);
        showMainWindow(desk->session, *desk->dm, desk->messages);
    }
    // The width the window opened by `command` needs beyond what it gets maximised; none when
    // no window of `windowClass` came up.
    std::optional<int> widthMissing(const char *command, const char *windowClass)
    {
        QMdiSubWindow *child = OpenMaximised(*main, command, windowClass);
        if (!child)
            return std::nullopt;
        const int missing = WidthMissing(*main, child->widget());
        child->close();
        QCoreApplication::processEvents();
        return missing;
    }
};

// Maximised on a 1024-pixel screen, the sales bills (ordinary and enterprise), the sales order,
// the sales return and the quotation show their document with its stamps whole: no header box,
// label or button, tool-bar button or footer lies outside the window.
TEST_P(SalesWindowFitTest, EverySalesSideDocumentWindowFitsA1024PixelScreenWhileBrowsing)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    saveNew();
    const struct {
        const char *edition;
        const char *command;
        const char *windowClass;
    } windows[] = {{"零售批发行业版", "k3_4", "TSell_frm"},
                   {"工厂企业管理", "k3_4", "TSellQY_frm"},
                   {"零售批发行业版", "k3_3", "TSell_Djfrm"},
                   {"零售批发行业版", "k3_6", "TSellbackfrm"},
                   {"零售批发行业版", "MenuItem71", "TZhcbjfrm"}};
    for (const auto &window : windows) {
        SCOPED_TRACE(window.windowClass);
        desk->session.EditionName = QString::fromUtf8(window.edition);
        const std::optional<int> missing = widthMissing(window.command, window.windowClass);
        ASSERT_TRUE(missing.has_value()) << "no window opened";
        EXPECT_LE(*missing, 0);
    }
}

// Maximised on a 1024-pixel screen, both sales bills show the whole number of the order a bill
// was made from in its 订单 box, not its last digits.
TEST_P(SalesWindowFitTest, TheOrderBoxShowsTheWholeOrderNumber)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    saveNew();
    const QString order = QStringLiteral("D01202612181001");
    business->exec(QStringLiteral("update 销售主表 set 订单编号=:o"), {{"o", order}});
    const QPair<const char *, const char *> windows[] = {{"零售批发行业版", "TSell_frm"},
                                                         {"工厂企业管理", "TSellQY_frm"}};
    for (const auto &[edition, windowClass] : windows) {
        SCOPED_TRACE(windowClass);
        desk->session.EditionName = QString::fromUtf8(edition);
        QMdiSubWindow *child = OpenMaximised(*main, "k3_4", windowClass);
        ASSERT_NE(child, nullptr);
        auto *box = child->widget()->findChild<QLineEdit *>(QStringLiteral("a2"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), order);
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? 1 : 0;
        const QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        EXPECT_GE(text.width() - 4, box->fontMetrics().horizontalAdvance(order));
        child->close();
        QCoreApplication::processEvents();
    }
}

// Beside its lines, the bill list of 销售单查询 shows its columns whole; the quotation's item
// panel gives each box its width (going on in a second row instead).
TEST_P(SalesWindowFitTest, ListsAndPanelsBesideOthersKeepTheirColumnsAndBoxesWhole)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    saveNew();
    desk->session.EditionName = QStringLiteral("零售批发行业版");
    QMdiSubWindow *browser = OpenMaximised(*main, "k3_7", "TYSellfrm");
    ASSERT_NE(browser, nullptr);
    auto *bills = browser->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_GT(bills->model()->rowCount(), 0);
    EXPECT_EQ(bills->horizontalScrollBar()->maximum(), 0);
    const int number = bills->modelColumnOf(QStringLiteral("销售单号"));
    const QString firstNumber = bills->model()->index(0, number).data().toString();
    EXPECT_GT(bills->horizontalHeader()->sectionSize(number),
              bills->fontMetrics().horizontalAdvance(firstNumber));
    browser->close();

    QMdiSubWindow *quotation = OpenMaximised(*main, "MenuItem71", "TZhcbjfrm");
    ASSERT_NE(quotation, nullptr);
    quotation->widget()->findChild<QToolButton *>(QStringLiteral("b2"))->click();
    QCoreApplication::processEvents();
    for (const char *name : {"E_tm", "e_proname", "e_quantity", "e_price", "e_bz"}) {
        auto *box = quotation->widget()->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isVisible()) << name;
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
    quotation->widget()->findChild<QToolButton *>(QStringLiteral("b3"))->click();
    quotation->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
