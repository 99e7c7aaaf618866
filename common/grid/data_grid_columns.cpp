// DataGrid: its columns, their order, widths and the column that takes the spare width.

#include "common/grid/data_grid.h"

#include "common/grid/grid_layout.h"
#include "common/grid/grid_values.h"
#include "common/ui/table_fit.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"

#include <QHeaderView>

void DataGrid::defaultColumns()
{
    m_columns.clear();
    const int count = m_source ? m_source->columnCount() : 0;
    for (int column = 0; column < count; ++column) {
        GridColumn gridColumn;
        gridColumn.fieldName = fieldName(column);
        gridColumn.caption = m_source->headerData(column, Qt::Horizontal).toString();
        gridColumn.width = horizontalHeader()->defaultSectionSize();
        m_columns << gridColumn;
    }
}

QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> result = m_columns;
    const QHeaderView *header = horizontalHeader();
    for (GridColumn &column : result) {
        const int logical = modelColumnOf(column.fieldName);
        if (logical < 0)
            continue;
        column.visible = !header->isSectionHidden(logical);
        // A hidden section measures 0: the column keeps the width it is shown with again.
        if (column.visible)
            column.width = header->sectionSize(logical);
    }
    std::stable_sort(result.begin(), result.end(), [&](const GridColumn &a, const GridColumn &b) {
        return header->visualIndex(modelColumnOf(a.fieldName)) <
               header->visualIndex(modelColumnOf(b.fieldName));
    });
    return result;
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    for (GridColumn &column : m_columns) {
        if (column.width <= 0)
            column.width = horizontalHeader()->defaultSectionSize();
    }
    auto *datasetModel = qobject_cast<DatasetModel *>(m_source.data());
    if (datasetModel && datasetModel->dataset()) {
        QStringList shown;
        for (int column = 0; column < datasetModel->columnCount(); ++column)
            shown << datasetModel->columnField(column);
        bool added = false;
        for (const GridColumn &column : columns) {
            if (modelColumnOf(column.fieldName) < 0 &&
                datasetModel->dataset()->hasField(column.fieldName)) {
                shown << column.fieldName;
                added = true;
            }
        }
        if (added) {
            datasetModel->setColumnFields(shown); // resets, and the reset applies the columns
            return;
        }
    }
    applyColumns();
}

void DataGrid::setWithheldFields(const QStringList &fields)
{
    m_withheld = fields;
    applyColumns();
}

const GridColumn *DataGrid::columnForModelColumn(int modelColumn) const
{
    const QString field = fieldName(modelColumn);
    for (const GridColumn &column : m_columns) {
        if (column.fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

void DataGrid::setFillField(const QString &field)
{
    m_fillField = field;
    horizontalHeader()->setStretchLastSection(false);
    applyColumns();
}

void DataGrid::fitColumnsToContents()
{
    // Every row counts, not only those on screen (as the table view's own measure would have
    // it), up to a limit that keeps long lists quick; so does the footer's text.
    constexpr int MeasuredRows = 1000;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rows = std::min(model()->rowCount(), MeasuredRows);
    QList<GridColumn> fitted = columns();
    for (GridColumn &column : fitted) {
        const int logical = modelColumnOf(column.fieldName);
        if (logical < 0 || !column.visible)
            continue;
        // The footer bar draws its texts 3 pixels in from the cell's sides and its line.
        int width = std::max(horizontalHeader()->sectionSizeHint(logical),
                             fontMetrics().horizontalAdvance(footerText(logical)) + 7);
        for (int row = 0; row < rows; ++row) {
            // A group row spans the grid: its caption and summary are no column's content.
            if (groupLevel(row))
                continue;
            const QModelIndex index = model()->index(row, logical);
            width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        column.width = width + (showGrid() ? 1 : 0);
    }
    setColumns(fitted);
}

int DataGrid::wholeColumnsWidth() const
{
    return WholeColumnsWidth(*this);
}
