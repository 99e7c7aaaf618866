#include "core/data/dataset.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QString GoodsSql = QStringLiteral("SELECT 编号, 名称 FROM 货品 ORDER BY 编号");

class DatasetReadFailureTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(db->dialect().applyTokens(
            QStringLiteral("CREATE TABLE 货品 (编号 @IDENTITY@, 名称 VARCHAR(20))")));
        for (const char *name : {"苹果", "香蕉", "橙子", "梨"})
            db->exec(QStringLiteral("INSERT INTO 货品 (名称) VALUES (:n)"),
                     {{"n", QString::fromUtf8(name)}});
        list.setConnection(db);
        list.setUpdateTable(QStringLiteral("货品"));
    }
    // The goods two at a time, in the order of their numbers.
    void readInPages()
    {
        list.setPaging(2, {QStringLiteral("编号")}, [](const QVariantList &after, int limit) {
            Dataset::Page page;
            page.sql = QStringLiteral("SELECT 编号, 名称 FROM 货品%1 ORDER BY 编号 LIMIT %2")
                           .arg(after.isEmpty() ? QString() : QStringLiteral(" WHERE 编号>:after0"))
                           .arg(limit);
            if (!after.isEmpty())
                page.params.insert(QStringLiteral("after0"), after[0]);
            return page;
        });
        list.open();
    }
    QStringList names() const
    {
        QStringList result;
        for (int row = 0; row < list.recordCount(); ++row)
            result << list.valueAt(row, QStringLiteral("名称")).toString();
        return result;
    }
    // A statement the engine refuses only once it is reading its third row (SQLite checks an
    // integer overflow row by row; PostgreSQL refuses the division before any row comes).
    QString failsAtTheThirdRow() const
    {
        const QString failing = GetParam() == Engine::SQLite
                                    ? QStringLiteral("abs(-9223372036854775807 - 1)")
                                    : QStringLiteral("1/0");
        return QStringLiteral("SELECT 编号, case when 编号 < 3 then 名称 else %1 end AS 名称 "
                              "FROM 货品 ORDER BY 编号")
            .arg(failing);
    }

    DatabasePtr db;
    Dataset list;
};

// A list asked for again whose read fails keeps the rows, the current row and the edit it held,
// and reads the list asked for at the next open: the server away, the table gone a moment, or
// a row the engine cannot give.
TEST_P(DatasetReadFailureTest, AListWhoseReadFailsKeepsWhatItHeld)
{
    const QStringList all{QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("橙子"),
                          QStringLiteral("梨")};
    const struct {
        const char *name;
        std::function<void()> breakRead, mendRead;
    } failures[] = {
        {"statement refused", [&] { list.setSql(GoodsSql + QStringLiteral(" LIMIT x")); },
         [&] { list.setSql(GoodsSql); }},
        {"row refused while read", [&] { list.setSql(failsAtTheThirdRow()); },
         [&] { list.setSql(GoodsSql); }},
        {"table gone",
         [&] {
             list.setSql(GoodsSql);
             db->execDirect(QStringLiteral("ALTER TABLE 货品 RENAME TO 货品_搬走"));
         },
         [&] { db->execDirect(QStringLiteral("ALTER TABLE 货品_搬走 RENAME TO 货品")); }},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        list.setSql(GoodsSql);
        list.open();
        list.setRecNo(2);
        list.edit();
        list.setValue(QStringLiteral("名称"), QStringLiteral("桔子"));
        failure.breakRead();
        EXPECT_THROW(list.open(), DbError);
        ASSERT_TRUE(list.isOpen());
        EXPECT_EQ(list.state(), Dataset::State::Edit);
        EXPECT_EQ(list.recNo(), 2);
        EXPECT_EQ(list.asString(QStringLiteral("名称")), QStringLiteral("桔子"));
        list.cancel();
        EXPECT_EQ(names(), all);
        failure.mendRead();
        list.open();
        EXPECT_EQ(names(), all);
        EXPECT_EQ(list.recNo(), 0);
    }
}

// A paged list whose read fails keeps the pages it read, reads no further page of a list it
// may no longer show, and is whole again at the next read.
TEST_P(DatasetReadFailureTest, APagedListWhoseReadFailsStopsAtItsRows)
{
    readInPages();
    ASSERT_EQ(names(), (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));
    ASSERT_TRUE(list.canFetchMore());
    db->execDirect(QStringLiteral("ALTER TABLE 货品 RENAME TO 货品_搬走"));
    EXPECT_THROW(list.refresh(), DbError);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));
    EXPECT_FALSE(list.canFetchMore());
    db->execDirect(QStringLiteral("ALTER TABLE 货品_搬走 RENAME TO 货品"));
    list.refresh();
    list.fetchAll();
    EXPECT_EQ(list.recordCount(), 4);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatasetReadFailureTest);
INSTANTIATE_TEST_SUITE_P(Engines, DatasetReadFailureTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
