#pragma once

#include "common/report/grid_print.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>

#include <functional>

// The rows of a grid grouped by one or more fields: a group row is put before each run of rows
// whose grouped values are equal, one per level, and a collapsed group hides what lies under
// it. A list the database reads page by page comes in the grouped order already and keeps it;
// other lists are ordered here, stably, by the grouped values. Group rows show
// "<caption>: <value>" and their summary, select nothing and carry no row colour.
class GroupRowsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    // Set on every column of a group row: its level, 0 the outermost; and its printed text.
    static constexpr int GroupLevelRole = GridGroupLevelRole;
    static constexpr int GroupTextRole = GridGroupTextRole;
    // A group's summary text from the grouped fields' values (outermost first).
    using SummaryText =
        std::function<QString(const QStringList &fields, const QVariantList &values)>;

    struct Level {
        QString field;
        int column = -1; // the source model's column
        QString caption;
    };

    explicit GroupRowsModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    // Regrouping expands every group.
    void setLevels(const QList<Level> &levels);
    // Whether the source comes in the grouped order (a list the database reads page by page,
    // grouped there); asked whenever the rows are placed anew. None: ordered here.
    void setSourceOrdered(std::function<bool()> ordered) { m_ordered = std::move(ordered); }
    const QList<Level> &levels() const { return m_levels; }
    void setSummaryText(SummaryText summary);

    bool isGroupRow(int row) const;
    bool isExpanded(int row) const;
    // Expands or collapses the group of this group row.
    void toggle(int row);
    void expandAll();
    void collapseAll();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Entry {
        int sourceRow = -1; // -1: a group row
        int level = 0;
        QVariantList key; // the grouped values down to this level
    };

    void rebuild();
    void placeAnew(); // rebuilt, told as a reset
    // Whether the rows of each group, at every level, follow one another in `keys`.
    bool comeTogether(const QList<QVariantList> &keys) const;
    // The entries of these source rows, following a row whose key was `lastKey`.
    QList<Entry> entriesFor(const QList<int> &sourceRows, QVariantList &lastKey) const;
    QVariantList keyOf(int sourceRow) const;
    QString keyText(const QVariantList &key) const;
    bool hidden(const QVariantList &key, int levels) const;
    void appendSourceRows(int first, int last);
    QString groupText(const Entry &entry) const;

    QList<Level> m_levels;
    std::function<bool()> m_ordered;
    bool m_placedInOrder = false; // the source's order was kept at the last placing
    SummaryText m_summary;
    QList<Entry> m_entries;
    QHash<int, int> m_proxyRowOf; // source row → proxy row of rows shown
    QSet<QString> m_collapsed;    // keyText of collapsed groups
    QVariantList m_lastKey;       // the key of the last source row taken
    mutable QHash<QString, QString> m_summaries;
    QList<QMetaObject::Connection> m_sourceConnections;
};
