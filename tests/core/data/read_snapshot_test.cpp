#include "core/data/read_snapshot.h"
#include "core/data/transaction.h"

#include "tests/support/test_databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReadSnapshotTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = openEmptySharedDatabase(GetParam(), folder.path());
        db->execDirect(QStringLiteral("CREATE TABLE 行 (序号 INTEGER PRIMARY KEY)"));
        db->exec(QStringLiteral("INSERT INTO 行 (序号) VALUES (1)"));
    }
    int rows() { return db->scalar(QStringLiteral("SELECT COUNT(*) FROM 行")).toInt(); }

    QTemporaryDir folder;
    DatabasePtr db;
};

// Two reads in one snapshot agree although another connection saves between them; the save
// is not held up, and the next snapshot sees it.
TEST_P(ReadSnapshotTest, TwoReadsSeeOneStateWhileAnotherConnectionSaves)
{
    DatabasePtr other = Database::open(db->target());
    {
        ReadSnapshot snapshot(*db);
        EXPECT_EQ(rows(), 1);
        Transaction save(*other);
        other->exec(QStringLiteral("INSERT INTO 行 (序号) VALUES (2)"));
        save.commit();
        EXPECT_EQ(rows(), 1);
    }
    ReadSnapshot next(*db);
    EXPECT_EQ(rows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadSnapshotTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
