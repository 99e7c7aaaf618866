/*
 * Puts group heading rows among the rows of a flat source model and leaves out what lies under
 * collapsed headings. rebuild settles the order of the source rows, and entriesFor turns them into
 * m_entries, one per shown row, where a negative sourceRow marks a heading; m_proxyRowOf leads
 * from a source row back to its shown row. Most changes place everything anew inside a model
 * reset, while rows added at the end of a source already in group order are appended, continuing
 * from m_lastKey. Collapsed groups and cached summaries are remembered by keyText and not by row
 * number, so they outlast a new placing.
 */
#include "common/grid/group_rows_model.h"

#include <QFont>
#include <QPalette>
#include <QSet>

#include <algorithm>

namespace {

// Values that QVariant cannot order against each other are compared as text by the rules of the
// locale.
bool lessValue(const QVariant &a, const QVariant &b)
{
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    return order == QPartialOrdering::Less;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null matches only null, so rows without a value and rows with an empty text form separate
    // groups. keyText makes the same distinction.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b ||
           (QVariant::compare(a, b) == QPartialOrdering::Unordered && a.toString() == b.toString());
}

} // namespace

GroupRowsModel::GroupRowsModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void GroupRowsModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // The former source must no longer trigger a new placing here once another one is set.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    m_summaries.clear();
    if (source) {
        // These changes can shift the source's row numbers, which m_entries and m_proxyRowOf hold,
        // so nothing of the old placing can be kept. The cached summaries may cover rows that
        // changed and go too.
        const auto reset = [this] {
            m_summaries.clear();
            placeAnew();
        };
        m_sourceConnections
            << connect(source, &QAbstractItemModel::modelReset, this, reset)
            << connect(source, &QAbstractItemModel::rowsRemoved, this, reset)
            << connect(source, &QAbstractItemModel::rowsMoved, this, reset)
            << connect(source, &QAbstractItemModel::layoutChanged, this, reset)
            << connect(source, &QAbstractItemModel::rowsInserted, this,
                       [this](const QModelIndex &, int first, int last) {
                           appendSourceRows(first, last);
                       })
            << connect(source, &QAbstractItemModel::dataChanged, this,
                       [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                           // Neighbouring source rows may stand apart here, with headings or other
                           // groups between them, so each row is reported by itself. Rows under a
                           // collapsed heading have no index and are passed over.
                           for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                               const QModelIndex shown =
                                   mapFromSource(sourceModel()->index(row, topLeft.column()));
                               if (shown.isValid())
                                   emit dataChanged(index(shown.row(), topLeft.column()),
                                                    index(shown.row(), bottomRight.column()));
                           }
                       })
            << connect(source, &QAbstractItemModel::headerDataChanged, this,
                       &QAbstractItemModel::headerDataChanged);
    }
    // Calls rebuild and not placeAnew, because the reset is already under way.
    rebuild();
    endResetModel();
}

void GroupRowsModel::setLevels(const QList<Level> &levels)
{
    beginResetModel();
    m_levels = levels;
    // The remembered keys are made of the old levels' values and mean nothing under the new ones.
    m_collapsed.clear();
    m_summaries.clear();
    rebuild();
    endResetModel();
}

void GroupRowsModel::setSummaryText(SummaryText summary)
{
    m_summary = std::move(summary);
    m_summaries.clear();
}

// One raw edit value per level, outermost first, so the grouping does not depend on how a value is
// displayed.
QVariantList GroupRowsModel::keyOf(int sourceRow) const
{
    QVariantList key;
    for (const Level &level : m_levels)
        key << sourceModel()->index(sourceRow, level.column).data(Qt::EditRole);
    return key;
}

// U+001F between the parts keeps ("a", "bc") apart from ("ab", "c"), and U+0001 for null keeps it
// apart from an empty text.
QString GroupRowsModel::keyText(const QVariantList &key) const
{
    QStringList parts;
    for (const QVariant &value : key)
        parts << (value.isNull() ? QStringLiteral("\x01") : value.toString());
    return parts.join(QChar(0x1F));
}

// Asks whether one of the first "levels" headings above is collapsed. A heading passes its own
// level and so asks only about those above it, while a data row passes the number of all levels.
// That is why a collapsed heading stays in view while everything below it goes.
bool GroupRowsModel::hidden(const QVariantList &key, int levels) const
{
    for (int i = 0; i < levels && i < key.size(); ++i)
        if (m_collapsed.contains(keyText(key.mid(0, i + 1))))
            return true;
    return false;
}

// lastKey is the key of the row before these and is left at the last row's key on return, so that
// a later call can go on from there. An empty one means that no row came before, and the first row
// then opens a heading on every level.
QList<GroupRowsModel::Entry> GroupRowsModel::entriesFor(const QList<int> &sourceRows,
                                                        QVariantList &lastKey) const
{
    QList<Entry> entries;
    const int levels = int(m_levels.size());
    for (int row : sourceRows) {
        const QVariantList key = keyOf(row);
        int changed = 0;
        if (!lastKey.isEmpty())
            while (changed < levels && sameValue(key[changed], lastKey[changed]))
                ++changed;
        // Headings start at the first level that differs. From A/x to A/y only level 1 gets one;
        // from A/y to B/y both levels do, although the inner value is the same.
        for (int level = changed; level < levels; ++level)
            if (!hidden(key, level))
                entries << Entry{-1, level, key.mid(0, level + 1)};
        if (!hidden(key, levels))
            entries << Entry{row, levels, {}};
        // Moves on for hidden rows too; otherwise each row of a collapsed group would add the
        // group's heading again.
        lastKey = key;
    }
    return entries;
}

void GroupRowsModel::rebuild()
{
    m_entries.clear();
    m_proxyRowOf.clear();
    m_lastKey.clear();
    if (!sourceModel())
        return;
    QList<int> rows;
    for (int row = 0; row < sourceModel()->rowCount(); ++row)
        rows << row;
    // True only when there are no levels or m_ordered vouches for the order, and appendSourceRows
    // relies on it. Rows that merely turn out to come together do not set it, since rows added
    // later may belong to an earlier group.
    m_placedInOrder = m_levels.isEmpty() || (m_ordered && m_ordered());
    QList<QVariantList> keys;
    if (!m_placedInOrder)
        for (int row : std::as_const(rows))
            keys << keyOf(row);
    // Rows that come group by group already (a list read in its groups' order, newest first
    // say) keep their order; others are sorted by their groups.
    if (!m_placedInOrder && !comeTogether(keys)) {
        // rows still holds the row numbers 0, 1, 2 and so on, which are also the positions in
        // keys. The stable sort keeps rows of one group in the order the source has them.
        std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) {
            for (int i = 0; i < keys[a].size(); ++i) {
                if (lessValue(keys[a][i], keys[b][i]))
                    return true;
                if (lessValue(keys[b][i], keys[a][i]))
                    return false;
            }
            return false;
        });
    }
    m_entries = entriesFor(rows, m_lastKey);
    // Headings and rows under collapsed groups get no place in the map.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].sourceRow >= 0)
            m_proxyRowOf.insert(m_entries[i].sourceRow, i);
}

// Fails when a group comes back after another one: A, A, B passes, A, B, A does not. Each depth is
// checked by itself, because A/x, A/y, A/x is fine on the first level and broken only on the
// second.
bool GroupRowsModel::comeTogether(const QList<QVariantList> &keys) const
{
    for (int level = 1; level <= m_levels.size(); ++level) {
        QSet<QString> passed;
        QString last;
        for (const QVariantList &key : keys) {
            const QString text = keyText(key.mid(0, level));
            if (text == last)
                continue;
            if (passed.contains(text))
                return false;
            passed.insert(last);
            last = text;
        }
    }
    return true;
}

void GroupRowsModel::placeAnew()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void GroupRowsModel::appendSourceRows(int first, int last)
{
    // Rows in the middle, or a list ordered here, are placed anew.
    if (!m_placedInOrder || last != sourceModel()->rowCount() - 1) {
        placeAnew();
        return;
    }
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    // Worked out before the insertion is announced, because beginInsertRows needs the exact number
    // of new rows, headings included. Rows that continue the last group add no heading.
    const QList<Entry> added = entriesFor(rows, m_lastKey);
    // All new rows may lie under a collapsed heading. There is nothing to announce then, but
    // m_lastKey has moved on all the same.
    if (added.isEmpty())
        return;
    const int start = int(m_entries.size());
    beginInsertRows({}, start, start + int(added.size()) - 1);
    for (int i = 0; i < added.size(); ++i) {
        m_entries << added[i];
        if (added[i].sourceRow >= 0)
            m_proxyRowOf.insert(added[i].sourceRow, start + i);
    }
    endInsertRows();
}

bool GroupRowsModel::isGroupRow(int row) const
{
    return row >= 0 && row < m_entries.size() && m_entries[row].sourceRow < 0;
}

bool GroupRowsModel::isExpanded(int row) const
{
    return isGroupRow(row) && !m_collapsed.contains(keyText(m_entries[row].key));
}

void GroupRowsModel::toggle(int row)
{
    if (!isGroupRow(row))
        return;
    // Taken before placeAnew, which replaces the entries.
    const QString key = keyText(m_entries[row].key);
    // remove tells whether the key was there, so a collapsed group opens and any other is
    // collapsed.
    if (!m_collapsed.remove(key))
        m_collapsed.insert(key);
    placeAnew();
}

void GroupRowsModel::expandAll()
{
    if (m_collapsed.isEmpty())
        return;
    m_collapsed.clear();
    placeAnew();
}

// Reaches the headings in view only. Those under a group that is already collapsed have no entry
// and keep the state they had.
void GroupRowsModel::collapseAll()
{
    for (int row = 0; row < m_entries.size(); ++row)
        if (isGroupRow(row))
            m_collapsed.insert(keyText(m_entries[row].key));
    placeAnew();
}

QModelIndex GroupRowsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_entries.size() || column < 0 ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupRowsModel::parent(const QModelIndex &) const
{
    return {};
}

int GroupRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int GroupRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex GroupRowsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // A heading stands for no source row and so maps to an invalid index.
    const int row = m_entries.value(proxyIndex.row()).sourceRow;
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GroupRowsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // A source row under a collapsed heading is not in the map and gives an invalid index.
    const auto shown = m_proxyRowOf.constFind(sourceIndex.row());
    return shown == m_proxyRowOf.constEnd() ? QModelIndex() : index(*shown, sourceIndex.column());
}

QString GroupRowsModel::groupText(const Entry &entry) const
{
    const Level &level = m_levels[entry.level];
    // The entry's key holds the values down to its own level, so the last one is the value of this
    // heading.
    QString text = QStringLiteral("%1: %2").arg(level.caption, entry.key.last().toString());
    if (!m_summary)
        return text;
    const QString key = keyText(entry.key);
    auto summary = m_summaries.constFind(key);
    // m_summary runs once for each group until the cache is cleared, as views ask for the same
    // heading's text again and again. It gets the fields and values of all levels down to this
    // one, which together pick out the group's rows.
    if (summary == m_summaries.constEnd()) {
        QStringList fields;
        for (int i = 0; i <= entry.level; ++i)
            fields << m_levels[i].field;
        summary = m_summaries.insert(key, m_summary(fields, entry.key));
    }
    return summary->isEmpty() ? text : text + QStringLiteral("  (") + *summary + u')';
}

QVariant GroupRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The index must come from the present placing; one kept over a reset may point at another row
    // or past the end.
    const Entry &entry = m_entries[index.row()];
    if (entry.sourceRow >= 0)
        return sourceModel()->index(entry.sourceRow, index.column()).data(role);
    switch (role) {
    case GroupLevelRole:
        return entry.level;
    case GroupTextRole:
        return groupText(entry);
    case Qt::DisplayRole:
        // The grid spans the row from its first column.
        if (index.column() != 0)
            return {};
        // Four blanks for each level: a heading on level 2 begins after eight.
        return QString(entry.level * 4, u' ') +
               (m_collapsed.contains(keyText(entry.key)) ? QStringLiteral("⊞ ")
                                                         : QStringLiteral("⊟ ")) +
               groupText(entry);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        return QPalette().color(QPalette::AlternateBase).darker(106);
    default:
        return {};
    }
}

QVariant GroupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column headers are passed on, as the source's row headers would not line up with the
    // rows here.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return {};
}

Qt::ItemFlags GroupRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Entry &entry = m_entries[index.row()];
    // A heading can be clicked but neither selected nor edited.
    if (entry.sourceRow < 0)
        return Qt::ItemIsEnabled;
    return sourceModel()->index(entry.sourceRow, index.column()).flags();
}

bool GroupRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && sourceModel() && sourceModel()->canFetchMore({});
}

// The rows the source then reads come back through its rowsInserted signal and are placed by
// appendSourceRows.
void GroupRowsModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && sourceModel())
        sourceModel()->fetchMore({});
}
