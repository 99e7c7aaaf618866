#include "admin/admin_windows.h"
#include "app/main_window/main_window.h"
#include "common/login/rights.h"
#include "common/routines/numbering.h"
#include "common/ui/form_helpers.h"
#include "common/ui/table_fit.h"
#include "tests/app/main_window/stand_in_windows.h"
#include "tests/app/main_window/ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class MainWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Logging in comes before the window is built, so the window starts with this operator's
        // session.
        logInAs(SystemOperatorId);
        windows.add<TCusfrm>([](const WindowContext &) { return new TCusfrm; });
        windows.add<TProVfrm>([](const WindowContext &) { return new TProVfrm; });
        windows.add<TEmpfrm>([](const WindowContext &) { return new TEmpfrm; });
        // Set before the window is built, because the clock function below reads this member on
        // each call and not a copy of it.
        now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        // The fields are filled by position: the empty braces keep the place of the one before the
        // clock, which stays at its default.
        window = std::make_unique<MainWindow>(MainWindowServices{session,
                                                                 *dm,
                                                                 messages,
                                                                 *report,
                                                                 Installation(dir.path()),
                                                                 ProgramSettings(),
                                                                 windows,
                                                                 {},
                                                                 [this] { return now; }});
        window->show();
    }
    // Counts visible children only, since a closed one can stay in the work area's list until its
    // deletion is delivered.
    QList<QMdiSubWindow *> openChildren() const
    {
        QList<QMdiSubWindow *> open;
        for (QMdiSubWindow *child : window->workArea()->subWindowList()) {
            if (child->isVisible())
                open.append(child);
        }
        return open;
    }
    // Delivers the deletions that closing has posted; without a running event loop they would stay
    // pending and the closed windows would remain in the list.
    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    WindowRegistry windows;
    QDateTime now;
    // Declared last so that it is destroyed first, while the registry, the time and the directory
    // it was given still exist.
    std::unique_ptr<MainWindow> window;
};

// The installation directory is a new, empty temporary one, so no picture file can be found there.
// Starting the clock must fill the date and the pane at once, as no tick is called.
TEST_P(MainWindowTest, OpensWithoutItsPicturesAndKeepsTheClock)
{
    window->startClock();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("【ERP管理系统2.0】"));
    EXPECT_EQ(session.CurrentDate, QDate(2024, 3, 5));
    EXPECT_EQ(session.TodayText, QStringLiteral("2024-3-5"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("s4"))->text(),
              QStringLiteral("当前服务器时间: 2024-3-5 09:30:00"));
}

// Only the main window carries the product's name, after the caption a login gives it too.
TEST_P(MainWindowTest, KeepsTheProductNameInItsTitleAfterALogin)
{
    window->showLogin(QStringLiteral("【企业总部】单机-"), QStringLiteral("登陆用户: 系统管理员"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("【企业总部】单机- — 【ERP管理系统2.0】"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("s1"))->text(),
              QStringLiteral("登陆用户: 系统管理员"));
}

// Windows write their notes into s2 and s3, and ClearStatusPanes empties exactly those.
TEST_P(MainWindowTest, ClearStatusPanesEmptiesTheTwoFreePanes)
{
    // The clock fills s4, so the check below that s4 survives the clearing has a text to look at.
    window->startClock();
    for (const char *name : {"s2", "s3"})
        window->findChild<QLabel *>(QString::fromLatin1(name))->setText(QStringLiteral("note"));
    ClearStatusPanes(window.get());
    for (const char *name : {"s2", "s3"})
        EXPECT_TRUE(window->findChild<QLabel *>(QString::fromLatin1(name))->text().isEmpty());
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("s1"))->text().isEmpty());
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("s4"))->text().isEmpty());
}

// The date changes at the first tick after midnight, and numbers given afterwards carry it.
TEST_P(MainWindowTest, TheFirstTickAfterMidnightMovesTheDateAndTheDocumentNumbers)
{
    now = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59));
    window->startClock();
    EXPECT_EQ(session.TodayText, QStringLiteral("2024-3-5"));
    // One second later, but nothing changes in the session until the tick reads the clock again.
    now = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0));
    window->tick();
    EXPECT_EQ(session.CurrentDate, QDate(2024, 3, 6));
    EXPECT_EQ(session.TodayText, QStringLiteral("2024-3-6"));
    EXPECT_EQ(session.NowTimeText, QStringLiteral("00:00:00"));
    // Both days lie in March, so the start of the month stays where it was.
    EXPECT_EQ(session.MonthStartDate, QDate(2024, 3, 1));
    // The digits 20240306 inside the expected number are the new date, which shows that numbering
    // uses the date the tick has just moved.
    EXPECT_EQ(NewBillNo(*db, session, QStringLiteral("X"), QStringLiteral("财_现金流量表"),
                        QStringLiteral("单号")),
              QStringLiteral("X01202403061001"));
}

// The clock keeps the settings row in the data module, read again on every tick.
TEST_P(MainWindowTest, TheClockKeepsTheLocalSettingsRowCurrent)
{
    window->startClock();
    // Written straight to the table, past the data module, so only the reading done by the tick
    // can bring the 7 into Settings.
    local->exec(QStringLiteral("update 一般数据表 set comid=7 where 编号=1"));
    window->tick();
    EXPECT_EQ(dm->Settings.comid, 7);
}

// A child that refuses to close (a document being edited) keeps the program open.
TEST_P(MainWindowTest, ClosingAsksEveryChildAndStaysOpenWhileOneIsEditing)
{
    window->commands().run(QStringLiteral("k2_5"));
    window->commands().run(QStringLiteral("k2_6"));
    ASSERT_EQ(openChildren().size(), 2);
    // The work area lists its children in order of creation, so the window opened first, the
    // customers, is at index 0.
    auto *customers = qobject_cast<TCusfrm *>(openChildren()[0]->widget());
    ASSERT_TRUE(customers);
    customers->editing = true;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // A refused close is not rolled back: the other child agreed and is gone, and only the editing
    // one is left.
    EXPECT_EQ(openChildren().size(), 1);

    customers->editing = false;
    // The exit command closes the main window too, and succeeds now that no child refuses.
    window->commands().run(QStringLiteral("k1_13"));
    EXPECT_FALSE(window->isVisible());
}

// The operators' rights window, opened from its menu item, keeps the program open while an
// operator is being modified, and says why.
TEST_P(MainWindowTest, TheRightsWindowRefusesToCloseWhileAnOperatorIsModified)
{
    // Registered after the main window was built, so the command has to find the window in the
    // registry when it runs.
    RegisterAdminWindows(windows);
    window->commands().run(QStringLiteral("k1_4"));
    ASSERT_EQ(openChildren().size(), 1);
    auto *modify = openChildren()[0]->findChild<QToolButton *>(QStringLiteral("b3"));
    ASSERT_TRUE(modify);
    modify->click();
    EXPECT_FALSE(window->close());
    // value(0) yields an empty string when no message was recorded, so the test fails here instead
    // of reading past the end of the list.
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("业务正在进行,请先保存或取消-操作员管理!"));
    EXPECT_EQ(openChildren().size(), 1);

    modify->click(); // 取消
    EXPECT_TRUE(window->close());
}

// Follows the arrangement actions from no child to one and back: they are enabled by the first
// child and disabled again once the last has gone.
TEST_P(MainWindowTest, WindowArrangementNeedsAnOpenChild)
{
    QAction *closeAll = window->action(QStringLiteral("M82"));
    EXPECT_FALSE(closeAll->isEnabled());
    window->commands().run(QStringLiteral("k2_5"));
    EXPECT_TRUE(closeAll->isEnabled());
    EXPECT_TRUE(window->action(QStringLiteral("M84"))->isEnabled());
    closeAll->trigger();
    deleteClosedWindows();
    EXPECT_TRUE(openChildren().isEmpty());
    EXPECT_FALSE(closeAll->isEnabled());
}

TEST_P(MainWindowTest, TilingPlacesTheChildrenAcrossOrDownTheWorkArea)
{
    window->resize(800, 600);
    window->commands().run(QStringLiteral("k2_5"));
    window->commands().run(QStringLiteral("k2_6"));
    // Children are placed in the coordinates of the viewport, so its rectangle is the one the
    // tiles must fill.
    const QRect area = window->workArea()->viewport()->rect();

    window->action(QStringLiteral("M84"))->trigger();
    QList<QMdiSubWindow *> children = openChildren();
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    // Only the top of the second tile is checked, because it takes the odd pixel: a height of 501
    // gives tiles of 250 and 251, the second still starting at 250.
    EXPECT_EQ(children[1]->geometry().top(), area.height() / 2);

    // The same two windows are arranged again, so the pointers taken above stay valid.
    window->action(QStringLiteral("MenuItem42"))->trigger();
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(children[1]->geometry().left(), area.width() / 2);
}

// A child window that leaves its size to the work area opens as tall as the area and wide
// enough to show its list's columns, never beyond the area; one that chose its size keeps it.
TEST_P(MainWindowTest, AListWindowOpensShowingItsColumnsWithinTheWorkArea)
{
    // Makes a factory for a window holding a list of the given number of columns. The values are
    // captured by copy because the factory runs later, when the command opens the window. An empty
    // size is invalid, which leaves the sizing to the work area.
    const auto listWindow = [](int columns, QSize size) {
        return [columns, size](const WindowContext &) {
            auto *shown = new TProVfrm;
            auto *list = new QTableWidget(3, columns);
            // At 100 pixels a column, 6 columns need about 600 and fit both screens, while 16 need
            // 1600 and exceed even the 1400 one.
            list->horizontalHeader()->setDefaultSectionSize(100);
            (new QVBoxLayout(shown))->addWidget(list);
            if (size.isValid())
                shown->resize(size);
            return shown;
        };
    };
    for (const QSize screen : {QSize(1024, 740), QSize(1400, 900)}) {
        window->resize(screen);
        const QRect area = window->workArea()->viewport()->rect();
        for (const int columns : {6, 16}) {
            SCOPED_TRACE(
                QStringLiteral("%1 columns at %2").arg(columns).arg(screen.width()).toStdString());
            // Takes the place of the factory registered before for this class, so the next command
            // opens a window with this many columns.
            windows.add<TProVfrm>(listWindow(columns, {}));
            window->commands().run(QStringLiteral("k2_6"));
            QMdiSubWindow *child = window->workArea()->activeSubWindow();
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(area.contains(child->geometry()));
            EXPECT_EQ(child->height(), area.height());
            const auto *list = child->widget()->findChild<QTableWidget *>();
            // A child narrower than the area must show its columns without scrolling. One as wide
            // as the area is right only if its columns really need more room than the list has.
            if (child->width() < area.width())
                EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            else
                EXPECT_GT(WholeColumnsWidth(*list), list->width());
            // The window must be gone before the next pass, or the command could find it open
            // instead of building one with the new factory.
            child->close();
            deleteClosedWindows();
        }
    }
    windows.add<TProVfrm>(listWindow(16, QSize(420, 300)));
    window->commands().run(QStringLiteral("k2_6"));
    ASSERT_NE(window->workArea()->activeSubWindow(), nullptr);
    // The size is compared on the inner widget, since the frame around it adds its own borders and
    // caption.
    EXPECT_EQ(window->workArea()->activeSubWindow()->widget()->size(), QSize(420, 300));
}

// A window of its own opens over the work area, leaving the menus and the tool bar free.
TEST_P(MainWindowTest, AWindowOfItsOwnOpensOverTheWorkArea)
{
    RegisterAdminWindows(windows);
    window->resize(1024, 740);
    window->commands().run(QStringLiteral("k1_11")); // 企业基本资料设置
    QWidget *company = nullptr;
    // A window of its own is no child of the work area, so it is searched for among the top-level
    // widgets by class name.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QLatin1String(top->metaObject()->className()) == "TMainfilefrm" && top->isVisible())
            company = top;
    ASSERT_TRUE(company);
    // The frame of a top-level window is measured in screen coordinates, so the corner of the work
    // area is converted to them first.
    const QPoint areaTop = window->workArea()->mapToGlobal(QPoint());
    EXPECT_GE(company->frameGeometry().top(), areaTop.y());
    EXPECT_GE(company->frameGeometry().left(), areaTop.x());
    company->close();
}

// A menu none of whose rows is shown is not shown either, whatever the edition says.
TEST_P(MainWindowTest, AMenuWithoutAShownRowIsHidden)
{
    window->applyEdition(0); // shows 企业管理 and 车辆管理
    // Edition 0 asks for both A12 and A13 to be shown; A13 stays hidden all the same because it
    // has no row to show.
    EXPECT_TRUE(window->action(QStringLiteral("A12"))->isVisible());
    EXPECT_FALSE(window->action(QStringLiteral("A13"))->isVisible()); // its one row is hidden
    EXPECT_TRUE(window->action(QStringLiteral("MenuItem26"))->isVisible());
}

// The report rows hidden at design stay out of the report menu in every edition.
TEST_P(MainWindowTest, ReportRowsHiddenAtDesignAreNotShown)
{
    // Edition 0 hides none of these rows itself, so what is hidden below comes from the design.
    window->applyEdition(0);
    for (const char *row :
         {"MenuItem14", "MenuItem49", "MenuItem15", "MenuItem24", "MenuItem25", "MenuItem65"}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(window->action(QString::fromLatin1(row))->isVisible());
    }
    // A row that is shown proves that the rows above are not hidden merely because the whole menu
    // is.
    EXPECT_TRUE(window->action(QStringLiteral("MenuItem9"))->isVisible());
}

// Menu items of windows that are not registered wait disabled; the edition hides its items.
TEST_P(MainWindowTest, MenusFollowTheRegisteredWindowsAndTheEdition)
{
    EXPECT_TRUE(window->action(QStringLiteral("k2_5"))->isEnabled());
    EXPECT_TRUE(window->action(QStringLiteral("b16"))->isEnabled()); // 客户查询 runs k2_5
    EXPECT_FALSE(window->action(QStringLiteral("k3_9"))->isEnabled());
    EXPECT_TRUE(window->action(QStringLiteral("k1_5"))->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("k2_12"))->isVisible());

    window->applyEdition(2);
    EXPECT_EQ(session.EditionName, QStringLiteral("工厂企业管理"));
    EXPECT_FALSE(window->action(QStringLiteral("A8"))->isVisible());
    EXPECT_FALSE(window->action(QStringLiteral("b10"))->isVisible());
    // Edition 2 has no entry for A12, so the item keeps its design visibility.
    EXPECT_TRUE(window->action(QStringLiteral("A12"))->isVisible());
    EXPECT_EQ(window->action(QStringLiteral("b20"))->text(), QStringLiteral("操作帮助"));
}

// The fixed-pay step opens the employee window and toggles its panel; again hides it.
TEST_P(MainWindowTest, TheFixedPayStepOpensTheEmployeesAndTogglesTheirPanel)
{
    // The step names the command that opens the window and the handler to call on it afterwards;
    // the field between them stays empty.
    const CommandStep fixedPay{QStringLiteral("MenuItem51"), {}, QStringLiteral("b10Click")};
    window->commands().run(fixedPay);
    ASSERT_EQ(openChildren().size(), 1);
    auto *employees = qobject_cast<TEmpfrm *>(openChildren()[0]->widget());
    ASSERT_TRUE(employees);
    EXPECT_TRUE(employees->fixedPayShown);
    // The second run must reuse the open window, as a new one would start with its own panel state
    // and add a second child.
    window->commands().run(fixedPay);
    EXPECT_EQ(openChildren().size(), 1);
    EXPECT_FALSE(employees->fixedPayShown);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// If testEngines() returns no engine, no test is generated, and GoogleTest would report the suite
// as a failure without this line.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MainWindowTest);

} // namespace
