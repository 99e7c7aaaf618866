// DataGrid: grouping its rows, the group rows' spans and dragging a heading to a group panel.

#include "common/grid/data_grid.h"
#include "common/grid/grid_filter_model.h"
#include "common/grid/group_rows_model.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

// Fields without a model column and repeats are dropped, so asking for A, X, A with X unknown
// groups by A alone. The kept list, not the requested one, goes to the group model, the dataset
// and the signal.
void DataGrid::setGroupFields(const QStringList &fields)
{
    QStringList kept;
    QList<GroupRowsModel::Level> levels;
    for (const QString &field : fields) {
        const int column = modelColumnOf(field);
        if (column < 0 || kept.contains(field))
            continue;
        kept << field;
        levels << GroupRowsModel::Level{field, column, columnCaption(field)};
    }
    auto *datasetModel = qobject_cast<DatasetModel *>(m_source.data());
    Dataset *dataset = datasetModel ? datasetModel->dataset() : nullptr;
    m_groupFields = kept;
    m_groups->setLevels(levels);
    if (dataset) {
        try {
            dataset->setGroupOrder(kept);
        } catch (const DbError &error) {
            // A failed reorder is only reported: the fields and levels are already set, so the
            // grid carries on and shows the grouping.
            emit datasetModel->editFailed(error.engineText());
        }
    }
    const bool paged = dataset && dataset->isPaged();
    QAbstractItemModel *shown = kept.isEmpty() ? m_source.data() : m_groups;
    // Swapping the source resets the proxy, so it happens only when grouping starts or ends, not
    // when one set of fields replaces another.
    if (m_proxy->sourceModel() != shown)
        m_proxy->setSourceModel(shown);
    // Groups keep the order they are read or placed in; a title click orders within them.
    if (!kept.isEmpty() && !paged) {
        m_proxy->sort(-1);
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // Spans are kept by row number; one left over from the previous grouping would stretch a data
    // row's first cell across the grid.
    clearSpans();
    showGroupSpans(0, m_proxy->rowCount() - 1);
    emit groupFieldsChanged(kept);
}

void DataGrid::setGroupSummary(GroupSummary summary)
{
    m_groups->setSummaryText(std::move(summary));
}

std::optional<int> DataGrid::groupLevel(int row) const
{
    if (m_groupFields.isEmpty())
        return std::nullopt;
    // Callers test whether the optional holds a value, so level 0 still counts as a group row.
    const QVariant level = m_proxy->index(row, 0).data(GroupRowsModel::GroupLevelRole);
    return level.isValid() ? std::optional(level.toInt()) : std::nullopt;
}

int DataGrid::sourceRow(const QModelIndex &shown) const
{
    if (!shown.isValid())
        return -1;
    QModelIndex index = m_proxy->mapToSource(shown);
    // While grouped, the proxy's source rows count the group rows too, so a second mapping is
    // needed. With one group row above the first record, row 1 of m_groups is row 0 of the source.
    if (m_proxy->sourceModel() == m_groups)
        index = m_groups->mapToSource(index);
    return index.isValid() ? index.row() : -1;
}

void DataGrid::toggleGroup(int row)
{
    // The toggle takes a row of m_groups, which differs from the grid's row once the filter hides
    // rows above it.
    if (groupLevel(row))
        m_groups->toggle(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
}

QString DataGrid::columnCaption(const QString &field) const
{
    for (const GridColumn &column : m_columns)
        if (column.fieldName == field && !column.caption.isEmpty())
            return column.caption;
    return field;
}

void DataGrid::showGroupSpans(int first, int last)
{
    if (m_groupFields.isEmpty())
        return;
    const int columns = m_proxy->columnCount();
    for (int row = first; row <= last; ++row)
        if (groupLevel(row))
            setSpan(row, 0, 1, columns);
}

// Expects mouse events only, as the cast comes before the type check. Press and release return
// false so the title row still handles them; true means a drag has run. With a start distance of
// 10, a move 3 across and 8 up counts as 11 and is enough.
bool DataGrid::dragHeading(QEvent *event)
{
    if (!m_groupable)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressedSection = horizontalHeader()->logicalIndexAt(at);
        m_pressedAt = at;
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedSection = -1;
        return false;
    }
    // Only a heading taken up or down out of the title row is dragged; along it, the title
    // row resizes and sorts as before.
    if (event->type() != QEvent::MouseMove || m_pressedSection < 0 ||
        !(mouse->buttons() & Qt::LeftButton) ||
        horizontalHeader()->viewport()->rect().contains(at) ||
        (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    const QString field = fieldName(m_pressedSection);
    // Forgotten before the drag runs, because the drag takes the button release and it would not
    // arrive here to clear the section.
    m_pressedSection = -1;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(GroupFieldMime, field.toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(horizontalHeader()->viewport()->grab(QRect(
        horizontalHeader()->sectionViewportPosition(modelColumnOf(field)), 0,
        horizontalHeader()->sectionSize(modelColumnOf(field)), horizontalHeader()->height())));
    drag->exec(Qt::MoveAction);
    return true;
}
