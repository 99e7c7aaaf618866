#pragma once

#include "core/data/money.h"
#include "core/grid/grid_column.h"

#include <QString>
#include <QVariant>

#include <optional>

class QAbstractItemModel;

// A cell value shown through a column's display format. Number formats: "0", "0.00",
// "#,##0.00" (decimals from the zeros after ".", thousands groups when "," appears). Date
// formats use y, m, d, h, n (minutes) and s, as older layouts wrote them. Anything else, or no
// format, gives the value's own text.
QString FormatDisplayValue(const QVariant &value, const QString &format);

// The text of a column's footer over all rows of the model (the rows the filter lets through
// when the model is the grid's proxy). Sums and averages are exact: money never passes through
// double. currentRow is the row whose value a "field value" footer shows.
QString FooterText(const QAbstractItemModel &model, int footerColumn, const GridColumn &column,
                   FieldKind kind, int currentRow);
