/*
 * Checks the rules behind the main window without building one: which menu items an edition shows,
 * the clock text, the tile geometry and the closing of a window from its own button. The edition
 * and clock tests set up a bare Session, call one function and compare its result with a table.
 * The tiling tests work on plain rectangles. Only the closing test needs real widgets, and it
 * delivers deferred deletions itself.
 */
#include "app/main_window/edition_menus.h"
#include "app/main_window/main_clock.h"
#include "app/main_window/window_tiling.h"
#include "common/routines/connection_rules.h"
#include "common/ui/form_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A name given in both lists ends up shown, because the second loop overwrites the first one's
// entry.
QMap<QString, bool> items(std::initializer_list<const char *> hidden,
                          std::initializer_list<const char *> shown)
{
    QMap<QString, bool> visible;
    for (const char *item : hidden)
        visible.insert(QString::fromLatin1(item), false);
    for (const char *item : shown)
        visible.insert(QString::fromLatin1(item), true);
    return visible;
}

// Each edition's name and exactly the items it hides and shows; the rest keep their design
// visibility.
TEST(EditionMenus, EachEditionNamesItselfAndShowsItsMenus)
{
    const auto asCode1 = items({"A13", "A11", "b2", "b4", "A12", "A8"}, {"A9"});
    // The maps are compared whole, so an item missing from a row here must also be missing from
    // the result.
    const struct {
        int code;
        const char *name;
        QMap<QString, bool> visible;
    } editions[] = {
        {0, "所有功能", items({}, {"A13", "A12"})},
        {1, "进销存财务", asCode1},
        {2, "工厂企业管理", items({"A13", "A11", "b2", "b4", "b10", "A8"}, {})},
        {3, "零售批发行业版", items({"A13", "A11", "b2"}, {})},
        {4, "服装销售版", asCode1},
        {5, "水果行业销售版", items({"A11", "b2", "b4", "A12", "A8"}, {"A9", "A13"})},
        {6, "电脑公司特别版",
         items({"A13", "A11", "b2", "A12", "k6_8", "k6_10", "k9_1", "k9_2"}, {})},
        {7, "", asCode1},
    };
    for (const auto &edition : editions) {
        for (const QString &deployment : {StandAlone, Lan, Internet}) {
            SCOPED_TRACE(edition.code);
            // A fresh session for each pass keeps one edition's name from reaching the next; code
            // 7 would otherwise keep it.
            Session session;
            session.DeploymentType = deployment;
            const EditionMenus menus = ApplyEditionMenus(session, edition.code);
            EXPECT_EQ(session.EditionCode, edition.code);
            EXPECT_EQ(session.EditionName, QString::fromUtf8(edition.name));
            QMap<QString, bool> expected = edition.visible;
            // Internet adds one hidden item on top of the edition's own: code 0 then expects A13
            // and A12 shown and MenuItem37 hidden.
            if (deployment == Internet)
                expected.insert(QStringLiteral("MenuItem37"), false);
            EXPECT_EQ(menus.visible, expected);
            EXPECT_EQ(menus.helpButtonCaption, deployment == Internet
                                                   ? QStringLiteral("刷新总部数据")
                                                   : QStringLiteral("操作帮助"));
        }
    }
}

TEST(EditionMenus, EditionSevenKeepsTheNameItFinds)
{
    Session session;
    session.EditionName = QStringLiteral("服装销售版");
    ApplyEditionMenus(session, 7);
    EXPECT_EQ(session.EditionName, QStringLiteral("服装销售版"));
}

TEST(MainClock, ALanClientShowsTheTimeOthersTheServerTime)
{
    Session session;
    // Single-digit month and day show that the date is written without leading zeros while the
    // time keeps them.
    session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 7)));
    const struct {
        QString deployment;
        const char *text;
    } cases[] = {{Lan, "当前时间: 2024-3-5 09:30:07"},
                 {StandAlone, "当前服务器时间: 2024-3-5 09:30:07"},
                 {Internet, "当前服务器时间: 2024-3-5 09:30:07"}};
    for (const auto &c : cases) {
        session.DeploymentType = c.deployment;
        EXPECT_EQ(ClockPaneText(session), QString::fromUtf8(c.text));
    }
}

TEST(WindowTiling, HorizontalTilesStackFullWidthVerticalTilesStandSideBySide)
{
    const QRect area(0, 0, 100, 61);
    // 61 / 3 gives 20 with 1 left over, and the last tile takes the spare pixel so that no strip
    // stays uncovered.
    EXPECT_EQ(TileHorizontally(area, 3),
              (QList<QRect>{QRect(0, 0, 100, 20), QRect(0, 20, 100, 20), QRect(0, 40, 100, 21)}));
    // Here 100 / 3 gives 33, so the last tile starts at 66 and is 34 wide.
    EXPECT_EQ(TileVertically(area, 3),
              (QList<QRect>{QRect(0, 0, 33, 61), QRect(33, 0, 33, 61), QRect(66, 0, 34, 61)}));
    EXPECT_EQ(TileVertically(area, 1), QList<QRect>{area});
    EXPECT_TRUE(TileHorizontally(area, 0).isEmpty());
}

TEST(WindowTiling, AWindowPlacedPastTheAreaMovesBackInsideIt)
{
    const QRect area(0, 0, 1024, 680);
    // The right edge would be 300 + 736 = 1036, 12 past 1024, so x becomes 288; the bottom would
    // be 270 + 440 = 710, 30 past 680, so y becomes 240.
    EXPECT_EQ(KeepInside(area, QRect(300, 270, 736, 440)), QPoint(288, 240));
    EXPECT_EQ(KeepInside(area, QRect(20, 30, 736, 440)), QPoint(20, 30));
    // Larger than the area: its caption stays at the top left.
    EXPECT_EQ(KeepInside(area, QRect(50, 50, 1200, 800)), QPoint(0, 0));
}

// A window's own close button takes the work-area frame along, unless the window refuses to
// close (a document being edited); a dialog closes itself.
TEST(CloseOwnWindow, ClosesTheFrameAroundTheWindowUnlessTheWindowRefuses)
{
    struct Window : QWidget {
        bool refuse = true;
        void closeEvent(QCloseEvent *event) override { event->setAccepted(!refuse); }
    };
    QMdiArea area;
    auto *window = new Window;
    auto *closeButton = new QPushButton(window);
    area.addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
    area.show();

    CloseOwnWindow(closeButton);
    // Delete-on-close only posts the deletion, and no event loop runs here. Delivering it now
    // shows that the refused close posted none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 1);

    window->refuse = false;
    CloseOwnWindow(closeButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // This one lives on the stack and has no frame around it, so it must only be hidden, not
    // deleted.
    Window dialog;
    dialog.refuse = false;
    auto *dialogButton = new QPushButton(&dialog);
    dialog.show();
    CloseOwnWindow(dialogButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
