#include "core/report/report.h"
#include "core/ui/main_window.h"
#include "core/ui/window_registry.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/sales_windows.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// The sales bills opened through their command in a main window on a 1024 × 768 screen.
class SalesWindowFitTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        RegisterSalesWindows(windows);
        report = std::make_unique<Report>(desk->messages);
        main = std::make_unique<MainWindow>(MainWindowServices{desk->session,
                                                               *desk->dm,
                                                               desk->messages,
                                                               *report,
                                                               Installation(dir.path()),
                                                               ProgramSettings(),
                                                               windows,
                                                               {}});
        main->resize(1024, 768);
        main->show();
    }
    // The width the sales window opened by "销售出仓" needs beyond what it gets maximised.
    std::optional<int> widthMissing()
    {
        main->commands().run(QStringLiteral("k3_4"));
        QCoreApplication::processEvents();
        QMdiSubWindow *child = main->workArea()->activeSubWindow();
        if (!child)
            return std::nullopt;
        child->showMaximized();
        QCoreApplication::processEvents();
        const int missing =
            child->widget()->minimumSizeHint().width() - main->workArea()->viewport()->width();
        child->close();
        QCoreApplication::processEvents();
        return missing;
    }

    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<Report> report;
    std::unique_ptr<MainWindow> main;
};

// Maximised on a 1024-pixel screen, both sales bills show a saved bill with its stamps whole:
// no header box, label or button, tool-bar button or footer lies outside the window.
TEST_P(SalesWindowFitTest, BothSalesBillsFitA1024PixelScreenWhileBrowsing)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    saveNew();
    for (const char *edition : {"零售批发行业版", "工厂企业管理"}) {
        SCOPED_TRACE(edition);
        desk->session.EditionName = QString::fromUtf8(edition);
        const std::optional<int> missing = widthMissing();
        ASSERT_TRUE(missing.has_value()) << "no window opened";
        EXPECT_LE(*missing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
