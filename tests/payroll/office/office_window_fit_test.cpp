/*
 * Drives the office windows as a user would, on each engine that testEngines() yields. The fixture
 * signs in, registers the windows and shows a main window; the tests then open MDI children by
 * running menu commands, or build TYJfrm and TGGfrm directly, and act on them with clicks and key
 * presses. Widgets inside an MDI child are found by object name, so renaming a button or panel
 * breaks these tests. Results are read from widget state, from the recorded messages and from the
 * database. Posted events are processed between steps, because opening, closing and focus changes
 * may finish only then.
 */
#include "common/grid/data_grid.h"
#include "payroll/office/notice_board_window.h"
#include "payroll/office/office_windows.h"
#include "payroll/office/suggestion_windows.h"
#include "tests/payroll/office/office_fixture.h"
#include "tests/support/window_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The office windows opened through their menu commands in a main window on a 1024 × 768
// screen, by operator 1000.
class OfficeWindowFitTest : public WindowFitFixture<OfficeFixture> {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: showMainWindow dereferences dm and takes the session,
        // which must be ready by then.
        WindowFitFixture::SetUp();
        RegisterOfficeWindows(windows);
        showMainWindow(session, *dm, messages);
    }
};

// WidthMissing gives the width a window still lacks, so zero or less means that it fits. Each
// child is closed and its events are processed before the next command runs, so that one window's
// state does not carry over to the next.
TEST_P(OfficeWindowFitTest, EachCommandOpensItsWindowWhichFitsA1024PixelScreen)
{
    const struct {
        const char *command, *windowClass;
    } commands[] = {{"MenuItem73", "TZNotefrm"},
                    {"MenuItem74", "TGGfrm"},
                    {"MenuItem76", "TZGetProfrm"},
                    {"MenuItem103", "TComIdfrm"}};
    for (const auto &command : commands) {
        SCOPED_TRACE(command.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr) << "no window opened";
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        child->close();
        QCoreApplication::processEvents();
    }
}

// Each office window is named by its caption and closes by Escape and by its quit button,
// which leaves the main window and the other windows open. The suggestion list has no button.
TEST_P(OfficeWindowFitTest, EachWindowClosesByEscapeOrItsQuitButtonAlone)
{
    const struct {
        const char *command, *windowClass, *quit;
    } commands[] = {{"MenuItem73", "TZNotefrm", "b1"},
                    {"MenuItem74", "TGGfrm", "di3"},
                    {"MenuItem76", "TZGetProfrm", nullptr},
                    {"MenuItem103", "TComIdfrm", "b1"}};
    // Compares the class name of the widget inside each subwindow, since the QMdiSubWindow frame
    // itself has the same class for all of them.
    const auto isOpen = [this](const char *windowClass) {
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            if (qstrcmp(child->widget()->metaObject()->className(), windowClass) == 0)
                return true;
        return false;
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.windowClass);
        for (const bool byEscape : {true, false}) {
            // A window without a quit button is tested by Escape only, so the table gives seven
            // rounds: four by Escape and three by button.
            if (!byEscape && !command.quit)
                continue;
            QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
            ASSERT_NE(child, nullptr);
            QWidget *window = child->widget();
            EXPECT_FALSE(window->windowTitle().isEmpty());
            EXPECT_EQ(window->accessibleName(), window->windowTitle());
            // Buttons inside the grid belong to the list itself and are allowed; one found
            // elsewhere in the window fails the check, and so does any button if there is no grid.
            if (!command.quit) {
                const auto *list = window->findChild<DataGrid *>();
                for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
                    EXPECT_TRUE(list && list->isAncestorOf(button)) << button->text().toStdString();
            }
            if (byEscape) {
                // The key goes to the child that holds the window's focus, as real typing would,
                // so Escape has to get past that child to close the window. With no such child the
                // window receives the key itself.
                QWidget *focus = window->focusWidget();
                QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window,
                                Qt::Key_Escape);
            } else {
                // Opens the suggestion list as a bystander that must survive the click. It has no
                // quit button, so in this branch it is never the window under test.
                main->commands().run(QStringLiteral("MenuItem76"));
                QCoreApplication::processEvents();
                window->findChild<QAbstractButton *>(QString::fromLatin1(command.quit))->click();
            }
            QCoreApplication::processEvents();
            EXPECT_FALSE(isOpen(command.windowClass)) << (byEscape ? "Escape" : "quit");
            EXPECT_TRUE(main->isVisible());
            if (!byEscape)
                EXPECT_TRUE(isOpen("TZGetProfrm"));
            // Leaves no subwindow for the next round, where a leftover would falsify isOpen.
            // subWindowList() returns a list by value, so closing windows does not disturb the
            // loop.
            for (QMdiSubWindow *other : main->workArea()->subWindowList())
                other->close();
            QCoreApplication::processEvents();
        }
    }
    // The suggestion dialog is not in the command table, so it is built directly, with a new one
    // for each way of closing.
    for (const bool byEscape : {true, false}) {
        TYJfrm dialog(session, *dm, messages, main.get());
        dialog.show();
        EXPECT_EQ(dialog.accessibleName(), dialog.windowTitle());
        if (byEscape)
            QTest::keyClick(dialog.content, Qt::Key_Escape);
        else
            dialog.XPButton2->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    // Covers all the rounds above: no window may have put up a message while it was opened or
    // closed.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

// The board's management panel fits and keeps the date's label beside its box.
TEST_P(OfficeWindowFitTest, TheBoardsPanelFitsWithTheDateBesideItsLabel)
{
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem74", "TGGfrm");
    ASSERT_NE(child, nullptr);
    QWidget *board = child->widget();
    board->findChild<QToolButton *>(QStringLiteral("di4"))->click();
    QCoreApplication::processEvents();
    auto *panel = board->findChild<QWidget *>(QStringLiteral("manage"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_LE(WidthMissing(*main, board), 0);
    const QLabel *label = nullptr;
    for (const QLabel *candidate : panel->findChildren<QLabel *>())
        if (candidate->text() == QStringLiteral("公告日期"))
            label = candidate;
    ASSERT_NE(label, nullptr);
    // x() counts from the parent widget, so the check below needs label and box to share one
    // parent. With a layout spacing of 6, for example, the gap may be at most 2 * 6 + 1 = 13
    // pixels.
    const auto *day = panel->findChild<QDateEdit *>();
    // The label's text ends where its hint does: the box follows it, not half a panel later.
    EXPECT_LE(day->x() - (label->x() + label->sizeHint().width()),
              2 * panel->layout()->spacing() + 1);
}

// The store's edit panel lies inside the window and takes the keyboard when it opens; Escape
// closes it and gives the keyboard back to the list.
TEST_P(OfficeWindowFitTest, TheStoresEditPanelFitsAndTakesTheKeyboard)
{
    // The file belongs to operator 1000 and branch 1, the ones signed in, so the list has an entry
    // of their own to edit.
    business->exec(QStringLiteral("insert into filedepot(filetype,filename,filesize,userid,type,"
                                  "showall,shopid) values ('WORD文档','计划.doc','1KB',1000,"
                                  "'计划',0,1)"));
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem103", "TComIdfrm");
    ASSERT_NE(child, nullptr);
    QWidget *store = child->widget();
    // QApplication::focusWidget() is null while the application has no active window, so the main
    // window is activated before focus is checked.
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    store->findChild<QToolButton *>(QStringLiteral("RzToolButton1"))->click();
    QCoreApplication::processEvents();
    auto *panel = store->findChild<QWidget *>(QStringLiteral("editPanel"));
    ASSERT_TRUE(panel->isVisible());
    // geometry() is in the parent's coordinates, so it compares with the store's rect() only while
    // the panel is a direct child of the store.
    EXPECT_TRUE(store->rect().contains(panel->geometry()));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));
    // The focused widget is asked for again after this key, because closing the panel moves the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isAncestorOf(QApplication::focusWidget()));
}

// Browsing the notices in the management panel changes none of them, another branch's among
// them; a notice typed into the panel is saved with 确定.
TEST_P(OfficeWindowFitTest, ThePanelSavesATypedNoticeAndBrowsingChangesNothing)
{
    // One notice of the own branch 1 and a later, public one of branch 2; both must come out of
    // the test unchanged.
    business->exec(QStringLiteral("insert into Zorvik_公告表(日期,公告,公开,shopid) values "
                                  "('2024-06-01','own',0,1),('2024-06-05','other',1,2)"));
    TGGfrm board(session, *dm, messages, main.get());
    board.show();
    board.di4->click();
    // The list runs newest first: row 1 is "own" and row 0 is "other". Going 1, 0, 1 leaves each
    // notice at least once, which is when an unwanted save would happen, and ends on "own".
    for (int row : {1, 0, 1}) {
        board.notices->setCurrentIndex(board.notices->model()->index(row, 0));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(board.text->text(), QStringLiteral("own"));
    // Starts a new notice and must empty the box as well: otherwise the typed text would be stored
    // as "ownstocktaking".
    board.b1->click();
    ASSERT_TRUE(board.text->isEnabled());
    QTest::keyClicks(board.text, QStringLiteral("stocktaking"));
    board.b2->click();
    EXPECT_EQ(messages.shown, QStringList());
    // The third row takes its date and branch from the session and is not public; the first two
    // are as inserted.
    EXPECT_EQ(
        rows(QStringLiteral("select 日期,公告,公开,shopid from Zorvik_公告表 order by 编号")),
        (QStringList{QStringLiteral("2024-06-01|own|0|1"), QStringLiteral("2024-06-05|other|1|2"),
                     QStringLiteral("2024-06-11|stocktaking|0|1")}));
}

// The suggestion box takes 200 GBK bytes (a hundred Chinese characters) and the dialog stays
// open for the next suggestion.
TEST_P(OfficeWindowFitTest, TheSuggestionBoxStopsAt200BytesAndStaysOpen)
{
    TYJfrm dialog(session, *dm, messages, main.get());
    dialog.show();
    // A hundred characters at two GBK bytes each fill the 200 bytes exactly; the one added below
    // would make 202 and has to be dropped.
    const QString hundred(100, QChar(0x5efa));
    dialog.content->setPlainText(hundred + QStringLiteral("议"));
    EXPECT_EQ(dialog.content->toPlainText(), hundred);
    // The empty first entry means "post what the box already holds", the hundred characters; the
    // second round types a new text into the same dialog, which must still be open and empty.
    for (const QString &text : {QString(), QStringLiteral("再一条")}) {
        if (!text.isEmpty())
            dialog.content->setPlainText(text);
        dialog.Button2->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.content->toPlainText().isEmpty());
    }
    EXPECT_EQ(rows(QStringLiteral("select 发表人,内容 from Zorvik_建议表 order by 编号")),
              (QStringList{QStringLiteral("系统管理员|") + hundred,
                           QStringLiteral("系统管理员|再一条")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, OfficeWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
