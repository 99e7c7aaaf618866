#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What a footer cell shows; the numbers are the ones written in saved layouts.
enum class FooterValueType {
    None = 0,
    Sum = 1,
    Average = 2,
    Count = 3,
    FieldValue = 4,
    StaticText = 5
};
enum class FooterAlignment { Left = 0, Right = 1, Center = 2 };
// Kept for saved layouts written by older versions; our cells edit through the delegate.
enum class EditButtonStyle { Auto = 0, Ellipsis = 1, None = 2, UpDown = 3, DropDown = 4 };

// One column of a data grid as the operator arranged it: the part of the grid that saved
// layouts carry, plus the ledger-cell settings of money columns.
struct GridColumn {
    QString fieldName;
    int width = 64;
    bool visible = true;
    QString caption;
    QString footerFieldName;
    QString footerValue;
    FooterValueType footerType = FooterValueType::None;
    FooterAlignment footerAlignment = FooterAlignment::Left;
    bool readOnly = false;
    std::optional<QColor> color; // none: the grid's own background
    bool alwaysShowEditButton = false;
    EditButtonStyle editButtonStyle = EditButtonStyle::Auto;
    QString displayFormat;

    bool IsCurrency = false; // drawn as a ledger cell when the grid has CurrencyDraw on
    QString CurSymbol;       // empty: the grid's symbol
    int CurDeciNumBer = 0;   // the larger of this and the grid's CurDeciNumber is used

    QString shownCaption() const { return caption.isEmpty() ? fieldName : caption; }
};

// A column a window shows by its field, title and width; editable unless `readOnly`.
inline GridColumn LineColumn(const char *field, const char *caption, int width, bool readOnly)
{
    GridColumn column;
    column.fieldName = QString::fromUtf8(field);
    column.caption = QString::fromUtf8(caption);
    column.width = width;
    column.readOnly = readOnly;
    return column;
}
