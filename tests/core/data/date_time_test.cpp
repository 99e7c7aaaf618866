/*
 * Checks how date-times and dates pass through bound parameters into TIMESTAMP and DATE columns
 * and come back, on the engines testEngines() gives. SetUp makes a new table for each test; the
 * storage tests fill it through add and read it as Qt values or as text cast by the engine, so the
 * stored form is checked too. The last test compares the server's clock with the client's.
 */
#include "core/data/database.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// scripts/test runs the clients in Asia/Shanghai against a server in UTC.
class DateTimeTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral("CREATE TABLE 流水 (时间 TIMESTAMP, 日期 DATE)"));
    }
    void add(const QVariant &time, const QVariant &day)
    {
        db->exec(QStringLiteral("INSERT INTO 流水 (时间, 日期) VALUES (:t, :d)"),
                 {{"t", time}, {"d", day}});
    }

    DatabasePtr db;
};

TEST_P(DateTimeTest, DateTimesAreStoredAsTheLocalClockGaveThem)
{
    // The 678 milliseconds show that the fraction is cut and not rounded: the row must read
    // 09:30:05, where rounding would give 09:30:06.
    const QDateTime written(QDate(2024, 1, 15), QTime(9, 30, 5, 678));
    add(written, written.date());
    // A date-time in another zone keeps its own wall time.
    add(QDateTime(QDate(2024, 1, 15), QTime(23, 10), Qt::UTC), QDate(2024, 1, 16));

    QSqlQuery rows = db->exec(QStringLiteral("SELECT 时间, 日期, CAST(时间 AS VARCHAR(30)), "
                                             "CAST(日期 AS VARCHAR(30)) FROM 流水 ORDER BY 1"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(9, 30, 5)));
    EXPECT_EQ(rows.value(0).toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(rows.value(1).toDate(), QDate(2024, 1, 15));
    // One stored form, the one SQL literals and date functions use.
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("2024-01-15 09:30:05"));
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("2024-01-15"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("2024-01-15 23:10:00"));
    rows.finish();

    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 时间='2024-01-15 09:30:05' "
                                  "AND 日期='2024-01-15'"))
            .toInt(),
        1);
    // A bound time has to take the stored form. SQLite compares these as text, so a bound
    // "2024-01-15T09:30:06" would also exceed "2024-01-15 23:10:00" and count 2 rows.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 时间<:t"),
                         {{"t", QDateTime(QDate(2024, 1, 15), QTime(9, 30, 6))}})
                  .toInt(),
              1);
}

TEST_P(DateTimeTest, InvalidDatesAreStoredAsNull)
{
    add(QDateTime(), QDate());
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 时间 IS NULL AND 日期 IS NULL"))
            .toInt(),
        1);
}

TEST_P(DateTimeTest, TheServerClockAnswersInTheClientsZone)
{
    const QString now = GetParam() == Engine::SQLite
                            ? QStringLiteral("SELECT datetime('now','localtime')")
                            : QStringLiteral("SELECT CAST(localtimestamp(0) AS VARCHAR(30))");
    const QDateTime server =
        QDateTime::fromString(db->scalar(now).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(server.isValid());
    // A minute leaves room for a slow run, while a clock answering in UTC to a client in Shanghai
    // would be 28800 seconds off.
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 60);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DateTimeTest);
INSTANTIATE_TEST_SUITE_P(Engines, DateTimeTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
