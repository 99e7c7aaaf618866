#include "core/data/db_error.h"
#include "core/data/dialect.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList Logged;

void Record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    Logged << message;
}

// A full, failing or read-only disk is told in Chinese words alone, on both engines: what helps,
// and for a disk the system made read-only that it may be so. The engine's own words (English,
// here) go to the log and never into the box.
TEST(OperatorTextTest, AFullFailingOrReadOnlyDiskIsToldInWordsAndTheEnginesTextIsLogged)
{
    const struct {
        Engine engine;
        const char *code;
        const char *engineText;
        const char *told;
    } cases[] = {
        {Engine::SQLite, "13", "database or disk is full", "磁盘的空间已满"},
        {Engine::SQLite, "778", "disk I/O error", "磁盘读写出错"},  // a write
        {Engine::SQLite, "1034", "disk I/O error", "磁盘读写出错"}, // a sync
        {Engine::SQLite, "8", "attempt to write a readonly database", "变为只读"},
        {Engine::SQLite, "1032", "attempt to write a readonly database", "变为只读"},
        {Engine::SQLite, "14", "unable to open database file", "变为只读"},
        {Engine::PostgreSQL, "53100",
         "ERROR:  could not extend file \"base/16384/2619\": No space left on device",
         "磁盘的空间已满"},
        {Engine::PostgreSQL, "58030",
         "ERROR:  could not write to file \"pg_wal/xlogtemp.1\": Input/output error",
         "磁盘读写出错"},
    };
    const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const auto &c : cases) {
        const QString engineText = QString::fromUtf8(c.engineText);
        const DbError error =
            DbError::fromEngine(engineText, QStringLiteral("insert into t values(1)"),
                                Dialect(c.engine).errorKind(QString::fromLatin1(c.code)));
        Logged.clear();
        const QtMessageHandler former = qInstallMessageHandler(Record);
        const QString told = OperatorText(error);
        qInstallMessageHandler(former);
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told)))
            << c.code << ": " << told.toStdString();
        EXPECT_FALSE(englishWord.match(told).hasMatch()) << c.code << ": " << told.toStdString();
        const QString log = Logged.join(u'\n');
        EXPECT_TRUE(log.contains(QString(engineText).remove(QStringLiteral("ERROR:")).trimmed()))
            << c.code << ": " << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("insert into"))) << c.code;
    }
}

// The next step connects again by itself once the network is back: the clerk is sent to try
// again then, not to log in again.
TEST(OperatorTextTest, ALostConnectionSendsTheClerkToTryAgainOnceTheNetworkIsBack)
{
    const QString told = OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost));
    EXPECT_TRUE(told.startsWith(QStringLiteral("与数据库的连接已中断，本次操作没有完成")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("网络恢复后再试"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("登录"))) << told.toStdString();
}

} // namespace
