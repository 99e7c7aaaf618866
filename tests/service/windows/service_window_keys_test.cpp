/*
 * Checks the windows and dialogs of the service module from the outside, the way an operator meets
 * them: by command, key press and button. The fixture fills the account set, registers the windows
 * with the main window's registry and only then shows the main window, since both the commands and
 * the dialogs' context depend on it. Two tests cover size, caption and closing, one for windows
 * inside the work area and one for free-standing dialogs. The third compares number boxes with the
 * rules of the database columns behind them. Each test runs once for each database engine under
 * test.
 */
#include "app/main_window/main_window.h"
#include "common/grid/column_validator.h"
#include "core/data/result_columns.h"
#include "service/followups/confirm_follow_up_dialog.h"
#include "service/followups/follow_up_windows.h"
#include "service/projects/project_windows.h"
#include "service/quotes/quote_window.h"
#include "service/register/brand_computer_window.h"
#include "service/repairs/repair_window.h"
#include "service/reports/service_report_windows.h"
#include "service/tickets/service_ticket_windows.h"
#include "service/tickets/ticket_entry_window.h"
#include "tests/app/main_window/ui_fixture.h"
#include "tests/support/window_fit.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Every service window, opened through its command in a main window on a 1024 × 768 screen
// by the clerk of branch 2, who holds every right a command checks; ticket B1 of that branch.
class ServiceWindowKeysTest : public WindowFitFixture<UiTest> {
protected:
    // The order matters: the base fixture supplies the session, the database and the clerk used
    // here, and the windows are registered before the main window is shown, so their commands can
    // be run from the start of a test.
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        grantEveryCommandRight(clerk);
        // Ticket B1 is the one ticketDialog() opens for editing. Its shopid is 2, the clerk's own
        // branch.
        db->exec(
            QStringLiteral("insert into Zorvik_维护资料(报障单号,报障日期,规定日期,shopid) values "
                           "('B1','2024-03-01 09:00:00','2024-03-02 09:00:00',2)"));
        // Follow-up W1 is the record that the confirmation dialog is opened on in
        // EachDialogFitsAndClosesByEscape.
        db->exec(QStringLiteral("insert into Zorvik_业务跟进(业务单号,业务日期,跟进原因,shopid) "
                                "values ('W1','2024-03-01','维护业务',2)"));
        RegisterServiceTicketWindows(windows);
        RegisterServiceFollowUpWindows(windows);
        RegisterServiceReportWindows(windows);
        RegisterServiceRepairWindows(windows);
        RegisterServiceQuoteWindows(windows);
        RegisterServiceRegisterWindows(windows);
        RegisterServiceProjectWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    // Built anew on each call from the fixture's members. It dereferences main, so it may be
    // called only after showMainWindow() has run.
    WindowContext context()
    {
        return {session,
                *dm,
                messages,
                *report,
                *dispatch,
                main->documents(),
                Installation(dir.path()),
                ProgramSettings()};
    }
    // The dialog has the main window as its Qt parent but is owned by the returned pointer. That
    // pointer must go before the main window does, or the dialog would be deleted twice; as a
    // local of the test body it does.
    std::unique_ptr<TZservicechangefrm> ticketDialog()
    {
        TicketEntryRequest request;
        request.mode = TicketEntryMode::Edit;
        request.reportNo = QStringLiteral("B1");
        return std::make_unique<TZservicechangefrm>(context(), request, main.get());
    }
    bool isOpen(const char *windowClass) const
    {
        // The class name is compared exactly, so an instance of a derived class with its own
        // Q_OBJECT would not count as open.
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            if (qstrcmp(child->widget()->metaObject()->className(), windowClass) == 0)
                return true;
        return false;
    }
};

// The commands of the service windows, the window each opens and its quit button.
const struct {
    // The name in quit is the object name of a QToolButton, which the test looks up inside the
    // opened window.
    const char *command, *windowClass, *quit;
} Windows[] = {
    {"k6_4", "TZServicefrm", "b0"},      {"k6_5", "TZVisitfrm", "RzToolButton3"},
    {"MenuItem55", "TZWhzlcsfrm", "b0"}, {"k6_1", "TZComputerfrm", "b1"},
    {"k6_6", "TZGobackfrm", "b1"},       {"k6_3", "TZNewComfrm", "b1"},
    {"MenuItem106", "TZswapfrm", "b1"},  {"MenuItem1", "Tzkjhlfrm", "b1"},
};

// Each window fits the screen and is named by its caption; Escape closes it, and so does its
// quit button, which leaves the main window and the other windows open.
TEST_P(ServiceWindowKeysTest, EachWindowFitsAndClosesByEscapeOrItsQuitButtonAlone)
{
    for (const auto &w : Windows) {
        SCOPED_TRACE(w.windowClass);
        // Each window is opened twice, because closing it by Escape leaves nothing on which to try
        // the button.
        for (const bool byEscape : {true, false}) {
            QMdiSubWindow *child = OpenMaximised(*main, w.command, w.windowClass);
            ASSERT_NE(child, nullptr);
            QWidget *window = child->widget();
            EXPECT_LE(WidthMissing(*main, window), 0);
            EXPECT_FALSE(window->windowTitle().isEmpty());
            EXPECT_EQ(window->accessibleName(), window->windowTitle());
            if (byEscape) {
                QWidget *focus = window->focusWidget();
                // The key goes to the widget holding the focus inside the window, as a real key
                // press would, so a child that swallowed Escape would fail the test. Without such
                // a child the window itself gets it.
                QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window,
                                Qt::Key_Escape);
            } else {
                // Another window stays open while this one quits.
                main->commands().run(QStringLiteral("k6_4"));
                // Lets the second window finish opening before the first one's button is pressed.
                QCoreApplication::processEvents();
                auto *quit = window->findChild<QToolButton *>(QString::fromLatin1(w.quit));
                ASSERT_NE(quit, nullptr);
                quit->click();
            }
            // Closing may leave events in the queue; they are handled here before the list of
            // subwindows is read.
            QCoreApplication::processEvents();
            EXPECT_FALSE(isOpen(w.windowClass)) << (byEscape ? "Escape" : "quit");
            EXPECT_TRUE(main->isVisible());
            // TZServicefrm is left out because k6_4 opens that very window: it is then the one
            // being quit, and no second window is there to survive.
            if (!byEscape && qstrcmp(w.windowClass, "TZServicefrm") != 0)
                EXPECT_TRUE(isOpen("TZServicefrm"));
            // Clears the work area, so the next round finds no window left over that could satisfy
            // or spoil its isOpen() checks.
            for (QMdiSubWindow *other : main->workArea()->subWindowList())
                other->close();
            QCoreApplication::processEvents();
        }
    }
    // Checked once after all rounds: neither opening nor closing a window may have shown a
    // message.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

// The dialogs fit the screen, are named by their captions and close by Escape (the ticket
// after its question) and by their quit buttons.
TEST_P(ServiceWindowKeysTest, EachDialogFitsAndClosesByEscape)
{
    constexpr int usableHeight = 768 - 40; // the title bar and the task bar
    for (const bool byEscape : {true, false}) {
        // New dialogs are made for each round, so the second one does not start from a dialog that
        // was already closed.
        std::vector<std::pair<std::unique_ptr<QDialog>, const char *>> dialogs;
        dialogs.emplace_back(ticketDialog(), "cancel");
        dialogs.emplace_back(
            std::make_unique<ConfirmFollowUpDialog>(context(), QStringLiteral("W1"), main.get()),
            nullptr);
        for (auto &[dialog, quit] : dialogs) {
            SCOPED_TRACE(dialog->windowTitle().toStdString());
            // A null quit name means that the dialog has no button to try here, so the follow-up
            // dialog takes part in the Escape round only.
            if (!byEscape && !quit)
                continue;
            dialog->show();
            EXPECT_LE(dialog->minimumSizeHint().width(), 1024);
            EXPECT_LE(dialog->minimumSizeHint().height(), usableHeight);
            EXPECT_FALSE(dialog->windowTitle().isEmpty());
            EXPECT_EQ(dialog->accessibleName(), dialog->windowTitle());
            if (byEscape) {
                QWidget *focus = dialog->focusWidget();
                QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Escape);
            } else {
                dialog->findChild<QPushButton *>(QString::fromLatin1(quit))->click();
            }
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(main->isVisible());
        }
    }
    // The ticket asks its question once in each round, first for Escape and then for its cancel
    // button, which makes two. Comparing the whole list also proves that the follow-up dialog asks
    // nothing.
    EXPECT_EQ(messages.asked, QStringList(2, QStringLiteral("是否退出维护明细资料？")));
}

// Every number box of the service windows takes the rule of the column it is stored in as it
// is typed (the ticket's fees with the two decimals they show): twenty nines are refused.
TEST_P(ServiceWindowKeysTest, EveryNumberBoxTakesItsColumnsRule)
{
    const struct {
        // A null command stands for a box of the ticket dialog, which is built directly and not
        // opened through the main window.
        const char *command, *windowClass, *box, *table, *column;
        // The most decimals the box may accept. The column's own rule is cut down to this number
        // before the comparison.
        int decimals;
    } boxes[] = {
        {"k6_1", "TZComputerfrm", "数量", "Zorvik_配置", "数量", 4},
        {"k6_1", "TZComputerfrm", "价格", "Zorvik_配置", "价格", 4},
        {"k6_1", "TZComputerfrm", "价格1", "Zorvik_配置", "价格1", 4},
        {"k6_1", "TZComputerfrm", "进价10", "Zorvik_配置", "进价10", 4},
        {"k6_6", "TZGobackfrm", "数量", "Zorvik_返修管理", "数量", 4},
        {"k6_6", "TZGobackfrm", "送修收费", "Zorvik_返修管理", "送修收费", 4},
        {"k6_3", "TZNewComfrm", "销售金额", "Zorvik_新机记录", "销售金额", 4},
        {nullptr, "TZservicechangefrm", "vipNo", "Zorvik_维护资料", "贵宾号", 0},
        {nullptr, "TZservicechangefrm", "callOutFee", "Zorvik_维护资料", "上门服务费", 2},
        {nullptr, "TZservicechangefrm", "labourFee", "Zorvik_维护资料", "人工收费", 2},
        {nullptr, "TZservicechangefrm", "e_quantity", "Zorvik_销售明细", "数量", 4},
        {nullptr, "TZservicechangefrm", "e_price", "Zorvik_销售明细", "商品价格", 4},
    };
    const std::unique_ptr<TZservicechangefrm> ticket = ticketDialog();
    for (const auto &b : boxes) {
        SCOPED_TRACE(std::string(b.windowClass) + " " + b.box);
        QWidget *window = ticket.get();
        if (b.command) {
            QMdiSubWindow *child = OpenMaximised(*main, b.command, b.windowClass);
            ASSERT_NE(child, nullptr);
            window = child->widget();
        }
        const auto *box = window->findChild<QLineEdit *>(QString::fromUtf8(b.box));
        ASSERT_NE(box, nullptr);
        // The cast gives null both for a box without a validator and for one with a validator of
        // another class, so the assertion below catches either.
        const auto *validator = dynamic_cast<const ColumnValidator *>(box->validator());
        ASSERT_NE(validator, nullptr);
        // The expected rule is read from the database of the engine under test, so the box is held
        // to the real column and not to a copy of its limits.
        const ColumnRule rule =
            TableColumnRule(*db, QString::fromUtf8(b.table), QString::fromUtf8(b.column));
        EXPECT_TRUE(rule.isNumber());
        EXPECT_EQ(validator->rule(), rule.withAtMostDecimals(b.decimals));
        QString nines(20, u'9');
        int position = nines.size();
        // Invalid is required and not Intermediate, because QLineEdit refuses a keystroke only
        // when the result is Invalid.
        EXPECT_EQ(validator->validate(nines, position), QValidator::Invalid);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceWindowKeysTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest reports a failure for a parameterized suite that yields no tests. This line permits
// that case, as when testEngines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ServiceWindowKeysTest);

} // namespace
