#include "core/data/money.h"

#include "core/data/db_error.h"
#include "core/data/value_types.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides and rounds half away from zero; nothing when the quotient leaves 64 bits.
std::optional<int64_t> divideRounded(__int128 value, int64_t divisor)
{
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r < 0)
        r = -r;
    if (2 * r >= divisor)
        q += value < 0 ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN)
        return std::nullopt;
    return static_cast<int64_t>(q);
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    // A view, not a trimmed copy: PostgreSQL hands every amount of a list back as text.
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The digit a character stands for (any script's digits), -1 for none.
    const auto digitAt = [&t](qsizetype at) {
        if (at >= t.size())
            return -1;
        const QChar c = t[at];
        if (c >= u'0' && c <= u'9')
            return int(c.unicode() - u'0');
        return c.isDigit() ? c.digitValue() : -1;
    };
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    for (int digit; (digit = digitAt(i)) >= 0; ++i, ++digits) {
        whole = whole * 10 + digit;
        if (whole > INT64_MAX / Scale)
            return std::nullopt;
    }
    __int128 fraction = 0;
    int fractionDigits = 0;
    if (i < t.size() && t[i] == u'.') {
        for (int digit; (digit = digitAt(++i)) >= 0; ++fractionDigits) {
            if (fractionDigits < 18)
                fraction = fraction * 10 + digit;
        }
    }
    if (i != t.size() || digits + fractionDigits == 0)
        return std::nullopt;
    const int kept = std::min(fractionDigits, 18);
    __int128 scaled = whole * Scale;
    if (kept <= 4)
        scaled += fraction * pow10(4 - kept);
    else
        scaled += *divideRounded(fraction, pow10(kept - 4));
    if (scaled > INT64_MAX) // the fraction can carry a whole part that just fits over the edge
        return std::nullopt;
    return Money(static_cast<int64_t>(negative ? -scaled : scaled));
}

std::optional<Money> Money::fromValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    if (IsIntegerType(value.typeId())) {
        const qlonglong whole = value.toLongLong();
        if (!holdsWhole(whole))
            return std::nullopt;
        return fromInt(whole);
    }
    if (IsNumberType(value.typeId())) // SQLite hands back decimals as REAL; exact to 4 places
        return fromDouble(value.toDouble());
    if (value.typeId() == QMetaType::QString) // PostgreSQL's numeric: read where it lies
        return parse(*static_cast<const QString *>(value.constData()));
    return parse(value.toString());
}

std::optional<Money> Money::fromDouble(double value)
{
    // |value| = significand * 2^exponent exactly, read from the value's bits: an export reads
    // amounts by the hundred thousand.
    const auto bits = std::bit_cast<uint64_t>(value);
    const int biased = int(bits >> 52) & 0x7ff;
    if (biased == 0x7ff) // infinite or not a number
        return std::nullopt;
    constexpr uint64_t Hidden = uint64_t(1) << 52;
    const uint64_t significand = (bits & (Hidden - 1)) | (biased != 0 ? Hidden : 0);
    const int exponent = (biased != 0 ? biased : 1) - 1075;
    constexpr int64_t Millionths = 1000000;
    __int128 millionths = 0; // |value| in millionths, rounded half up
    if (exponent >= 0) {
        // From 2^63 on a value is far beyond the range; below it the product fits.
        if (exponent > 10)
            return std::nullopt;
        millionths = (static_cast<__int128>(significand) << exponent) * Millionths;
    } else if (exponent > -100) {
        const __int128 scaled = static_cast<__int128>(significand) * Millionths;
        const int shift = -exponent;
        millionths = (scaled + (static_cast<__int128>(1) << (shift - 1))) >> shift;
    } // else below a millionth: it rounds to zero
    // Amounts of everyday size divide in 64 bits, which costs a multiplication.
    const __int128 units =
        millionths <= INT64_MAX
            ? static_cast<__int128>((static_cast<uint64_t>(millionths) + 50) / 100)
            : (millionths + 50) / 100;
    if (units > INT64_MAX)
        return std::nullopt;
    return Money(static_cast<int64_t>(bits >> 63 ? -units : units));
}

Money Money::fromSql(const QVariant &value)
{
    if (value.isNull() || !value.isValid() ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return Money();
    // A stored amount that is no amount, or too large, must not read as zero.
    const std::optional<Money> money = fromValue(value);
    if (!money)
        throw DbError(QStringLiteral("“%1”不是有效的金额或超出范围").arg(value.toString()));
    return *money;
}

Money Money::rounded(int decimals) const
{
    const int64_t step = pow10(4 - std::clamp(decimals, 0, 4));
    return Money(*divideRounded(m_units, step)) * step;
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t step = pow10(4 - decimals);
    const int64_t value = *divideRounded(m_units, step);
    const uint64_t magnitude = value < 0 ? -static_cast<uint64_t>(value) : value;
    // Written backwards into one buffer: amounts go out by the thousand in a save.
    char16_t text[32];
    qsizetype start = std::size(text);
    uint64_t rest = magnitude;
    for (int digit = 0; digit < decimals; ++digit, rest /= 10)
        text[--start] = char16_t(u'0' + rest % 10);
    if (decimals > 0)
        text[--start] = u'.';
    do {
        text[--start] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (value < 0)
        text[--start] = u'-';
    return QString(reinterpret_cast<const QChar *>(text + start),
                   qsizetype(std::size(text)) - start);
}

Money Money::times(Money factor) const
{
    const std::optional<int64_t> units =
        divideRounded(static_cast<__int128>(m_units) * factor.m_units, Scale);
    if (!units)
        overflowed();
    return Money(*units);
}

Money Money::dividedBy(Money divisor) const
{
    const std::optional<int64_t> units =
        divideRounded(static_cast<__int128>(m_units) * Scale, divisor.m_units);
    if (!units)
        overflowed();
    return Money(*units);
}

void Money::overflowed()
{
    throw DbError(QStringLiteral("金额超出范围，无法计算和保存，请核对数量和价格!"));
}
