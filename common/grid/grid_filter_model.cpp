#include "common/grid/grid_filter_model.h"

#include "common/grid/group_rows_model.h"
#include "core/data/dataset_model.h"
#include "core/data/money.h"

GridFilterModel::GridFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
}

void GridFilterModel::setFilterText(int column, const QString &text)
{
    if (m_filters.value(column) == text)
        return;
    if (text.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    invalidateRowsFilter();
}

void GridFilterModel::clearFilterTexts()
{
    m_filters.clear();
    invalidateRowsFilter();
}

void GridFilterModel::setCaptions(const QHash<int, QString> &captions)
{
    m_captions = captions;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridFilterModel::setReadOnlyColumns(const QSet<int> &columns)
{
    m_readOnly = columns;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto caption = m_captions.constFind(section);
        if (caption != m_captions.constEnd())
            return *caption;
    }
    // Screen readers name every column of the model by this, hidden ones too: a column the
    // grid lists by its caption, one it never shows (a key such as shopid) not by its field.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole && !m_captions.isEmpty())
        return m_captions.value(section, QStringLiteral("隐藏列"));
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter); // titles are always centred
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridFilterModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
    if (m_readOnly.contains(index.column()))
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool GridFilterModel::keepsSourceRows() const
{
    return m_filters.isEmpty() && sortColumn() < 0;
}

void GridFilterModel::sort(int column, Qt::SortOrder order)
{
    // Columns are the model's own, so a column here is the dataset model's column.
    auto *groups = qobject_cast<GroupRowsModel *>(sourceModel());
    auto *datasetModel =
        qobject_cast<DatasetModel *>(groups ? groups->sourceModel() : sourceModel());
    if (datasetModel && datasetModel->orderRows(column, order)) {
        QSortFilterProxyModel::sort(-1);
        return;
    }
    // Grouped rows keep their groups: only the database orders within them.
    if (groups) {
        QSortFilterProxyModel::sort(-1);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *model = sourceModel();
    for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it) {
        const QString text = model->index(sourceRow, it.key(), sourceParent).data().toString();
        if (!text.contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool GridFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    const std::optional<Money> x = Money::fromValue(a);
    const std::optional<Money> y = Money::fromValue(b);
    if (x && y)
        return *x < *y;
    if (x.has_value() != y.has_value())
        return y.has_value(); // empty cells and texts before numbers
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime)
        return QSortFilterProxyModel::lessThan(left, right);
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}
