/*
 * Writes money in two forms: as upper-case Chinese text, and as a ledger cell with one digit per
 * ruled box. The text is built from groups of four digits, nested under 万 and 亿. For a cell,
 * DrawCurrencyCell measures the font, LayoutCurrencyCell turns the widths and settings into
 * positions without a painter, and the drawing follows them. TEhCurrencyEdit carries the settings
 * from cell to cell and may receive the box count found on the way.
 */
#include "common/grid/currency_cell.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace {

const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// 1 .. 9999 with 仟佰拾; inner zeros collapse into one 零, trailing zeros are silent.
QString GroupText(int group)
{
    static const QString places[4] = {QStringLiteral("仟"), QStringLiteral("佰"),
                                      QStringLiteral("拾"), QString()};
    const int digits[4] = {group / 1000, group / 100 % 10, group / 10 % 10, group % 10};
    QString text;
    bool pendingZero = false;
    for (int i = 0; i < 4; ++i) {
        if (digits[i] == 0) {
            // A zero counts once something has been written, so leading zeros vanish: 1005 gives
            // 壹仟零伍, but 5 gives 伍. A flag still set after the last place is dropped, which
            // silences trailing zeros.
            pendingZero = !text.isEmpty();
            continue;
        }
        if (pendingZero)
            text += Digits[0];
        pendingZero = false;
        text += Digits[digits[i]] + places[i];
    }
    return text;
}

// Below 10^8: a 万 group and a units group, with 零 when the units group lacks its 仟.
QString BelowHundredMillion(qint64 n)
{
    const int high = int(n / 10000);
    const int low = int(n % 10000);
    if (high == 0)
        return GroupText(low);
    QString text = GroupText(high) + QStringLiteral("万");
    // 10005 splits into 1 and 5 and reads 壹万零伍; 12000 has its 仟 and reads 壹万贰仟.
    if (low > 0)
        text += (low < 1000 ? QString(Digits[0]) : QString()) + GroupText(low);
    return text;
}

// A 64-bit count of ten-thousandths stays below 10^15 yuan, so the part above 亿 is under 10^7 and
// fits BelowHundredMillion. Zero would give an empty text, so the caller asks only for yuan above
// zero.
QString YuanText(qint64 yuan)
{
    const qint64 high = yuan / 100000000;
    const qint64 low = yuan % 100000000;
    if (high == 0)
        return BelowHundredMillion(low);
    QString text = BelowHundredMillion(high) + QStringLiteral("亿");
    if (low > 0)
        text += (low < 10000000 ? QString(Digits[0]) : QString()) + BelowHundredMillion(low);
    return text;
}

} // namespace

// Rounding comes first, so -0.004 is already zero when the sign is looked at and gets no 负.
// 1050.05 splits into 1050 yuan, 0 jiao and 5 fen: 壹仟零伍拾元零伍分.
QString ChineseAmountText(Money amount)
{
    const qint64 units = amount.rounded(2).units();
    // The magnitude is taken unsigned so that the most negative amount cannot overflow.
    const quint64 magnitude = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    const quint64 cents = magnitude / 100;
    const qint64 yuan = qint64(cents / 100);
    const int jiao = int(cents / 10 % 10);
    const int fen = int(cents % 10);
    if (cents == 0)
        return QStringLiteral("零元整");

    QString text = units < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        text += YuanText(yuan) + QStringLiteral("元");
    if (jiao > 0)
        text += Digits[jiao] + QStringLiteral("角");
    else if (fen > 0 && yuan > 0)
        text += Digits[0];
    if (fen > 0)
        text += Digits[fen] + QStringLiteral("分");
    if (jiao == 0 && fen == 0)
        text += QStringLiteral("整");
    return text;
}

QString FormatFixedMoney(Money value, int decimals)
{
    if (decimals <= 4)
        return value.toString(std::max(decimals, 0));
    return value.toString(4) + QString(decimals - 4, QLatin1Char('0'));
}

// Without a GUI application there is no palette to ask, hence the white. The text starts as that
// of zero, to agree with m_value before the first setValue.
TEhCurrencyEdit::TEhCurrencyEdit()
    : Color(qGuiApp ? QGuiApplication::palette().color(QPalette::Base) : QColor(Qt::white))
    , m_chinese(ChineseAmountText(Money()))
{
}

void TEhCurrencyEdit::changing()
{
    if (OnBeforeChange)
        OnBeforeChange();
}

void TEhCurrencyEdit::changed()
{
    if (OnChange)
        OnChange();
}

// Strictly below the box count, so that at least one box remains for the integer part. A refusal
// raises no event; an accepted value raises both, even when it equals the old one.
bool TEhCurrencyEdit::setDecimalNumber(int value)
{
    if (value < 0 || value >= m_digitalNumber)
        return false;
    changing();
    m_decimalNumber = value;
    changed();
    return true;
}

bool TEhCurrencyEdit::setDigitalNumber(int value)
{
    if (value < m_decimalNumber || value >= 15)
        return false;
    changing();
    m_digitalNumber = value;
    changed();
    return true;
}

QString TEhCurrencyEdit::ValueFormat() const
{
    return m_decimalNumber > 0 ? QStringLiteral("0.") + QString(m_decimalNumber, QLatin1Char('0'))
                               : QStringLiteral("0");
}

void TEhCurrencyEdit::setValue(Money value)
{
    changing();
    m_value = value.rounded(2);
    // Renewed before changed(), so an OnChange handler finds value and text in agreement.
    m_chinese = ChineseAmountText(m_value);
    changed();
}

// One rule gives the positions: box i starts at rect.left() + i * (g + c) + s, with a line of g
// pixels just before it. Box 0 begins at the cell's edge instead and takes the spare pixels s.
CurrencyCellLayout LayoutCurrencyCell(const QRect &rect, const TEhCurrencyEdit &settings,
                                      Money value, const CurrencyCellMetrics &metrics)
{
    CurrencyCellLayout layout;
    const int width = rect.width();
    const int height = rect.height();
    const int g = std::max(settings.GridLineWidth, 0);
    const int decimals = settings.DecimalNumber();
    const int p = decimals > 0 ? 1 : 0;
    const bool negative = value < Money();
    layout.negativeFont = negative && settings.ShowNegativeFont;
    layout.negativeBackground = negative && settings.ShowNegativeColor;

    int n = 0; // boxes
    int c = 0; // box width
    if (settings.FixColWidth) {
        c = metrics.zeroWidth;
        // A cell 100 wide with 1-pixel lines and 6-pixel digits gets 100 / 7 = 14 boxes; 13 lines
        // and 84 pixels of boxes leave 3 spare.
        n = g + c > 0 ? width / (g + c) : 0;
    } else {
        n = settings.DigitalNumber();
        c = n > 0 ? (width - g * (n - 1)) / n : 0;
    }
    if (n < 1 || c < 1)
        return layout;
    layout.boxCount = n;
    layout.boxWidth = c;
    layout.spare = width - g * (n - 1) - n * c;
    const int s = layout.spare;

    for (int i = 1; i < n; ++i) {
        CurrencyCellLayout::Line line;
        line.x = rect.left() + i * (g + c) - g + s;
        // With 14 boxes and 2 decimals the decimal line is at i = 12 and the thousands lines are
        // at 9, 6 and 3. Without decimals i never reaches n, so there is no decimal line.
        if (i == n - decimals)
            line.kind = CurrencyLineKind::Decimal;
        else if ((n - decimals - i) % 3 == 0)
            line.kind = CurrencyLineKind::Kilobit;
        layout.lines << line;
    }

    if (settings.ZeroEmpty && value.isZero())
        return layout;

    QString text =
        FormatFixedMoney(negative && !settings.ShowNegativeSign ? -value : value, decimals);
    int length = int(text.size());
    const bool hasSymbol = !settings.CurrencySymbol.trimmed().isEmpty();
    const auto stars = [&](int integerBoxes) {
        text = QString(std::max(integerBoxes, 0), QLatin1Char('*')) +
               (p ? QStringLiteral(".") : QString()) + QString(decimals, QLatin1Char('*'));
        length = int(text.size());
    };
    // The point takes no box, so 1234.56 needs length - p = 6 boxes, and a symbol needs one more.
    // With 6 boxes and a symbol the text becomes ***.** in boxes 1 to 5.
    if (hasSymbol && n - (length - p) < 1)
        stars(n - decimals - 1);
    else if (!hasSymbol && n - (length - p) < 0)
        stars(n - decimals);
    layout.text = text;

    switch (settings.TextLayout) {
    case CurrencyTextLayout::Top:
        layout.textTop = rect.top();
        break;
    case CurrencyTextLayout::Center:
        layout.textTop = rect.top() + (height - metrics.textHeight) / 2 + 1;
        break;
    case CurrencyTextLayout::Bottom:
        layout.textTop = rect.top() + height - metrics.textHeight;
        break;
    }

    const int firstDigitBox = n - (length - p);
    if (hasSymbol) {
        const int centring = (c - metrics.symbolWidth) / 2;
        CurrencyCellLayout::Glyph symbol;
        symbol.text = settings.CurrencySymbol;
        // n + p - length equals firstDigitBox. When that is 1 the symbol belongs in box 0 either
        // way, and s / 2 centres it over that box's extra width.
        if (!settings.CurrencySymbolAligned && n + p - length != 1) {
            symbol.box = firstDigitBox - 1;
            symbol.x = rect.left() + symbol.box * (g + c) + centring + s;
        } else {
            symbol.box = 0;
            symbol.x = rect.left() + centring + s / 2;
        }
        layout.glyphs << symbol;
    }

    const int digitCentring = (c - metrics.zeroWidth) / 2;
    const auto place = [&](int box, QChar character) {
        if (box < 0 || box >= n)
            return;
        CurrencyCellLayout::Glyph glyph;
        glyph.box = box;
        glyph.x = rect.left() + box * (g + c) + s + digitCentring;
        glyph.text = character;
        layout.glyphs << glyph;
    };
    // With 14 boxes 1234.56 starts in box 8: the integer digits fill 8 to 11 and the decimals 12
    // and 13. The point is skipped.
    const int integerLength = length - decimals - p;
    for (int k = 1; k <= integerLength; ++k)
        place(firstDigitBox - 1 + k, text[k - 1]);
    for (int k = 1; k <= decimals; ++k)
        place(n - decimals - 1 + k, text[length - decimals + k - 1]);
    return layout;
}

void DrawCurrencyCell(QPainter *painter, const QRect &rect, TEhCurrencyEdit &settings, Money value)
{
    const bool negative = value < Money();
    // Chosen by the same test as layout.negativeFont, because the widths must be measured before a
    // layout exists.
    const QFont font =
        negative && settings.ShowNegativeFont ? settings.NegativeFont : settings.Font;
    const QFontMetrics metrics(font);
    CurrencyCellMetrics sizes;
    sizes.zeroWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    sizes.symbolWidth = metrics.horizontalAdvance(settings.CurrencySymbol);
    sizes.textHeight = metrics.height();
    const CurrencyCellLayout layout = LayoutCurrencyCell(rect, settings, value, sizes);
    // The setter refuses 15 or more boxes, or fewer than the decimals; the settings then keep
    // their old count while this cell still uses its own. An accepted count raises the change
    // handlers during painting.
    if (settings.FixColWidth && layout.boxCount > 0)
        settings.setDigitalNumber(layout.boxCount);

    painter->save();
    painter->fillRect(rect, layout.negativeBackground ? settings.NegativeColor : settings.Color);
    for (const CurrencyCellLayout::Line &line : layout.lines) {
        const QColor color = line.kind == CurrencyLineKind::Decimal ? settings.DecimalSeparatorColor
                             : line.kind == CurrencyLineKind::Kilobit
                                 ? settings.KilobitSeparatorColor
                                 : settings.GridLineColor;
        painter->fillRect(QRect(line.x, rect.top(), settings.GridLineWidth, rect.height()), color);
    }
    painter->setFont(font);
    painter->setPen(layout.negativeFont ? settings.NegativeFontColor : settings.FontColor);
    const int baseline = layout.textTop + metrics.ascent();
    for (const CurrencyCellLayout::Glyph &glyph : layout.glyphs)
        painter->drawText(QPoint(glyph.x, baseline), glyph.text);
    painter->restore();
}
