#include "core/data/money.h"

#include "core/data/db_error.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *text;
    std::optional<int64_t> units;
};

TEST(Money, ParsesDecimalTextExactly)
{
    const ParseCase cases[] = {
        {"12.345", 123450},      {"-0.5", -5000},
        {"+3", 30000},           {"0.00005", 1},
        {"-0.00005", -1},        {"0.00004", 0},
        {" 7.1 ", 71000},        {".5", 5000},
        {"1e2", std::nullopt},   {"", std::nullopt},
        {"1.2.3", std::nullopt}, {"abc", std::nullopt},
        {"-", std::nullopt},     {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.units.has_value()) << c.text;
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
    EXPECT_EQ(Money::parse(QStringLiteral("12.345"))->rounded(2).units(), 123500);
}

TEST(Money, ReadsEveryShapeADatabaseHandsBack)
{
    EXPECT_EQ(Money::fromSql(QVariant()).units(), 0);
    EXPECT_EQ(Money::fromSql(QVariant(qlonglong(5))).units(), 50000);
    EXPECT_EQ(Money::fromSql(QVariant(12.3456)).units(), 123456);
    EXPECT_EQ(Money::fromSql(QVariant(QStringLiteral("12.3400"))).units(), 123400);
    EXPECT_EQ(Money::fromSql(QVariant(QStringLiteral(""))).units(), 0);
    // An amount the database holds but Money cannot must not read as zero.
    EXPECT_THROW(Money::fromSql(QVariant(1e20)), DbError);
    EXPECT_THROW(Money::fromSql(QVariant(QStringLiteral("abc"))), DbError);
}

TEST(Money, MultipliesPriceByQuantityWithoutDouble)
{
    const Money price = *Money::parse(QStringLiteral("3.3333"));
    const Money quantity = *Money::parse(QStringLiteral("3"));
    EXPECT_EQ(price.times(quantity).toString(4), QStringLiteral("9.9999"));
    EXPECT_EQ((Money::fromInt(1) - Money::fromUnits(1)).toString(4), QStringLiteral("0.9999"));
}

} // namespace
