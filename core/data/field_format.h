#pragma once

#include "core/data/field_type.h"
#include "core/data/money.h"

#include <QString>
#include <QVariant>

#include <optional>

// Stands in every grid cell, footer, printout and exported page for a stored value that cannot
// be read as its field's type (text in a number column, an amount beyond Money's range) and for
// a total that meets one.
QString UnreadableMark();

// What the operator is told when a printout or an export meets such a value (row counts from 1).
QString UnreadableValueText(int row, const QString &field, const QVariant &value);

// Null, or empty text: a field without a value, shown empty and left out of totals.
bool IsEmptyFieldValue(const QVariant &value);

// The type values of this meta type stand for where no column declares one (report variables,
// models without a dataset): Money, integers, other numbers as ratios, dates, date-times,
// bytes; anything else is text.
FieldType FieldTypeOfValues(QMetaType valueType);

// "0", "0.00", "#,##0.00" and the like: nothing but "0", "#", "," and ".".
bool IsNumberFormat(const QString &format);

// Text of a field's value, the same in grids, footers, printouts and exports: money with two
// decimals; quantities to their scale and ratios to four decimals, trailing zeros dropped
// ("0.125", "5", "2.5"); integers whole; dates "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss"; bytes show nothing; empty values are empty. A text field holding a
// typed value (a calculated field) shows it by the value's own type.
// A number format ("0", "0.00", "#,##0.00": decimals from the characters after ".", thousands
// groups when "," appears) overrides this for any value that reads as a number, a date format
// in Qt's letters for any value that reads as a date.
// None when the value cannot be read as its type.
std::optional<QString> FieldValueText(const QVariant &value, FieldType type,
                                      const QString &format = {});
// The same, with UnreadableMark() for a value that cannot be read.
QString FormatFieldValue(const QVariant &value, FieldType type, const QString &format = {});

// Money as every box, panel, footer and print variable shows it, by the rule above: two
// decimals ("426.50").
QString MoneyText(Money amount);
// A quantity by the rule above for its column's scale ("5", "2.5").
QString QuantityText(Money quantity, int scale);
// A price in a box the operator may change before it is taken: two decimals as shown
// everywhere, the third and fourth only where the price has them, so that taking the text
// back changes nothing ("0.00", "12.50", "0.3333").
QString MoneyEntryText(Money amount);

// Whether footers and printouts total a field by default: numbers, but never auto-increment keys.
bool IsTotalledField(FieldType type);

// The exact sum of a column's values and their average. Never passes through double.
class FieldTotal {
public:
    // Only a number field must hold numbers: in other fields (texts, calculated fields of no
    // declared type) values that are no numbers are left out.
    explicit FieldTotal(FieldType type)
        : m_numbersOnly(type.isNumber())
    {
    }
    // Empty values are left out. A value that cannot be read, or a sum beyond Money's range,
    // makes the total unreadable; false when this value did.
    bool add(const QVariant &value);
    bool isReadable() const { return m_readable; }
    Money sum() const { return Money::fromUnits(m_units); }
    // Rounded half away from zero, as every rounding of money; none without values.
    std::optional<Money> average() const;

private:
    int64_t m_units = 0;
    int m_count = 0;
    bool m_readable = true;
    bool m_numbersOnly = true;
};

enum class TotalKind { Sum, Average };

// A total shown as the field's values are (an average of integers with up to four decimals);
// the mark when the total is unreadable, empty for the average of no values.
QString FormatFieldTotal(const FieldTotal &total, TotalKind kind, FieldType type,
                         const QString &format = {});
