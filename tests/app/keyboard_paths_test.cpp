#include "common/ui/form_helpers.h"
#include "tests/app/keyboard_fixture.h"
#include "tests/app/keyboard_walk.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The paths a clerk takes by keyboard through the dialogs of the service desk and the payroll
// entry, in the main window as the program opens them.
class KeyboardPathsTest : public KeyboardFixture {
protected:
    // The open window of the class, made active.
    QWidget *activeWindow(const char *windowClass)
    {
        const QMetaObject *meta = windows.windowClass(QString::fromLatin1(windowClass));
        QWidget *window = meta ? OpenWindowOf(*meta) : nullptr;
        if (window)
            QApplication::setActiveWindow(window->window());
        settle();
        return window;
    }
    // Presses the button and runs `inDialog` in the modal dialog it opens; false when none
    // opened. The dialog is left with Escape.
    static bool inModalDialog(QAbstractButton *button,
                              const std::function<void(QWidget *)> &inDialog)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            opened = true;
            QApplication::setActiveWindow(dialog);
            settle();
            inDialog(dialog);
            if (!dialog)
                return;
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog.data(),
                            Qt::Key_Escape);
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        return opened;
    }
};

// The ticket dialog opens with the keyboard where the clerk starts: a reception in 客户名称, a
// completion in 故障原因, never in the parts sale's read-only number; its lists that a double
// click takes take Enter.
TEST_P(KeyboardPathsTest, TheTicketDialogStartsWithTheCustomerOrTheFault)
{
    business->exec(QStringLiteral(
        "insert into Zorvik_维护资料(报障单号,维护单号,完成,报障日期,规定日期,shopid) values "
        "('B1','-',0,'2024-06-10 09:00:00','2024-06-12 09:00:00',1)"));
    main->commands().run(QStringLiteral("k6_4"));
    QWidget *list = activeWindow("TZServicefrm");
    ASSERT_NE(list, nullptr) << messages.shown.join(u'|').toStdString();
    const struct {
        const char *button, *startBox;
    } paths[] = {{"b1", "customerName"}, {"b2", "faultCause"}};
    for (const auto &path : paths) {
        SCOPED_TRACE(path.button);
        std::string started;
        ASSERT_TRUE(inModalDialog(list->findChild<QToolButton *>(QString::fromLatin1(path.button)),
                                  [&](QWidget *dialog) {
                                      if (QWidget *focused = QApplication::focusWidget())
                                          started = focused->objectName().toStdString();
                                      // Its department tree and customers found take Enter.
                                      for (QAbstractItemView *view :
                                           dialog->findChildren<QAbstractItemView *>()) {
                                          if (TakesADoubleClick(view))
                                              EXPECT_TRUE(TakesEnter(view))
                                                  << ControlName(view) << " takes no Enter";
                                      }
                                  }))
            << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(started, path.startBox);
    }
}

// A record entered and cancelled with the mouse (新增, then 取消) leaves the keyboard in the
// window: Escape closes it.
TEST_P(KeyboardPathsTest, EscapeClosesAWindowWhoseEntryWasCancelledWithTheMouse)
{
    main->commands().run(QStringLiteral("MenuItem73"));
    QPointer<QWidget> notes = activeWindow("TZNotefrm");
    ASSERT_NE(notes, nullptr) << messages.shown.join(u'|').toStdString();
    for (const char *button : {"b2", "b3"}) {
        auto *pressed = notes->findChild<QToolButton *>(QString::fromLatin1(button));
        QTest::mouseClick(pressed, Qt::LeftButton);
        settle();
    }
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == notes || notes->isAncestorOf(focused)));
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(notes.isNull() || !notes->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyboardPathsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
