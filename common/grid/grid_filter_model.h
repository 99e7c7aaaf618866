#pragma once

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

// The grid's view of its model: the filter row's texts (a row shows when every filtered
// column contains its text, case-insensitive), title-click sorting that orders numbers as
// numbers, and the operator's captions and read-only columns. Columns keep the numbers of the
// model underneath.
class GridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterModel(QObject *parent = nullptr);

    void setFilterText(int column, const QString &text);
    QString filterText(int column) const { return m_filters.value(column); }
    void clearFilterTexts();
    void setCaptions(const QHash<int, QString> &captions);
    void setReadOnlyColumns(const QSet<int> &columns);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A dataset read page by page is ordered by the database (DatasetModel::orderRows); the
    // rows then keep the order they come in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Shows its source's rows one for one, in their order: no filter text and no sort of its own.
    bool keepsSourceRows() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QHash<int, QString> m_filters;
    QHash<int, QString> m_captions;
    QSet<int> m_readOnly;
};
