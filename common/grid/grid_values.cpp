/*
 * Produces the texts a grid shows in its cells and footers. Cells with a display format and "field
 * value" footers take the model's raw edit value through FormatDisplayValue, which first rewrites
 * the date letters for Qt; sums and averages are gathered in a FieldTotal and formatted by
 * FormatFieldTotal. Nothing is cached, so each footer call walks the model's rows again.
 */
#include "common/grid/grid_values.h"

#include "common/grid/group_rows_model.h"
#include "core/data/field_format.h"

#include <QAbstractItemModel>

namespace {

// Layout date letters in Qt's: m is the month, n the minute. Number formats pass unchanged.
QString QtDateFormat(const QString &format)
{
    QString result;
    for (const QChar c : format) {
        // The case of a letter is ignored, so "yyyy-mm-dd hh:nn" becomes "yyyy-MM-dd HH:mm", with
        // hours from 0 to 23.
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

QString FormatDisplayValue(const QVariant &value, FieldType type, const QString &format)
{
    return FormatFieldValue(value, type, QtDateFormat(format));
}

QString GridCellText(const QModelIndex &index, FieldType type, const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return index.data(Qt::DisplayRole).toString();
    return FormatDisplayValue(index.data(Qt::EditRole), type, displayFormat);
}

QString FooterText(const QAbstractItemModel &model, int footerColumn, const GridColumn &column,
                   FieldType type, int currentRow)
{
    // Group rows are headings, not rows of the data.
    QList<int> dataRows;
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.index(row, 0).data(GroupRowsModel::GroupLevelRole).isValid())
            dataRows << row;
    // currentRow counts the model's rows with the group rows among them, so it is checked against
    // this number and not against dataRows.
    const int rows = model.rowCount();
    TotalKind kind = TotalKind::Sum;
    switch (column.footerType) {
    case FooterValueType::None:
        return QString();
    case FooterValueType::StaticText:
        return column.footerValue;
    case FooterValueType::Count:
        return QString::number(dataRows.size());
    case FooterValueType::FieldValue:
        if (footerColumn < 0 || currentRow < 0 || currentRow >= rows)
            return QString();
        return FormatDisplayValue(model.index(currentRow, footerColumn).data(Qt::EditRole), type,
                                  column.displayFormat);
    case FooterValueType::Sum:
        break;
    case FooterValueType::Average:
        kind = TotalKind::Average;
        break;
    }
    // Only Sum and Average get this far.
    if (footerColumn < 0 || type.kind == FieldType::Kind::AutoIncrement)
        return QString();
    FieldTotal total(type);
    for (int row : std::as_const(dataRows)) {
        // Stops at the first value that made the total unreadable. The total still goes to
        // FormatFieldTotal, which chooses the text for it.
        if (!total.isReadable())
            break;
        total.add(model.index(row, footerColumn).data(Qt::EditRole));
    }
    return FormatFieldTotal(total, kind, type, column.displayFormat);
}
