#include "core/app/local_settings.h"
#include "core/report/report.h"
#include "core/ui/main_window.h"
#include "core/ui/window_registry.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/orders/sales_order_windows.h"
#include "trade/quotes/quotes_windows.h"
#include "trade/returns/returns_windows.h"
#include "trade/sales/sales_windows.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The sales-side document windows opened through their commands in a main window on a
// 1024 × 768 screen.
class SalesWindowFitTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        LocalSettingsFile::createScratchTables(*desk->local);
        RegisterSalesWindows(windows);
        RegisterSalesOrderWindows(windows);
        RegisterReturnWindows(windows);
        RegisterQuoteWindows(windows);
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
    // The width the window opened by `command` needs beyond what it gets maximised, its own and
    // that of every laid-out part of it (a part given less than its layout needs draws its
    // boxes over its labels); none when no window of `windowClass` came up.
    std::optional<int> widthMissing(const char *command, const char *windowClass)
    {
        main->commands().run(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        QMdiSubWindow *child = main->workArea()->activeSubWindow();
        if (!child || qstrcmp(child->widget()->metaObject()->className(), windowClass) != 0)
            return std::nullopt;
        child->showMaximized();
        QCoreApplication::processEvents();
        QWidget *window = child->widget();
        int missing = window->minimumSizeHint().width() - main->workArea()->viewport()->width();
        for (QWidget *part : window->findChildren<QWidget *>()) {
            if (part->isVisible() && part->layout())
                missing = std::max(missing, part->layout()->minimumSize().width() - part->width());
        }
        child->close();
        QCoreApplication::processEvents();
        return missing;
    }

    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<Report> report;
    std::unique_ptr<MainWindow> main;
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

INSTANTIATE_TEST_SUITE_P(Engines, SalesWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
