/*
 * Checks that amounts are rounded to cents with halves moving away from zero, counted in units of
 * a ten-thousandth: 12.345 is 123450 units and becomes 123500, while -12.345 becomes -123500.
 */
#include "core/text/round_money.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundMoney, RoundsToCentsHalfAwayFromZero)
{
    const std::pair<const char *, int64_t> cases[] = {
        {"12.344", 123400},   {"12.345", 123500},
        {"-12.345", -123500}, {"-12.344", -123400},
        {"12.34", 123400},    {"12.3", 123000},
        {"12", 120000},       {"0", 0},
        {"0.0049", 0},        {"0.005", 100},
        {"-0.005", -100},     {"-0.0049", 0},
        {"12.3451", 123500},  {"99999.995", 1000000000},
    };
    for (const auto &[text, units] : cases)
        EXPECT_EQ(RoundMoney(*Money::parse(QString::fromLatin1(text))).units(), units) << text;
}

} // namespace
