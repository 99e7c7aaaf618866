/*
 * Shows a dataset's visible rows to Qt's views and passes their edits back to it. The model keeps
 * no row data: data() asks the dataset for each value, and the dataset's signals are turned into
 * the model's begin and end calls. The columns are a list of field names worked out by reset(),
 * which the other methods index by column number. Database errors from reading pages, ordering and
 * editing are caught here and told through editFailed.
 */
#include "core/data/dataset_model.h"

#include "core/data/dataset.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(dataset, &Dataset::rowsReset, this, &DatasetModel::reset);
    // Single rows come and go without a reset, so a grid keeps its scroll position and
    // selection while lines are entered.
    connect(dataset, &Dataset::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    // Qt requires each begin call to be closed by its end call, with the rows changing in between,
    // so the dataset must emit these signals in pairs around the change.
    connect(dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataset, &Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
    // The whole row is announced, not one cell, because cancelling an edit restores all its values
    // at once.
    connect(dataset, &Dataset::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    // Takes in the fields of a dataset that was opened before the model was made.
    reset();
}

void DatasetModel::setColumnFields(const QStringList &fields)
{
    // The wish is kept apart from the columns in use, so every later reset can match it again with
    // the fields the dataset then has.
    m_wanted = fields;
    reset();
}

void DatasetModel::reset()
{
    beginResetModel();
    m_columns.clear();
    if (m_dataset) {
        const QStringList available = m_dataset->fieldNames();
        if (m_wanted.isEmpty())
            m_columns = available;
        for (const QString &field : m_wanted) {
            // A wanted field the dataset lacks is left out without an error and appears once a
            // reset finds it.
            if (m_dataset->hasField(field))
                m_columns << field;
        }
    }
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children. The pointer turns null when
    // the dataset is destroyed, which leaves an empty model.
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_dataset)
        return;
    try {
        // No begin or end call is needed here: the rows arrive through the dataset's append
        // signals.
        m_dataset->fetchMore();
    } catch (const DbError &error) {
        emit editFailed(OperatorText(error));
    }
}

bool DatasetModel::orderRows(int column, Qt::SortOrder order)
{
    if (!m_dataset || !m_dataset->isPaged())
        return false;
    if (m_dataset->isEditing())
        return true; // reading again would drop the row being edited
    const QString field = columnField(column);
    try {
        // Column -1 has no name, so the field is empty, which setSortOrder() takes as the list's
        // own order.
        if (column < 0 || m_dataset->ordersBy(field)) {
            m_dataset->setSortOrder(field, order == Qt::DescendingOrder);
            return true;
        }
        m_dataset->fetchAll();
    } catch (const DbError &error) {
        emit editFailed(error.engineText());
        // True even on failure, so that the view does not go on to order only the rows loaded so
        // far.
        return true;
    }
    return false;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_dataset)
        return {};
    const QString &field = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole) // figures line up on their last digit
        return m_dataset->isNumericField(field) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant();
    if (role == Qt::ForegroundRole || role == Qt::BackgroundRole) {
        try {
            if (role == Qt::ForegroundRole)
                return m_rowForeground ? m_rowForeground(index.row()) : QVariant();
            return m_cellBackground ? m_cellBackground(index.row(), field) : QVariant();
        } catch (const std::exception &) {
            // A colour callback that throws only costs the colour; the cell still shows its value.
            return {};
        }
    }
    // Other columns return nothing for this role, so the view draws no tick box in them.
    const bool checkState = role == Qt::CheckStateRole && isFlagColumn(index.column());
    if (role != Qt::DisplayRole && role != Qt::EditRole && !checkState)
        return {};
    // Qt's views cannot carry exceptions: a value that cannot be had (a calculated field that
    // fails) shows the mark, and reads as one, so totals and exports see it too.
    try {
        const QVariant value = m_dataset->valueAt(index.row(), field);
        if (checkState)
            return int(value.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked);
        // Editors get the value itself, with its type; only the display gets formatted text.
        if (role == Qt::EditRole)
            return value;
        return FormatFieldValue(value, m_dataset->fieldType(field));
    } catch (const std::exception &) {
        return UnreadableMark();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Sections count from 0, the row numbers shown from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_dataset && section >= 0 && section < m_columns.size()
               ? QVariant(m_dataset->displayLabel(m_columns[section]))
               : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // A column is either ticked or typed into, not both; a read-only model adds neither flag.
    if (index.isValid() && !m_readOnly)
        result |= isFlagColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

bool DatasetModel::isFlagColumn(int column) const
{
    return m_flagFields.contains(m_columns.value(column), Qt::CaseInsensitive);
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (m_readOnly || !m_dataset || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const bool flag = isFlagColumn(index.column());
    // A flag accepts only a tick and other columns only typed values, matching what flags()
    // offers.
    if (role != (flag ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    try {
        // Moving comes before edit(), which works on the current row. If posting the row left
        // behind fails, the exception ends the method before this cell is touched.
        if (m_dataset->recNo() != index.row())
            m_dataset->setRecNo(index.row());
        // Does nothing when the row is already being edited, so changes to several cells of a row
        // gather until one post.
        m_dataset->edit();
        // Only Qt::Checked stores 1; any other state stores 0. The view hears of the change
        // through the rowChanged signal setValue() emits, so dataChanged is not emitted here.
        m_dataset->setValue(m_columns[index.column()],
                            flag ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value);
        return true;
    } catch (const DbError &error) {
        emit editFailed(OperatorText(error));
        return false;
    } catch (const DatasetAbort &) {
        return false; // the refusing hook has told the operator why
    }
}
