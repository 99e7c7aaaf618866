#include "common/routines/single_instance.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A second copy started while one runs ends at once, silently, before any window or message.
TEST(SingleInstance, SecondCopyLeavesWithoutAWord)
{
    QTemporaryDir temp, home;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    SingleInstance first;
    ASSERT_EQ(first.acquire(), SingleInstance::Result::Acquired);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("QOLN_HOME"), home.path()); // empty: a real start would complain
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(QOLN_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second copy kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());

    SingleInstance third;
    EXPECT_EQ(third.acquire(), SingleInstance::Result::HeldElsewhere);
}

} // namespace
