/*
 * Checks Dialect mostly by running the SQL it builds on real engines and comparing the rows found,
 * not the text of the SQL. The pieces come in pairs, a builder for the SQL and one for its
 * parameters, and both have to agree on names and order. The later tests follow a failure from the
 * engine's code through DbError's kind to the words OperatorText gives the operator, and then
 * through a lost server connection and back.
 */
#include "core/data/database.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DialectTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openEmptyDatabase(GetParam()); }
    const Dialect &dialect() const { return db->dialect(); }
    // Gives the first column of each row as text, in the order of the result. A NULL comes out as
    // an empty string, so it can't be told from empty text here.
    QStringList column(const QString &sql, const SqlParams &params = {})
    {
        QStringList values;
        QSqlQuery rows = db->exec(sql, params);
        while (rows.next())
            values << rows.value(0).toString();
        return values;
    }

    // Opened anew for each test, so tables of the same name in different tests don't collide. The
    // reference dialect() returns is reached through it and must not be kept longer.
    DatabasePtr db;
};

TEST_P(DialectTest, DayRangeIncludesTheWholeEndDay)
{
    db->execDirect(
        QStringLiteral("CREATE TABLE 流水 (名称 VARCHAR(10), 时间 TIMESTAMP, 日期 DATE)"));
    // Each end of the range has a row just inside and one just outside, a second apart at the
    // start and at the end. An end bound of 2024-01-16 00:00:00 would lose "last", and one that
    // included 2024-01-17 00:00:00 would let "after" in.
    const struct {
        const char *name;
        QDateTime time;
    } rows[] = {
        {"before", QDateTime(QDate(2024, 1, 14), QTime(23, 59, 59))},
        {"first", QDateTime(QDate(2024, 1, 15), QTime(0, 0))},
        {"last", QDateTime(QDate(2024, 1, 16), QTime(23, 59, 59))},
        {"after", QDateTime(QDate(2024, 1, 17), QTime(0, 0))},
    };
    for (const auto &row : rows)
        db->exec(QStringLiteral("INSERT INTO 流水 VALUES (:n, :t, :d)"),
                 {{"n", QString::fromLatin1(row.name)}, {"t", row.time}, {"d", row.time.date()}});

    const SqlParams range = Dialect::dayRangeParams(QDate(2024, 1, 15), QDate(2024, 1, 16));
    // The same two parameters serve a TIMESTAMP and a DATE column. In the DATE column the rows
    // hold the 14th, 15th, 16th and 17th, so the same two names are expected.
    for (const QString &dateColumn : {QStringLiteral("时间"), QStringLiteral("日期")})
        EXPECT_EQ(column(QStringLiteral("SELECT 名称 FROM 流水 WHERE ") +
                             Dialect::dayRange(dateColumn) + QStringLiteral(" ORDER BY 时间"),
                         range),
                  QStringList({QStringLiteral("first"), QStringLiteral("last")}))
            << dateColumn.toStdString();
}

TEST_P(DialectTest, DatePartsAndDayArithmetic)
{
    db->execDirect(QStringLiteral("CREATE TABLE 流水 (时间 TIMESTAMP, 日期 DATE)"));
    db->exec(QStringLiteral("INSERT INTO 流水 VALUES (:t, :d)"),
             {{"t", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))}, {"d", QDate(2024, 3, 5)}});
    using Part = Dialect::DatePart;
    // The shifts cross a boundary on purpose: five days before 2024-03-05 is 29 February of a leap
    // year, and thirty days after 2024-12-31 is 2025-01-30. The second takes its number of days
    // from a bound parameter, the first from a literal.
    const struct {
        QString expression;
        SqlParams params;
        int year, month, day;
    } parts[] = {
        {QStringLiteral("日期"), {}, 2024, 3, 5},
        {QStringLiteral("时间"), {}, 2024, 12, 31},
        {dialect().addDays(QStringLiteral("日期"), QStringLiteral("-5")), {}, 2024, 2, 29},
        {dialect().addDays(QStringLiteral("时间"), QStringLiteral(":days")),
         {{"days", 30}},
         2025,
         1,
         30},
    };
    for (const auto &c : parts) {
        // The expression goes in three times, so :days can stand three times in the statement
        // while being given once by name. One arg call with three strings replaces the markers in
        // a single pass, so nothing inside an inserted expression is taken for a marker.
        QSqlQuery row = db->exec(QStringLiteral("SELECT %1, %2, %3 FROM 流水")
                                     .arg(dialect().datePart(Part::Year, c.expression),
                                          dialect().datePart(Part::Month, c.expression),
                                          dialect().datePart(Part::Day, c.expression)),
                                 c.params);
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toInt(), c.year) << c.expression.toStdString();
        EXPECT_EQ(row.value(1).toInt(), c.month) << c.expression.toStdString();
        EXPECT_EQ(row.value(2).toInt(), c.day) << c.expression.toStdString();
    }
    // A shifted date reads as a date and compares with a bound one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ") +
                         dialect().addDays(QStringLiteral("日期"), QStringLiteral("30")) +
                         QStringLiteral(" FROM 流水"))
                  .toDate(),
              QDate(2024, 4, 4));
    // The shifted 2024-03-05 must equal the bound 2024-03-06, and the month must be a number: on
    // SQLite a text "03" would not equal 3 and the count would be 0.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 流水 WHERE %1=:d AND %2=3")
                             .arg(dialect().addDays(QStringLiteral("日期"), QStringLiteral("1")),
                                  dialect().datePart(Part::Month, QStringLiteral("日期"))),
                         {{"d", QDate(2024, 3, 6)}})
                  .toInt(),
              1);
}

// A statement PostgreSQL costs high is not compiled before its first row: the compiling took
// longer than reading a long list whole.
TEST_P(DialectTest, PostgreSqlCompilesNoStatement)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite compiles nothing";
    // The setting belongs to the session, so it is read through db and not through a connection of
    // the test's own.
    EXPECT_EQ(column(QStringLiteral("select current_setting('jit')")),
              QStringList{QStringLiteral("off")});
}

TEST_P(DialectTest, AnIntegerSetIsOneParameterOfAnyLength)
{
    db->execDirect(QStringLiteral("CREATE TABLE 商品 (编号 INTEGER PRIMARY KEY)"));
    db->exec(QStringLiteral("INSERT INTO 商品 VALUES (4), (9), (5000)"));
    QList<int> many;
    for (int id = 1; id <= 5000; ++id)
        many << id;
    // The empty set must find no row and still be valid SQL, which a bare IN () is not on
    // PostgreSQL. The repeated 9 must not repeat its row, and 7, which isn't in the table, must
    // add nothing.
    const struct {
        QList<int> set;
        QStringList found;
    } cases[] = {
        {{}, {}},
        {{9}, {QStringLiteral("9")}},
        {{9, 4, 9, 7}, {QStringLiteral("4"), QStringLiteral("9")}},
        {many, {QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("5000")}},
    };
    // The name given to integerSet, without a colon, is the one the value is bound under. The
    // statement stays the same whether the set has no member or 5000.
    for (const auto &c : cases)
        EXPECT_EQ(column(QStringLiteral("SELECT 编号 FROM 商品 WHERE 编号 IN ") +
                             dialect().integerSet(QStringLiteral("set")) +
                             QStringLiteral(" ORDER BY 编号"),
                         {{"set", Dialect::integerSetValue(c.set)}}),
                  c.found);
}

TEST_P(DialectTest, UpsertAddsOrOverwritesByKey)
{
    db->execDirect(QStringLiteral("CREATE TABLE 价格 (商品 VARCHAR(10) NOT NULL, 单位 VARCHAR(10) "
                                  "NOT NULL, 价格 NUMERIC(19,4), 名称 VARCHAR(20), "
                                  "UNIQUE (商品, 单位))"));
    // The key columns are those of the table's UNIQUE constraint, and the columns after them are
    // overwritten when the key exists. upsertParams gets bare values, so they must follow the
    // order of the columns here: keys first, then the rest.
    const QString upsert =
        Dialect::upsert(QStringLiteral("价格"), {QStringLiteral("商品"), QStringLiteral("单位")},
                        {QStringLiteral("价格"), QStringLiteral("名称")});
    const auto save = [&](const char *goods, const char *unit, const char *price,
                          const char *name) {
        db->exec(upsert,
                 Dialect::upsertParams({QString::fromUtf8(goods), QString::fromUtf8(unit),
                                        QString::fromUtf8(price), QString::fromUtf8(name)}));
    };
    save("A", "箱", "12.5", "旧");
    save("A", "个", "1", "个装");
    // This repeats the key of the first save, so 12.5 and 旧 become 13 and 新 in the same row, while
    // the 个 row keeps its values.
    save("A", "箱", "13", "新");
    // An insert-only column goes into a new row and leaves an existing row's value alone.
    const QString keepName =
        Dialect::upsert(QStringLiteral("价格"), {QStringLiteral("商品"), QStringLiteral("单位")},
                        {QStringLiteral("价格")}, {QStringLiteral("名称")});
    // The first row meets an existing key, so its name 不写 must not appear and 新 stays. The second
    // has a new key and gets its name 包装. Insert-only values come last in upsertParams.
    for (const QStringList &row : {QStringList{"A", "箱", "13", "不写"}, {"B", "包", "2", "包装"}})
        db->exec(keepName, Dialect::upsertParams({row[0], row[1], row[2], row[3]}));
    // Keys only: an existing row stays as it is.
    db->exec(Dialect::upsert(QStringLiteral("价格"),
                             {QStringLiteral("商品"), QStringLiteral("单位")}, {}),
             Dialect::upsertParams({QStringLiteral("A"), QStringLiteral("箱")}));
    // Three rows for the six upserts show that none added a duplicate. The cast to INTEGER removes
    // the decimals, which the engines may write differently, and the order by the numeric price is
    // 1, 2, 13.
    EXPECT_EQ(column(QStringLiteral("SELECT 单位 || '=' || CAST(价格 AS INTEGER) || 名称 FROM 价格 "
                                    "ORDER BY 价格")),
              QStringList({QStringLiteral("个=1个装"), QStringLiteral("包=2包装"),
                           QStringLiteral("箱=13新")}));
    // The names become part of the SQL text and can't be bound, so one that isn't a plain name is
    // refused while the statement is being built, before anything is run.
    EXPECT_THROW(Dialect::upsert(QStringLiteral("价格;drop"), {QStringLiteral("商品")}, {}),
                 DbError);
}

TEST_P(DialectTest, FailuresSayWhatKindTheyAreAndAreToldWithoutTheirValues)
{
    const bool pg = GetParam() == Engine::PostgreSQL;
    db->execDirect(QStringLiteral("CREATE TABLE 客户 (编号 INTEGER PRIMARY KEY)"));
    db->execDirect(QStringLiteral(
        "CREATE TABLE 单据 (单号 VARCHAR(20) NOT NULL UNIQUE, 备注 VARCHAR(8), 数量 NUMERIC(8,2), "
        "客户 INTEGER REFERENCES 客户(编号))"));
    const QString insert =
        QStringLiteral("INSERT INTO 单据 (单号, 备注, 数量, 客户) VALUES (:a, :b, :c, :d)");
    // This row holds the number that the "unique" case saves again. Its customer is NULL, which
    // satisfies the foreign key although 客户 is empty.
    db->exec(insert, {{"a", QStringLiteral("机密X1")}, {"b", ""}, {"c", 1}, {"d", QVariant()}});
    const QVariant none;
    // Each case breaks one rule of the table: ten characters for VARCHAR(8), eight digits where
    // NUMERIC(8,2) leaves six before the point, customer 7 in an empty 客户. SQLite doesn't enforce
    // declared lengths and precision, so cases without sqliteRefuses run on PostgreSQL alone.
    const struct {
        const char *what;
        QVariant number, note, quantity, customer;
        DbError::Kind kind;
        const char *told;
        bool sqliteRefuses;
    } cases[] = {
        {"unique", QStringLiteral("机密X1"), "", 1, none, DbError::Kind::UniqueViolation,
         "要保存的编号或名称已经存在", true},
        {"not null", QVariant(QMetaType::fromType<QString>()), "", 1, none, DbError::Kind::NotNull,
         "有必须填写的内容没有填写", true},
        {"too long", QStringLiteral("X2"), QStringLiteral("机密机密机密机密机密"), 1, none,
         DbError::Kind::ValueTooLong, "输入的文字超过了允许的长度", false},
        {"out of range", QStringLiteral("X3"), "", QStringLiteral("99999999"), none,
         DbError::Kind::NumericOutOfRange, "输入的数值超出了允许的范围", false},
        {"foreign key", QStringLiteral("X4"), "", 1, 7, DbError::Kind::ForeignKey,
         "数据与其他资料相关联", false},
        // PostgreSQL's driver cuts the statement at the NUL, and the server quotes the rest.
        {"nul", QStringLiteral("X5"), QStringLiteral("机密") + QChar(0) + QStringLiteral("尾"), 1,
         none, DbError::Kind::Other, "数据库操作失败", false},
    };
    for (const auto &c : cases) {
        if (!pg && !c.sqliteRefuses)
            continue;
        try {
            db->exec(insert,
                     {{"a", c.number}, {"b", c.note}, {"c", c.quantity}, {"d", c.customer}});
            // Reached only when the engine accepted the row; without it a case that raises nothing
            // would pass unnoticed.
            ADD_FAILURE() << c.what << " was saved";
        } catch (const DbError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.what << ": " << error.what();
            const QString told = OperatorText(error);
            EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.told))) << told.toStdString();
            EXPECT_EQ(told.indexOf(u'\n'), -1) << told.toStdString();
            // 机密 stands in the values being saved; the other words would come from the statement
            // or from the name Qt's PostgreSQL driver gives a prepared one. Finding any of them
            // means engine text reached the operator.
            for (const char *hidden : {"机密", "EXECUTE", "qpsqlpstmt", "VALUES"})
                EXPECT_FALSE(told.contains(QString::fromUtf8(hidden), Qt::CaseInsensitive))
                    << c.what << ": " << told.toStdString();
        }
    }
    // What the program words itself is told as it is; an error without a text is never an
    // empty box.
    EXPECT_EQ(OperatorText(DbError(QStringLiteral("单据X1已被删除，操作取消!"))),
              QStringLiteral("单据X1已被删除，操作取消!"));
    EXPECT_EQ(OperatorText(DbError(QString())),
              QStringLiteral("数据库操作失败，本次操作没有完成。"));
    // OperatorText also takes exceptions that aren't a DbError, and an empty what() must still
    // give some words.
    EXPECT_FALSE(OperatorText(std::runtime_error("")).isEmpty());
}

// A full or failing disk is told as the disk's on both engines, whichever variant of the code
// the engine gives; running out of memory is not the disk.
TEST(DialectErrorKinds, AFullOrFailingDiskIsTheDisks)
{
    using Kind = DbError::Kind;
    // SQLite's extended codes keep the primary code in the low byte: 778 is 3 * 256 + 10 and 266
    // is 256 + 10, so both belong with 10. No connection is needed to sort codes, so both engines'
    // cases run in one plain test.
    const struct {
        Engine engine;
        const char *code;
        Kind kind;
    } cases[] = {
        {Engine::SQLite, "13", Kind::DiskFull},         // SQLITE_FULL
        {Engine::SQLite, "10", Kind::DiskError},        // SQLITE_IOERR
        {Engine::SQLite, "778", Kind::DiskError},       // SQLITE_IOERR_WRITE
        {Engine::SQLite, "266", Kind::DiskError},       // SQLITE_IOERR_READ
        {Engine::SQLite, "7", Kind::Other},             // SQLITE_NOMEM
        {Engine::PostgreSQL, "53100", Kind::DiskFull},  // disk_full
        {Engine::PostgreSQL, "58030", Kind::DiskError}, // io_error
        {Engine::PostgreSQL, "53200", Kind::Other},     // out_of_memory
    };
    for (const auto &c : cases)
        EXPECT_EQ(Dialect(c.engine).errorKind(QString::fromLatin1(c.code)), c.kind) << c.code;
}

// The server drops the connection: the statement that finds out fails as a lost connection told
// in words, and so does the rest of the transaction that lost it (its work went with the old
// connection). Outside a transaction the next statement or transaction connects again, with the
// program's settings, once the server takes connections; while it is away each one is told so.
TEST_P(DialectTest, ALostConnectionIsToldInWordsAndTheNextStepOutsideATransactionConnectsAgain)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only a server connection can be lost";
    db->execDirect(QStringLiteral("CREATE TABLE 记录 (编号 INTEGER)"));
    const QString insert = QStringLiteral("insert into 记录(编号) values(:a)");
    // Kept to compare after the reconnection: a new session starts with the server's default zone
    // unless the program sets its own again.
    const QString zone =
        db->scalar(QStringLiteral("select current_setting('TimeZone')")).toString();
    const QString lost = OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost));
    // Runs one step that must fail as a lost connection. The engine's text must not be blank, and
    // the operator's words must begin with the usual ones, though more may follow.
    const auto failsAsLost = [&](const char *step, const std::function<void()> &run) {
        try {
            run();
            ADD_FAILURE() << step << ": ran without its server";
        } catch (const DbError &error) {
            EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost) << step << ": " << error.what();
            EXPECT_FALSE(QString::fromUtf8(error.what()).trimmed().isEmpty()) << step;
            EXPECT_TRUE(OperatorText(error).startsWith(lost)) << OperatorText(error).toStdString();
        }
    };
    {
        Transaction transaction(*db);
        db->exec(insert, {{"a", 1}});
        takeServerAway(*db);
        failsAsLost("the statement that finds out", [&] { db->exec(insert, {{"a", 2}}); });
        // This must fail and not connect again: on a new connection the rest of the transaction
        // would run without the insert of 1 before it. Leaving the block without a commit ends the
        // transaction, so the steps below are outside one.
        failsAsLost("the rest of its transaction", [&] { db->scalar(QStringLiteral("select 3")); });
    }
    failsAsLost("a statement while the server is away",
                [&] { db->scalar(QStringLiteral("select 4")); });
    // The body is empty, so the error has to come from starting the transaction and not from a
    // first statement in it.
    failsAsLost("a transaction while the server is away", [&] { Transaction transaction(*db); });

    bringServerBack(*db);
    {
        Transaction transaction(*db);
        db->exec(insert, {{"a", 5}});
        transaction.commit();
    }
    // Only 5 is there: 1 was never committed and went with the lost connection, and 2 failed. The
    // table itself was made before the transaction and stays.
    EXPECT_EQ(column(QStringLiteral("select 编号 from 记录")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(db->scalar(QStringLiteral("select current_setting('TimeZone')")).toString(), zone);
}

// GoogleTest reports a parameterized suite without any instance as a failure; this allows
// testEngines() to give an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DialectTest);
INSTANTIATE_TEST_SUITE_P(Engines, DialectTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
