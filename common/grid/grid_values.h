#pragma once

#include "common/grid/grid_column.h"
#include "core/data/field_type.h"

#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QModelIndex;

// A cell value shown through a column's display format, as the field's type shows it when the
// format does not fit the value (see FormatFieldValue). Number formats: "0", "0.00",
// "#,##0.00". Date formats use y, m, d, h, n (minutes) and s, as older layouts wrote them.
QString FormatDisplayValue(const QVariant &value, FieldType type, const QString &format);

// The text a grid cell shows: its value through the column's display format when it has one,
// else the model's own display text.
QString GridCellText(const QModelIndex &index, FieldType type, const QString &displayFormat);

// The text of a column's footer over all rows of the model (the rows the filter lets through
// when the model is the grid's proxy). Sums and averages are exact: money never passes through
// double; a value that cannot be read makes them the mark. Auto-increment keys are never
// totalled. currentRow is the row whose value a "field value" footer shows.
QString FooterText(const QAbstractItemModel &model, int footerColumn, const GridColumn &column,
                   FieldType type, int currentRow);
