/*
 * Turns cell values and column totals into the text a grid shows. Dates get their pattern
 * translated to Qt's letters, whatever Money can read goes through the number formatter, and the
 * rest keeps its own text. Footers read the model's edit values, add them up as Money and apply
 * the column's display format if it has one, so cells and totals share one format.
 */
#include "core/grid/grid_values.h"

#include "core/data/value_types.h"

#include <QAbstractItemModel>
#include <QDateTime>

namespace {

// "1234567.5" → "1,234,567.5"
QString GroupThousands(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The sign is no digit: for "-123456" the loop inserts at 4 and stops at 1, giving "-123,456"
    // and not "-,123,456".
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString result = text;
    for (qsizetype i = (dot < 0 ? text.size() : dot) - 3; i > start; i -= 3)
        result.insert(i, QLatin1Char(','));
    return result;
}

// The smallest number of decimals that shows the value exactly (at most four).
QString PlainNumberText(Money value)
{
    // The trimming relies on a decimal point: "100.0000" becomes "100", but a bare "100" would
    // lose its own zeros.
    QString text = value.toString(4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Gives nothing when the format holds a character other than these four, as "0.00%" does, and the
// caller then falls back to the value's own text.
std::optional<QString> FormatNumber(Money value, const QString &format)
{
    static const QString numberCharacters = QStringLiteral("0#,.");
    for (const QChar c : format) {
        if (!numberCharacters.contains(c))
            return std::nullopt;
    }
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    QString text = value.toString(std::min(decimals, 4));
    // Money is asked for four decimals at most; "0.000000" has six, so two zeros are appended.
    if (decimals > 4)
        text += QString(decimals - 4, QLatin1Char('0'));
    return format.contains(QLatin1Char(',')) ? GroupThousands(text) : text;
}

// Qt reads m as minutes and M as months, so "yyyy-mm-dd hh:nn" becomes "yyyy-MM-dd HH:mm".
QString QtDateFormat(const QString &format)
{
    QString result;
    for (const QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'm':
            result += QLatin1Char('M');
            break;
        case 'n':
            result += QLatin1Char('m');
            break;
        case 'y':
        case 'd':
        case 's':
            result += c.toLower();
            break;
        case 'h':
            result += QLatin1Char('H');
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace

QString FormatDisplayValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (format.isEmpty())
        return value.toString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QtDateFormat(format));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QtDateFormat(format));
    if (const std::optional<Money> number = Money::fromValue(value)) {
        if (const std::optional<QString> text = FormatNumber(*number, format))
            return *text;
    }
    return value.toString();
}

QString FooterText(const QAbstractItemModel &model, int footerColumn, const GridColumn &column,
                   FieldKind kind, int currentRow)
{
    const int rows = model.rowCount();
    const auto numberText = [&](Money value) {
        if (!column.displayFormat.isEmpty())
            return FormatDisplayValue(value.toString(4), column.displayFormat);
        return kind == FieldKind::Money ? value.toString(2) : PlainNumberText(value);
    };
    switch (column.footerType) {
    case FooterValueType::None:
        return QString();
    case FooterValueType::StaticText:
        return column.footerValue;
    case FooterValueType::Count:
        return QString::number(rows);
    case FooterValueType::FieldValue:
        if (footerColumn < 0 || currentRow < 0 || currentRow >= rows)
            return QString();
        return FormatDisplayValue(model.index(currentRow, footerColumn).data(Qt::EditRole),
                                  column.displayFormat);
    case FooterValueType::Sum:
    case FooterValueType::Average:
        break;
    }
    // Fixed text and counts have returned by now, so they work without a model column.
    if (footerColumn < 0)
        return QString();
    Money sum;
    int counted = 0;
    for (int row = 0; row < rows; ++row) {
        // Cells that Money cannot read are not counted either, so they do not pull the average
        // down.
        if (const auto number =
                Money::fromValue(model.index(row, footerColumn).data(Qt::EditRole))) {
            sum += *number;
            ++counted;
        }
    }
    if (column.footerType == FooterValueType::Sum)
        return numberText(sum);
    if (counted == 0)
        return QString();
    // Half away from zero, as every other rounding of money.
    const qint64 units = sum.units();
    const qint64 half = counted / 2;
    // Integer division cuts towards zero, so half the divisor is added to the magnitude first: 10
    // units over 4 cells give (10 + 2) / 4 = 3, and -10 give -3.
    const qint64 average = units >= 0 ? (units + half) / counted : -((-units + half) / counted);
    return numberText(Money::fromUnits(average));
}
