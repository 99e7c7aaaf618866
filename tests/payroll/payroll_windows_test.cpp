#include "common/grid/data_grid.h"
#include "common/ui/department_tree.h"
#include "common/ui/form_helpers.h"
#include "common/ui/qt_messages.h"
#include "payroll/entry/entry_window.h"
#include "payroll/entry/pick_panel.h"
#include "payroll/items/job_type_window.h"
#include "payroll/items/wage_items_window.h"
#include "payroll/payroll_windows.h"
#include "payroll/sheet/unit_work_analysis_window.h"
#include "payroll/sheet/wage_sheet_window.h"
#include "tests/payroll/entry/payroll_fixture.h"
#include "tests/support/window_fit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The payroll windows opened through their menu commands in a main window on a 1024 × 768
// screen.
class PayrollWindowsTest : public WindowFitFixture<PayrollFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        RegisterPayrollWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    // Opens the window of the command; null when none opened.
    QWidget *open(const char *command, const QMetaObject &windowClass)
    {
        main->commands().run(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        return OpenWindowOf(windowClass);
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The entry window, a window of its own, lies with its title bar inside the main window's work
// area on a 1024 × 768 screen, also with an employee's operations listed.
TEST_P(PayrollWindowsTest, TheEntryWindowFitsA1024By768Screen)
{
    auto *entry = static_cast<TJjsjfrm *>(open("MenuItem94", TJjsjfrm::staticMetaObject));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isWindow());
    entry->f2->setText(QStringLiteral("1"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(entry->pages[1].picks->isVisible());
    constexpr int titleBar = 30;
    const QRect area(main->workArea()->mapToGlobal(QPoint()), main->workArea()->size());
    // A window manager puts its title bar where the window was placed, and the window below.
    const QRect placed = entry->frameGeometry().adjusted(0, 0, 0, titleBar);
    EXPECT_TRUE(area.contains(placed));
    EXPECT_LE(entry->layout()->minimumSize().height(), entry->height());
}

// Escape closes the entry window as it closes a dialog; every payroll window is announced by
// its title.
TEST_P(PayrollWindowsTest, EscapeClosesTheEntryWindowAndEachWindowIsNamedByItsTitle)
{
    QPointer<QWidget> entry = open("MenuItem94", TJjsjfrm::staticMetaObject);
    ASSERT_NE(entry, nullptr);
    QApplication::setActiveWindow(entry);
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("计件数据录入"));
    QTest::keyClick(entry->focusWidget() ? entry->focusWidget() : entry.data(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(entry.isNull() || !entry->isVisible());

    const struct {
        const char *command;
        const QMetaObject &windowClass;
    } commands[] = {{"MenuItem99", TGzflfrm::staticMetaObject},
                    {"MenuItem95", TYgzbfrm::staticMetaObject},
                    {"MenuItem13", TYyfkyzbfrm::staticMetaObject}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        QWidget *window = open(c.command, c.windowClass);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->windowTitle().isEmpty());
        EXPECT_EQ(window->accessibleName(), window->windowTitle());
    }
    TGgbgfrm jobTypes(session, *dm, messages);
    EXPECT_EQ(jobTypes.accessibleName(), jobTypes.windowTitle());
}

// 退出 closes the wage sheet and the piece-work analysis, frame and all.
TEST_P(PayrollWindowsTest, ExitClosesTheSheetWindows)
{
    const struct {
        const char *command, *windowClass, *exit;
    } commands[] = {{"MenuItem95", "TYgzbfrm", "b3"}, {"MenuItem13", "TYyfkyzbfrm", "b0"}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, c.command, c.windowClass);
        ASSERT_NE(child, nullptr);
        child->widget()->findChild<QToolButton *>(QString::fromLatin1(c.exit))->click();
        settle();
        EXPECT_TRUE(main->workArea()->subWindowList().isEmpty());
    }
}

// A message of a window of its own (the entry window, the wage-item window) is that window's:
// the box is its child, so the window stays in front of the main window once the box closes.
TEST_P(PayrollWindowsTest, AWindowsMessagesBelongToThatWindow)
{
    QtMessages onScreen(main.get());
    TJjsjfrm entry(session, *dm, onScreen, *report);
    TGzflfrm items(session, *dm, onScreen, *report);
    const struct {
        QWidget *window;
        std::function<void()> refusedAction;
        const char *message;
    } cases[] = {
        {&entry, [&entry] { entry.pages[1].save->click(); }, "请选择计件员工!"},
        {&items,
         [&items] {
             items.tabs->setCurrentIndex(0);
             items.pages[0].confirm->click(); // a new item
             items.pages[0].confirm->click(); // without its category
         },
         "请选择扣罚类别！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        c.window->setParent(main.get(), c.window->windowFlags() | Qt::Window);
        c.window->show();
        QApplication::setActiveWindow(c.window);
        QWidget *owner = nullptr;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                shown = box->text();
                box->accept();
            }
        });
        c.refusedAction();
        EXPECT_EQ(shown, QString::fromUtf8(c.message));
        EXPECT_EQ(owner, c.window);
        c.window->hide();
        c.window->setParent(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PayrollWindowsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
