/*
 * Runs transactions, their nesting and their commit steps against a real database on each engine
 * that testEngines() lists. The fixture creates one table; a test inserts rows through add(), ends
 * the transaction, then judges the outcome by count() and the connection's transactionDepth(). The
 * commit steps insert rows of their own, so the table itself shows when they ran. The full-disk
 * test stands apart from the fixture, since it needs SQLite on a small mounted file system.
 */
#include "core/data/transaction.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/mount.h>

namespace {

// Adds one row "合计N" naming how many rows stood when it ran; throws when told to.
struct CountingStep : CommitStep {
    int runs = 0;
    bool refuse = false;
    int rank() const override { return 1; }
    void run(Database &db) override
    {
        ++runs;
        // Throws before the insert, so a refused run counts in runs but adds no row.
        if (refuse)
            throw DbError(QStringLiteral("refused"));
        // Counted before the step's own insert: over 甲, 乙 and 丙 it writes 合计3, and the table then
        // holds four rows.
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

    // Reads over the same connection, so inside an open transaction it also sees rows not yet
    // committed.
    int count() { return db->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(); }

    DatabasePtr db;
};

TEST_P(TransactionTest, CommitSaves)
{
    Transaction transaction(*db);
    add(QStringLiteral("甲"));
    transaction.commit();
    EXPECT_EQ(count(), 1);
    // The Transaction object is still alive here, so a depth of 0 shows that commit() itself
    // closes the transaction, not the destructor.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_P(TransactionTest, ExceptionRollsBack)
{
    try {
        Transaction transaction(*db);
        add(QStringLiteral("甲"));
        // Unwinding destroys the Transaction before the handler is entered, so the rollback is
        // over when count() runs.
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
        // The exception is swallowed here, so outer can learn of the failure only through the
        // connection both share.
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
    // The index makes each 甲 in the loop fail as a duplicate; the first one is added outside a
    // transaction and stays.
    db->execDirect(QStringLiteral("CREATE UNIQUE INDEX 流水_名称 ON 流水 (名称)"));
    add(QStringLiteral("甲"));
    const auto prepared = [&] {
        return db->scalar(QStringLiteral("select count(*) from pg_prepared_statements")).toInt();
    };
    {
        // Kept: the statements every transaction runs.
        Transaction first(*db);
        first.commit();
    }
    // Taken after one good insert and an empty commit, so it already includes what these leave
    // prepared.
    const int before = prepared();
    // A hundred rounds make a leak plain: one statement left behind per refused insert would raise
    // the number by 100.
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
        // Asked for when only 甲 stands, yet the row must read 合计3, so the step has to count at the
        // outer commit.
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
    // Still 甲, 乙, 丙 and 合计3 from the first transaction.
    EXPECT_EQ(count(), 4);

    {
        Transaction refused(*db);
        add(QStringLiteral("戊"));
        db->commitStep<CountingStep>().refuse = true;
        EXPECT_THROW(refused.commit(), DbError);
    }
    // The exception from the step takes 戊 back as well.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(db->transactionDepth(), 0);

    // The next transaction starts without the last one's step.
    Transaction next(*db);
    add(QStringLiteral("己"));
    next.commit();
    // Four rows plus 己; a step carried over would add a sixth row or throw.
    EXPECT_EQ(count(), 5);
}

// Whichever step a transaction asks for first, they run by rank, so two savers lock their rows in
// one order.
TEST_P(TransactionTest, CommitStepsRunByRankNotByFirstUse)
{
    Transaction transaction(*db);
    // Asked for in reverse of rank: if first use decided, 后 would already stand and CountingStep
    // would write 合计1 instead of 合计0.
    db->commitStep<LaterStep>();
    db->commitStep<CountingStep>();
    transaction.commit();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE 名称 = '合计0'")).toInt(),
              1);
    EXPECT_EQ(count(), 2);
}

// Keeps an empty list from testEngines() from being reported as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TransactionTest);
INSTANTIATE_TEST_SUITE_P(Engines, TransactionTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace

// A disk that fills up while a save writes: the write-ahead log is written at COMMIT, and the
// failure there is told as a full disk, nothing is kept, and the same save commits once there
// is room again.
TEST(SqliteFullDisk, ACommitOnAFullDiskIsToldAsAFullDiskAndTheSameSaveSucceedsLater)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "no small disk can be mounted here: " << std::strerror(errno);
    // Declared before db and filler, so both are destroyed first, and after dir, so the mount is
    // gone when the directory is removed.
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    DatabasePtr db = openEmptySharedDatabase(Engine::SQLite, dir.path());
    // The database and its table need space themselves, so they are made before the filler takes
    // the rest.
    db->execDirect(QStringLiteral("CREATE TABLE 流水 (名称 TEXT)"));
    QFile filler(dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // QFile buffers writes, so without flush() a block could seem written though the disk has no
    // room for it.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    const auto save = [&db] {
        Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO 流水 (名称) VALUES (:n)"),
                 {{"n", QString(20000, QLatin1Char('a'))}});
        transaction.commit();
    };
    try {
        save();
        ADD_FAILURE() << "the save went through on a full disk";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbError::Kind::DiskFull) << error.engineText().toStdString();
    }
    // Deleting the filler makes the room; the second save then runs on the same connection that
    // saw the failure.
    filler.close();
    filler.remove();
    save();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水")).toInt(), 1);
}
