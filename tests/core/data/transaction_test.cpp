#include "core/data/transaction.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TransactionTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral("CREATE TABLE 流水 (名称 VARCHAR(20))"));
    }

    void add(const QString &name)
    {
        db->exec(QStringLiteral("INSERT INTO 流水 (名称) VALUES (:n)"), {{"n", name}});
    }

    int count() { return db->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(); }

    DatabasePtr db;
};

TEST_P(TransactionTest, CommitSaves)
{
    Transaction transaction(*db);
    add(QStringLiteral("甲"));
    transaction.commit();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_P(TransactionTest, ExceptionRollsBack)
{
    try {
        Transaction transaction(*db);
        add(QStringLiteral("甲"));
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_P(TransactionTest, NestedTransactionJoinsTheOuterOne)
{
    Transaction outer(*db);
    add(QStringLiteral("甲"));
    {
        Transaction inner(*db);
        EXPECT_EQ(db->transactionDepth(), 2);
        add(QStringLiteral("乙"));
        inner.commit();
    }
    EXPECT_EQ(db->transactionDepth(), 1);
    outer.commit();
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionTest, FailedNestedStepMakesTheOuterCommitThrow)
{
    {
        Transaction outer(*db);
        add(QStringLiteral("甲"));
        try {
            Transaction inner(*db);
            add(QStringLiteral("乙"));
            throw std::runtime_error("stop");
        } catch (const std::runtime_error &) {
        }
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(count(), 0);

    // The connection is usable again afterwards.
    Transaction next(*db);
    add(QStringLiteral("丙"));
    next.commit();
    EXPECT_EQ(count(), 1);
}

TEST_P(TransactionTest, StatementsRefusedInsideATransactionAreReleasedAfterTheRollback)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only the PostgreSQL server keeps prepared statements";
    db->execDirect(QStringLiteral("CREATE UNIQUE INDEX 流水_名称 ON 流水 (名称)"));
    add(QStringLiteral("甲"));
    const auto prepared = [&] {
        return db->scalar(QStringLiteral("select count(*) from pg_prepared_statements")).toInt();
    };
    const int before = prepared();
    for (int save = 0; save < 100; ++save) {
        try {
            Transaction transaction(*db);
            add(QStringLiteral("甲"));
            transaction.commit();
            ADD_FAILURE() << "the duplicate was saved";
        } catch (const DbError &) {
        }
    }
    EXPECT_EQ(prepared(), before);
    EXPECT_EQ(count(), 1);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TransactionTest);
INSTANTIATE_TEST_SUITE_P(Engines, TransactionTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
