/*
 * Turns a fixed-point amount into display text by a mask whose first run of pattern characters
 * stands for the number, with the text around it copied unchanged. Both public functions split the
 * mask through the same helper; one rewrites the pattern to two fixed decimals, the other rounds,
 * pads and groups a value into it.
 */
#include "core/data/display_mask.h"

#include <utility>

namespace {

bool isPatternChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// `units` (1/10000) rounded half away from zero to `decimals` (0–4) places, still in units.
int64_t roundedUnits(int64_t units, int decimals)
{
    int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const int64_t magnitude = units < 0 ? -units : units;
    // With 2 decimals the step is 100, so 12350 units (1.235) become 12400 (1.24), and -12350
    // becomes -12400; with 4 the step is 1 and nothing changes.
    const int64_t rounded = (magnitude + step / 2) / step * step;
    return units < 0 ? -rounded : rounded;
}

QString grouped(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Where the mask's number pattern starts and ends; start == mask.size() when it has none.
std::pair<int, int> patternSpan(const QString &mask)
{
    int start = 0;
    // A point or comma cannot start the pattern, so one in the leading text stays literal.
    while (start < mask.size() && mask[start] != u'0' && mask[start] != u'#')
        ++start;
    int end = start;
    while (end < mask.size() && isPatternChar(mask[end]))
        ++end;
    return {start, end};
}

} // namespace

QString MoneyMask(const QString &mask)
{
    const auto [start, end] = patternSpan(mask);
    if (start == mask.size())
        return mask;
    const QString pattern = mask.mid(start, end - start);
    // Without a point indexOf gives -1, and left(-1) keeps the whole pattern: "#,##0" becomes
    // "#,##0.00".
    return mask.left(start) + pattern.left(pattern.indexOf(u'.')) + QStringLiteral(".00") +
           mask.mid(end);
}

QString FormatMask(const QString &mask, Money value)
{
    const auto [start, end] = patternSpan(mask);
    if (start == mask.size())
        return mask;
    const QString pattern = mask.mid(start, end - start);
    const QString prefix = mask.left(start);
    const QString suffix = mask.mid(end);
    const int point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    // Units hold four places, so further decimal positions in the mask add nothing.
    const int decimals = std::min<int>(4, decimalPart.count(u'0') + decimalPart.count(u'#'));
    const int fixedDecimals = std::min<int>(decimals, decimalPart.count(u'0'));

    int64_t units = value.units();
    // Scaled before rounding, so that the decimals apply to the percentage shown: 0.1256 under
    // "0.0%" gives 12.6%.
    if (suffix.contains(u'%'))
        units *= 100;
    units = roundedUnits(units, decimals);
    // The sign is taken after rounding, so -0.004 under "0.00" reads 0.00 without a minus.
    const bool negative = units < 0;
    const uint64_t magnitude = negative ? uint64_t(-units) : uint64_t(units);

    QString whole = QString::number(magnitude / 10000);
    const int minimumDigits = integerPart.count(u'0');
    while (whole.size() < minimumDigits)
        whole.prepend(u'0');
    // Grouping follows the padding, so 5 under "0,000" reads 0,005.
    if (integerPart.contains(u','))
        whole = grouped(whole);

    QString fraction =
        QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QChar(u'0')).left(decimals);
    // Only '#' places lose trailing zeros: under "0.0#", 1.50 reads 1.5 but 1.00 reads 1.0.
    while (fraction.size() > fixedDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A '#' leaves out a leading zero only where no decimals follow it: a figure never starts
    // with its point (a zero footer "￥#.00" reads ￥0.00, not ￥.00).
    if (whole == QLatin1String("0") && minimumDigits == 0 && fraction.isEmpty())
        whole.clear();
    QString number = whole;
    if (!fraction.isEmpty())
        number += u'.' + fraction;
    return prefix + (negative ? QStringLiteral("-") : QString()) + number + suffix;
}
