/*
 * Checks how a money amount becomes Chinese upper-case text and how it is spread over the digit
 * boxes of an accounting cell. The settings supply box counts, symbol and negative rules; the
 * layout function combines them with the amount and the font's sizes into positions for boxes,
 * lines and glyphs. Two helpers turn a layout into short strings, so a whole cell is compared at
 * once. The last test paints an image and looks for the layout's decimal line in its pixels.
 */
#include "common/grid/currency_cell.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so the text must be a valid amount.
Money M(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

TEST(ChineseAmountText, WritesStandardUpperCaseMoneyText)
{
    // 零 stands once for a gap inside the number (100100) and before the fen when whole yuan have
    // no jiao (1001.01), but not before 伍仟 in 105000. Fractions beyond the fen round half up:
    // 0.004 gives zero, 0.005 one fen.
    const struct {
        const char *amount;
        const char *text;
    } cases[] = {
        {"0", "零元整"},
        {"1234.5", "壹仟贰佰叁拾肆元伍角"},
        {"100", "壹佰元整"},
        {"1001.01", "壹仟零壹元零壹分"},
        {"100000", "壹拾万元整"},
        {"-12.5", "负壹拾贰元伍角"},
        {"10", "壹拾元整"},
        {"0.5", "伍角"},
        {"0.05", "伍分"},
        {"0.004", "零元整"},
        {"0.005", "壹分"},
        {"1680.32", "壹仟陆佰捌拾元叁角贰分"},
        {"105000", "壹拾万伍仟元整"},
        {"100100", "壹拾万零壹佰元整"},
        {"20000001", "贰仟万零壹元整"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {"1000000000000", "壹万亿元整"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChineseAmountText(M(c.amount)), QString::fromUtf8(c.text)) << c.amount;
}

TEST(CurrencySettings, BoxCountsGuardEachOther)
{
    TEhCurrencyEdit settings;
    EXPECT_EQ(settings.DecimalNumber(), 2);
    EXPECT_EQ(settings.DigitalNumber(), 14);
    EXPECT_EQ(settings.ValueFormat(), QStringLiteral("0.00"));
    // The steps share one object, so their order matters. With 14 digits, 14 decimals are refused
    // and 13 accepted; 12 digits are then refused as fewer than the 13 decimals, and 15 as above
    // the limit.
    const struct {
        bool decimal; // else digital
        int value;
        bool accepted;
    } steps[] = {
        {true, 14, false},  {true, -1, false}, {true, 13, true}, {false, 12, false},
        {false, 15, false}, {false, 13, true}, {true, 0, true},  {false, 13, true},
        {false, 0, true},   {true, 1, false},
    };
    for (const auto &step : steps) {
        const bool accepted = step.decimal ? settings.setDecimalNumber(step.value)
                                           : settings.setDigitalNumber(step.value);
        EXPECT_EQ(accepted, step.accepted) << step.decimal << " " << step.value;
    }
    EXPECT_EQ(settings.DecimalNumber(), 0);
    EXPECT_EQ(settings.DigitalNumber(), 0);
    EXPECT_EQ(settings.ValueFormat(), QStringLiteral("0"));
}

TEST(CurrencySettings, ValueKeepsItsSignInTheUpperCaseText)
{
    TEhCurrencyEdit settings;
    EXPECT_EQ(settings.ChineseCurrencyStr(), QStringLiteral("零元整"));
    // Rounding goes away from zero: -12.505 reads back as -12.51, hence the final 壹分.
    settings.setValue(M("-12.505"));
    EXPECT_EQ(settings.Value(), M("-12.51"));
    EXPECT_EQ(settings.ChineseCurrencyStr(), QStringLiteral("负壹拾贰元伍角壹分"));
}

// Digit width, symbol width and text height. Fixed figures keep the layout tests independent of
// installed fonts.
const CurrencyCellMetrics SevenPixelDigits{7, 7, 14};

QString LineColours(const CurrencyCellLayout &layout)
{
    QString text;
    for (const auto &line : layout.lines)
        text += line.kind == CurrencyLineKind::Decimal   ? QLatin1Char('R')
                : line.kind == CurrencyLineKind::Kilobit ? QLatin1Char('G')
                                                         : QLatin1Char('s');
    return text;
}

QString BoxText(const CurrencyCellLayout &layout)
{
    // Boxes without a glyph stay '_'. A glyph adds just its first character, and its box must be
    // below boxCount for the indexing to hold.
    QString boxes(layout.boxCount, QLatin1Char('_'));
    for (const auto &glyph : layout.glyphs)
        boxes[glyph.box] = glyph.text.at(0);
    return boxes;
}

TEST(CurrencyCellLayout, HundredPixelCellHasTwelveBoxesAndSpareWidthOnBoxZero)
{
    TEhCurrencyEdit settings;
    const CurrencyCellLayout layout =
        LayoutCurrencyCell(QRect(10, 0, 100, 20), settings, M("1234.5"), SevenPixelDigits);
    // Twelve boxes of 7 pixels and 11 lines of 1 pixel take 95 of the 100, leaving 5; a thirteenth
    // box would need 103.
    EXPECT_EQ(layout.boxCount, 12);
    EXPECT_EQ(layout.boxWidth, 7);
    EXPECT_EQ(layout.spare, 5);
    ASSERT_EQ(layout.lines.size(), 11);
    // Box 0 takes the spare pixels, so it covers x 10 to 21 and the first line falls on 22.
    EXPECT_EQ(layout.lines[0].x, 10 + 8 - 1 + 5);
    // Decimal line before the last two boxes, green after every third integer place.
    EXPECT_EQ(LineColours(layout), QStringLiteral("GssGssGssRs"));
    EXPECT_EQ(BoxText(layout), QStringLiteral("_____￥123450"));
    EXPECT_EQ(layout.textTop, (20 - 14) / 2 + 1);
    // The "1" sits in box 6, centred: box start + spare.
    EXPECT_EQ(layout.glyphs[1].x, 10 + 6 * 8 + 5);
}

TEST(CurrencyCellLayout, DisplayRules)
{
    // The cell again has 12 boxes: 1234567890.12 fills them exactly, while 12345678901.12 needs 13
    // and becomes asterisks. On overflow the symbol moves to box 0 even when it is not aligned.
    const struct {
        const char *name;
        const char *value;
        QString symbol;
        bool aligned;
        bool showSign;
        bool zeroEmpty;
        QString boxes;
    } cases[] = {
        {"zero shows only boxes", "0", QStringLiteral("￥"), false, false, true,
         QStringLiteral("____________")},
        {"zero written when not empty", "0", QStringLiteral("￥"), false, false, false,
         QStringLiteral("________￥000")},
        {"negative without sign", "-12.5", QStringLiteral("￥"), false, false, true,
         QStringLiteral("_______￥1250")},
        {"negative with sign", "-12.5", QStringLiteral("￥"), false, true, true,
         QStringLiteral("______￥-1250")},
        {"symbol aligned in box 0", "12.5", QStringLiteral("￥"), true, false, true,
         QStringLiteral("￥_______1250")},
        {"no symbol", "12.5", QString(), false, false, true, QStringLiteral("________1250")},
        {"overflow with symbol", "123456789012.34", QStringLiteral("￥"), false, false, true,
         QStringLiteral("￥***********")},
        {"fits exactly without symbol", "1234567890.12", QString(), false, false, true,
         QStringLiteral("123456789012")},
        {"overflow without symbol", "12345678901.12", QString(), false, false, true,
         QStringLiteral("************")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TEhCurrencyEdit settings;
        settings.CurrencySymbol = c.symbol;
        settings.CurrencySymbolAligned = c.aligned;
        settings.ShowNegativeSign = c.showSign;
        settings.ZeroEmpty = c.zeroEmpty;
        const CurrencyCellLayout layout =
            LayoutCurrencyCell(QRect(0, 0, 100, 20), settings, M(c.value), SevenPixelDigits);
        EXPECT_EQ(BoxText(layout), c.boxes);
    }
}

TEST(CurrencyCellLayout, NegativeUsesTheNegativeFontAndKeepsTheBackgroundWithGridDefaults)
{
    TEhCurrencyEdit settings;
    settings.ShowNegativeFont = true; // the grid's defaults
    settings.ShowNegativeColor = false;
    settings.ShowNegativeSign = false;
    const CurrencyCellLayout layout =
        LayoutCurrencyCell(QRect(0, 0, 100, 20), settings, M("-12.5"), SevenPixelDigits);
    EXPECT_TRUE(layout.negativeFont);
    EXPECT_FALSE(layout.negativeBackground);
    // The sign is switched off, so the text has no minus and the font marks the amount as
    // negative. Unlike the boxes, the text keeps its decimal point.
    EXPECT_EQ(layout.text, QStringLiteral("12.50"));
}

TEST(CurrencyCellLayout, WithoutFixedWidthUsesTheDigitalNumber)
{
    TEhCurrencyEdit settings;
    settings.FixColWidth = false;
    // The box count now comes from this setting, not from the digit width: (100 - 9) / 10 gives 9
    // pixels a box and leaves 1 spare.
    ASSERT_TRUE(settings.setDigitalNumber(10));
    const CurrencyCellLayout layout =
        LayoutCurrencyCell(QRect(0, 0, 100, 20), settings, M("1"), SevenPixelDigits);
    EXPECT_EQ(layout.boxCount, 10);
    EXPECT_EQ(layout.boxWidth, (100 - 9) / 10);
    EXPECT_EQ(layout.spare, 100 - 9 - 10 * 9);
}

TEST(DrawCurrencyCell, PaintsDecimalLineRedAndKeepsTheBoxCount)
{
    // The image starts with undefined pixels, so the white checked below has to come from the
    // painting.
    QImage image(100, 20, QImage::Format_RGB32);
    TEhCurrencyEdit settings;
    settings.Color = Qt::white;
    QPainter painter(&image);
    DrawCurrencyCell(&painter, image.rect(), settings, M("5"));
    painter.end();
    // Measures the same font again, so the decimal line's position follows the font in use and is
    // not hard-coded.
    const QFontMetrics metrics(settings.Font);
    const CurrencyCellMetrics sizes{metrics.horizontalAdvance(QLatin1Char('0')),
                                    metrics.horizontalAdvance(settings.CurrencySymbol),
                                    metrics.height()};
    const CurrencyCellLayout layout = LayoutCurrencyCell(image.rect(), settings, M("5"), sizes);
    // Drawing writes the box count back into the settings, capped at 14, the highest digit count
    // they accept.
    EXPECT_EQ(settings.DigitalNumber(), std::min(layout.boxCount, 14));
    const auto decimal = std::find_if(layout.lines.begin(), layout.lines.end(), [](auto &line) {
        return line.kind == CurrencyLineKind::Decimal;
    });
    ASSERT_NE(decimal, layout.lines.end());
    EXPECT_EQ(image.pixelColor(decimal->x, 0), QColor(0xFF, 0, 0));
    EXPECT_EQ(image.pixelColor(decimal->x + 2, 0), QColor(Qt::white));
}

} // namespace
