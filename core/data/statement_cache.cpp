/*
 * Keeps prepared statements in a linked list in order of use, with a hash from each SQL text to
 * its list node. Moving a node keeps its iterator valid, so the hash needs no update when find
 * brings an entry to the front.
 */
#include "core/data/statement_cache.h"

bool StatementCache::Statement::takes(const QVariantMap &params) const
{
    if (params.size() != names.size())
        return false;
    // Compares pairwise in the map's key order, so names must be kept in that order too.
    auto name = names.cbegin();
    for (auto it = params.keyBegin(); it != params.keyEnd(); ++it, ++name)
        if (*it != *name)
            return false;
    return true;
}

StatementCache::StatementCache(int capacity)
    : m_capacity(capacity)
{
}

StatementCache::Statement *StatementCache::find(const QString &sql)
{
    const auto found = m_index.constFind(sql);
    if (found == m_index.cend())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return &m_entries.front().second;
}

StatementCache::Statement &StatementCache::keep(const QString &sql, Statement statement)
{
    if (const auto found = m_index.constFind(sql); found != m_index.cend()) {
        m_entries.erase(*found);
        m_index.erase(found);
    }
    m_entries.emplace_front(sql, std::move(statement));
    m_index.insert(sql, m_entries.begin());
    while (int(m_entries.size()) > m_capacity) {
        // The index entry goes first, as its key is read from the node.
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    return m_entries.front().second;
}

QSqlQuery StatementCache::take(const QString &sql)
{
    const auto found = m_index.constFind(sql);
    Q_ASSERT(found != m_index.cend());
    const Entries::iterator entry = *found;
    m_index.erase(found);
    QSqlQuery query = std::move(entry->second.query);
    m_entries.erase(entry);
    return query;
}

void StatementCache::clear()
{
    m_index.clear();
    m_entries.clear();
}
