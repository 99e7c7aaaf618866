/*
 * Holds InsertRows to the result of plain bound inserts, on each engine from testEngines(). The
 * fixture makes two tables with the same columns; insertBoth sends the same rows through
 * InsertRows into 批量 and one at a time into 逐行, and stored reads a table back as text. A test
 * takes 逐行 as its expected result, so differences between the engines need no separate
 * expectations. The row count is asserted first, because two empty tables would also compare
 * equal.
 */
#include "core/data/money.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The order matters: a row fills these columns from the left, and a shorter row leaves out the
// ones at the end. Three values write 行, 文本 and 数额, while 图片 is reached only by a row of seven.
const QStringList kColumns{QStringLiteral("行"),   QStringLiteral("文本"), QStringLiteral("数额"),
                           QStringLiteral("日期"), QStringLiteral("时刻"), QStringLiteral("小数"),
                           QStringLiteral("图片")};

class InsertRowsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        // Both tables need the same columns and constraints, or a difference in their rows would
        // say nothing about InsertRows. UNIQUE on 行 is what an "on conflict (行)" tail relies on,
        // and 编号 records the order of writing.
        for (const char *table : {"批量", "逐行"})
            db->execDirect(db->dialect().applyTokens(
                QStringLiteral("CREATE TABLE %1 (编号 @IDENTITY@, 行 INTEGER NOT NULL UNIQUE, "
                               "文本 VARCHAR(40), 数额 NUMERIC(19,4), 日期 DATE, 时刻 TIMESTAMP, "
                               "小数 DOUBLE PRECISION, 图片 @BLOB@)")
                    .arg(QString::fromUtf8(table))));
    }

    // The rows as InsertRows writes them into 批量 and as one bound row statement each writes
    // them into 逐行.
    void insertBoth(const QList<QVariantList> &rows, const QString &tail = {})
    {
        Transaction transaction(*db);
        // The column list is cut to the width of the first row, so rows must not be empty and its
        // rows must be equally wide.
        InsertRows(*db, QStringLiteral("批量"), kColumns.mid(0, rows.first().size()), rows, tail);
        for (const QVariantList &row : rows) {
            QStringList names;
            SqlParams params;
            for (qsizetype c = 0; c < row.size(); ++c) {
                names << QStringLiteral(":v%1").arg(c);
                params.insert(QStringLiteral("v%1").arg(c), row[c]);
            }
            // The tail can name its target table, as in 批量.数额, so this insert needs the name
            // swapped for 逐行. The swap works on a copy because tail is const.
            db->exec(
                QStringLiteral("insert into 逐行(%1) values (%2)%3")
                    .arg(kColumns.mid(0, row.size()).join(u','), names.join(u','),
                         QString(tail).replace(QStringLiteral("批量"), QStringLiteral("逐行"))),
                params);
        }
        transaction.commit();
    }

    // Every stored value, in the order the rows were written, and on SQLite the storage class
    // each is kept in.
    QStringList stored(const QString &table)
    {
        QString types;
        // SQLite keeps a type with each value, not just with the column, so a number stored as
        // text could read back the same. The typeof columns make that visible; on PostgreSQL types
        // stays empty and adds nothing to the query.
        if (GetParam() == Engine::SQLite)
            for (const QString &column : kColumns.mid(1))
                types += QStringLiteral(",typeof(%1)").arg(column);
        return QueryRows(*db, QStringLiteral("select 行,文本,数额,日期,时刻,小数,图片%1 from %2 "
                                             "order by 编号")
                                  .arg(types, table));
    }

    DatabasePtr db;
};

TEST_P(InsertRowsTest, StoresEveryValueAsBindingItAloneWould)
{
    // These nulls carry a type, unlike a plain QVariant(), and both kinds appear in the cases
    // below.
    const QVariant noText{QMetaType::fromType<QString>()};
    const QVariant noNumber{QMetaType::fromType<int>()};
    const QDateTime moment(QDate(2024, 6, 11), QTime(10, 5, 7));
    // A table of cases, each the rows of one call: every kind of value a writer binds, texts
    // JSON must escape, and values JSON cannot carry as bound (a floating number, a blob, a
    // character outside the basic plane), which send their rows the row-by-row way.
    const QList<QList<QVariantList>> calls = {
        {{1, QStringLiteral("螺丝"), QStringLiteral("2.0000"), QDate(2024, 6, 11), moment},
         {2, QStringLiteral("带\"引号\"和\\反斜杠/"), QVariant::fromValue(Money::fromUnits(-35000)),
          QString(), QString()},
         {3, QStringLiteral("换行\n制表\t响铃\x07"), QStringLiteral("0.1000"), QDate(), noText},
         {4, QString(), QVariant(), QVariant(), QVariant()},
         {5, QStringLiteral(""), QStringLiteral("12"), QStringLiteral("2024-06-12"),
          QStringLiteral("2024-06-12 08:00:00")},
         {6, noText, noNumber, QVariant(QMetaType::fromType<QDate>()),
          QVariant(QMetaType::fromType<QDateTime>())},
         {7, qlonglong(9007199254740993LL), QStringLiteral("-0.0001"), QDate(2024, 2, 29),
          moment.addSecs(1)}},
        {{8, QStringLiteral("小数"), QStringLiteral("1.5"), QDate(2024, 6, 11), moment, 0.1},
         {9, QStringLiteral("整数"), 3, QDate(2024, 6, 11), moment, 2}},
        {{10, QStringLiteral("图片"), 1, QVariant(), QVariant(), QVariant(),
          QByteArray("\x00\x01\xff", 3)}},
        {{11, QStringLiteral("𠀀字"), 1}, {12, QStringLiteral("x"), 2}},
    };
    for (const QList<QVariantList> &rows : calls)
        insertBoth(rows);
    const QStringList expected = stored(QStringLiteral("逐行"));
    // The four calls bring 7 + 2 + 1 + 2 = 12 rows.
    ASSERT_EQ(expected.size(), 12);
    EXPECT_EQ(stored(QStringLiteral("批量")), expected);
}

TEST_P(InsertRowsTest, AddsToKeptRowsThroughItsTail)
{
    // Keys 1 and 2 are stored first. In the second call key 2 meets its stored row and becomes 1 −
    // 0.25 = 0.75 with text c, while key 3 is new, so three rows remain. PostgreSQL refuses an
    // upsert that changes the same row twice in one statement, so a key must not repeat within a
    // call.
    insertBoth({{1, QStringLiteral("a"), QStringLiteral("2.5000")},
                {2, QStringLiteral("b"), QStringLiteral("1")}});
    // Each key once per call, as every posting writes them.
    insertBoth(
        {{2, QStringLiteral("c"), QStringLiteral("-0.2500")},
         {3, QStringLiteral("d"), QStringLiteral("4")}},
        QStringLiteral(" on conflict (行) do update set 数额=round(批量.数额+excluded.数额,4),"
                       "文本=excluded.文本"));
    const QStringList expected = stored(QStringLiteral("逐行"));
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(stored(QStringLiteral("批量")), expected);
}

TEST_P(InsertRowsTest, WritesManyRowsInTheirOrder)
{
    QList<QVariantList> rows;
    // 7919 and 1234 share no factor, so the remainders give each key from 0 to 1233 once, as
    // UNIQUE demands. They run 0, 515, 1030, 311 and so on; writing in key order would therefore
    // change the numbering and show in stored.
    for (int row = 0; row < 1234; ++row)
        rows.append({(row * 7919) % 1234, QStringLiteral("行%1").arg(row),
                     Money::fromUnits(row * 125).toSqlText()});
    insertBoth(rows);
    const QStringList expected = stored(QStringLiteral("逐行"));
    ASSERT_EQ(expected.size(), 1234);
    EXPECT_EQ(stored(QStringLiteral("批量")), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, InsertRowsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
