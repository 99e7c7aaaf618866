#include "core/data/db_error.h"
#include "core/data/transaction.h"

#include "tests/support/test_databases.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A list read once front to back (Database::readEach) comes from the engine's client library
// directly; its values must be the driver's, row for row, whatever the column's type.
class DirectRowsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        const bool pg = GetParam() == Engine::PostgreSQL;
        db->execDirect(QStringLiteral("CREATE TABLE 各类 (编号 INTEGER PRIMARY KEY, 大数 BIGINT, "
                                      "小数 SMALLINT, 金额 NUMERIC(19,4), 比率 DOUBLE PRECISION, "
                                      "名称 VARCHAR(20), 定长 CHAR(3), 日期 DATE, 时间 TIMESTAMP, "
                                      "标志 BOOLEAN, 图片 %1)")
                           .arg(pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
        const QDateTime morning(QDate(2024, 3, 10), QTime(10, 11, 12, 500));
        const QList<QVariantList> rows = {
            {1, 9000000000LL, 7, QStringLiteral("12.3400"), 1.5, QStringLiteral("货品'甲'"),
             QStringLiteral("y"), QDate(2024, 2, 29), morning, true, QByteArray("a\0b\\", 4)},
            {2, -9000000000LL, -7, QStringLiteral("-0.0001"), -2.25, QStringLiteral(""),
             QStringLiteral("xyz"), QDate(1999, 12, 31), morning, false, QByteArray()},
            {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant(), QVariant()},
            {4, 0LL, 0, QStringLiteral("0"), 0.1, QStringLiteral(":from"), QStringLiteral("a"),
             QDate(2030, 1, 1), morning.addSecs(3600), true, QByteArray("\xff", 1)},
            {5, 1LL, 1, QStringLiteral("99999999999999.9999"), 1e300, QStringLiteral("末"),
             QStringLiteral("b"), QDate(2024, 3, 10), morning.addDays(400), false, QByteArray("z")},
        };
        QList<SqlParams> params;
        for (const QVariantList &row : rows) {
            SqlParams p;
            for (int c = 0; c < row.size(); ++c)
                p.insert(QStringLiteral("c%1").arg(c, 2, 10, QLatin1Char('0')),
                         row[c].isValid() ? row[c] : QVariant(QMetaType::fromType<QString>()));
            params << p;
        }
        db->execEach(QStringLiteral("INSERT INTO 各类 VALUES (:c00, :c01, :c02, :c03, :c04, :c05, "
                                    ":c06, :c07, :c08, :c09, :c10)"),
                     params);
    }

    // The rows `sql` gives through readEach.
    QList<QVariantList> readEach(const QString &sql, const SqlParams &params, int columns,
                                 int upTo = -1)
    {
        QVector<QVariant> values(columns);
        QList<QVariantList> rows;
        db->readEach(sql, params, values, [&] {
            rows << QVariantList(values.cbegin(), values.cend());
            return rows.size() != upTo;
        });
        return rows;
    }

    void expectSameRows(const QList<QVariantList> &direct, const QList<QVariantList> &driver)
    {
        ASSERT_EQ(direct.size(), driver.size());
        for (qsizetype r = 0; r < direct.size(); ++r)
            for (qsizetype c = 0; c < direct[r].size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
                const QVariant &mine = direct[r][c];
                const QVariant &theirs = driver[r][c];
                EXPECT_EQ(mine.metaType(), theirs.metaType()) << mine.typeName();
                EXPECT_EQ(mine.isNull(), theirs.isNull());
                EXPECT_EQ(mine, theirs) << mine.toString().toStdString();
                if (theirs.typeId() == QMetaType::QDateTime)
                    EXPECT_EQ(mine.toDateTime().timeSpec(), theirs.toDateTime().timeSpec());
            }
    }

    DatabasePtr db;
};

TEST_P(DirectRowsTest, TheRowsReadOnAreTheDriversOfEveryTypeWithTheSameBoundValues)
{
    // A name bound twice, a literal and a quoted name that look like placeholders.
    QString sql = QStringLiteral("SELECT *, ':c' AS \":d\" FROM 各类 WHERE 编号>=:from AND "
                                 "(名称 IS NULL OR 名称<>':from' OR 编号>:from) AND "
                                 "(大数 IS NULL OR 大数<>:big)");
    if (GetParam() == Engine::PostgreSQL)
        sql += QStringLiteral(" AND 编号::bigint>=:from");
    const SqlParams params = {{QStringLiteral("from"), 2}, {QStringLiteral("big"), 5}};
    const QString ordered = sql + QStringLiteral(" ORDER BY 编号");
    const QList<QVariantList> driver = db->rows(ordered, params);
    ASSERT_EQ(driver.size(), 4);
    expectSameRows(readEach(ordered, params, 12), driver);
    {
        Transaction inside(*db);
        expectSameRows(readEach(ordered, params, 12), driver);
        inside.commit();
    }
    expectSameRows(readEach(ordered, params, 12, 2), driver.first(2));
    EXPECT_TRUE(
        readEach(ordered, {{QStringLiteral("from"), 9}, {QStringLiteral("big"), 5}}, 12).isEmpty());
    // A read stopped part way, or whose reader throws, leaves the connection to the next
    // statement, outside any transaction.
    QVector<QVariant> values(12);
    EXPECT_THROW(
        db->readEach(ordered, params, values, []() -> bool { throw std::runtime_error("x"); }),
        std::runtime_error);
    EXPECT_EQ(db->rows(ordered, params).size(), driver.size());
    if (GetParam() == Engine::PostgreSQL)
        EXPECT_TRUE(db->scalar(QStringLiteral("SELECT now()=statement_timestamp()")).toBool());
}

// A read whose connection the server dropped fails as a lost connection; once the server is back
// the next read connects again.
TEST_P(DirectRowsTest, AReadOnALostConnectionFailsAsLostAndTheNextOneConnectsAgain)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only a server connection can be lost";
    const QString sql = QStringLiteral("SELECT 编号 FROM 各类 ORDER BY 编号");
    takeServerAway(*db);
    try {
        readEach(sql, {}, 1);
        ADD_FAILURE() << "the rows came without the server";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost) << error.what();
    }
    bringServerBack(*db);
    EXPECT_EQ(readEach(sql, {}, 1).size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, DirectRowsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
