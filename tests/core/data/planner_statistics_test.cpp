#include "core/data/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A SQLite file whose statements read a table by an index gets that table's statistics when the
// connection closes, so the next connection plans from figures instead of guesses; a table no
// statement read is left alone.
TEST(PlannerStatistics, ASqliteConnectionGathersStatisticsOfTheTablesItReadWhenItCloses)
{
    QTemporaryDir folder;
    ConnectionSpec file;
    file.sqlitePath = folder.filePath(QStringLiteral("set.db"));
    {
        const DatabasePtr db = Database::open(file);
        for (const char *table : {"读过", "没读"}) {
            const QString name = QString::fromUtf8(table);
            db->execDirect(QStringLiteral("CREATE TABLE %1 (号 INTEGER PRIMARY KEY, 类 INTEGER)")
                               .arg(name));
            db->execDirect(QStringLiteral("CREATE INDEX ix_%1 ON %1 (类)").arg(name));
            db->execDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 "
                                          "FROM n WHERE i<2000) INSERT INTO %1 (类) SELECT i%20 "
                                          "FROM n")
                               .arg(name));
        }
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 读过 where 类=:c"), {{"c", 3}})
                      .toInt(),
                  100);
    }
    const DatabasePtr again = Database::open(file);
    EXPECT_EQ(again->scalar(QStringLiteral("select group_concat(distinct tbl) from sqlite_stat1"))
                  .toString(),
              QStringLiteral("读过"));
}

} // namespace
