#include "common/ui/guarded_application.h"
#include "core/data/db_error.h"
#include "tests/support/recorded_messages.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

GuardedApplication *application()
{
    return static_cast<GuardedApplication *>(QCoreApplication::instance());
}

const QString Refused = QStringLiteral("金额超出范围，无法计算和保存，请核对数量和价格!");

} // namespace

TEST(GuardedApplication, AFailureInAButtonsSlotIsShownAndTheWindowStays)
{
    RecordedMessages messages;
    application()->setMessages(&messages);
    QPushButton button(QStringLiteral("录入"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        throw DbError(Refused);
    });
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(messages.shown, QStringList({Refused, Refused}));
    EXPECT_TRUE(button.isVisible());
    application()->setMessages(nullptr);
}

TEST(GuardedApplication, AFailureInATimerOrAQueuedCallIsShown)
{
    RecordedMessages messages;
    application()->setMessages(&messages);
    QTimer::singleShot(0, [] { throw std::runtime_error("timer"); });
    QMetaObject::invokeMethod(
        application(), [] { throw 42; }, Qt::QueuedConnection);

    QTest::qWait(20);

    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0], QStringLiteral("timer"));
    EXPECT_FALSE(messages.shown[1].isEmpty());
    application()->setMessages(nullptr);
}

// Windows of every kind, the work area's children too, show the program's icon.
TEST(GuardedApplication, EveryWindowCarriesTheProgramsIcon)
{
    const QImage icon = QIcon(QStringLiteral(":/ui/program_icon.png")).pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull());
    QWidget window;
    QMdiArea area;
    QMdiSubWindow *child = area.addSubWindow(new QWidget);
    for (const QWidget *shown :
         std::initializer_list<const QWidget *>{&window, child, child->widget()})
        EXPECT_EQ(shown->windowIcon().pixmap(32).toImage(), icon);
}

// Its own main: the guard is the application object itself.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Every window shows the wait cursor while a call of the program's own thread waits on the
// database server; it is set once for the calls of one step and put back when the program is
// back in its event loop. A call of another thread shows nothing.
TEST(GuardedApplication, ShowsTheWaitCursorWhileTheProgramWaitsOnTheServer)
{
    ServerWaitObserver *observer = CurrentServerWaitObserver();
    ASSERT_TRUE(observer);
    const auto cursor = [] {
        const QCursor *shown = QGuiApplication::overrideCursor();
        return shown ? std::optional<Qt::CursorShape>(shown->shape()) : std::nullopt;
    };
    observer->serverWaitStarted();
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    observer->serverWaitEnded();
    observer->serverWaitStarted();
    observer->serverWaitEnded();
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(cursor(), std::nullopt);

    std::thread([observer] {
        observer->serverWaitStarted();
        observer->serverWaitEnded();
    }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(cursor(), std::nullopt);
}
