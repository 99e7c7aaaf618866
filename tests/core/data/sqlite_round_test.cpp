/*
 * Checks that the round() of the program's SQLite connections gives the same type and the same
 * bits as the one built into SQLite. The fixture holds two connections, one opened by the data
 * layer and a plain in-memory one with SQLite's own function. The same SQL runs on both, first
 * with literal arguments at the edges, then with generated amounts bound to one prepared statement
 * on each side. Results become strings, so errors, NULLs and doubles are compared in one way.
 */
#include "tests/support/test_databases.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A statement's one result as SQLite holds it: its type and, for a double, its exact bits.
std::string ResultOf(sqlite3_stmt *statement)
{
    if (sqlite3_step(statement) != SQLITE_ROW)
        return "error: " + std::string(sqlite3_errmsg(sqlite3_db_handle(statement)));
    std::string result;
    switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_FLOAT:
        // The bits tell apart what == would not: 0.0 and -0.0 are equal as doubles, but their bits
        // read 0 and 9223372036854775808.
        result = "real " +
                 std::to_string(std::bit_cast<std::uint64_t>(sqlite3_column_double(statement, 0)));
        break;
    case SQLITE_NULL:
        result = "null";
        break;
    default:
        result = "other " +
                 std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    // The value is already copied into the string, as the reset ends the row. Without the reset
    // SQLite would refuse the next bind on this statement.
    sqlite3_reset(statement);
    return result;
}

sqlite3_stmt *Prepare(sqlite3 *connection, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql;
    return statement;
}

// The values the program rounds: amounts of quantity times price, four- and six-decimal
// figures, such figures a few units of their last bit or a half of the fourth decimal off,
// and sums of amounts a document long.
std::vector<double> AmountsLikeThePrograms()
{
    // The fixed seed gives the same values in every run, so a reported difference can be
    // reproduced.
    std::mt19937_64 random(20240611);
    auto below = [&random](std::int64_t limit) { return std::int64_t(random() % limit); };
    std::vector<double> values;
    double sum = 0;
    for (int i = 0; i < 40000; ++i) {
        const double quantity = double(below(100000)) / (i % 2 ? 1000 : 10);
        const double price = double(below(1000000)) / (i % 3 ? 10000 : 100);
        values.push_back(quantity * price);
        // Starts afresh whenever i is divisible by 20, so a sum gathers the rounding errors of at
        // most 20 amounts.
        sum = (i % 20 ? sum : 0) + values.back();
        values.push_back(sum);
        const double fourDecimals = double(below(10000000000)) / 10000;
        values.push_back(fourDecimals);
        const double half = fourDecimals + 0.00005; // a half at four decimals, or a bit off
        // For i = 3 the half stays as computed, for i = 4 it becomes the next double below, for i
        // = 5 the next one above.
        values.push_back(i % 3 ? std::nextafter(half, i % 3 == 1 ? 0.0 : 1e300) : half);
        values.push_back(fourDecimals + double(below(200) - 100) * 1e-12);
        values.push_back(double(below(1000000000000)) / 1000000);
        // Negates one of the six values pushed in this pass: below(6) gives 0 to 5, counted back
        // from the last. A pass thus adds seven values, 280,000 in all.
        values.push_back(-values[values.size() - 1 - below(6)]);
    }
    return values;
}

class SqliteRoundTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::SQLite)
            GTEST_SKIP() << "the function is SQLite's";
        db = openEmptyDatabase(Engine::SQLite);
        const QVariant handle = db->handle().driver()->handle();
        // The driver hands out a QVariant wrapping its sqlite3 pointer. The connection still
        // belongs to db, so TearDown closes only the other one.
        program = *static_cast<sqlite3 *const *>(handle.constData());
        ASSERT_EQ(sqlite3_open(":memory:", &builtin), SQLITE_OK);
    }
    // Also runs after a skipped SetUp; builtin is then still null, and closing null does nothing.
    void TearDown() override { sqlite3_close(builtin); }

    DatabasePtr db;
    sqlite3 *program = nullptr;
    sqlite3 *builtin = nullptr;
};

TEST_P(SqliteRoundTest, ProgramConnectionsRoundWithTheirOwnFunction)
{
    // Without this check the bit-for-bit test could pass by comparing SQLite's function with
    // itself. builtin=0 leaves out SQLite's own functions; two rows are expected, as round is
    // called with one and with two arguments.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from pragma_function_list "
                                        "where name='round' and builtin=0"))
                  .toInt(),
              2);
    EXPECT_EQ(db->scalar(QStringLiteral("select round(2.5)")).toDouble(), 3.0);
    EXPECT_EQ(db->scalar(QStringLiteral("select round(-1.00005,4)")).toDouble(), -1.0001);
}

TEST_P(SqliteRoundTest, RoundGivesTheBuiltInsResultBitForBit)
{
    const std::vector<std::string> arguments = {
        // halves, and values a little off one
        "0.00005, 4", "1.00005, 4", "-1.00005, 4", "2.5", "-2.5", "0.5, 0", "-0.5, 0", "0.125, 2",
        "-0.125, 2", "2.675, 2", "1.005, 2", "1.0000499999, 4", "1.00004999999999, 4",
        "0.49999999999999994", "-0.49999999999999994", "1.4999999999999999, 0",
        "0.000049999999999999996, 4", "1234567.8915, 3", "99999999.99995, 4", "999999999.99995, 4",
        "999999999.99994, 4",
        // large, tiny, signed zeros, infinities and NaN (SQLite's NULL)
        "4503599627370495.5", "-4503599627370495.5", "4503599627370496", "4503599627370497",
        "-4503599627370497", "4503599627370495.5, 2", "4503599627370496.0, 2",
        "-4503599627370497.0, 4", "1e15, 4", "1e15 + 0.25, 1", "123456789012.34565, 4", "1e300, 2",
        "-1e300", "1e308 * 10, 2", "-1e308 * 10", "-0.0, 2", "-0.0", "-0.001, 2", "-0.4",
        "1e-300, 4", "4.9e-324, 2", "-4.9e-324, 2", "0.0 / 0.0, 2",
        // NULLs, texts, blobs and integers
        "null, 2", "1.5, null", "null", "null, null", "'1.23456', 2", "'abc', 2",
        "' 2.345e1xyz', 1", "x'312e3235', 1", "12345, 2", "-7, 0", "9223372036854775807",
        "9223372036854775807, 2",
        // digit counts out of range or not integers
        "1.23456, -3", "1.23456, 31", "1.234567890123456789, 30", "0.1, 30", "1.23456, 2.9",
        "1.23456, '3'", "1.23456, 1e20", "1.23456, -1e20", "123456789.123456789, 8", "0.5, 9"};
    for (const std::string &argument : arguments) {
        const std::string sql = "select round(" + argument + ")";
        sqlite3_stmt *ours = Prepare(program, sql);
        sqlite3_stmt *theirs = Prepare(builtin, sql);
        EXPECT_EQ(ResultOf(ours), ResultOf(theirs)) << sql;
        sqlite3_finalize(ours);
        sqlite3_finalize(theirs);
    }

    sqlite3_stmt *ours = Prepare(program, "select round(?1, ?2)");
    sqlite3_stmt *theirs = Prepare(builtin, "select round(?1, ?2)");
    int differences = 0;
    const std::vector<double> values = AmountsLikeThePrograms();
    // Seven kinds of value alternate while the third digit count runs from 0 to 10. As 7 and 11
    // share no divisor, each kind meets each count.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Two and four decimals, as the program rounds, and one other count in turn.
        for (const int digits : {2, 4, int(i % 11)}) {
            for (sqlite3_stmt *statement : {ours, theirs}) {
                sqlite3_bind_double(statement, 1, values[i]);
                sqlite3_bind_int(statement, 2, digits);
            }
            const std::string expected = ResultOf(theirs);
            // Each difference is counted but only the first ten are printed, as there are 840,000
            // comparisons.
            if (ResultOf(ours) != expected && ++differences <= 10)
                ADD_FAILURE() << "round(" << values[i] << ", " << digits << ") differs";
        }
    }
    EXPECT_EQ(differences, 0);
    sqlite3_finalize(ours);
    sqlite3_finalize(theirs);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqliteRoundTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
