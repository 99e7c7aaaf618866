#include "core/data/database.h"
#include "core/data/sqlite_checkpoint.h"
#include "tests/support/test_databases.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int BusyTimeoutMs = 5000;

// A new set in a file in `folder` with a table of saves, without syncs: what these tests look
// at does not depend on them, and the saves are quick without.
DatabasePtr OpenSetOfSaves(const QTemporaryDir &folder)
{
    DatabasePtr db = openEmptySharedDatabase(Engine::SQLite, folder.path());
    db->execDirect(QStringLiteral("PRAGMA synchronous=OFF"));
    db->execDirect(QStringLiteral("create table t(id integer primary key, body text)"));
    return db;
}

// A save of some four pages.
void Save(Database &db, int id)
{
    db.exec(QStringLiteral("insert into t values(:id, :body)"),
            {{"id", id}, {"body", QString(3000, QChar(u'账'))}});
}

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
    {
        const DatabasePtr db = OpenSetOfSaves(folder);
        file = db->target();
        const qint64 emptySize = QFileInfo(file.sqlitePath).size();
        // Nothing but the copy-backs writes the file itself; the rows take some 1,800 pages.
        const auto copiedBack = [&] {
            return QFileInfo(file.sqlitePath).size() > emptySize + qint64(Saves) * 4096;
        };
        {
            const SqliteBackgroundCheckpoint copyBack(*db->handle().driver(), {LogPages, 1'000'000},
                                                      BusyTimeoutMs);
            for (int id = 1; id <= Saves; ++id)
                Save(*db, id);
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

// A saver that never pauses commits again before any copy-back on the other thread is
// complete, so the log never starts over by itself: the save that takes it to its bound copies
// the rest back, and the log file stays within that bound and a save's pages.
TEST(SqliteBackgroundCheckpointTest, TheLogStaysWithinItsBoundUnderASaverThatNeverPauses)
{
    constexpr SqliteLogBounds Bounds{40, 200};
    constexpr int Saves = 600;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DatabasePtr db = OpenSetOfSaves(folder);
    const QString log = db->target().sqlitePath + QStringLiteral("-wal");
    qint64 largest = 0;
    {
        const SqliteBackgroundCheckpoint copyBack(*db->handle().driver(), Bounds, BusyTimeoutMs);
        for (int id = 1; id <= Saves; ++id) {
            Save(*db, id); // the rows alone are ten times the bound
            largest = std::max(largest, QFileInfo(log).size());
        }
    }
    constexpr qint64 Frame = 4096 + 24;
    constexpr int PagesOfASave = 8;
    EXPECT_GT(largest, Bounds.copyBackPages * Frame);
    EXPECT_LE(largest, 32 + (Bounds.restartPages + PagesOfASave) * Frame);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from t")).toInt(), Saves);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
}

} // namespace
