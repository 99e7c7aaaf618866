#include "app/main_window/command_table.h"
#include "common/frame/document_frame_widget.h"
#include "common/ui/form_helpers.h"
#include "tests/app/keyboard_fixture.h"
#include "tests/app/keyboard_walk.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

class KeyboardWalkTest : public KeyboardFixture {
protected:
    // The keyboard rules on an open window: it opens with the keyboard in one of its controls;
    // Tab from there (from its first control when it fails that) reaches every control and
    // comes back, Shift+Tab likewise, no grid keeping the keyboard for good; every list that a
    // double click takes takes Enter; Escape then closes it (where Escape means something else,
    // Space on its 退出 button reached by Tab).
    void checkWindow(const QPointer<QWidget> &window)
    {
        // The window comes to the front as the desktop brings a window it maps: activated
        // once it and the parts it shows as it opens are shown.
        settle();
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(window->window());
        settle();
        const QString windowClass = QLatin1String(window->metaObject()->className());
        const QSet<QWidget *> stops = TabStops(window);
        QWidget *start = KeyControl(QApplication::focusWidget(), window);
        if (!start || !window->isAncestorOf(start)) {
            ADD_FAILURE() << "it opens with the keyboard in " << ControlName(start);
            start = window->nextInFocusChain();
            while (start != window && !stops.contains(start))
                start = start->nextInFocusChain();
            start->setFocus(Qt::TabFocusReason);
        }
        if (stops.size() > 1) {
            for (const bool forward : {true, false}) {
                SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
                const FocusWalk walk = WalkFocus(window, start, forward, RoundOfPresses(stops));
                EXPECT_TRUE(walk.cameBack)
                    << "from " << ControlName(start) << " the keyboard stays in "
                    << ControlName(walk.lastControl);
                if (walk.cameBack) {
                    for (QWidget *stop : stops)
                        EXPECT_TRUE(walk.reached.contains(stop))
                            << ControlName(stop) << " is never reached";
                } else {
                    start->setFocus();
                }
            }
        }
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
            // A document's lines (its frame's grid) keep their own Enter: it writes the line
            // changed in place.
            bool documentLines = false;
            for (QWidget *up = view; up && view->objectName() == u"g1"; up = up->parentWidget())
                documentLines = documentLines || qobject_cast<DocumentFrameWidget *>(up);
            if (view->window() == window->window() && TakesADoubleClick(view) && !documentLines)
                EXPECT_TRUE(TakesEnter(view)) << ControlName(view) << " takes no Enter";
        }
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !window->isAncestorOf(focused))
            focused = window;
        if (EscapeHasAMeaningOfItsOwn(focused)) {
            ownEscape << windowClass;
            EXPECT_TRUE(PressQuitButtonByKeys(window, RoundOfPresses(stops)))
                << "Tab reaches no 退出 button";
            settle();
            EXPECT_TRUE(window.isNull() || !window->isVisible()) << "its 退出 button left it open";
        } else {
            QTest::keyClick(focused, Qt::Key_Escape);
            settle();
            EXPECT_TRUE(window.isNull() || !window->isVisible()) << "Escape left it open";
        }
        if (window)
            CloseOwnWindow(window);
        settle();
    }

    QStringList ownEscape; // windows whose Escape does something else
};

// Every window a command opens, on the small screen: the keyboard alone walks it and leaves it.
TEST_P(KeyboardWalkTest, EveryWindowIsWalkedByTabAndClosedByEscape)
{
    QSet<QString> walked;
    for (const Command &command : Commands()) {
        const QMetaObject *windowClass = windows.windowClass(command.windowClass);
        if (command.action != CommandAction::OpenWindow || !windowClass ||
            walked.contains(command.windowClass))
            continue;
        walked.insert(command.windowClass);
        SCOPED_TRACE(QStringLiteral("%1 %2 (%3)")
                         .arg(command.name, command.caption, command.windowClass)
                         .toStdString());
        messages.shown.clear();
        // A dialog's own loop runs until it closes: it is walked from inside that loop.
        bool dialogWalked = false;
        const bool dialog =
            command.kind == WindowKind::Modal && windowClass->inherits(&QDialog::staticMetaObject);
        if (dialog) {
            QTimer::singleShot(0, [&] {
                if (QWidget *open = QApplication::activeModalWidget();
                    open && open->metaObject() == windowClass) {
                    dialogWalked = true;
                    checkWindow(open);
                }
            });
        }
        main->commands().run(command.name);
        settle();
        if (dialog) {
            EXPECT_TRUE(dialogWalked)
                << "no dialog opened: " << messages.shown.join(u'|').toStdString();
            continue;
        }
        const QPointer<QWidget> window = OpenWindowOf(*windowClass);
        if (!window) {
            ADD_FAILURE() << "the command opened no window: "
                          << messages.shown.join(u'|').toStdString();
            continue;
        }
        checkWindow(window);
    }
    EXPECT_GT(walked.size(), 100);
    if (!ownEscape.isEmpty())
        RecordProperty("windows_with_an_escape_of_their_own", ownEscape.join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyboardWalkTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
