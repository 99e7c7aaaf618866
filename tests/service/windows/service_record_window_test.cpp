/*
 * Opens the service record windows through the main window's menu commands and checks what they
 * let the clerk do and how they are laid out, on each database engine in the test list. A test
 * seeds rows through the database, grants the clerk rights, runs a command by its name and then
 * looks up the opened window among the MDI children to read its models and click its buttons.
 * Window, rules object and database are examined side by side, so rows must be in place before a
 * window opens or be fetched by a new query. Messages pile up in one shared recorder, which is why
 * tests that start with a refused command clear it before going on.
 */
#include "app/main_window/main_window.h"
#include "common/grid/data_grid.h"
#include "service/followups/confirm_follow_up_dialog.h"
#include "service/followups/follow_up_window.h"
#include "service/projects/project_rules.h"
#include "service/projects/project_window.h"
#include "service/projects/project_windows.h"
#include "service/quotes/quote_rules.h"
#include "service/quotes/quote_window.h"
#include "service/reports/service_statistics_window.h"
#include "tests/app/main_window/ui_fixture.h"
#include "tests/support/window_fit.h"

#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The main window with the follow-up, statistics and quote windows registered, and a follow-up
// and a quote of the clerk's branch 2.
class ServiceRecordWindowTest : public WindowFitFixture<UiTest> {
protected:
    // The base SetUp runs first because the inserts need its database. The rows and the window
    // factories are in place before the main window shows, so a command run by a test finds both.
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        db->exec(QStringLiteral(
            "insert into Zorvik_业务跟进(业务单号,业务日期,跟进原因,客户名称,业务员,shopid) "
            "values ('W1','2024-03-01','维护业务','甲公司','李工',2)"));
        db->exec(QStringLiteral("insert into Zorvik_配置(型号,状态,日期,类别,shopid,CPU,价格1) "
                                "values ('乙公司','报价','2024-03-01',1,2,'i5',1200)"));
        windows.add<TZVisitfrm>([](const WindowContext &c) { return new TZVisitfrm(c); });
        windows.add<TZWhzlcsfrm>([](const WindowContext &c) { return new TZWhzlcsfrm(c); });
        windows.add<TZComputerfrm>([](const WindowContext &c) { return new TZComputerfrm(c); });
        RegisterServiceProjectWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    // Returns the first MDI child whose inner widget is a W, or nullptr when none is open, which
    // is how the tests see that a command was refused. The window stays owned by the work area, so
    // callers must not delete it.
    template <class W> W *opened() const
    {
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            if (auto *found = qobject_cast<W *>(child->widget()))
                return found;
        return nullptr;
    }
    // Where QOLN_SHOTS names a folder, the screen is saved there to be looked at.
    void shoot(const char *name)
    {
        // An unset variable and an empty one both read as an empty string, so an ordinary run
        // writes nothing. The folder must already exist: saving does not create it, and the result
        // of the save is not looked at.
        const QString folder = qEnvironmentVariable("QOLN_SHOTS");
        if (!folder.isEmpty())
            main->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
};

// Each command opens its window, maximised, only with its right.
TEST_P(ServiceRecordWindowTest, CommandsOpenTheirWindowsWithTheirRights)
{
    // Run before any right is granted, so nothing may open.
    main->commands().run(QStringLiteral("k6_5"));
    EXPECT_EQ(opened<TZVisitfrm>(), nullptr);
    // The other tests here open MenuItem55 with 151 alone and k6_1 with 141 alone, which leaves
    // 149 for k6_5.
    grant(clerk, {149, 151, 141});
    // The refused command may have left a message. Clearing it makes the check for no messages
    // further down speak for the permitted commands alone.
    messages.shown.clear();
    main->commands().run(QStringLiteral("k6_5"));
    TZVisitfrm *visits = opened<TZVisitfrm>();
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(visits->rules().followUps().recordCount(), 1);
    shoot("follow-ups");
    // A local object with the main window as parent: it is destroyed at the end of the test,
    // before the fixture's main window, so the parent never deletes it. It is opened with show(),
    // which returns at once and lets the test go on.
    ConfirmFollowUpDialog confirm({session, *dm, messages, *report, *dispatch, main->documents(),
                                   Installation(dir.path()), ProgramSettings()},
                                  QStringLiteral("W1"), main.get());
    confirm.show();
    // isVisible() is true only when the ancestors are shown too, so this check has to follow
    // show().
    EXPECT_TRUE(confirm.findChild<QWidget *>(QStringLiteral("profitStrip"))->isVisible());
    if (!qEnvironmentVariable("QOLN_SHOTS").isEmpty())
        confirm.grab().save(qEnvironmentVariable("QOLN_SHOTS") + QStringLiteral("/confirm.png"));
    confirm.close();

    main->commands().run(QStringLiteral("MenuItem55"));
    ASSERT_NE(opened<TZWhzlcsfrm>(), nullptr);
    shoot("statistics");

    main->commands().run(QStringLiteral("k6_1"));
    TZComputerfrm *quotes = opened<TZComputerfrm>();
    ASSERT_NE(quotes, nullptr);
    EXPECT_EQ(quotes->quotes().list().recordCount(), 1);
    quotes->findChild<QToolButton *>(QStringLiteral("b6"))->click();
    shoot("quote-with-costs");
    quotes->b2->click();
    ASSERT_TRUE(quotes->quotes().isEditing());
    // The goods list is opened during an edit, so that the click on b3 below also shows that
    // leaving the edit hides the list.
    quotes->findChild<QToolButton *>(QStringLiteral("icon1"))->click();
    EXPECT_TRUE(quotes->findChild<QFrame *>(QStringLiteral("l1"))->isVisible());
    shoot("quote-goods-list");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    quotes->b3->click();
    EXPECT_FALSE(quotes->findChild<QFrame *>(QStringLiteral("l1"))->isVisible());
}

// The statistics list shows a ticket's flags as check boxes, ticked by their values.
TEST_P(ServiceRecordWindowTest, StatisticsShowTheTicketFlagsAsCheckBoxes)
{
    // The flags alternate between 1 and 0, so a column that shows its neighbour's value, or one
    // that is ticked regardless, fails the test.
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,维护单号,客户名称,完成,收款,"
                            "本店购买,保修期,软件维护,硬件维护,shopid) "
                            "values ('B1','W1','甲公司',1,0,1,0,1,0,2)"));
    grant(clerk, {151});
    main->commands().run(QStringLiteral("MenuItem55"));
    TZWhzlcsfrm *statistics = opened<TZWhzlcsfrm>();
    ASSERT_NE(statistics, nullptr);
    const QAbstractItemModel *model =
        statistics->findChild<DataGrid *>(QStringLiteral("g1"))->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QList<std::pair<const char *, bool>> flags = {{"完成", true},     {"收款", false},
                                                        {"本店购买", true}, {"保修期", false},
                                                        {"软件维护", true}, {"硬件维护", false}};
    for (const auto &[field, ticked] : flags) {
        // Columns are found by caption, so their order in the grid may change. A missing caption
        // leaves column equal to columnCount(), and the assertion below stops the test before that
        // index is used.
        int column = 0;
        while (column < model->columnCount() &&
               model->headerData(column, Qt::Horizontal).toString() != QString::fromUtf8(field))
            ++column;
        ASSERT_LT(column, model->columnCount()) << field;
        const QVariant state = model->index(0, column).data(Qt::CheckStateRole);
        // Needed before the comparison: an invalid QVariant converts to 0, which is also
        // Qt::Unchecked, so a column without any check box would otherwise pass for the flags
        // expected to be clear.
        ASSERT_TRUE(state.isValid()) << field;
        EXPECT_EQ(state.toInt(), int(ticked ? Qt::Checked : Qt::Unchecked)) << field;
    }
}

// The projects' command opens the window with its right; a project due today is red, the
// follow-up panel acts only while a follow-up is entered, and the list stays while it is.
TEST_P(ServiceRecordWindowTest, ProjectWindowShowsDueProjectsAndItsFollowUpStates)
{
    // 701 is due on the session's date and 702 one day later, so just one of the two rows may be
    // red.
    db->exec(QStringLiteral("insert into Zorvik_商务安排(单号,shopid,接单时间,规定时间,客户,项目) "
                            "values ('701',2,'2024-03-01',:d,'甲','布线'),"
                            "('702',2,'2024-03-02',:e,'乙','监控')"),
             {{QStringLiteral("d"), session.CurrentDate},
              {QStringLiteral("e"), session.CurrentDate.addDays(1)}});
    main->commands().run(QStringLiteral("MenuItem106"));
    EXPECT_EQ(opened<TZswapfrm>(), nullptr);
    grant(clerk, {138});
    messages.shown.clear();
    main->commands().run(QStringLiteral("MenuItem106"));
    TZswapfrm *projects = opened<TZswapfrm>();
    ASSERT_NE(projects, nullptr);
    EXPECT_TRUE(projects->isMaximized());
    const Dataset &list = projects->projects().list();
    ASSERT_EQ(list.recordCount(), 2);
    QAbstractItemModel *model = projects->grid->model();
    // Both sides are compared as booleans, so the test holds in whichever order the rows are
    // listed: red must be true for 701 and false for 702.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(model->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == Qt::red,
                  list.valueAt(row, QStringLiteral("单号")).toString() == QStringLiteral("701"));
    // The model may hold more columns than the grid shows, so the hidden ones are left out of the
    // count.
    int shownColumns = 0;
    for (int column = 0; column < projects->g2->model()->columnCount(); ++column)
        shownColumns += projects->g2->isColumnHidden(column) ? 0 : 1;
    EXPECT_EQ(shownColumns, 4);
    EXPECT_FALSE(projects->followUpPanel->isEnabled());
    // b7 has two roles: it reads 新增 at rest and 确定 while a follow-up is entered. The click on b8
    // below ends the entry and must bring back the first caption and the disabled panel.
    projects->b7->click();
    EXPECT_TRUE(projects->followUpPanel->isEnabled());
    EXPECT_EQ(projects->b7->text(), QStringLiteral("确定"));
    EXPECT_FALSE(projects->b6->isEnabled());
    EXPECT_FALSE(projects->grid->isEnabled());
    shoot("projects-follow-up");
    projects->b8->click();
    EXPECT_FALSE(projects->followUpPanel->isEnabled());
    EXPECT_EQ(projects->b7->text(), QStringLiteral("新增"));
    // Editing the project itself is a separate state from entering a follow-up, and b6 must be
    // disabled in both.
    projects->b2->click();
    EXPECT_TRUE(projects->projects().isEditing());
    EXPECT_FALSE(projects->b6->isEnabled());
    shoot("projects-new");
    projects->b3->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

// Compares each visible column's width with the pixel width of the cell's text in the grid's font.
// An empty text needs no width and passes, so callers assert the record count first; otherwise a
// missing row could go unnoticed.
void expectRowShownWhole(const DataGrid &grid, int row)
{
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString shown = model->index(row, column).data().toString();
        if (!grid.isColumnHidden(column))
            EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(shown))
                << shown.toStdString();
    }
}

// A record window opened on an empty list fits its columns to the first rows it lists, so a
// date is not cut off.
TEST_P(ServiceRecordWindowTest, ARecordListOpenedEmptyFitsItsFirstRows)
{
    grant(clerk, {138});
    main->commands().run(QStringLiteral("MenuItem106"));
    TZswapfrm *projects = opened<TZswapfrm>();
    ASSERT_NE(projects, nullptr);
    // Confirms the starting point: columns fitted to existing rows would prove nothing about the
    // first rows to arrive.
    ASSERT_EQ(projects->projects().list().recordCount(), 0);
    db->exec(QStringLiteral("insert into Zorvik_商务安排(单号,shopid,接单时间,客户,项目) "
                            "values ('701',2,'2024-03-01','星光科技有限公司','机房综合布线')"));
    // The row was inserted directly into the database, so the open window lists it only after a
    // new query.
    ASSERT_TRUE(projects->projects().QuickQuery(ProjectQuickQuery::Open));
    ASSERT_EQ(projects->projects().list().recordCount(), 1);
    expectRowShownWhole(*projects->grid, 0);

    // A new record's defaults (today's date) show whole before any row is listed.
    db->exec(QStringLiteral("delete from Zorvik_配置"));
    // SetUp's quote is deleted first so that this window opens empty as well, and the one record
    // asserted after b2 is the new one.
    grant(clerk, {141});
    main->commands().run(QStringLiteral("k6_1"));
    TZComputerfrm *quotes = opened<TZComputerfrm>();
    ASSERT_NE(quotes, nullptr);
    quotes->b2->click();
    ASSERT_EQ(quotes->quotes().list().recordCount(), 1);
    expectRowShownWhole(*quotes->grid, 0);
}

// On both screens the goods list lies over whole rows of the other side's boxes, never over
// the slot it fills nor over an icon (其它 retargets an open list), and shows a goods name whole.
TEST_P(ServiceRecordWindowTest, TheGoodsListCoversWholeSlotRowsOfTheOtherSide)
{
    // Both goods carry this long name but differ in 类别; each slot tested below must list exactly
    // one of them.
    const QString name = QStringLiteral("金士顿 DDR5 16G 内存条 5600MHz 台式机");
    db->exec(QStringLiteral("insert into 商品资料(品名,类别,报价,贵宾价,现有库存) "
                            "values (:name,'内存',399.5,380,12),(:name,'光驱',129,120,3)"),
             {{QStringLiteral("name"), name}});
    grant(clerk, {141});
    for (const QSize screen : {QSize(1024, 768), QSize(1400, 900)}) {
        main->resize(screen);
        main->commands().run(QStringLiteral("k6_1"));
        // Pending layout events are run before anything is measured, here and after each later
        // change of size or content.
        QCoreApplication::processEvents();
        TZComputerfrm *quotes = opened<TZComputerfrm>();
        ASSERT_NE(quotes, nullptr);
        // The parent is the MDI subwindow; maximised, it makes the measured geometry follow the
        // main window's size.
        quotes->parentWidget()->showMaximized();
        QCoreApplication::processEvents();
        quotes->b2->click();
        ASSERT_TRUE(quotes->quotes().isEditing());
        // The list is not closed between the two slots, so the click for 12 acts on a list still
        // open for 3.
        for (const int filled : {3, 12}) {
            SCOPED_TRACE(QStringLiteral("%1x%2, slot %3")
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(filled)
                             .toStdString());
            quotes->findChild<QToolButton *>(QStringLiteral("icon%1").arg(filled))->click();
            QCoreApplication::processEvents();
            const auto *list = quotes->findChild<QFrame *>(QStringLiteral("l1"));
            ASSERT_TRUE(list->isVisible());
            // geometry() is relative to the list's parent and is compared below with positions
            // inside the quote window, so l1 has to be a direct child of that window.
            const QRect covering = list->geometry();
            EXPECT_TRUE(quotes->rect().contains(covering));
            const QuoteSide covered = GoodsListSideFor(filled);
            // Boxes and icons may sit in nested containers, so their corners are mapped to the
            // quote window: a box at (10,20) in a panel at (100,50) gives (110,70).
            const auto at = [&](const QWidget *part) {
                return QRect(part->mapTo(quotes, QPoint()), part->size());
            };
            for (const QuoteSlot &slot : QuoteSlots()) {
                const auto *icon =
                    quotes->findChild<QToolButton *>(QStringLiteral("icon%1").arg(slot.number));
                EXPECT_FALSE(covering.intersects(at(icon))) << slot.number;
                for (const QString &field : {slot.text(), slot.priceColumn()}) {
                    const QRect box = at(quotes->findChild<QLineEdit *>(field));
                    // A box on the covered side must lie wholly under the list and one on the
                    // other side must not touch it, so a half-covered row fails on either side.
                    if (slot.side == covered)
                        EXPECT_TRUE(covering.contains(box)) << field.toStdString();
                    else
                        EXPECT_FALSE(covering.intersects(box)) << field.toStdString();
                }
            }
            const auto *goods = list->findChild<DataGrid *>(QStringLiteral("l2"));
            ASSERT_EQ(goods->model()->rowCount(), 1);
            EXPECT_EQ(goods->model()->headerData(1, Qt::Horizontal).toString(),
                      QStringLiteral("库存"));
            // The names take what the figures leave: on the larger screen a long one whole.
            EXPECT_GE(goods->columnWidth(0), goods->viewport()->width() / 2);
            if (screen.width() >= 1400)
                EXPECT_GT(goods->columnWidth(0), goods->fontMetrics().horizontalAdvance(name));
            // Size and slot are part of the file name, as in quote-goods-1024-3.png, so the four
            // pictures do not overwrite one another.
            if (!qEnvironmentVariable("QOLN_SHOTS").isEmpty())
                main->grab().save(QStringLiteral("%1/quote-goods-%2-%3.png")
                                      .arg(qEnvironmentVariable("QOLN_SHOTS"))
                                      .arg(screen.width())
                                      .arg(filled));
        }
        // The edit is ended before the window closes, and the events are run so that the next size
        // starts with the closing dealt with.
        quotes->b3->click();
        quotes->parentWidget()->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceRecordWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Should the engine list be empty, googletest would otherwise report the suite as a failure for
// having no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ServiceRecordWindowTest);

} // namespace
