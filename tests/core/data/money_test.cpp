/*
 * Pins down fixed-point amounts held as whole ten-thousandths in a signed 64-bit integer, so
 * 12.345 is 123450 units. Tables feed text, database values and doubles in, and compare the exact
 * unit count or the text written back. Two rules run through the tests: a half rounds away from
 * zero, and what does not fit is refused, as an empty optional from the parsing calls and as a
 * DbError from arithmetic and database reads.
 */
#include "core/data/money.h"

#include "core/data/db_error.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

#include <functional>

namespace {

struct ParseCase {
    const char *text;
    // Empty means the text must be refused, which is different from 0: "0.00004" is a valid amount
    // that rounds to 0 units.
    std::optional<int64_t> units;
};

TEST(Money, ParsesDecimalTextExactly)
{
    // Digits past the fourth decimal round: -1.234567 is -12345.67 units and becomes -12346.
    // Surrounding white space and full-width digits are accepted; an exponent is not.
    const ParseCase cases[] = {
        {"12.345", 123450},      {"-0.5", -5000},
        {"+3", 30000},           {"0.00005", 1},
        {"-0.00005", -1},        {"0.00004", 0},
        {" 7.1 ", 71000},        {".5", 5000},
        {"1e2", std::nullopt},   {"", std::nullopt},
        {"1.2.3", std::nullopt}, {"abc", std::nullopt},
        {"-", std::nullopt},     {"99999999999999999999", std::nullopt},
        {"\t-1.234567", -12346}, {"１２.５", 125000},
        {"12.", 120000},         {"12.-5", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.units.has_value()) << c.text;
        // The assertion above has shown that both sides are filled or both empty, so this one
        // check covers both dereferences.
        if (parsed)
            EXPECT_EQ(parsed->units(), *c.units) << c.text;
    }
}

TEST(Money, RoundsHalfAwayFromZeroToTwoDecimals)
{
    const std::pair<const char *, const char *> cases[] = {
        {"12.344", "12.34"}, {"12.345", "12.35"}, {"-12.345", "-12.35"},       {"12.34", "12.34"},
        {"0.005", "0.01"},   {"-0.004", "0.00"},  {"1234567.8", "1234567.80"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Money::parse(QString::fromUtf8(in))->toString(2), QString::fromUtf8(out)) << in;
    // Unlike toString(2), rounded(2) gives an amount again, still in ten-thousandths: 12.35 is
    // 123500.
    EXPECT_EQ(Money::parse(QStringLiteral("12.345"))->rounded(2).units(), 123500);
}

TEST(Money, WritesEveryDecimalsCountAndTheExtremes)
{
    struct Case {
        qint64 units;
        int decimals;
        const char *text;
    };
    // A negative amount that rounds to zero loses its sign: -4 units at three decimals is "0.000",
    // while -5 is a half and gives "-0.001". The lowest value has a magnitude one above the
    // largest int64_t, so it cannot simply be negated before writing.
    const Case cases[] = {
        {0, 4, "0.0000"},
        {0, 0, "0"},
        {5, 4, "0.0005"},
        {-5, 4, "-0.0005"},
        {-5, 3, "-0.001"},
        {-4, 3, "0.000"},
        {123456, 1, "12.3"},
        {-123456, 0, "-12"},
        {100000, 2, "10.00"},
        {std::numeric_limits<qint64>::max(), 4, "922337203685477.5807"},
        {std::numeric_limits<qint64>::min(), 4, "-922337203685477.5808"},
        {std::numeric_limits<qint64>::min(), 0, "-922337203685478"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::fromUnits(c.units).toString(c.decimals), QString::fromUtf8(c.text))
            << c.units << " / " << c.decimals;
}

TEST(Money, ReadsEveryShapeADatabaseHandsBack)
{
    EXPECT_EQ(Money::fromSql(QVariant()).units(), 0);
    // An integer column counts whole amounts, not units.
    EXPECT_EQ(Money::fromSql(QVariant(qlonglong(5))).units(), 50000);
    EXPECT_EQ(Money::fromSql(QVariant(12.3456)).units(), 123456);
    EXPECT_EQ(Money::fromSql(QVariant(QStringLiteral("12.3400"))).units(), 123400);
    // Empty text reads as zero here, like NULL, although Money::parse refuses it.
    EXPECT_EQ(Money::fromSql(QVariant(QStringLiteral(""))).units(), 0);
    // An amount the database holds but Money cannot must not read as zero.
    EXPECT_THROW(Money::fromSql(QVariant(1e20)), DbError);
    EXPECT_THROW(Money::fromSql(QVariant(QStringLiteral("abc"))), DbError);
}

TEST(Money, MultipliesPriceByQuantityWithoutDouble)
{
    const Money price = *Money::parse(QStringLiteral("3.3333"));
    const Money quantity = *Money::parse(QStringLiteral("3"));
    // In units, 33333 * 30000 / 10000 = 99999.
    EXPECT_EQ(price.times(quantity).toString(4), QStringLiteral("9.9999"));
    EXPECT_EQ((Money::fromInt(1) - Money::fromUnits(1)).toString(4), QStringLiteral("0.9999"));
}

// A barcode scanned into the price box times 1500 once came out negative and was saved.
TEST(Money, ArithmeticBeyondItsRangeThrowsInsteadOfWrapping)
{
    const Money largest = Money::fromUnits(INT64_MAX);
    const Money barcode = *Money::parse(QStringLiteral("6901234567890"));
    // The limits are met closely: -largest is one above INT64_MIN, so taking off 1 would still fit
    // and 2 does not. Dividing by one unit multiplies by 10000.
    const std::pair<const char *, std::function<Money()>> cases[] = {
        {"times", [&] { return barcode.times(Money::fromInt(1500)); }},
        {"plus", [&] { return largest + Money::fromUnits(1); }},
        {"minus", [&] { return -largest - Money::fromUnits(2); }},
        {"negate", [] { return -Money::fromUnits(INT64_MIN); }},
        {"by integer", [&] { return barcode * 2000; }},
        {"sum",
         [&] {
             Money sum = largest;
             sum += Money::fromInt(1);
             return sum;
         }},
        {"divided", [&] { return largest.dividedBy(Money::fromUnits(1)); }},
    };
    for (const auto &[name, operation] : cases)
        EXPECT_THROW(operation(), DbError) << name;
    // The result, about 6.9e18 units, fits, but the product of the two unit counts, about 6.9e22,
    // exceeds 64 bits before it is scaled down. The range applies to the result, not to that step.
    EXPECT_EQ(barcode.times(Money::fromInt(100)).toString(0), QStringLiteral("690123456789000"));
    EXPECT_EQ(Money::fromInt(6).dividedBy(Money::fromInt(-4)).toString(4),
              QStringLiteral("-1.5000"));
}

// A REAL from SQLite is read exactly as the six-decimal text it prints as would be: the
// table's edges (half a cent, half a unit in the fourth and sixth decimals, both signs, the
// range's end), then a sweep of amounts around every cent and of random bit patterns.
TEST(Money, ReadsAFloatingValueAsItsSixDecimalText)
{
    // This rounds twice, to six decimals and then to four, and fromDouble must agree:
    // 0.00004999996 prints as 0.000050 and so gives 1 unit, where rounding once would give 0.
    const auto asText = [](double value) { return Money::parse(QString::number(value, 'f', 6)); };
    struct Case {
        double value;
        std::optional<int64_t> units;
    };
    const Case cases[] = {
        {0.005, 50},
        {-0.005, -50},
        {0.00005, 1},
        {-0.00005, -1},
        {0.000049, 0},
        {0.0078125, 78}, // exactly 2^-7: 0.007813 at six decimals
        {-0.0078125, -78},
        {12.345, 123450},
        {-1234567.8912, -12345678912},
        {1e-30, 0},
        {0.0, 0},
        {-0.0, 0},
        {922337203685477.0, 9223372036854770000},
        {922337203685478.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Money> read = Money::fromDouble(c.value);
        ASSERT_EQ(read.has_value(), c.units.has_value()) << c.value;
        if (read)
            EXPECT_EQ(read->units(), *c.units) << c.value;
        // Compares the optionals whole, so refused values must be refused by the text route too.
        EXPECT_EQ(read, asText(c.value)) << c.value;
        EXPECT_EQ(Money::fromValue(c.value), read) << c.value;
    }
    // Adding or taking 0.00005 lands on a half unit, where a double's binary error could tip the
    // rounding: 0.01005 must give 101 units.
    for (int64_t cents = -5000; cents <= 5000; ++cents)
        for (const double value : {cents / 100.0, cents / 100.0 + 0.00005, cents / 100.0 - 0.00005,
                                   cents / 1000.0 + 0.0005, cents * 1e-6, cents * 1e7 + 0.25})
            ASSERT_EQ(Money::fromDouble(value), asText(value)) << value;
    // The fixed seed repeats the same patterns on each run, so a failure can be reproduced.
    std::mt19937_64 bits(20261217);
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern may come up, including NaN, infinities and tiny values; the check
        // compares the optional amounts, so NaN's inequality to itself does not matter.
        const double value = std::bit_cast<double>(bits());
        ASSERT_EQ(Money::fromDouble(value), asText(value)) << value;
    }
}

} // namespace
