/*
 * Opens five windows through their menu commands in the fully registered program and asks Qt's
 * accessibility layer for the name and role it gives each of them. The name has to equal the
 * window's title, and the role has to be dialog or window.
 */
#include "common/ui/form_helpers.h"
#include "tests/app/program_windows_fixture.h"

#include <QAccessible>
#include <QCoreApplication>

namespace {

class WindowAccessibilityTest : public ProgramWindowsFixture {};

// Windows of their own made of plain widgets are announced as dialogs or windows under their
// titles, as the program's dialogs are.
TEST_P(WindowAccessibilityTest, WindowsOfTheirOwnAreAnnouncedUnderTheirTitles)
{
    // The command opens the window, the class name finds it again, and the title is what must be
    // announced.
    const struct {
        const char *command, *windowClass, *title;
    } shown[] = {{"k1_11", "TMainfilefrm", "企业基本资料设置"},
                 {"k4_3", "TMLoanworkfrm", "借贷业务开单"},
                 {"k4_4", "TM_inoutfrm", "开支业务管理"},
                 {"MenuItem100", "TKfyfkfrm", "客户预收款管理"},
                 {"k4_7", "TMTurnbankfrm", "银行转账业务-账户与账户之间的资金来往转账"}};
    for (const auto &entry : shown) {
        SCOPED_TRACE(entry.windowClass);
        main->commands().run(QString::fromLatin1(entry.command));
        QCoreApplication::processEvents();
        const QMetaObject *meta = windows.windowClass(QString::fromLatin1(entry.windowClass));
        ASSERT_NE(meta, nullptr);
        QWidget *window = OpenWindowOf(*meta);
        ASSERT_NE(window, nullptr);
        // Only a top-level window is meant here; a page inside the work area would fail this
        // check.
        ASSERT_TRUE(window->isWindow());
        QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(announced, nullptr);
        EXPECT_EQ(announced->text(QAccessible::Name), QString::fromUtf8(entry.title));
        EXPECT_TRUE(announced->role() == QAccessible::Dialog ||
                    announced->role() == QAccessible::Window)
            << "role " << announced->role();
        // Closed, with its events handled, before the next command runs, so one entry's window
        // does not linger into the next.
        CloseOwnWindow(window);
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowAccessibilityTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
