#include "core/data/display_mask.h"

#include <gtest/gtest.h>

TEST(DisplayMask, WritesTheNumberBetweenItsLiteralTexts)
{
    const struct {
        const char *mask;
        const char *value;
        const char *shown;
    } rows[] = {
        {"业务= 0 项", "12", "业务= 12 项"},
        {"业务= 0 项", "0", "业务= 0 项"},
        {"￥0.00", "1234.5", "￥1234.50"},
        {"￥0.00", "0.005", "￥0.01"},
        {"￥0.00", "-0.005", "￥-0.01"},
        // A figure never starts with its point: a zero footer reads ￥0.00.
        {"￥#.00", "0", "￥0.00"},
        {"￥#.00", "0.5", "￥0.50"},
        {"￥#.00", "12", "￥12.00"},
        {"#.##", "0", ""},
        {"#", "0", ""},
        {"0.##", "2.5", "2.5"},
        {"0.##", "3", "3"},
        {"0.##", "0", "0"},
        {"0.##", "1.2345", "1.23"},
        {"#.##", "0.25", "0.25"},
        {"0%", "0.125", "13%"},
        {"（小计金额）：￥0.##", "8.1", "（小计金额）：￥8.1"},
        {"#,##0.00", "1234567.891", "1,234,567.89"},
        {"合共库存金额=￥0.00", "-3", "合共库存金额=￥-3.00"},
        {"no pattern", "5", "no pattern"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mask);
        EXPECT_EQ(
            FormatMask(QString::fromUtf8(row.mask), Money::fromSql(QString::fromLatin1(row.value)))
                .toStdString(),
            row.shown);
    }
}

// A money figure keeps its two decimals whatever decimals the mask gives it.
TEST(DisplayMask, AMoneyMaskShowsTwoDecimals)
{
    const struct {
        const char *mask;
        const char *money;
        const char *value;
        const char *shown;
    } rows[] = {
        {"￥#.##", "￥#.00", "580", "￥580.00"},
        {"￥#.##", "￥#.00", "0", "￥0.00"},
        {"0.##", "0.00", "976.6", "976.60"},
        {"（小计金额）：￥0.##", "（小计金额）：￥0.00", "8.1", "（小计金额）：￥8.10"},
        {"#", "#.00", "3", "3.00"},
        {"#,##0.0000", "#,##0.00", "1234.5678", "1,234.57"},
        {"￥0.00", "￥0.00", "1.5", "￥1.50"},
        {"no pattern", "no pattern", "5", "no pattern"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mask);
        const QString money = MoneyMask(QString::fromUtf8(row.mask));
        EXPECT_EQ(money.toStdString(), row.money);
        EXPECT_EQ(FormatMask(money, Money::fromSql(QString::fromLatin1(row.value))).toStdString(),
                  row.shown);
    }
}
