#include "core/data/database.h"
#include "core/data/sqlite_checkpoint.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Saves go on while their log is copied back on another thread: every save is in the file
// afterwards, the file is sound, the log was copied back without anyone asking, and the last
// connection's close still removes it.
TEST(SqliteBackgroundCheckpointTest, SavesWhileTheLogIsCopiedBackAreAllKept)
{
    constexpr int Saves = 600;
    constexpr int LogPages = 40;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ConnectionSpec file;
    file.engine = Engine::SQLite;
    file.sqlitePath = folder.filePath(QStringLiteral("set.db"));
    {
        const DatabasePtr db = Database::open(file);
        db->execDirect(QStringLiteral("create table t(id integer primary key, body text)"));
        const qint64 emptySize = QFileInfo(file.sqlitePath).size();
        // Nothing but the copy-backs writes the file itself; the rows take some 1,800 pages.
        const auto copiedBack = [&] {
            return QFileInfo(file.sqlitePath).size() > emptySize + qint64(Saves) * 4096;
        };
        {
            const SqliteBackgroundCheckpoint copyBack(*db->handle().driver(), LogPages);
            for (int id = 1; id <= Saves; ++id)
                db->exec(QStringLiteral("insert into t values(:id, :body)"),
                         {{"id", id}, {"body", QString(3000, QChar(u'账'))}});
            // Saves made while a copy-back runs wait for the next, which a later save asks for.
            const QDeadlineTimer deadline(10000);
            while (!copiedBack() && !deadline.hasExpired()) {
                db->exec(QStringLiteral("update t set id = id where id = 1"));
                QThread::msleep(5);
            }
        }
        EXPECT_TRUE(copiedBack());
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t")).toInt(), Saves);
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    }
    EXPECT_FALSE(QFileInfo::exists(file.sqlitePath + QStringLiteral("-wal")));
    const DatabasePtr again = Database::open(file);
    EXPECT_EQ(
        again->scalar(QStringLiteral("select count(*) from t where length(body) = 3000")).toInt(),
        Saves);
}

} // namespace
