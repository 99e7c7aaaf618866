/*
 * Drives the platform window through mouse and key events and checks that the grid, the boxes, the
 * messages and the server agree after each step. The steps build on one another: the list must be
 * opened before a set can be added, and the added set is the one whose deletion is declined.
 */
#include "tests/tools/tessel/platform_fixture.h"
#include "tools/tessel/account_set_platform_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using PlatformWindowTest = PlatformFixture;

void clickCell(QTableWidget *grid, int row, int column)
{
    // visualRect answers in viewport coordinates, so the click must go to the viewport and not to
    // the grid.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The operator opens the list, types a name, adds a set, picks it in the grid and declines to
// delete it: the grid, the boxes and the catalog follow.
TEST_P(PlatformWindowTest, ANewSetIsListedWithItsCodeAndADeclinedDeleteKeepsIt)
{
    AccountSetPlatformWindow window(installation, messages, environment());
    ASSERT_TRUE(window.load());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("星河软件数据库操作管理平台"));
    window.show();
    window.activateWindow();
    // hasFocus is true only inside the active window, so the focus check below needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(window.XPButton4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请先打开账套~!"));
    EXPECT_TRUE(window.B7->hasFocus());

    QTest::mouseClick(window.B7, Qt::LeftButton);
    ASSERT_EQ(window.g3->rowCount(), 1);
    EXPECT_EQ(window.g3->item(0, 2)->text(), QStringLiteral("QOLN"));

    // The apostrophe would end a quoted SQL text early if the name were pasted into a statement.
    QTest::keyClicks(window.Edit1, QStringLiteral("Shop'2"));
    QTest::mouseClick(window.XPButton4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("新套账增设成功"));
    ASSERT_EQ(window.g3->rowCount(), 2);
    const int added = window.g3->currentRow();
    EXPECT_EQ(window.g3->item(added, 0)->text(), QStringLiteral("Shop'2"));
    const QString code = window.g3->item(added, 2)->text();
    // The fixture's clock stands at 2026-12-12, which gives 20261212 after the N.
    EXPECT_TRUE(code.startsWith(QStringLiteral("N20261212"))) << code.toStdString();

    clickCell(window.g3, 0, 0);
    EXPECT_EQ(window.Edit2->text(), QStringLiteral("QOLN"));
    clickCell(window.g3, added, 0);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("Shop'2"));
    EXPECT_EQ(window.Edit2->text(), code);

    messages.answers = {Messages::Answer::No};
    QTest::mouseClick(window.XPButton6, Qt::LeftButton);
    EXPECT_TRUE(messages.asked.last().startsWith(QStringLiteral("是否删除账套-Shop'2?")));
    EXPECT_EQ(window.g3->rowCount(), 2);
    EXPECT_TRUE(servers.server->hasDatabase(code));
}

INSTANTIATE_TEST_SUITE_P(Engines, PlatformWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Without this, googletest fails a parameterized suite that gets no engine from testEngines().
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlatformWindowTest);

} // namespace
