#include "core/data/transaction.h"

#include "tests/support/file_locks.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

class ConcurrentSaveTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = openEmptySharedDatabase(GetParam(), folder.path());
        db->execDirect(
            QStringLiteral("CREATE TABLE 流水 (序号 INTEGER PRIMARY KEY, 来源 VARCHAR(10))"));
    }

    // A save that reads before it writes: the next number after the largest one.
    static int saveNext(Database &connection, const QString &source,
                        const std::function<void()> &beforeWrite = {})
    {
        Transaction transaction(connection);
        const int next =
            connection.scalar(QStringLiteral("SELECT COALESCE(MAX(序号), 0) + 1 FROM 流水"))
                .toInt();
        if (beforeWrite)
            beforeWrite();
        connection.exec(QStringLiteral("INSERT INTO 流水 (序号, 来源) VALUES (:n, :s)"),
                        {{"n", next}, {"s", source}});
        transaction.commit();
        return next;
    }

    QTemporaryDir folder;
    DatabasePtr db;
};

TEST_P(ConcurrentSaveTest, SqliteSaversOnOneFileWaitForEachOther)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL savers do not lock each other out; their collisions are "
                        "retried (RunNumberedSave)";
    Rendezvous secondStarting(1);
    int second = 0;
    std::string secondError;
    std::jthread other;
    const int first = saveNext(*db, QStringLiteral("first"), [&] {
        // The second saver starts while the first is between its read and its write.
        other = std::jthread([&] {
            try {
                DatabasePtr connection = Database::open(db->target());
                secondStarting.arrive();
                second = saveNext(*connection, QStringLiteral("second"));
            } catch (const std::exception &error) {
                secondError = error.what();
                secondStarting.arrive();
            }
        });
        secondStarting.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    other.join();
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2); // it read after the first one's commit
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(), 2);
}

// Another program on the file (a set-up tool, a second copy of this one) takes it for unused when
// it finds no lock on it, and then folds the write-ahead log into the file and deletes it under
// the connections still writing there. Opening one more connection must leave the locks of those
// open: closing any handle of a file drops every lock its process holds on the file.
TEST_P(ConcurrentSaveTest, OpeningAnotherConnectionLeavesTheFileLockedForOtherPrograms)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "a PostgreSQL server keeps its own files";
    saveNext(*db, QStringLiteral("first"));
    ASSERT_TRUE(OtherProcessesSeeFileLocked(db->target().sqlitePath));
    DatabasePtr second = Database::open(db->target());
    saveNext(*second, QStringLiteral("second"));
    EXPECT_TRUE(OtherProcessesSeeFileLocked(db->target().sqlitePath));
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConcurrentSaveTest);
INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentSaveTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
