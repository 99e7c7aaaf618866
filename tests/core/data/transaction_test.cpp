#include "core/data/transaction.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Adds one row "合计N" naming how many rows stood when it ran; throws when told to.
struct CountingStep : CommitStep {
    int runs = 0;
    bool refuse = false;
    int rank() const override { return 1; }
    void run(Database &db) override
    {
        ++runs;
        if (refuse)
            throw DbError(QStringLiteral("refused"));
        const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt();
        db.exec(QStringLiteral("INSERT INTO 流水 (名称) VALUES (:n)"),
                {{"n", QStringLiteral("合计%1").arg(rows)}});
    }
};

// Adds the row "后" when it runs; ranked to run after CountingStep.
struct LaterStep : CommitStep {
    int rank() const override { return 2; }
    void run(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO 流水 (名称) VALUES ('后')"));
    }
};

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
    // The refused insert left the connection's kept statements; the next one prepares it again.
    add(QStringLiteral("乙"));
    EXPECT_EQ(prepared(), before);
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionTest, ACommitStepRunsOnceLastInTheOutermostCommitAndNeverOnARollback)
{
    {
        Transaction outer(*db);
        add(QStringLiteral("甲"));
        CountingStep &step = db->commitStep<CountingStep>();
        {
            Transaction inner(*db);
            EXPECT_EQ(&db->commitStep<CountingStep>(), &step); // one step per transaction
            add(QStringLiteral("乙"));
            inner.commit();
        }
        EXPECT_EQ(step.runs, 0);
        add(QStringLiteral("丙"));
        outer.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 名称 = '合计3'")).toInt(),
              1);

    try {
        Transaction transaction(*db);
        add(QStringLiteral("丁"));
        db->commitStep<CountingStep>();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(), 4);

    {
        Transaction refused(*db);
        add(QStringLiteral("戊"));
        db->commitStep<CountingStep>().refuse = true;
        EXPECT_THROW(refused.commit(), DbError);
    }
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(db->transactionDepth(), 0);

    // The next transaction starts without the last one's step.
    Transaction next(*db);
    add(QStringLiteral("己"));
    next.commit();
    EXPECT_EQ(count(), 5);
}

// Whichever step a transaction asks for first, they run by rank, so two savers lock their rows in
// one order.
TEST_P(TransactionTest, CommitStepsRunByRankNotByFirstUse)
{
    Transaction transaction(*db);
    db->commitStep<LaterStep>();
    db->commitStep<CountingStep>();
    transaction.commit();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 名称 = '合计0'")).toInt(),
              1);
    EXPECT_EQ(count(), 2);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TransactionTest);
INSTANTIATE_TEST_SUITE_P(Engines, TransactionTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
