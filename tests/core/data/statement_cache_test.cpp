/*
 * Checks that statements kept for reuse behave as if prepared anew for each run. The first suite
 * works on a real database per engine: it runs one SQL text repeatedly with new values, after
 * failures and rollbacks, inside other reads and across schema changes, and looks at the rows and
 * counts each caller gets. The last two tests use the cache alone, without a database, for its
 * order of release and its check of parameter names. Kept statements are found by their SQL text,
 * so tests share or vary that text on purpose.
 */
#include "core/data/statement_cache.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

// Shared constants, so that each use sends the identical text and can meet the statement kept from
// an earlier use.
const QString Insert = QStringLiteral("INSERT INTO 货 (号, 名称) VALUES (:n, :name)");
const QString Count = QStringLiteral("SELECT count(*) FROM 货");
const QString AllRows = QStringLiteral("SELECT * FROM 货 ORDER BY 号");

class StatementReuseTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        makeTable();
    }

    // Drops the table first because the schema test calls this again for each change, to get rid
    // of the column the previous one added.
    void makeTable()
    {
        db->execDirect(QStringLiteral("DROP TABLE IF EXISTS 货"));
        db->execDirect(QStringLiteral("CREATE TABLE 货 (号 INTEGER, 名称 VARCHAR(20))"));
    }

    // Returns the rows written by this run alone, so 1 for a plain insert, also when the statement
    // is a kept one.
    int add(int number, const QString &name)
    {
        return db->exec(Insert, {{"n", number}, {"name", name}}).numRowsAffected();
    }

    int count() { return db->scalar(Count).toInt(); }

    // Prepared statements the server holds for this connection (PostgreSQL only).
    int serverStatements()
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
    }

    DatabasePtr db;
};

TEST_P(StatementReuseTest, AWriteRunAgainWritesEachNewValueAndTellsItsOwnOutcome)
{
    for (int number = 1; number <= 3; ++number)
        EXPECT_EQ(add(number, QStringLiteral("货%1").arg(number)), 1);
    db->execEach(Insert, {{{"n", 4}, {"name", QStringLiteral("货4")}},
                          {{"n", 5}, {"name", QStringLiteral("货5")}}});
    EXPECT_EQ(QueryRows(*db, AllRows), QStringList({"1|货1", "2|货2", "3|货3", "4|货4", "5|货5"}));

    const QString rename = QStringLiteral("UPDATE 货 SET 名称=:name WHERE 号>=:from");
    // Of the numbers 1 to 5, from = 4 matches two rows and from = 9 none. Both results are held
    // before either is read, so a count shared through the statement would show 0 for the first.
    QSqlQuery first = db->exec(rename, {{"name", QStringLiteral("甲")}, {"from", 4}});
    QSqlQuery second = db->exec(rename, {{"name", QStringLiteral("乙")}, {"from", 9}});
    // Each caller reads what its own run did, though both ran one kept statement.
    EXPECT_EQ(first.numRowsAffected(), 2);
    EXPECT_EQ(second.numRowsAffected(), 0);
    EXPECT_FALSE(first.next());
    // Still the first run's name: the second run matched no row, so its name must not appear.
    EXPECT_EQ(QueryRows(*db, QStringLiteral("SELECT 名称 FROM 货 WHERE 号=5")),
              QStringList({"甲"}));
    if (GetParam() == Engine::SQLite) {
        QSqlQuery inserted = db->exec(Insert, {{"n", 6}, {"name", QStringLiteral("货6")}});
        // 号 is a plain column, so this id is SQLite's rowid. It is 6 because this is the sixth row
        // put into the table.
        EXPECT_EQ(inserted.lastInsertId().toLongLong(), 6);
    }
}

// A list of rows runs on the statement found for its first row; each row is bound with its own
// values, a row with other names prepares the statement anew, and a failing row stops the list.
TEST_P(StatementReuseTest, ARowListBindsEveryRowByItselfAndStopsAtTheFirstFailure)
{
    db->execDirect(QStringLiteral("CREATE UNIQUE INDEX 货_号 ON 货 (号)"));
    // The third row gives its names in the opposite order, and its values must still reach the
    // right columns.
    db->execEach(Insert, {{{"n", 1}, {"name", QStringLiteral("甲")}},
                          {{"n", 2}, {"name", QStringLiteral("乙")}},
                          {{"name", QStringLiteral("丙")}, {"n", 3}}});
    try {
        db->execEach(Insert, {{{"n", 4}, {"name", QStringLiteral("丁")}}, {{"n", 5}}});
    } catch (const DbError &) {
        // A parameter left out is refused or bound as NULL, never given row 4's name.
    }
    // A missing row and a NULL name both read as empty here, so one check covers the refusing
    // engine and the one binding NULL.
    EXPECT_EQ(QueryRows(*db, QStringLiteral("SELECT 名称 FROM 货 WHERE 号=5")).value(0), "");
    // Row 6 is written, the second row breaks the unique index, and row 7 is not tried. No
    // transaction surrounds the list, so row 6 stays, as the final check expects.
    EXPECT_THROW(db->execEach(Insert, {{{"n", 6}, {"name", QStringLiteral("戊")}},
                                       {{"n", 1}, {"name", QStringLiteral("重")}},
                                       {{"n", 7}, {"name", QStringLiteral("己")}}}),
                 DbError);
    EXPECT_EQ(add(8, QStringLiteral("庚")), 1);
    // Number 5 is left out because whether that row exists depends on the engine.
    EXPECT_EQ(QueryRows(*db, QStringLiteral("SELECT * FROM 货 WHERE 号<>5 ORDER BY 号")),
              QStringList({"1|甲", "2|乙", "3|丙", "4|丁", "6|戊", "8|庚"}));
}

TEST_P(StatementReuseTest, AParameterLeftOutNeverKeepsTheValueOfAnEarlierRun)
{
    // Leaves a kept statement whose last bound name is 甲, the value that must not turn up in row
    // 2.
    add(1, QStringLiteral("甲"));
    try {
        db->exec(Insert, {{"n", 2}});
    } catch (const DbError &) {
        // SQLite refuses a statement with a parameter unbound; PostgreSQL's driver binds NULL.
    }
    EXPECT_EQ(QueryRows(*db, QStringLiteral("SELECT 名称 FROM 货 WHERE 号=2")).value(0), "");
}

TEST_P(StatementReuseTest, AStatementThatFailedInATransactionRunsAgainAfterTheRollback)
{
    db->execDirect(QStringLiteral("CREATE UNIQUE INDEX 货_号 ON 货 (号)"));
    {
        // First prepared inside a transaction that is rolled back: it stays usable.
        Transaction transaction(*db);
        add(1, QStringLiteral("甲"));
    }
    // The same number goes in again without breaking the unique index, which shows that leaving
    // the block without commit() undid the first insert.
    add(1, QStringLiteral("甲"));
    // Each attempt adds 2, then fails on the duplicate 1. The transaction is destroyed before the
    // handler runs, so the rollback is done when the next attempt starts. A leftover 2 would also
    // raise a unique violation, so it is the row list at the end that proves it gone.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            Transaction transaction(*db);
            add(2, QStringLiteral("乙"));
            add(1, QStringLiteral("重"));
            transaction.commit();
            ADD_FAILURE() << "the duplicate was saved";
        } catch (const DbError &error) {
            EXPECT_EQ(error.kind(), DbError::Kind::UniqueViolation);
        }
    }
    EXPECT_EQ(add(3, QStringLiteral("丙")), 1);
    EXPECT_EQ(QueryRows(*db, AllRows), QStringList({"1|甲", "3|丙"}));
}

TEST_P(StatementReuseTest, NestedReadsOfOneSelectTextKeepTheirOwnRows)
{
    for (int number = 1; number <= 3; ++number)
        add(number, QStringLiteral("货%1").arg(number));
    const QString numbers = QStringLiteral("SELECT 号 FROM 货 WHERE 号>=:from ORDER BY 号");
    const QString first = QStringLiteral("SELECT 号 FROM 货 WHERE 号>=:from ORDER BY 号 LIMIT 1");
    QSqlQuery outer = db->exec(numbers, {{"from", 1}});
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toInt(), 1);
    // Runs the same text while outer stands on its first row. Were the kept statement simply
    // rerun, outer would lose its place; the checks below want it still at 1 and then moving on to
    // 2.
    EXPECT_EQ(QueryRows(*db, numbers, {{"from", 2}}), QStringList({"2", "3"}));
    EXPECT_EQ(db->scalar(first, {{"from", 3}}).toInt(), 3);
    EXPECT_EQ(db->scalar(first, {{"from", 2}}).toInt(), 2);
    EXPECT_EQ(outer.value(0).toInt(), 1);
    ASSERT_TRUE(db->next(outer));
    EXPECT_EQ(outer.value(0).toInt(), 2);
}

// A list still being read keeps every row whatever runs on its connection meanwhile: reads, a
// kept statement run again, a saving transaction, the driver's own catalogue reads. (A server
// sends one statement's rows at a time; the next statement used to drop the rest, and the list
// ended in a failure told as a lost connection.)
TEST_P(StatementReuseTest, RowsStillBeingReadKeepComingWhileOtherStatementsRun)
{
    constexpr int Rows = 300;
    {
        Transaction transaction(*db);
        for (int number = 1; number <= Rows; ++number)
            add(number, QStringLiteral("货"));
        transaction.commit();
    }
    QSqlQuery list = db->exec(QStringLiteral("SELECT 号 FROM 货 ORDER BY 号"));
    // One row of the list is read before each step, so five statements or groups of them cut in
    // after rows 1 to 5. The count comes twice so that its second run can use the statement kept
    // from the first.
    const std::function<void()> meanwhile[] = {
        [&] { count(); },
        [&] { count(); },
        [&] {
            Transaction transaction(*db);
            add(Rows + 1, QStringLiteral("新"));
            transaction.commit();
        },
        [&] { db->handle().tables(); },
        [&] { QueryRows(*db, AllRows); },
    };
    QList<int> read;
    for (const auto &step : meanwhile) {
        ASSERT_TRUE(db->next(list));
        read << list.value(0).toInt();
        step();
    }
    while (db->next(list))
        read << list.value(0).toInt();
    // The list must hold 1 to 300 in order. Row 301, saved while it was being read, belongs only
    // to the count below.
    QList<int> all(Rows);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(read, all);
    EXPECT_EQ(count(), Rows + 1);
}

// A failure the driver meets on a sound connection, without a code of the server's, is no lost
// connection: the operator is not sent to look at the network.
TEST_P(StatementReuseTest, ADriverFailureOnASoundConnectionIsNoLostConnection)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only the server's driver drops a result another statement interrupts";
    for (int number = 1; number <= 3; ++number)
        add(number, QStringLiteral("货%1").arg(number));
    // Built on the driver's handle rather than through exec(), so the data layer does not guard
    // its rows. Forward-only makes the driver fetch them as they are read instead of storing them
    // all, which lets the next statement drop the rest.
    QSqlQuery raw(db->handle());
    raw.setForwardOnly(true);
    ASSERT_TRUE(raw.exec(AllRows));
    ASSERT_TRUE(db->next(raw));
    QSqlQuery(db->handle()).exec(QStringLiteral("SELECT 1")); // past the data layer
    try {
        db->next(raw);
        ADD_FAILURE() << "the dropped rows were read";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Other) << error.what();
    }
    // The connection still answers, which is why the failure above must not be told as a lost one.
    EXPECT_EQ(count(), 3);
}

TEST_P(StatementReuseTest, RowReadsAndInsertsReadingTheirKeyBackAreKeptForTheirNextRun)
{
    add(1, QStringLiteral("甲"));
    add(2, QStringLiteral("乙"));
    const QString byNumber = QStringLiteral("SELECT 号, 名称 FROM 货 WHERE 号=:n");
    EXPECT_EQ(db->firstRow(byNumber, {{"n", 2}}), QVariantList({2, QStringLiteral("乙")}));
    // Taken after the first run of this text. Running it again with other values, even with no row
    // found, must leave the number unchanged.
    const int kept = db->keptStatements();
    EXPECT_EQ(db->firstRow(byNumber, {{"n", 1}}), QVariantList({1, QStringLiteral("甲")}));
    EXPECT_TRUE(db->firstRow(byNumber, {{"n", 9}}).isEmpty());
    EXPECT_EQ(db->keptStatements(), kept);
    const QString from = QStringLiteral("SELECT 号, 名称 FROM 货 WHERE 号>=:n ORDER BY 号");
    EXPECT_EQ(db->rows(from, {{"n", 1}}),
              QList<QVariantList>({{1, QStringLiteral("甲")}, {2, QStringLiteral("乙")}}));
    EXPECT_EQ(db->rows(from, {{"n", 2}}), QList<QVariantList>({{2, QStringLiteral("乙")}}));
    EXPECT_TRUE(db->rows(from, {{"n", 3}}).isEmpty());
    // Three runs of the new text add one statement, not three.
    EXPECT_EQ(db->keptStatements(), kept + 1);

    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 键 (编号 @IDENTITY@, 名称 VARCHAR(20))")));
    const QString insert = QStringLiteral("INSERT INTO 键 (名称) VALUES (:name) RETURNING 编号");
    const QVariant first = db->scalar(insert, {{"name", QStringLiteral("甲")}});
    const QVariant second = db->scalar(insert, {{"name", QStringLiteral("乙")}});
    // Consecutive keys show that each call inserted exactly one row; a second execution to fetch
    // the key would leave a gap.
    EXPECT_EQ(second.toInt(), first.toInt() + 1);
    EXPECT_EQ(QueryRows(*db, QStringLiteral("SELECT 编号, 名称 FROM 键 ORDER BY 编号")),
              QStringList({QStringLiteral("%1|甲").arg(first.toInt()),
                           QStringLiteral("%1|乙").arg(second.toInt())}));
}

struct SchemaChange {
    const char *name;
    // May hold several statements parted by semicolons; the test splits them and runs them one at
    // a time.
    const char *statement;
    bool prepared; // run through exec() rather than execDirect()
};

TEST_P(StatementReuseTest, ASchemaChangeBetweenTwoRunsOfAStatementIsSeenByTheSecond)
{
    const SchemaChange changes[] = {
        {"add a column", "ALTER TABLE 货 ADD COLUMN 价格 INTEGER", false},
        {"drop and remake the table",
         "DROP TABLE 货;CREATE TABLE 货 (号 INTEGER, 名称 VARCHAR(20), 价格 INTEGER)", false},
        {"add a column through exec", "ALTER TABLE 货 ADD COLUMN 价格 INTEGER", true},
    };
    for (const SchemaChange &change : changes) {
        SCOPED_TRACE(change.name);
        if (change.prepared && GetParam() == Engine::PostgreSQL)
            continue; // PostgreSQL prepares no DDL
        makeTable();
        // This insert and the two reads after it run before the change, so that statements
        // prepared against the old table exist when the same texts run again.
        add(1, QStringLiteral("甲"));
        EXPECT_EQ(QueryRows(*db, AllRows), QStringList({"1|甲"}));
        EXPECT_EQ(db->scalar(AllRows).toInt(), 1);
        for (const QString &statement : QString::fromUtf8(change.statement).split(u';')) {
            if (change.prepared)
                db->exec(statement);
            else
                db->execDirect(statement);
        }
        db->exec(QStringLiteral("DELETE FROM 货"));
        add(2, QStringLiteral("乙"));
        // Fills the new column, so the read below must give three fields, 2|乙|7. A statement still
        // tied to the old columns would give only two.
        db->exec(QStringLiteral("UPDATE 货 SET 价格=:p"), {{"p", 7}});
        EXPECT_EQ(QueryRows(*db, AllRows), QStringList({"2|乙|7"}));
        EXPECT_EQ(db->scalar(AllRows).toInt(), 2);
        EXPECT_EQ(count(), 1);
    }
}

TEST_P(StatementReuseTest, TheConnectionKeepsABoundedNumberOfStatements)
{
    // The number is written into the SQL instead of bound, which makes 300 different texts and
    // forces the cache past its limit.
    for (int text = 0; text < 300; ++text)
        db->scalar(QStringLiteral("SELECT count(*) + %1 FROM 货").arg(text));
    EXPECT_GT(db->keptStatements(), 50);
    EXPECT_LE(db->keptStatements(), 128);
    // Statements dropped from the cache must be released on the server too, or most of the 300
    // would remain there. One more is allowed, since the counting query is itself a statement.
    if (GetParam() == Engine::PostgreSQL)
        EXPECT_LE(serverStatements(), db->keptStatements() + 1);
}

// GoogleTest reports a parameterized suite without any instances as a failure; this permits it
// when testEngines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StatementReuseTest);
INSTANTIATE_TEST_SUITE_P(Engines, StatementReuseTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

// The cache alone: the statement used longest ago goes first.
TEST(StatementCacheTest, ReleasesTheStatementUsedLongestAgo)
{
    StatementCache cache(2);
    cache.keep(QStringLiteral("a"), StatementCache::Statement());
    cache.keep(QStringLiteral("b"), StatementCache::Statement());
    // Finding counts as a use: a becomes newer than b, so keeping c in this cache of two releases
    // b.
    ASSERT_NE(cache.find(QStringLiteral("a")), nullptr);
    cache.keep(QStringLiteral("c"), StatementCache::Statement());
    EXPECT_EQ(cache.size(), 2);
    EXPECT_NE(cache.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("b")), nullptr);
    EXPECT_NE(cache.find(QStringLiteral("c")), nullptr);
    // Keeping a text that is already there replaces its statement, so nothing else is pushed out.
    cache.keep(QStringLiteral("c"), StatementCache::Statement());
    EXPECT_EQ(cache.size(), 2);
    cache.take(QStringLiteral("a"));
    EXPECT_EQ(cache.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(cache.size(), 1);
}

TEST(StatementCacheTest, AStatementIsRunAgainOnlyWithTheParameterNamesItWasPreparedWith)
{
    StatementCache::Statement statement;
    statement.names = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_TRUE(statement.takes({{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(statement.takes({{"a", 1}}));
    // The number of names fits but c is not b, so comparing counts alone would not be enough.
    EXPECT_FALSE(statement.takes({{"a", 1}, {"c", 2}}));
    EXPECT_FALSE(statement.takes({{"a", 1}, {"b", 2}, {"c", 3}}));
}

} // namespace
