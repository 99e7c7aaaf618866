/*
 * Checks how bill numbers, running codes and integer ids are proposed and confirmed, and what the
 * operation log stores. NewBillNo only proposes a number; ConfirmBillNo settles it inside the
 * saving transaction, keeping a free one or moving past a taken one, and the counter it advances
 * commits or rolls back with that save. A bill number is prefix, two-digit machine, date and a
 * four-digit serial from 1001, as in X 03 20240115 1001. The last tests let several threads save
 * at once, and let two tables share one prefix.
 */
#include "common/routines/numbering.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test gets its own account set with an extra table, 测试主表, to hold the numbers. Machine 3 and
// 15 January 2024 are the defaults behind the X0320240115 seen in most expectations.
class NumberingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        // The identity column is written as a token that the dialect replaces, so one definition
        // serves every engine. UNIQUE makes the database reject a number stored twice in this
        // table.
        db->execDirect(db->dialect().applyTokens(QStringLiteral(
            "CREATE TABLE 测试主表 (流水号 @IDENTITY@, 单号 VARCHAR(20) UNIQUE, 输入日期 DATE)")));
        session.setClock(QDateTime(QDate(2024, 1, 15), QTime(9, 30, 5)));
        session.MachineNo = 3;
    }
    // Stores a number directly, without touching the counter, as an import or another program
    // would.
    void addNumber(const QString &number, const QDate &day = QDate(2024, 1, 15))
    {
        db->exec(QStringLiteral("insert into 测试主表(单号,输入日期) values (:a,:b)"),
                 {{"a", number}, {"b", day}});
    }
    // A proposal reserves nothing: calling this twice without a save between gives the same
    // number.
    QString next(const QString &prefix = QStringLiteral("X"))
    {
        return NewBillNo(*db, session, prefix, QStringLiteral("测试主表"), QStringLiteral("单号"));
    }

    DatabasePtr db;
    Session session;
};

// Only 1007 belongs to machine 03's X series of 15 January, so 1008 follows, although 1009, 1020
// and 1030 are stored in neighbouring series. Machine 12 has none yet and starts at 1001.
TEST_P(NumberingTest, BillNumbersCountPerPrefixMachineAndDay)
{
    EXPECT_EQ(next(), QStringLiteral("X03202401151001"));
    addNumber(QStringLiteral("X03202401151007"));
    addNumber(QStringLiteral("X03202401141009"), QDate(2024, 1, 14)); // another day
    addNumber(QStringLiteral("X04202401151020"));                     // another machine
    addNumber(QStringLiteral("T03202401151030"));                     // another kind
    EXPECT_EQ(next(), QStringLiteral("X03202401151008"));
    session.MachineNo = 12;
    EXPECT_EQ(next(), QStringLiteral("X12202401151001"));
}

TEST_P(NumberingTest, NumbersOfAnotherLengthWithinTheSeriesRangeArePassedOver)
{
    addNumber(QStringLiteral("X03202401151007"));
    // Both sort between the series' first and last number, above its largest one.
    addNumber(QStringLiteral("X0320240115100999"));
    // A full number here has 15 characters. This one has 12, yet as text it is greater than
    // X03202401151007, so taking the largest text in the range would pick the wrong row.
    addNumber(QStringLiteral("X03202401159"));
    EXPECT_EQ(next(), QStringLiteral("X03202401151008"));
}

TEST_P(NumberingTest, DigitPrefixIsMatchedOnlyAtTheStart)
{
    // On 3 March every quotation number holds "303" in its date: machine 03's key must not
    // find machine 12's or machine 04's numbers, nor theirs its own.
    const QDate day(2024, 3, 3);
    session.setClock(QDateTime(day, QTime(10, 0)));
    for (const char *number :
         {"303202403031001", "312202403031005", "304202403031009", "X03202403031020"})
        addNumber(QString::fromLatin1(number), day);
    struct Case {
        int machine;
        const char *prefix;
        const char *expected;
    };
    // Each row continues its own series: 1001 gives 1002 for machine 3, and 1005 gives 1006 for
    // machine 12. Machine 5 has no number and gets 1001, and prefix X goes from 1020 to 1021.
    const Case cases[] = {
        {3, "3", "303202403031002"},
        {12, "3", "312202403031006"},
        {5, "3", "305202403031001"},
        {3, "X", "X03202403031021"},
    };
    for (const Case &c : cases) {
        session.MachineNo = c.machine;
        EXPECT_EQ(next(QString::fromLatin1(c.prefix)), QString::fromLatin1(c.expected))
            << c.machine << c.prefix;
    }
}

TEST_P(NumberingTest, SerialBelowTheFirstFromElsewhereStillGivesAFullNumber)
{
    // Counting on from 0001 would give 0002, but the serial never starts below 1001.
    addNumber(QStringLiteral("X03202401150001"));
    EXPECT_EQ(next(), QStringLiteral("X03202401151001"));
    addNumber(QStringLiteral("QB0300000005"));
    // A code has no date: it is prefix, machine and eight digits starting at 10000001. The stored
    // 00000005 lies below that start and is passed over in the same way.
    EXPECT_EQ(NewCodeNo(*db, session, QStringLiteral("QB"), QStringLiteral("测试主表"),
                        QStringLiteral("单号")),
              QStringLiteral("QB0310000001"));
}

TEST_P(NumberingTest, RefusesWhatWouldBreakTheNumberFormat)
{
    // After 9999 the serial would need a fifth digit, so the series is full and an error is thrown
    // instead of a longer number.
    addNumber(QStringLiteral("X03202401159999"));
    EXPECT_THROW(next(), NumberingError);
    // The machine has two digits, which leaves 1 to 99. The full series above belongs to machine
    // 03, so these errors come from the machine number alone.
    for (int machine : {0, 100}) {
        session.MachineNo = machine;
        EXPECT_THROW(next(), NumberingError) << machine;
    }
}

// The number shown in a window may be taken before the user saves, so it is checked again at that
// point. Here 1001 is kept while free and becomes 1002 once it is stored.
TEST_P(NumberingTest, ConfirmKeepsAFreeNumberAndMovesPastATakenOne)
{
    const QString proposed = next();
    EXPECT_EQ(ConfirmBillNo(*db, session, proposed, QStringLiteral("X"), QStringLiteral("测试主表"),
                            QStringLiteral("单号")),
              proposed);
    addNumber(proposed); // another window saved it meanwhile
    EXPECT_EQ(ConfirmBillNo(*db, session, proposed, QStringLiteral("X"), QStringLiteral("测试主表"),
                            QStringLiteral("单号")),
              QStringLiteral("X03202401151002"));
}

TEST_P(NumberingTest, RunningCodesAndIntegerIds)
{
    session.MachineNo = 1;
    // Proposes without storing, so the result changes only after addNumber has put the previous
    // code into the table.
    const auto code = [&] {
        return NewCodeNo(*db, session, QStringLiteral("JC"), QStringLiteral("测试主表"),
                         QStringLiteral("单号"));
    };
    EXPECT_EQ(code(), QStringLiteral("JC0110000001"));
    addNumber(code());
    EXPECT_EQ(code(), QStringLiteral("JC0110000002"));
    // The running serial goes on across days: the date is no part of a code.
    session.setClock(QDateTime(QDate(2024, 1, 16), QTime(8, 0)));
    EXPECT_EQ(code(), QStringLiteral("JC0110000002"));
    addNumber(code());
    session.setClock(QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    EXPECT_EQ(code(), QStringLiteral("JC0110000003"));

    // Two rows were stored, so the highest 流水号 is 2 and the next id is 3. After the delete it is 1
    // again: the id comes from the rows present, not from the engine's identity counter.
    EXPECT_EQ(NextIntId(*db, QStringLiteral("测试主表"), QStringLiteral("流水号")), 3);
    db->exec(QStringLiteral("delete from 测试主表"));
    EXPECT_EQ(NextIntId(*db, QStringLiteral("测试主表"), QStringLiteral("流水号")), 1);
}

TEST_P(NumberingTest, LogKeepsFortyGbkBytesAndTheClockTime)
{
    session.OperatorName = QStringLiteral("张三");
    // A Chinese character takes two bytes in GBK, so these 30 need 60 bytes, and the 40 that are
    // kept hold 20 characters. The second text needs 28 bytes (six characters, a dash and 15
    // letters and digits) and stays whole.
    const QString thirty = QString(30, QChar(0x5355)); // 30 × 单
    LogOperation(*db, session, thirty);
    LogOperation(*db, session, QStringLiteral("审核业务单据-X03202401151001"));
    // Ordering by 自动编号 returns the entries as they were written; both carry the same clock time,
    // so the time could not order them.
    QSqlQuery rows =
        db->exec(QStringLiteral("select 操作员,操作流程,操作时间 from 操作流程 order by 自动编号"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(rows.value(1).toString(), thirty.left(20));
    EXPECT_EQ(rows.value(2).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(9, 30, 5)));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("审核业务单据-X03202401151001"));
}

TEST_P(NumberingTest, LogBeforeLoginHasAnEmptyOperator)
{
    // The case depends on a null string, not just an empty one, so this is verified first.
    ASSERT_TRUE(session.OperatorName.isNull());
    LogOperation(*db, session, QStringLiteral("登录"));
    // In SQL a NULL never equals '', so the row is counted only if the null name was stored as an
    // empty string.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 操作流程 where 操作员=''")).toInt(),
              1);
}

TEST_P(NumberingTest, TheCounterMovesOnPastTypedAndImportedNumbers)
{
    // Does what a real save does: the number is confirmed and its row stored in one transaction,
    // so counter and row become visible together.
    const auto confirm = [&](const QString &proposed) {
        Transaction transaction(*db);
        const QString saved = ConfirmBillNo(*db, session, proposed, QStringLiteral("X"),
                                            QStringLiteral("测试主表"), QStringLiteral("单号"));
        addNumber(saved);
        transaction.commit();
        return saved;
    };
    EXPECT_EQ(confirm(next()), QStringLiteral("X03202401151001"));
    // A number typed above the counter is kept, and the series counts on from it.
    EXPECT_EQ(confirm(QStringLiteral("X03202401151500")), QStringLiteral("X03202401151500"));
    EXPECT_EQ(next(), QStringLiteral("X03202401151501"));
    // One stored without the counter (an import) counts as well.
    addNumber(QStringLiteral("X03202401151700"));
    // 1001 is already taken, so a new number is needed. It follows the imported 1700, not the
    // counter, which had only reached 1500.
    EXPECT_EQ(confirm(QStringLiteral("X03202401151001")), QStringLiteral("X03202401151701"));
    // A free number outside the series is kept and leaves the counter where it was.
    EXPECT_EQ(confirm(QStringLiteral("手工0001")), QStringLiteral("手工0001"));
    // An empty proposal simply takes the next number. That it is 1702 also shows that 手工0001 did
    // not disturb the series.
    EXPECT_EQ(confirm(QString()), QStringLiteral("X03202401151702"));
    // A proposal that is not saved moves nothing: the counter rolls back with its save.
    {
        // Leaves the block without a commit. The confirmed 1703 is given back, so it is proposed
        // again below instead of 1704.
        Transaction transaction(*db);
        ConfirmBillNo(*db, session, next(), QStringLiteral("X"), QStringLiteral("测试主表"),
                      QStringLiteral("单号"));
    }
    EXPECT_EQ(next(), QStringLiteral("X03202401151703"));
}

TEST_P(NumberingTest, ConcurrentSaversOfOneSeriesNeitherFailNorCollide)
{
    // The connections need a database they can all reach; a number from elsewhere whose serial
    // lies below the first is stored already.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Replaces the in-fixture database with an empty one that further connections can open, so the
    // test table and the counter table 编号计数 have to be created here.
    db = openEmptySharedDatabase(GetParam(), folder.path());
    Transaction schema(*db);
    SchemaBuilder::createMissing(
        *db,
        {QStringLiteral("CREATE TABLE 测试主表 (流水号 @IDENTITY@, 单号 VARCHAR(20) UNIQUE, "
                        "输入日期 DATE)"),
         SchemaBuilder::accountSetTableDefinition(QStringLiteral("编号计数"))},
        SchemaBuilder::Refused::Fails);
    schema.commit();
    addNumber(QStringLiteral("X03202401150001"));
    constexpr int savers = 6;
    constexpr int savesEach = 15;
    // Holds every thread until all have connected, so that the saves really overlap instead of
    // running one thread after another.
    Rendezvous starting(savers);
    std::atomic<int> attempts = 0;
    // Each thread writes only its own slot in these vectors, so they need no lock; the shared
    // attempts counter is atomic instead.
    std::vector<QStringList> saved(savers);
    std::vector<std::string> errors(savers);
    {
        // The jthreads join when this block ends, so the results below are read only after every
        // saver has finished.
        std::vector<std::jthread> threads;
        for (int saver = 0; saver < savers; ++saver) {
            threads.emplace_back([&, saver] {
                try {
                    // Qt allows a database connection to be used only in the thread that created
                    // it, so each saver opens its own.
                    DatabasePtr connection = Database::open(db->target());
                    starting.arriveAndWait();
                    for (int save = 0; save < savesEach; ++save) {
                        // As a window does: the number shown first, confirmed in the save.
                        const QString proposed =
                            NewBillNo(*connection, session, QStringLiteral("X"),
                                      QStringLiteral("测试主表"), QStringLiteral("单号"));
                        QString number;
                        // The whole callback may be run again if a save has to start over.
                        // Confirming and inserting both belong inside it, so that a new attempt
                        // takes a new number; number then holds the one from the last attempt.
                        RunNumberedSave(*connection, [&] {
                            ++attempts;
                            number =
                                ConfirmBillNo(*connection, session, proposed, QStringLiteral("X"),
                                              QStringLiteral("测试主表"), QStringLiteral("单号"));
                            connection->exec(QStringLiteral("insert into 测试主表(单号,输入日期) "
                                                            "values (:a,:b)"),
                                             {{"a", number}, {"b", session.CurrentDate}});
                        });
                        saved[saver] << number;
                    }
                } catch (const std::exception &error) {
                    // An exception leaving a thread function would end the whole program, so its
                    // text is kept and compared after the join.
                    errors[saver] = error.what();
                }
            });
        }
    }
    EXPECT_EQ(errors, std::vector<std::string>(savers));
    // 6 savers with 15 saves each make 90 attempts. A higher count would mean that a save was
    // rolled back and repeated.
    EXPECT_EQ(attempts, savers * savesEach); // nobody had to start over
    // A multiset keeps duplicates, so a number given out twice would show up in the comparison
    // with the expected list.
    std::multiset<QString> all;
    for (const QStringList &numbers : saved)
        all.insert(numbers.begin(), numbers.end());
    std::multiset<QString> expected;
    // The numbers must run from 1001 to 1090 without gaps, whichever thread received them.
    for (int serial = 1001; serial < 1001 + savers * savesEach; ++serial)
        expected.insert(QStringLiteral("X0320240115%1").arg(serial));
    EXPECT_EQ(all, expected);
}

// Registers a second table beside 测试主表 under prefix "X" for as long as it lives.
class SharedPrefix {
public:
    SharedPrefix()
    {
        SharedPrefixColumns().insert(QStringLiteral("X"),
                                     {{QStringLiteral("测试主表"), QStringLiteral("单号")},
                                      {QStringLiteral("测试副表"), QStringLiteral("号码")}});
    }
    // The register is shared by the whole process. Leaving the entry would make X a shared prefix
    // in later tests too, whose account sets have no 测试副表.
    ~SharedPrefix() { SharedPrefixColumns().remove(QStringLiteral("X")); }
    // A copy would remove the entry in its own destructor while the first object still relies on
    // it.
    SharedPrefix(const SharedPrefix &) = delete;
    SharedPrefix &operator=(const SharedPrefix &) = delete;
};

const QString SecondTable =
    QStringLiteral("CREATE TABLE 测试副表 (编号 @IDENTITY@, 号码 VARCHAR(20) UNIQUE)");

TEST_P(NumberingTest, ColumnsSharingAPrefixAreOneSeries)
{
    db->execDirect(db->dialect().applyTokens(SecondTable));
    const auto nextSecond = [this] {
        return NewBillNo(*db, session, QStringLiteral("X"), QStringLiteral("测试副表"),
                         QStringLiteral("号码"));
    };
    EXPECT_EQ(nextSecond(), QStringLiteral("X03202401151001"));
    addNumber(QStringLiteral("X03202401151004"));
    // Until the prefix is registered, only the table passed in is searched, so the 1004 in 测试主表 is
    // not seen. After registration the same call gives 1005.
    EXPECT_EQ(nextSecond(), QStringLiteral("X03202401151001")); // not registered yet
    const SharedPrefix shared;
    EXPECT_EQ(nextSecond(), QStringLiteral("X03202401151005"));
    db->exec(QStringLiteral("insert into 测试副表(号码) values ('X03202401151009')"));
    EXPECT_EQ(next(), QStringLiteral("X03202401151010"));
    // A number taken in the other table is taken: the save moves on, past both.
    Transaction transaction(*db);
    // 1009 is free in 测试主表 but stored in 测试副表. Being taken in either table is enough to move on to
    // 1010.
    EXPECT_EQ(ConfirmBillNo(*db, session, QStringLiteral("X03202401151009"), QStringLiteral("X"),
                            QStringLiteral("测试主表"), QStringLiteral("单号")),
              QStringLiteral("X03202401151010"));
    // No row holds 1010 yet. It counts as taken because the previous confirm moved the shared
    // counter within this transaction, so the second table gets 1011.
    EXPECT_EQ(ConfirmBillNo(*db, session, QStringLiteral("X03202401151010"), QStringLiteral("X"),
                            QStringLiteral("测试副表"), QStringLiteral("号码")),
              QStringLiteral("X03202401151011"));
    transaction.commit();
    // Other prefixes and tables outside the register count alone.
    EXPECT_EQ(next(QStringLiteral("T")), QStringLiteral("T03202401151001"));
}

TEST_P(NumberingTest, ConcurrentSaversOfTwoTablesSharingAPrefixNeverTakeOneNumber)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db = openEmptySharedDatabase(GetParam(), folder.path());
    Transaction schema(*db);
    SchemaBuilder::createMissing(
        *db,
        {QStringLiteral("CREATE TABLE 测试主表 (流水号 @IDENTITY@, 单号 VARCHAR(20) UNIQUE, "
                        "输入日期 DATE)"),
         SecondTable, SchemaBuilder::accountSetTableDefinition(QStringLiteral("编号计数"))},
        SchemaBuilder::Refused::Fails);
    schema.commit();
    // Created before the threads and destroyed after the inner block has joined them, so the
    // register does not change while they read it.
    const SharedPrefix shared;
    const NumberedColumn tables[] = {{QStringLiteral("测试主表"), QStringLiteral("单号")},
                                     {QStringLiteral("测试副表"), QStringLiteral("号码")}};
    constexpr int savers = 4;
    constexpr int savesEach = 10;
    Rendezvous starting(savers);
    std::vector<QStringList> saved(savers);
    std::vector<std::string> errors(savers);
    {
        std::vector<std::jthread> threads;
        for (int saver = 0; saver < savers; ++saver) {
            threads.emplace_back([&, saver] {
                // Even savers write to 测试主表 and odd ones to 测试副表, two threads for each table.
                const NumberedColumn &table = tables[saver % 2];
                try {
                    DatabasePtr connection = Database::open(db->target());
                    starting.arriveAndWait();
                    for (int save = 0; save < savesEach; ++save) {
                        const QString proposed = NewBillNo(
                            *connection, session, QStringLiteral("X"), table.table, table.column);
                        QString number;
                        RunNumberedSave(*connection, [&] {
                            number = ConfirmBillNo(*connection, session, proposed,
                                                   QStringLiteral("X"), table.table, table.column);
                            // UNIQUE covers one table only, so the database would accept the same
                            // number once in each. Only the shared counter prevents that, and only
                            // the comparison at the end would reveal it.
                            connection->exec(QStringLiteral("insert into %1(%2) values (:a)")
                                                 .arg(table.table, table.column),
                                             {{"a", number}});
                        });
                        saved[saver] << number;
                    }
                } catch (const std::exception &error) {
                    errors[saver] = error.what();
                }
            });
        }
    }
    EXPECT_EQ(errors, std::vector<std::string>(savers));
    std::multiset<QString> all;
    for (const QStringList &numbers : saved)
        all.insert(numbers.begin(), numbers.end());
    std::multiset<QString> expected;
    // 4 savers with 10 saves each must fill 1001 to 1040 exactly once across both tables together.
    for (int serial = 1001; serial < 1001 + savers * savesEach; ++serial)
        expected.insert(QStringLiteral("X0320240115%1").arg(serial));
    EXPECT_EQ(all, expected);
}

// Runs every test above once for each engine that testEngines() lists, the threaded ones included.
INSTANTIATE_TEST_SUITE_P(Engines, NumberingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NumberingTest);

} // namespace
