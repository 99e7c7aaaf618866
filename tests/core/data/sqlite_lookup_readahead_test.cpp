#include "core/data/sqlite_file_use.h"
#include "core/data/sqlite_lookup_readahead.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <optional>
#include <string>

namespace {

// Flows that each name a goods, and the goods looked up by key: the shape of a report's rows
// joined with their goods' names.
class SmallLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const std::string path = m_dir.filePath(QStringLiteral("set.db")).toStdString();
        ASSERT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        m_use.emplace(path);
        run("create table goods(k integer, name text, note text)");
        run("create index ix_goods on goods(k, name)");
        run("create table flows(id integer primary key, g integer, day integer)");
        run("create index ix_flows_day on flows(day)");
        run("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
            "insert into goods select i, 'goods name '||i, hex(randomblob(40)) from n");
        run("with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
            "insert into flows select i, (i*7919)%20000+1, i%365 from n");
    }
    void TearDown() override
    {
        sqlite3_close(m_db);
        m_use.reset();
    }

    void run(const std::string &sql)
    {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }

    int scalar(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        const int value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

    // The pages asked for once `sql` has stepped to its first row.
    int askedFor(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const int asked = ReadSmallLookupsAhead(statement);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW); // the read goes on
        sqlite3_finalize(statement);
        return asked;
    }

    int pagesOf(const std::string &name)
    {
        return scalar("select count(*) from dbstat where name='" + name + "'");
    }

    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
    std::optional<SqliteFileUse> m_use; // as a program connection holds its file
};

TEST_F(SmallLookups, EveryPageOfAnIndexLookedUpForEachRowIsAskedFor)
{
    run("analyze");
    const int index = pagesOf("ix_goods");
    const int table = pagesOf("goods");
    ASSERT_GT(index, 20);
    const std::string join = "select f.id, g.name from flows f join goods g on g.k=f.g";
    EXPECT_EQ(askedFor(join + " where f.day between 1 and 300"), index);
    // A look-up that is not covering reads the goods' rows too.
    EXPECT_EQ(askedFor("select f.id, g.note from flows f join goods g on g.k=f.g"), index + table);
    // The rows themselves, a range looked up in an inner loop, and a read with no look-ups.
    EXPECT_EQ(askedFor("select name from goods where k between 10 and 20000"), 0);
    EXPECT_EQ(askedFor("select f.id, g.name from flows f join goods g on g.k>f.g"), 0);
    EXPECT_EQ(askedFor("select id from flows"), 0);
}

TEST_F(SmallLookups, ALargeOrUncountedIndexIsLeftToItsReads)
{
    const std::string join = "select f.id, g.name from flows f join goods g on g.k=f.g";
    EXPECT_EQ(askedFor(join), 0); // never analysed
    run("analyze");
    run("update sqlite_stat1 set stat='" + std::to_string(SmallLookupEntries + 1) +
        " 1' where idx='ix_goods'");
    run("analyze sqlite_schema");
    EXPECT_EQ(askedFor(join), 0);
}

TEST_F(SmallLookups, AFileNoProgramConnectionHoldsIsNotReadAhead)
{
    run("analyze");
    m_use.reset();
    EXPECT_EQ(askedFor("select f.id, g.name from flows f join goods g on g.k=f.g"), 0);
}

// Closing a handle of a file drops the process's locks on it: the handle read ahead through
// closes only once every connection registered on the file has left.
TEST(SqliteFileUseTest, TheHandleClosesWithTheLastUseOfItsFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("set.db")).toStdString();
    EXPECT_EQ(SqliteFileHandle(path), -1); // no file
    QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
    EXPECT_EQ(SqliteFileHandle(path), -1); // nobody holds it
    std::optional<SqliteFileUse> first(std::in_place, path);
    std::optional<SqliteFileUse> second(std::in_place, path);
    const int handle = SqliteFileHandle(path);
    ASSERT_GE(handle, 0);
    // Another name of the same file finds the same handle.
    const std::string link = dir.filePath(QStringLiteral("other-name.db")).toStdString();
    ASSERT_TRUE(QFile::link(QString::fromStdString(path), QString::fromStdString(link)));
    EXPECT_EQ(SqliteFileHandle(link), handle);
    first.reset();
    EXPECT_NE(::fcntl(handle, F_GETFD), -1);
    second.reset();
    EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
    EXPECT_EQ(SqliteFileHandle(path), -1);
}

} // namespace
