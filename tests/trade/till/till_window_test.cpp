#include "app/main_window/main_window.h"
#include "common/ui/window_registry.h"
#include "tests/support/window_fit.h"
#include "tests/trade/till/till_fixture.h"
#include "trade/till/member_windows.h"
#include "trade/till/till_window.h"
#include "trade/till/till_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The till opened through its command in the main window, driven by keys as a cashier (and a
// scanner, which types the barcode and Enter) does.
class TillWindowTest : public WindowFitFixture<TillCollectionTest> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        RegisterTillWindows(windows);
        showMainWindow(session, *dm, messages);
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    TPossellfrm *openTill()
    {
        main->commands().run(QStringLiteral("MenuItem102"));
        QCoreApplication::processEvents();
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            if (auto *found = qobject_cast<TPossellfrm *>(child->widget()))
                return found;
        return nullptr;
    }
};

TEST_P(TillWindowTest, AScannedSaleIsCollectedByKeysAndTheMainWindowIsGivenBackOnClose)
{
    session.CurrentOperatorId = 1000;
    TPossellfrm *window = openTill();
    ASSERT_NE(window, nullptr);
    auto *toolbar = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    auto *tradeMenu = main->findChild<QMenu *>(QStringLiteral("A3"));
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(tradeMenu->menuAction()->isEnabled());

    auto *barcode = window->findChild<QLineEdit *>(QStringLiteral("a1"));
    auto *tendered = window->findChild<QLineEdit *>(QStringLiteral("m3"));
    // Barcode entry, straight into the basket (F10 unticks the stop at the quantity).
    QTest::keyClick(barcode, Qt::Key_F9);
    QTest::keyClick(barcode, Qt::Key_F10);
    for (int scan = 0; scan < 2; ++scan) {
        QTest::keyClicks(barcode, QStringLiteral("690001"));
        QTest::keyClick(barcode, Qt::Key_Return);
    }
    ASSERT_EQ(window->logic().basket().size(), 1);
    EXPECT_EQ(window->logic().total(), Money::fromInt(25));
    const QString number = window->logic().number();
    QTest::keyClick(barcode, Qt::Key_F12);
    ASSERT_TRUE(tendered->isVisible());
    tendered->clear();
    QTest::keyClicks(tendered, QStringLiteral("30"));
    QTest::keyClick(tendered, Qt::Key_Return);
    EXPECT_EQ(stored("销售pos主表", "销售单号", number), 1);
    EXPECT_TRUE(window->logic().basket().isEmpty());
    EXPECT_NE(window->logic().number(), number);

    window->parentWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_TRUE(tradeMenu->menuAction()->isEnabled());
}

// The desktop may keep Alt+Esc for itself: Tab from the entry boxes still goes on from the
// barcode to the quantity and the price, then reaches each of the till's buttons, and Space or
// Enter on 退出系统 closes the till.
TEST_P(TillWindowTest, TabReachesEveryButtonAndTheQuitButtonClosesTheTillByKeys)
{
    const QStringList buttons{QStringLiteral("查找客户"), QStringLiteral("删除单行"),
                              QStringLiteral("清空"),     QStringLiteral("收款-F12"),
                              QStringLiteral("票据设计"), QStringLiteral("退出系统")};
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(press);
        const QPointer<TPossellfrm> window = openTill();
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(main.get());
        auto *barcode = window->findChild<QLineEdit *>(QStringLiteral("a1"));
        barcode->setFocus();
        QTest::keyClick(barcode, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(),
                  window->findChild<QLineEdit *>(QStringLiteral("a2")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(),
                  window->findChild<QLineEdit *>(QStringLiteral("a4")));
        QStringList reached;
        for (int tab = 0; tab < 30 && !reached.contains(buttons.last()); ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                reached << button->text();
        }
        EXPECT_EQ(reached, buttons);
        QTest::keyClick(QApplication::focusWidget(), press);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            EXPECT_EQ(qobject_cast<TPossellfrm *>(child->widget()), nullptr);
    }
}

// The maximised till puts its window buttons into the menu bar; on a 1024-pixel screen every
// menu of the edition with the most menus still fits beside them, with none behind "»".
TEST_P(TillWindowTest, EveryMenuStaysInTheBarBesideTheMaximisedTillAt1024)
{
    main->applyEdition(0);
    main->resize(1024, 740);
    ASSERT_NE(openTill(), nullptr);
    QCoreApplication::processEvents();
    QMenuBar *bar = main->menuBar();
    auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(more == nullptr || !more->isVisible());
    for (const char *menu : {"MenuItem26", "M_window"}) {
        const QRect place = bar->actionGeometry(main->action(QString::fromLatin1(menu)));
        EXPECT_TRUE(place.isValid() && bar->rect().contains(place)) << menu;
    }
}

// The members window opens on its first page, the redemption of points.
TEST_P(TillWindowTest, TheMembersWindowOpensOnItsFirstPage)
{
    session.CurrentOperatorId = 1000;
    int page = -1;
    QTimer::singleShot(0, main.get(), [&] {
        if (auto *members = main->findChild<TZCusPZfrm *>()) {
            page = members->findChild<QTabWidget *>()->currentIndex();
            members->reject();
        }
    });
    main->commands().run(QStringLiteral("k2_2"));
    EXPECT_EQ(page, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, TillWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
