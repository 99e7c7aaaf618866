#include "app/main_window/command_table.h"
#include "tests/app/program_windows_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class QuitButtonsTest : public ProgramWindowsFixture {
protected:
    // The work-area window of the class, or nullptr.
    QMdiSubWindow *openChild(const QString &windowClass) const
    {
        for (QMdiSubWindow *child : main->workArea()->subWindowList()) {
            if (child->isVisible() && child->widget() &&
                windowClass == QLatin1String(child->widget()->metaObject()->className()))
                return child;
        }
        return nullptr;
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The buttons of a window, its pages' included, that read `caption`, in a fixed order.
QList<QAbstractButton *> ButtonsReading(QWidget *window, const QString &caption)
{
    QList<QAbstractButton *> found;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        text.remove(QLatin1Char(' '));
        if (text == caption)
            found << button;
    }
    return found;
}

// The quit buttons of a window: its "退出" buttons, or "关闭" where it has none (a window with
// both closes a panel with "关闭").
QList<QAbstractButton *> QuitButtons(QWidget *window)
{
    const QList<QAbstractButton *> quit = ButtonsReading(window, QStringLiteral("退出"));
    return quit.isEmpty() ? ButtonsReading(window, QStringLiteral("关闭")) : quit;
}

// Every window a menu command opens in the work area, each of its quit buttons pressed in
// turn: the button closes its own window, and the main window and its other windows stay.
TEST_P(QuitButtonsTest, EveryWorkAreaWindowsQuitButtonClosesItsOwnWindowOnly)
{
    // A window already open elsewhere in the work area must outlive every other quit.
    QPointer<QMdiSubWindow> bystander;
    const auto openBystander = [&] {
        main->commands().run(QStringLiteral("k4_6")); // 借贷资料
        settle();
        bystander = openChild(QStringLiteral("TMLoanfrm"));
    };
    openBystander();
    ASSERT_NE(bystander, nullptr);

    int pressed = 0;
    QStringList withoutQuit;
    for (const Command &command : Commands()) {
        if (command.action != CommandAction::OpenWindow || command.kind != WindowKind::Child ||
            !windows.contains(command.windowClass) || command.windowClass == u"TMLoanfrm")
            continue;
        SCOPED_TRACE(QStringLiteral("%1 %2 (%3)")
                         .arg(command.name, command.caption, command.windowClass)
                         .toStdString());
        for (int button = 0;; ++button) {
            main->commands().run(command.name);
            settle();
            const QPointer<QMdiSubWindow> child = openChild(command.windowClass);
            if (!child) {
                ADD_FAILURE() << "the command opened no window: "
                              << messages.shown.join(u'|').toStdString();
                break;
            }
            const QList<QAbstractButton *> quits = QuitButtons(child->widget());
            if (quits.isEmpty())
                withoutQuit << command.windowClass;
            if (button >= quits.size()) {
                child->close();
                settle();
                break;
            }
            const QPointer<QWidget> content = child->widget();
            quits[button]->click();
            settle();
            ++pressed;
            EXPECT_TRUE(main->isVisible()) << "button " << button << " closed the main window";
            EXPECT_TRUE(child.isNull() || !child->isVisible())
                << "button " << button << " left its window open";
            EXPECT_TRUE(content.isNull() || !content->isVisible());
            EXPECT_TRUE(bystander && bystander->isVisible()) << "the other window went too";
            if (!main->isVisible())
                main->show();
            if (child)
                child->close();
            settle();
            if (!bystander || !bystander->isVisible())
                openBystander();
        }
    }
    EXPECT_GT(pressed, 50);
    if (!withoutQuit.isEmpty())
        RecordProperty("windows_without_quit_button", withoutQuit.join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Engines, QuitButtonsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
