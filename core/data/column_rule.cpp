/*
 * Decides whether and in what form a value fits a column, and words the refusal the operator
 * reads. A declaration is parsed into a rule; `keep` then does the work for both `stored`, which
 * throws, and `refusal`, which returns the reason, so a check beforehand and the write itself
 * agree. Decimal ranges are compared in whole ten-thousandths, without floating point. The text
 * helpers count by code point, pairing UTF-16 surrogates in the same way.
 */
#include "core/data/column_rule.h"

#include "core/data/db_error.h"
#include "core/data/value_types.h"

#include <QRegularExpression>

namespace {

// The largest magnitude of the rule in Money's units (1/10000).
__int128 LargestUnits(const ColumnRule &rule)
{
    // 128 bits, since 15 whole digits give 10^19, beyond a signed 64-bit number. NUMERIC(18,2)
    // keeps 15 digits, 13 of them whole: 10^17 less a step of 100 units is 9,999,999,999,999.99.
    __int128 whole = 1;
    for (int i = 0; i < rule.wholeDigits() + 4; ++i)
        whole *= 10;
    __int128 step = 1;
    for (int i = 0; i < 4 - rule.scale; ++i)
        step *= 10;
    return whole - step;
}

QString NotANumberText(const QString &field, const QVariant &value)
{
    // One `arg` call for both, so a "%2" inside the field name is not taken for a placeholder.
    return QStringLiteral("%1“%2”不是有效的数字，请重新输入!").arg(field, value.toString());
}

QString OutOfRangeText(const QString &field, const ColumnRule &rule)
{
    return QStringLiteral("%1超出可以保存的范围(%2)，请重新输入!").arg(field, rule.rangeText());
}

} // namespace

ColumnRule ColumnRule::decimal(int precision, int scale)
{
    // The digits never fall below the scale, which keeps `wholeDigits` from going negative: (2,6)
    // becomes 4 digits, all decimals. (19,4) becomes 15 digits, 11 of them whole.
    const int kept = std::clamp(scale, 0, 4);
    return {Kind::Decimal, 0, std::max(std::min(precision, 15), kept), kept};
}

bool ColumnRule::holds(Money value) const
{
    const __int128 units = value.units();
    const __int128 largest = LargestUnits(*this);
    return units <= largest && units >= -largest;
}

QString ColumnRule::rangeText() const
{
    const QString largest =
        Money::fromUnits(static_cast<int64_t>(LargestUnits(*this))).toString(scale);
    return u'-' + largest + u'～' + largest;
}

ColumnRule ColumnRule::withAtMostDecimals(int decimals) const
{
    ColumnRule fewer = *this;
    if (kind == Kind::Decimal && scale > decimals) {
        // Digits shrink with the scale so that the whole part keeps its room: money's 15 and 4 cut
        // to 2 decimals become 13 and 2, still 11 whole digits.
        fewer.digits -= scale - decimals;
        fewer.scale = decimals;
    }
    return fewer;
}

QVariant ColumnRule::stored(const QVariant &value, const QString &field) const
{
    // Only a non-empty text marks a refusal; a null result does not, as blank input in a number
    // column is validly null.
    QString refused;
    QVariant kept = keep(value, field, &refused);
    if (!refused.isEmpty())
        throw DbError(refused);
    return kept;
}

std::optional<QString> ColumnRule::refusal(const QVariant &value, const QString &field) const
{
    QString refused;
    keep(value, field, &refused);
    return refused.isEmpty() ? std::nullopt : std::optional(refused);
}

QVariant ColumnRule::keep(const QVariant &value, const QString &field, QString *refused) const
{
    const auto refuse = [refused](const QString &text) {
        *refused = text;
        return QVariant();
    };
    const bool isText = value.typeId() == QMetaType::QString;
    switch (kind) {
    case Kind::Any:
        return value;
    case Kind::Text: {
        if (!isText)
            return value;
        // Cleaned before counting, so dropped characters do not use up the length.
        const QString text = WithoutUnstorableCharacters(value.toString());
        if (length > 0 && CharacterCount(text) > length)
            return refuse(QStringLiteral("%1最多只能有%2个字，请重新输入!").arg(field).arg(length));
        return text;
    }
    case Kind::Integer: {
        if (isText && value.toString().trimmed().isEmpty())
            return {};
        if (!isText && !IsIntegerType(value.typeId()))
            return value;
        bool ok = false;
        // Text beyond 64 bits fails to parse here, so it is reported as not a number rather than
        // out of range.
        const qlonglong number =
            isText ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok)
            return refuse(NotANumberText(field, value));
        // `digits` serves as a width mark here, not a digit count: 2147483648 has ten digits and
        // is still refused by a 10-digit rule.
        if (digits < 19 && (number > INT32_MAX || number < INT32_MIN))
            return refuse(QStringLiteral("%1超出可以保存的范围(%2～%3)，请重新输入!")
                              .arg(field)
                              .arg(INT32_MIN)
                              .arg(INT32_MAX));
        return number;
    }
    case Kind::Decimal: {
        if (isText && value.toString().trimmed().isEmpty())
            return {};
        if (!isText && value.metaType() != QMetaType::fromType<Money>() &&
            !IsNumberType(value.typeId()))
            return value;
        const std::optional<Money> amount = Money::fromValue(value);
        if (!amount)
            return refuse(NotANumberText(field, value));
        // Rounded before the range check, because rounding can carry past the limit: in
        // NUMERIC(5,2) 999.994 is kept as 999.99, while 999.995 becomes 1000.00 and is refused.
        const Money kept = amount->rounded(scale);
        if (!holds(kept))
            return refuse(OutOfRangeText(field, *this));
        // Typed text already within the scale stays as typed (a bound box keeps its cursor).
        if (isText && kept == *amount)
            return value.toString().trimmed();
        return kept.toSqlText();
    }
    }
    return value;
}

ColumnRule ColumnRuleOfDeclaration(const QString &declaration)
{
    static const QRegularExpression sized(
        QStringLiteral("^([A-Z ]+?)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"));
    const QString type = declaration.trimmed().toUpper();
    QString name = type;
    int size = -1;
    int scale = 0;
    // Without a bracketed size, `size` stays -1, which tells a bare NUMERIC from a sized one.
    // NUMERIC(10) leaves the third capture empty, which reads as scale 0.
    if (const QRegularExpressionMatch match = sized.match(type); match.hasMatch()) {
        name = match.captured(1);
        size = match.captured(2).toInt();
        scale = match.captured(3).toInt();
    }
    if (name == u"NUMERIC" || name == u"DECIMAL")
        return size < 0 ? ColumnRule::money() : ColumnRule::decimal(size, scale);
    if (name == u"VARCHAR" || name == u"CHARACTER VARYING" || name == u"CHAR" ||
        name == u"CHARACTER" || name == u"TEXT")
        return ColumnRule::text(std::max(size, 0));
    if (name.contains(u"INT"))
        return ColumnRule::integer(name.contains(u"BIG") || name == u"INT8");
    return {};
}

QString WithoutUnstorableCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole and the index moved past its second half, which would
        // otherwise be dropped as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (!c.isSurrogate() && c != QChar::Null) {
            kept += c;
        }
    }
    return kept;
}

int CharacterCount(const QString &text)
{
    int count = 0;
    // A pair moves `i` twice but `count` once: a letter and an emoji are three UTF-16 units and
    // count as 2.
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

QString CutToCharacters(const QString &text, int characters)
{
    qsizetype end = 0;
    // `end` steps over whole pairs, so the cut cannot split one; a limit of zero or less gives an
    // empty text.
    for (int count = 0; end < text.size() && count < characters; ++count) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

std::optional<Money> LineAmount(Money quantity, Money price)
{
    try {
        const Money amount = quantity.times(price);
        // A product can fit Money and still exceed the column: 1,000,000 × 100,000 is
        // 100,000,000,000, just over the limit, and gives nothing.
        if (ColumnRule::money().holds(amount))
            return amount;
    } catch (const DbError &) {
    }
    return std::nullopt;
}

QString AmountOutOfRangeText()
{
    // The range comes from the same rule `LineAmount` tests, so message and check stay in step.
    return QStringLiteral("金额超出可以保存的范围(%1)，请核对数量和价格!")
        .arg(ColumnRule::money().rangeText());
}
