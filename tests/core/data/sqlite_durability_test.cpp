#include "core/data/database.h"
#include "core/data/db_error.h"
#include "core/data/sqlite_readahead.h"
#include "core/data/transaction.h"
#include "tests/core/data/failing_disk.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The numbers stored in the file as a plain connection finds them after a crash, and whether
// the file is sound.
struct Stored {
    std::vector<int> numbers;
    std::string integrity;
};

Stored StoredIn(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, "unix");
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    Stored stored;
    if (opened != SQLITE_OK)
        return stored;
    const auto each = [&](const char *sql, const auto &take) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                take(statement);
        sqlite3_finalize(statement);
    };
    each("select 单号 from 单据 order by 单号",
         [&](sqlite3_stmt *row) { stored.numbers.push_back(sqlite3_column_int(row, 0)); });
    each("PRAGMA integrity_check", [&](sqlite3_stmt *row) {
        stored.integrity = reinterpret_cast<const char *>(sqlite3_column_text(row, 0));
    });
    return stored;
}

// A disk starts failing (a write refused, no room, a sync refused) while a clerk saves one
// document after another, and then the power goes. Every save told as saved is in the file,
// the save at which the disk failed is told as the disk's failure and nothing of it is there,
// and so is every later one.
TEST(SqliteDurability, EverySaveToldAsSavedOutlivesAFailingDiskAndAPowerCut)
{
    using Failure = FailingDisk::Failure;
    const struct {
        const char *what;
        Failure failure;
        int nth;
        DbError::Kind kind;
    } cases[] = {
        {"a write in the middle of a save", Failure::WriteError, 23, DbError::Kind::DiskError},
        {"a full disk", Failure::Full, 40, DbError::Kind::DiskFull},
        {"the first sync", Failure::SyncError, 1, DbError::Kind::DiskError},
        {"a later sync", Failure::SyncError, 9, DbError::Kind::DiskError},
    };
    UseSqliteReadahead(); // the program's layer first, as at its start
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        FailingDisk disk;
        QString path;
        std::vector<int> confirmed;
        int failedAt = 0;
        {
            const DatabasePtr db = openEmptySharedDatabase(Engine::SQLite, folder.path());
            path = db->target().sqlitePath;
            db->execDirect(
                QStringLiteral("create table 单据(单号 integer primary key, 内容 text)"));
            disk.failFrom(c.failure, c.nth);
            for (int number = 1; number <= 100; ++number) {
                const int syncsBefore = disk.syncs("-wal");
                try {
                    Transaction transaction(*db);
                    db->exec(QStringLiteral("insert into 单据 values(:number, :body)"),
                             {{"number", number}, {"body", QString(2000, QChar(u'货'))}});
                    transaction.commit();
                    confirmed.push_back(number);
                    // Told as saved only once the log holding it is on the disk.
                    EXPECT_GT(disk.syncs("-wal"), syncsBefore) << number;
                } catch (const DbError &error) {
                    EXPECT_EQ(error.kind(), c.kind) << error.engineText().toStdString();
                    failedAt = failedAt ? failedAt : number;
                    if (number == failedAt + 2)
                        break; // the disk stays failing for the saves after it too
                }
            }
        }
        ASSERT_GT(failedAt, 0);
        EXPECT_EQ(confirmed.size(), std::size_t(failedAt - 1));
        disk.cutPower();
        const Stored stored = StoredIn(path);
        EXPECT_EQ(stored.numbers, confirmed);
        EXPECT_EQ(stored.integrity, "ok");
    }
}

} // namespace
