/*
 * Runs work through RunWithWaitMessage and checks that it ran on another thread, had finished when
 * the call returned, passed its exception to the caller and left no progress dialog behind.
 */
#include "common/ui/wait_message.h"
#include "core/data/db_error.h"

#include <QApplication>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(WaitMessage, TheWorkRunsOffTheWindowsThreadWhileTheMessageShowsAndItsFailureComesBack)
{
    std::thread::id worker;
    std::atomic<bool> told{false};
    RunWithWaitMessage(QStringLiteral("正在升级账套，请稍候……"), [&](const WaitMessageTell &tell) {
        worker = std::this_thread::get_id();
        tell(QStringLiteral("建立查找索引"));
        told = true;
        // Keeps the work going after its tell, so the window's thread has time to handle it before
        // the call returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    EXPECT_TRUE(told);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_THROW(RunWithWaitMessage(
                     QStringLiteral("请稍候"),
                     [](const WaitMessageTell &) { throw DbError(QStringLiteral("磁盘已满")); }),
                 DbError);
    // The message goes with the work.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog *>(widget), nullptr);
}

} // namespace
