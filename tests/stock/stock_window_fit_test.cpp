#include "core/report/report.h"
#include "core/ui/main_window.h"
#include "core/ui/window_registry.h"
#include "stock/stock_window_registry.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/window_fit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The stock windows opened through their menu commands in a main window on a 1024 × 768
// screen.
class StockWindowFitTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        RegisterStockWindows(windows);
        report = std::make_unique<Report>(messages);
        main = std::make_unique<MainWindow>(MainWindowServices{session,
                                                               *dm,
                                                               messages,
                                                               *report,
                                                               Installation(dir.path()),
                                                               ProgramSettings(),
                                                               windows,
                                                               {}});
        main->resize(1024, 768);
        main->show();
    }
    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<Report> report;
    std::unique_ptr<MainWindow> main;
};

// Each menu command opens its window, which shows its bill whole on a 1024-pixel screen while
// browsing and while a bill is entered.
TEST_P(StockWindowFitTest, EachCommandOpensItsWindowWhichFitsA1024PixelScreen)
{
    const struct {
        const char *command, *windowClass;
    } commands[] = {{"MenuItem59", "TPurTrunfrm"}, {"MenuItem46", "TWarebmlyfrm"},
                    {"MenuItem56", "TLoanprofrm"}, {"MenuItem57", "Tcktlfrm"},
                    {"MenuItem58", "TInWarefrm"},  {"kck_8", "TSellPF_frm"},
                    {"MenuItem90", "TYsellpffrm"}, {"MenuItem63", "TWareGLfrm"}};
    for (const auto &command : commands) {
        SCOPED_TRACE(command.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr) << "no window opened";
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        auto *b3 = child->widget()->findChild<QToolButton *>(QStringLiteral("b3"));
        ASSERT_NE(b3, nullptr);
        b3->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(b3->text(), QStringLiteral("确定"));
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        child->widget()->findChild<QToolButton *>(QStringLiteral("b4"))->click();
        child->close();
        QCoreApplication::processEvents();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StockWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
