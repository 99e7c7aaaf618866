#pragma once

#include "common/grid/grid_column.h"
#include "core/data/field_type.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QSettings;

// Saved column layouts: one settings group per grid under "GridSave/", the save time in
// "最后更新时间" and one record per column in "0000", "0001", ... Each record is 13 fields
// joined by "@", each trimmed and padded with blanks to a minimum width counted in GBK bytes,
// so that the records line up when the settings file is read by a person.

inline constexpr int LayoutFieldCount = 13;
inline constexpr int MaxLayoutColumns = 10000;
// The width of a column whose record holds no usable width.
inline constexpr int DefaultLayoutColumnWidth = 60;
// The colour value the record carries for "the grid's own background" (the system window
// colour as the older layouts wrote it).
inline constexpr qint64 SystemWindowColorValue = -16777211;

QString LayoutTimeValueName();

// Trims the text and pads it with blanks to width GBK bytes; a longer text is kept whole.
QString PadLayoutField(const QString &text, int width);
// The n-th field (from 0) of a record, trimmed and unescaped; empty when there is none.
QString GetLayoutField(const QString &value, int n);

// "@" separates the fields, so a caption or format holding one would shift every later field.
// Such characters are written as ESC (U+001B) followed by "a", and ESC itself as ESC ESC.
// Neither can be typed into a caption, so every record without "@" stays exactly as it was.
QString EscapeLayoutField(const QString &text);
QString UnescapeLayoutField(const QString &text);

// The record of one column, padded.
QString EncodeColumnLayout(const GridColumn &column);

// Colours travel as the signed decimal of a 0x00BBGGRR value.
qint64 LayoutColorValue(const std::optional<QColor> &color);
std::optional<QColor> ColorFromLayoutValue(qint64 value);

// What restoring needs to know about the grid it rebuilds.
struct LayoutRestoreContext {
    int gridWidth = 0;
    bool datasetOpen = false;
    bool hasFooter = false;
    bool AutoSetFooterWhenRestore = true;
    QStringList SumFieldNotInclude;
    // None for a field the open dataset does not have.
    std::function<std::optional<FieldType>(const QString &field)> fieldType;
    std::optional<QColor> gridColor;
    QColor windowColor;
};

// The columns a grid gets from its saved records, following the restore rules: records of
// unknown fields are dropped, bad numbers fall back to their defaults, invalid colours are
// ignored and number columns may be turned into sum footers. Hidden columns keep their width
// in the record; a width of 0 or less reads as hidden with the default width.
QList<GridColumn> RestoreColumns(const QStringList &values, const LayoutRestoreContext &context);

// Whether a widget is a form of its own: a window, or a work-area window in its MDI frame (the
// main window around it is not its form).
bool IsFormWidget(const QObject *object);

// The grid's key: its object name, behind the names of the named containers above it
// ("panel.grid"), behind the class name of its form without a separator.
QString GridLayoutKeyName(const QObject *grid);

// Settings access. The group of a key is replaced as a whole by a save.
void WriteGridLayout(QSettings &settings, const QString &keyName, const QList<GridColumn> &columns,
                     const QDateTime &savedAt);
// The column records in order, stopping at the first missing one.
QStringList ReadGridLayoutValues(QSettings &settings, const QString &keyName);
bool HasGridLayout(QSettings &settings, const QString &keyName);
