/*
 * Turns grid columns into "@"-joined text records and back, and keeps those records in QSettings.
 * Saving runs from WriteGridLayout through EncodeColumnLayout, which escapes each field before
 * padding it. ReadGridLayoutValues returns the raw records, and RestoreColumns rebuilds columns
 * from such records, reading each field by its position with GetLayoutField. The field order in
 * EncodeColumnLayout, the widths in FieldWidths and the indexes in RestoreColumns therefore have
 * to change together. No state is kept between calls: the caller supplies the settings object and
 * the facts about the grid.
 */
#include "common/grid/grid_layout.h"

#include "core/data/field_format.h"
#include "core/text/gbk.h"

#include <QMdiSubWindow>
#include <QMetaObject>
#include <QObject>
#include <QSettings>
#include <QWidget>

namespace {

const QChar Escape(0x1B);
const QString GroupPrefix = QStringLiteral("GridSave/");

// Minimum widths of the 13 fields, in GBK bytes.
constexpr int FieldWidths[LayoutFieldCount] = {12, 4, 2, 80, 12, 20, 2, 2, 5, 12, 5, 2, 15};

// Keeps the last four characters: 7 gives "00007" and then "0007", 123 gives "0000123" and then
// "0123". The names are distinct only below 10000, which is where MaxLayoutColumns ends the
// reading.
QString ColumnValueName(int index)
{
    return QStringLiteral("0000%1").arg(index).right(4);
}

QString GroupOf(const QString &keyName)
{
    return GroupPrefix + keyName.trimmed();
}

int IntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString LayoutTimeValueName()
{
    return QStringLiteral("最后更新时间");
}

// Counts bytes, not characters: a caption of two Chinese characters takes 4 GBK bytes, so a width
// of 12 adds 8 blanks.
QString PadLayoutField(const QString &text, int width)
{
    const QString trimmed = text.trimmed();
    const int missing = width - GbkByteLength(trimmed);
    return missing > 0 ? trimmed + QString(missing, QLatin1Char(' ')) : trimmed;
}

QString GetLayoutField(const QString &value, int n)
{
    // Splitting at the plain "@" works because an escaped one no longer contains that character.
    // The padding is trimmed before the field is unescaped.
    const QStringList fields = value.split(QLatin1Char('@'));
    return n >= 0 && n < fields.size() ? UnescapeLayoutField(fields[n].trimmed()) : QString();
}

QString EscapeLayoutField(const QString &text)
{
    if (!text.contains(QLatin1Char('@')) && !text.contains(Escape))
        return text;
    QString result;
    result.reserve(text.size() + 4);
    // "a@b" becomes "a", ESC, "a", "b". ESC is doubled so that an ESC followed by a real "a" in
    // the text is not read back as "@".
    for (const QChar c : text) {
        if (c == Escape)
            result += QString(2, Escape);
        else if (c == QLatin1Char('@'))
            result += Escape + QLatin1Char('a');
        else
            result += c;
    }
    return result;
}

QString UnescapeLayoutField(const QString &text)
{
    if (!text.contains(Escape))
        return text;
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ESC at the very end has no partner and is kept as it stands.
        if (text[i] != Escape || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        ++i;
        // After ESC an "a" stands for "@"; any other character stands for itself, which also turns
        // a doubled ESC back into one.
        result += text[i] == QLatin1Char('a') ? QChar(QLatin1Char('@')) : text[i];
    }
    return result;
}

qint64 LayoutColorValue(const std::optional<QColor> &color)
{
    // The value for "no colour" is negative, and ColorFromLayoutValue rejects negative numbers, so
    // a column without a colour comes back without one.
    if (!color || !color->isValid())
        return SystemWindowColorValue;
    // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    // Transparency is not saved.
    return qint64(color->red()) | (qint64(color->green()) << 8) | (qint64(color->blue()) << 16);
}

std::optional<QColor> ColorFromLayoutValue(qint64 value)
{
    if (value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString EncodeColumnLayout(const GridColumn &column)
{
    const QString fields[LayoutFieldCount] = {
        column.fieldName,
        QString::number(column.width),
        column.visible ? QStringLiteral("T") : QStringLiteral("F"),
        column.caption,
        column.footerFieldName,
        column.footerValue,
        QString::number(int(column.footerType)),
        QString::number(int(column.footerAlignment)),
        column.readOnly ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
        QString::number(LayoutColorValue(column.color)),
        column.alwaysShowEditButton ? QStringLiteral("True") : QStringLiteral("False"),
        QString::number(int(column.editButtonStyle)),
        column.displayFormat,
    };
    // Escaping comes before joining, so the only "@" left in a record are the 12 separators, and
    // it comes before padding, so the width counts the escape characters too.
    QStringList padded;
    for (int i = 0; i < LayoutFieldCount; ++i)
        padded << PadLayoutField(EscapeLayoutField(fields[i].trimmed()), FieldWidths[i]);
    return padded.join(QLatin1Char('@'));
}

QList<GridColumn> RestoreColumns(const QStringList &values, const LayoutRestoreContext &context)
{
    QList<GridColumn> columns;
    // Used only when gridWidth is above 6, so the limit is at least 1 there. In a grid 300 wide, a
    // saved width of 500 comes back as 294.
    const int widest = context.gridWidth - 6;
    for (const QString &value : values) {
        const QString field = GetLayoutField(value, 0);
        // Without a lookup function each field counts as known, with a default type. When the
        // lookup finds nothing, the record is dropped only while the dataset is open; with a
        // closed dataset the column stays.
        const std::optional<FieldType> type =
            context.fieldType ? context.fieldType(field) : std::optional(FieldType());
        if (field.isEmpty() || (context.datasetOpen && !type))
            continue;
        GridColumn column;
        column.fieldName = field;
        column.width = IntOr(GetLayoutField(value, 1), DefaultLayoutColumnWidth);
        // Anything other than "T" or "t", a missing field included, reads as hidden.
        column.visible = GetLayoutField(value, 2).toUpper() == QLatin1String("T");
        // Earlier versions saved a column hidden and shown again with width 0: nothing of it
        // showed, so it is read as hidden, with a width to show it with again.
        if (column.width <= 0) {
            column.width = DefaultLayoutColumnWidth;
            column.visible = false;
        }
        // A grid that has no size yet limits nothing.
        if (context.gridWidth > 6)
            column.width = std::min(column.width, widest);
        column.caption = GetLayoutField(value, 3);
        if (column.caption.isEmpty())
            column.caption = field;
        // An empty or missing field leaves GridColumn's own default in place; the colour, button,
        // style and format fields below follow the same rule.
        if (const QString readOnly = GetLayoutField(value, 8); !readOnly.isEmpty())
            column.readOnly = readOnly.toUpper().contains(QLatin1String("TRUE"));
        if (const QString colorText = GetLayoutField(value, 9); !colorText.isEmpty()) {
            bool ok = false;
            const qint64 number = colorText.toLongLong(&ok);
            // Text that is no number and numbers outside 0 to 0xFFFFFF give no colour. A colour
            // equal to the grid's or the window's background is left unset as well, so that the
            // column goes on following the grid.
            const std::optional<QColor> color = ok ? ColorFromLayoutValue(number) : std::nullopt;
            if (color && *color != context.gridColor.value_or(context.windowColor) &&
                *color != context.windowColor)
                column.color = color;
        }
        if (const QString button = GetLayoutField(value, 10); !button.isEmpty())
            column.alwaysShowEditButton = button.toUpper().contains(QLatin1String("TRUE"));
        if (const QString style = GetLayoutField(value, 11); !style.isEmpty()) {
            // The range is checked before the cast, because a cast alone would accept any number:
            // 7 or -1 becomes Auto.
            const int number = IntOr(style, 0);
            column.editButtonStyle =
                number >= 0 && number <= 4 ? EditButtonStyle(number) : EditButtonStyle::Auto;
        }
        if (const QString format = GetLayoutField(value, 12); !format.isEmpty())
            column.displayFormat = format;
        if (context.hasFooter) {
            // When all of these hold, the sum footer replaces whatever footer the record carries;
            // otherwise the record's own footer fields are read. SumFieldNotInclude is matched
            // without regard to case.
            const bool sums = context.AutoSetFooterWhenRestore && context.datasetOpen && type &&
                              IsTotalledField(*type) &&
                              !context.SumFieldNotInclude.contains(field, Qt::CaseInsensitive);
            if (sums) {
                column.footerFieldName = field;
                column.footerType = FooterValueType::Sum;
                column.footerAlignment = FooterAlignment::Right;
            } else {
                column.footerFieldName = GetLayoutField(value, 4);
                column.footerValue = GetLayoutField(value, 5);
                // Hides the field type of the same name for the rest of this block. A number
                // outside 0 to 5 means no footer, and an alignment outside 0 to 2 means left.
                const int type = IntOr(GetLayoutField(value, 6), 0);
                column.footerType =
                    type >= 0 && type <= 5 ? FooterValueType(type) : FooterValueType::None;
                const int alignment = IntOr(GetLayoutField(value, 7), 0);
                column.footerAlignment = alignment >= 0 && alignment <= 2
                                             ? FooterAlignment(alignment)
                                             : FooterAlignment::Left;
            }
        }
        columns << column;
    }
    return columns;
}

bool IsFormWidget(const QObject *object)
{
    // This check is what makes the static_cast below valid.
    if (!object || !object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->isWindow() || qobject_cast<const QMdiSubWindow *>(widget->parentWidget());
}

// A grid "list" in a frame "panel" on a form of class OrderForm gets "OrderFormpanel.list". The
// form's object name is not used. Without a form above it, the key is made of the named owners
// alone. Renaming the grid, a named container or the form class changes the key, so a layout saved
// under the old key is no longer found. The grid must not be null.
QString GridLayoutKeyName(const QObject *grid)
{
    QString name = grid->objectName();
    // Layout containers without a name say nothing about the grid; named ones (a frame used on
    // several windows) keep two grids of one window apart.
    for (const QObject *owner = grid->parent(); owner; owner = owner->parent()) {
        if (IsFormWidget(owner))
            return QString::fromLatin1(owner->metaObject()->className()) + name;
        if (!owner->objectName().isEmpty())
            name = owner->objectName() + QLatin1Char('.') + name;
    }
    return name;
}

void WriteGridLayout(QSettings &settings, const QString &keyName, const QList<GridColumn> &columns,
                     const QDateTime &savedAt)
{
    // The old group has to go first. Saving 5 columns over 8 would otherwise leave "0005" to
    // "0007" behind, and reading, which runs on to the first gap, would take them for columns of
    // the new layout.
    settings.remove(GroupOf(keyName));
    settings.beginGroup(GroupOf(keyName));
    settings.setValue(LayoutTimeValueName(), savedAt.toString(QStringLiteral("yyyy-M-d hh:mm:ss")));
    for (int i = 0; i < columns.size(); ++i)
        settings.setValue(ColumnValueName(i), EncodeColumnLayout(columns[i]));
    settings.endGroup();
    // Writes the changes out now instead of leaving that to a later moment.
    settings.sync();
}

QStringList ReadGridLayoutValues(QSettings &settings, const QString &keyName)
{
    QStringList values;
    settings.beginGroup(GroupOf(keyName));
    for (int i = 0; i < MaxLayoutColumns; ++i) {
        const QVariant value = settings.value(ColumnValueName(i));
        if (!value.isValid())
            break;
        values << value.toString();
    }
    settings.endGroup();
    return values;
}

bool HasGridLayout(QSettings &settings, const QString &keyName)
{
    settings.beginGroup(GroupOf(keyName));
    // The save time counts as a key too, so a layout saved without any columns is still found.
    const bool found = !settings.childKeys().isEmpty();
    settings.endGroup();
    return found;
}
