#include "core/data/sqlite_readahead.h"

#include "core/data/database.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t Page = 4096;

struct Walk {
    std::vector<BackwardReadRuns::Range> ranges;
    int uncovered = 0; // reads neither widened nor inside a range read before them
};

// Feeds the pages' reads in order; a read is covered when a range read before it, or its own
// widened one, holds it.
Walk Follow(const std::vector<std::int64_t> &pages)
{
    BackwardReadRuns runs;
    Walk walk;
    for (const std::int64_t page : pages) {
        const std::int64_t offset = page * Page;
        const std::optional<BackwardReadRuns::Range> range = runs.widen(offset, Page);
        if (range) {
            EXPECT_EQ(range->offset + range->length, offset + Page) << "page " << page;
            walk.ranges.push_back(*range);
        }
        bool covered = false;
        for (const BackwardReadRuns::Range &read : walk.ranges)
            covered |= read.offset <= offset && offset + Page <= read.offset + read.length;
        walk.uncovered += covered ? 0 : 1;
    }
    return walk;
}

std::vector<std::int64_t> Down(std::int64_t from, std::int64_t count, std::int64_t step = 1)
{
    std::vector<std::int64_t> pages;
    for (std::int64_t i = 0; i < count; ++i)
        pages.push_back(from - i * step);
    return pages;
}

TEST(BackwardReadRunsTest, AWalkDownIsReadAheadInGrowingRangesAndNothingElseIs)
{
    // An index walked down a page at a time: after two reads every page is in a range read
    // before it, the ranges grow to 1 MiB, and there are few of them.
    const Walk index = Follow(Down(20000, 3000));
    EXPECT_EQ(index.uncovered, 2);
    ASSERT_FALSE(index.ranges.empty());
    EXPECT_EQ(index.ranges.front().length, 33 * Page);
    EXPECT_EQ(index.ranges.back().length % Page, 0);
    std::int64_t longest = 0;
    for (const auto &range : index.ranges)
        longest = std::max(longest, range.length);
    EXPECT_LE(longest, 256 * Page + Page);
    EXPECT_GE(longest, 256 * Page);
    EXPECT_LE(index.ranges.size(), 20u);

    // Rows with other tables' pages between them carry the run on.
    EXPECT_LE(Follow(Down(20000, 1000, 3)).uncovered, 2);

    // A walk reaching the file's start reads nothing below it.
    for (const auto &range : Follow(Down(100, 101)).ranges)
        EXPECT_GE(range.offset, 0);

    // Walks up are the system's to read ahead; jumps too far apart are no run.
    EXPECT_TRUE(Follow({10, 11, 12, 13, 14, 15, 16, 17}).ranges.empty());
    EXPECT_TRUE(Follow({5000, 4900, 4800, 4700, 4600, 4500}).ranges.empty());
}

TEST(BackwardReadRunsTest, InterleavedWalksAreFollowedEach)
{
    // An index, its rows and a third b-tree read in turn, each going down in its own region,
    // with a table looked up by key at scattered pages between them, now and then many.
    std::vector<std::int64_t> pages;
    std::uint32_t scattered = 12345;
    int lookups = 0;
    for (std::int64_t i = 0; i < 2000; ++i) {
        pages.push_back(900000 - i);
        pages.push_back(500000 - 2 * i);
        pages.push_back(100000 - 3 * i);
        for (int lookup = 0; lookup < (i % 50 == 49 ? 20 : 3); ++lookup, ++lookups) {
            scattered = scattered * 1103515245u + 12345u;
            pages.push_back(1000000 + scattered % 1000000);
        }
    }
    const Walk walk = Follow(pages);
    EXPECT_LE(walk.uncovered, lookups + 6);
    EXPECT_LE(walk.ranges.size(), 120u);
}

class SqliteReadaheadFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        static sqlite3_vfs *layer =
            RegisterSqliteReadahead("readahead-test", sqlite3_vfs_find("unix"), false);
        m_vfs = layer->zName;
        m_path = m_dir.filePath(QStringLiteral("walk.db")).toStdString();
    }

    sqlite3 *open()
    {
        sqlite3 *connection = nullptr;
        EXPECT_EQ(sqlite3_open_v2(m_path.c_str(), &connection,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_vfs),
                  SQLITE_OK);
        return connection;
    }

    static void run(sqlite3 *connection, const std::string &sql)
    {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }

    // The ids of `sql`'s rows, and that each row's text is its id's.
    static std::vector<std::int64_t> ids(sqlite3 *connection, const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        std::vector<std::int64_t> result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(statement, 0);
            EXPECT_EQ(
                std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))),
                TextOf(id));
            result.push_back(id);
        }
        EXPECT_EQ(sqlite3_finalize(statement), SQLITE_OK);
        return result;
    }

    static std::string TextOf(std::int64_t id) { return std::string(200, char('a' + id % 26)); }

    QTemporaryDir m_dir;
    const char *m_vfs = nullptr;
    std::string m_path;
};

TEST_F(SqliteReadaheadFile, ADescendingReadIsReadAheadWithTheSameRowsAndWritesGoOn)
{
    constexpr int Rows = 20000; // about 1,200 pages
    sqlite3 *writer = open();
    run(writer, "PRAGMA journal_mode=WAL");
    run(writer, "CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    run(writer, "BEGIN");
    for (int id = 1; id <= Rows; ++id)
        run(writer, "INSERT INTO t VALUES(" + std::to_string(id) + ", '" + TextOf(id) + "')");
    run(writer, "COMMIT");
    ASSERT_EQ(sqlite3_close(writer), SQLITE_OK);

    sqlite3 *reader = open();
    run(reader, "PRAGMA cache_size=10");
    const SqliteReadaheadFigures before = SqliteReadahead();
    const std::vector<std::int64_t> up = ids(reader, "SELECT id, body FROM t ORDER BY id");
    const SqliteReadaheadFigures afterUp = SqliteReadahead();
    EXPECT_EQ(afterUp.requests, before.requests);
    std::vector<std::int64_t> down = ids(reader, "SELECT id, body FROM t ORDER BY id DESC");
    const SqliteReadaheadFigures afterDown = SqliteReadahead();
    ASSERT_EQ(up.size(), std::size_t(Rows));
    EXPECT_EQ(std::vector<std::int64_t>(down.rbegin(), down.rend()), up);
    EXPECT_GT(afterDown.requests, afterUp.requests);
    EXPECT_LT(afterDown.requests - afterUp.requests, 40);
    EXPECT_GT(afterDown.bytes - afterUp.bytes, 1000 * Page);

    // The log and its shared memory go through the layer: writes after the read are kept.
    run(reader, "UPDATE t SET body = 'x' WHERE id = 7");
    ASSERT_EQ(sqlite3_close(reader), SQLITE_OK);
    sqlite3 *again = open();
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(again, "SELECT body FROM t WHERE id = 7", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "x");
    sqlite3_finalize(statement);
    EXPECT_EQ(sqlite3_close(again), SQLITE_OK);
}

TEST_F(SqliteReadaheadFile, ProgramConnectionsOpenThroughTheLayer)
{
    ConnectionSpec target;
    target.engine = Engine::SQLite;
    target.sqlitePath = m_dir.filePath(QStringLiteral("program.db"));
    const std::shared_ptr<Database> db = Database::open(target);
    EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, "readahead");
}

} // namespace
