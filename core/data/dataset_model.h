#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <functional>

class Dataset;

// A grid's view of a dataset: one row per visible row, one column per field. Editing a cell
// edits the dataset's current row; moving to another row posts it, as the dataset does.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    // The fields shown and their order; empty shows every field.
    void setColumnFields(const QStringList &fields);
    QString columnField(int column) const { return m_columns.value(column); }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Flags shown as tick boxes: ticked when the value is not 0. They are changed only by
    // ticking, which stores 1 or 0; no text is ever typed into them.
    void setFlagFields(const QStringList &fields) { m_flagFields = fields; }
    // The text colour of a row (a QColor, or nothing for the grid's own), for windows that
    // mark rows by their values.
    void setRowForeground(std::function<QVariant(int row)> colour)
    {
        m_rowForeground = std::move(colour);
    }
    // The background of a cell (a QColor, or nothing for the grid's own), for windows that mark
    // single values; the selected row keeps the view's highlight.
    void setCellBackground(std::function<QVariant(int row, const QString &field)> colour)
    {
        m_cellBackground = std::move(colour);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // A list read page by page reads its next page when the view scrolls to its end.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // A title click. A list read page by page is read again in that order from the database
    // (column -1: the list's own order) and true returned; ordering its loaded rows would
    // order one page. False leaves the ordering to the view: a list read whole, or a field the
    // database cannot order by, whose remaining pages are then read first. A failure is told
    // through editFailed.
    bool orderRows(int column, Qt::SortOrder order);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A database error is reported through editFailed and the cell keeps its old value.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Qt's views cannot carry exceptions, so a failed edit or post is told here.
    void editFailed(const QString &message);

private:
    void reset();
    bool isFlagColumn(int column) const;

    QPointer<Dataset> m_dataset;
    QStringList m_wanted;
    QStringList m_columns;
    QStringList m_flagFields;
    bool m_readOnly = false;
    std::function<QVariant(int row)> m_rowForeground;
    std::function<QVariant(int row, const QString &field)> m_cellBackground;
};
