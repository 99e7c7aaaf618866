/*
 * Turns stored values into display text and adds up columns exactly. FieldValueText is the centre:
 * it settles empty values first, then lets a format override the type, and otherwise chooses a
 * helper by the field's kind. Numbers go through Money's fixed-point units, while dates have
 * shorter paths that avoid QDateTime. A value that cannot be read travels as an empty optional
 * until FormatFieldValue turns it into the mark. FieldTotal gathers units value by value;
 * FormatFieldTotal checks that the total is readable before using it, then shows the result by the
 * same path as a single value.
 */
#include "core/data/field_format.h"

#include "core/data/value_types.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace {

using Kind = FieldType::Kind;

// "1234567.5" → "1,234,567.5"
QString GroupThousands(QString text)
{
    // The sign is left out of the count, or "-123456" would become "-,123,456".
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = text.indexOf(u'.');
    if (end < 0)
        end = text.size();
    // Working from right to left keeps the positions still to visit unmoved by the commas already
    // inserted: in "1234567.5" they go in at 4, then at 1.
    for (qsizetype i = end - 3; i > start; i -= 3)
        text.insert(i, u',');
    return text;
}

// A '0' after the point is a decimal always shown, a '#' one shown when not a trailing zero
// ("0.00##" writes 2.5 as "2.50" and 0.125 as "0.125").
QString NumberFormatText(Money value, const QString &format)
{
    // Every character after the point counts as a decimal place and the zeros among them as fixed
    // ones: "#,##0.0#" gives two decimals, one of them fixed.
    const qsizetype dot = format.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    const int shown = dot < 0 ? 0 : int(format.mid(dot + 1).count(u'0'));
    QString text = value.toString(std::min(decimals, 4));
    if (decimals > 4) // Money holds four; the rest can only be zeros
        text += QString(decimals - 4, u'0');
    // At most the optional places are cut, and only while they are zeros: under "0.0##" 1.25 is
    // first "1.250", loses one zero and stops at the 5.
    for (int trailing = decimals; trailing > shown && text.endsWith(u'0'); --trailing)
        text.chop(1);
    // With no fixed decimals the point can be left over: under "0.##" 5 goes from "5.00" to "5."
    // to "5".
    if (text.endsWith(u'.'))
        text.chop(1);
    return format.contains(u',') ? GroupThousands(text) : text;
}

// Rounded to the decimals, then without trailing zeros.
QString TrimmedNumberText(Money value, int decimals)
{
    QString text = value.toString(std::clamp(decimals, 0, 4));
    // Without a point the zeros belong to the whole number, so "100" must not be cut to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Dates and date-times as the engines hand them back: typed, or ISO text on SQLite.
std::optional<QDateTime> ReadDateTime(const QVariant &value)
{
    // A typed but invalid date leaves the switch and ends as no value, like a text that matches
    // neither ISO form.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        if (const QDateTime moment = value.toDateTime(); moment.isValid())
            return moment;
        break;
    case QMetaType::QDate:
        if (const QDate day = value.toDate(); day.isValid())
            return day.startOfDay();
        break;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
            moment.isValid())
            return moment;
        if (const QDate day = QDate::fromString(text, Qt::ISODate); day.isValid())
            return day.startOfDay();
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

// The text a value holds, without a copy.
const QString *HeldText(const QVariant &value)
{
    // The pointer leads into the variant itself, so it is valid only while that variant lives
    // unchanged.
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData())
                                                : nullptr;
}

// Whether `text` begins with a day's ISO text ("2024-01-05", a valid day) not followed by another
// digit, as SQLite hands back a date or a moment: that day is its first ten characters, taken as
// they are rather than read and written again.
bool StartsWithIsoDate(const QString &text)
{
    constexpr qsizetype Length = 10;
    if (text.size() < Length || text[4] != u'-' || text[7] != u'-' ||
        (text.size() > Length && text[Length].isDigit()))
        return false;
    // Each hyphen moves on to the next part, so "2024-01-05" fills 2024, 1 and 5.
    int parts[3] = {};
    int *part = parts;
    for (qsizetype i = 0; i < Length; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        *part = *part * 10 + (c - u'0');
    }
    // The digits alone are not enough: "2024-02-30" has the right shape but is no day.
    return QDate::isValid(parts[0], parts[1], parts[2]);
}

// "yyyy-MM-dd" of a day of the years 1 to 9999 (Qt's own ISO text, without its general
// formatting): a list of dates turns into text by the hundred thousand when it is exported.
QString IsoDateText(QDate day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Other years do not fit the four-digit template below, so Qt writes them.
    if (year < 1 || year > 9999)
        return day.toString(Qt::ISODate);
    char16_t text[] = u"0000-00-00";
    // Digits are written backwards from `end`, and places not reached keep the template's '0':
    // month 3 sets only text[6], which leaves "03".
    const auto put = [&text](int end, int number) {
        for (; number > 0; number /= 10)
            text[--end] = char16_t(u'0' + number % 10);
    };
    put(4, year);
    put(7, month);
    put(10, dayOfMonth);
    // The array counts its terminating null, which must not become an eleventh character.
    return QString(reinterpret_cast<const QChar *>(text), std::size(text) - 1);
}

// The day of a date or date-time value, read without a round trip through the local time zone:
// a list of dates turns into text by the hundred thousand when it is exported.
std::optional<QDate> ReadDate(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (const QDate day = value.toDate(); day.isValid())
            return day;
        break;
    case QMetaType::QString:
        if (const QDate day = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
            day.isValid())
            return day;
        break;
    default:
        break;
    }
    // Date-times arrive here, as does text that QDate could not read.
    if (const std::optional<QDateTime> moment = ReadDateTime(value))
        return moment->date();
    return std::nullopt;
}

std::optional<QString> NumberText(const QVariant &value, int decimals, bool trimmed)
{
    const std::optional<Money> number = Money::fromValue(value);
    if (!number)
        return std::nullopt;
    return trimmed ? TrimmedNumberText(*number, decimals) : number->toString(decimals);
}

} // namespace

// An empty format is refused here because FieldValueText would otherwise write each number with no
// decimals instead of by its type.
bool IsNumberFormat(const QString &format)
{
    if (format.isEmpty())
        return false;
    for (const QChar c : format) {
        if (c != u'0' && c != u'#' && c != u',' && c != u'.')
            return false;
    }
    return true;
}

QString UnreadableMark()
{
    return QStringLiteral("#####");
}

QString UnreadableValueText(int row, const QString &field, const QVariant &value)
{
    // Both texts go in with one arg call, so a "%3" inside the field name is not taken for a
    // placeholder.
    return QStringLiteral("第%1行“%2”的值“%3”无法读取或超出范围")
        .arg(row)
        .arg(field, value.toString());
}

bool IsEmptyFieldValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    const QString *text = HeldText(value);
    // Text of spaces alone counts as empty too, and all_of is true for a text without characters.
    return text && std::all_of(text->begin(), text->end(), [](QChar c) { return c.isSpace(); });
}

FieldType FieldTypeOfValues(QMetaType valueType)
{
    const int id = valueType.id();
    if (valueType == QMetaType::fromType<Money>())
        return FieldType::money();
    if (IsIntegerType(id))
        return {Kind::Integer, 0};
    // Scale 0 on a ratio means no declared scale; FieldValueText then allows four decimals.
    if (IsNumberType(id))
        return {Kind::Ratio, 0};
    if (id == QMetaType::QDate)
        return {Kind::Date, 0};
    if (id == QMetaType::QDateTime)
        return {Kind::DateTime, 0};
    if (id == QMetaType::QByteArray)
        return {Kind::Bytes, 0};
    return {};
}

// The order of the steps matters: empty values leave before any parsing, so they never count as
// unreadable, and a text field takes on its value's own type before the format and kind are looked
// at.
std::optional<QString> FieldValueText(const QVariant &value, FieldType type, const QString &format)
{
    if (IsEmptyFieldValue(value))
        return QString();
    if (type.kind == Kind::Text && value.typeId() != QMetaType::QString) {
        if (const FieldType own = FieldTypeOfValues(value.metaType()); own.kind != Kind::Text)
            type = own;
    }
    if (IsNumberFormat(format)) {
        // A value that is no number is not a failure yet: it goes on to its type below, so "abc"
        // under "0.00" stays "abc" in a text field but is unreadable in a money field.
        if (const std::optional<Money> number = Money::fromValue(value))
            return NumberFormatText(*number, format);
    } else if (!format.isEmpty()) {
        // As with numbers, a value that is no date ignores the format and is shown by its type.
        if (const std::optional<QDateTime> moment = ReadDateTime(value))
            return moment->toString(format);
    }
    switch (type.kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Bytes:
        return QString();
    case Kind::Integer:
    case Kind::AutoIncrement:
        // Keys and counts beyond Money's range are still whole numbers.
        if (IsIntegerType(value.typeId()))
            return value.toString();
        // Fractions are kept rather than rounded away, so a Money of 2.5 in an integer field shows
        // as "2.5".
        return NumberText(value, 4, true);
    case Kind::Money:
        return NumberText(value, 2, false);
    case Kind::Quantity:
        return NumberText(value, type.scale, true);
    case Kind::Ratio:
        return NumberText(value, type.scale > 0 ? type.scale : 4, true);
    case Kind::Date:
        // The cheapest path takes the day straight from the stored text; text with leading spaces
        // or another form goes on to ReadDate, which trims and parses it.
        if (const QString *text = HeldText(value); text && StartsWithIsoDate(*text))
            return text->left(10);
        if (const std::optional<QDate> day = ReadDate(value))
            return IsoDateText(*day);
        return std::nullopt;
    case Kind::DateTime:
        if (const std::optional<QDateTime> moment = ReadDateTime(value))
            return moment->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return std::nullopt;
    }
    return value.toString();
}

QString FormatFieldValue(const QVariant &value, FieldType type, const QString &format)
{
    return FieldValueText(value, type, format).value_or(UnreadableMark());
}

QString MoneyText(Money amount)
{
    return FormatFieldValue(QVariant::fromValue(amount), FieldType::money());
}

QString QuantityText(Money quantity, int scale)
{
    return FormatFieldValue(QVariant::fromValue(quantity), FieldType::quantity(scale));
}

QString MoneyEntryText(Money amount)
{
    QString text = amount.toString(4);
    // The difference counts the point and the decimals, so more than 3 means more than two
    // decimals: "12.5000" is cut twice and stops at "12.50".
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3)
        text.chop(1);
    return text;
}

bool IsTotalledField(FieldType type)
{
    return type.isNumber() && type.kind != Kind::AutoIncrement;
}

bool FieldTotal::add(const QVariant &value)
{
    // Empty values do not raise m_count, so they do not pull the average down.
    if (IsEmptyFieldValue(value))
        return true;
    const std::optional<Money> number = Money::fromValue(value);
    if (!number) {
        if (!m_numbersOnly)
            return true;
        // Nothing sets the flag back, so one unreadable value spoils the total for good, whatever
        // is added later.
        m_readable = false;
        return false;
    }
    ++m_count;
    // On overflow the builtin still stores a wrapped sum, so m_readable alone tells that m_units
    // has lost its meaning.
    if (__builtin_add_overflow(m_units, number->units(), &m_units))
        m_readable = false;
    return true;
}

std::optional<Money> FieldTotal::average() const
{
    if (m_count == 0)
        return std::nullopt;
    // Integer division cuts towards zero and the remainder keeps the sum's sign, so the half has
    // to be settled separately.
    const int64_t quotient = m_units / m_count;
    const int64_t remainder = m_units % m_count;
    // Doubling the remainder avoids a fraction: 5 units over 2 values give 2 with 1 left, so 3,
    // while 7 over 3 give 2. The sign comes from the sum because the quotient may be 0: -1 over 2
    // becomes -1.
    const int64_t away = 2 * std::abs(remainder) >= m_count ? (m_units < 0 ? -1 : 1) : 0;
    return Money::fromUnits(quotient + away);
}

QString FormatFieldTotal(const FieldTotal &total, TotalKind kind, FieldType type,
                         const QString &format)
{
    if (!total.isReadable())
        return UnreadableMark();
    // Only an average can be missing here; the sum of no values is a plain zero and is shown as
    // one.
    const std::optional<Money> value = kind == TotalKind::Sum ? total.sum() : total.average();
    if (!value)
        return QString();
    // Integers and untyped fields are shown as quantities with up to four decimals, so the average
    // of 1 and 2 reads "1.5" while their sum still reads "3".
    const bool keepsType =
        type.kind == Kind::Money || type.kind == Kind::Quantity || type.kind == Kind::Ratio;
    return FormatFieldValue(QVariant::fromValue(*value), keepsType ? type : FieldType::quantity(4),
                            format);
}
