/*
 * Answers lookups by key from a bounded cache and reads missing rows from the database in batches.
 * open() must succeed first, since it learns the columns and the key's position that later calls
 * index by. lookupValue drops rows cached before the latest commit, searches the cache, and on a
 * miss has keysAround choose neighbouring keys for fetch to read along with it. The list holds the
 * entries in order of use and the hash points into it, so the two must change together. Keys
 * without a row are cached as well, which spares asking for them again.
 */
#include "core/data/keyed_lookup.h"

#include "core/data/dataset_filter.h"
#include "core/data/db_error.h"
#include "core/data/program_fault.h"
#include "core/data/sql_name.h"

// Room for at least one entry is needed, because store would otherwise evict the row it has just
// added before lookupValue could read it.
KeyedLookup::KeyedLookup(DatabasePtr db, int capacity)
    : m_db(std::move(db))
    , m_capacity(std::max(capacity, 1))
{
}

// The connection must not be left with a pointer to a destroyed participant.
KeyedLookup::~KeyedLookup()
{
    if (m_enlisted)
        m_db->delist(this);
}

// Closing and delisting come before the new connection is assigned, since both concern the old
// one. The SQL text is kept, so open() is enough to use the lookup again.
void KeyedLookup::setConnection(DatabasePtr db)
{
    close();
    if (m_enlisted) {
        m_db->delist(this);
        m_enlisted = false;
    }
    m_db = std::move(db);
}

void KeyedLookup::transactionEnded(bool committed)
{
    // Cleared on either outcome, so the next fetch inside a transaction enlists again. After a
    // commit the rows are dropped later, when the commit count is compared.
    m_enlisted = false;
    if (!committed)
        invalidate();
}

void KeyedLookup::setSql(const QString &select, const QString &keyColumn, const QString &condition)
{
    m_select = select;
    m_keyColumn = SqlName(keyColumn);
    m_condition = condition;
}

void KeyedLookup::open()
{
    if (!m_db)
        throw ProgramFault(QStringLiteral("The lookup has no connection."));
    // The impossible test yields the column descriptions without reading a row.
    QSqlQuery query = m_db->exec(m_select + whereClause(QStringLiteral("1=0")));
    QVector<ResultColumn> columns = DescribeResult(query, m_db->engine());
    QHash<QString, int> indexes;
    for (int i = 0; i < columns.size(); ++i)
        indexes.insert(columns[i].name.toLower(), i);
    const int keyIndex = indexes.value(m_keyColumn.toLower(), -1);
    if (keyIndex < 0)
        throw ProgramFault(QStringLiteral("The key column %1 is not in the lookup's select text.")
                               .arg(m_keyColumn));
    // The object changes only from here on, so a failed statement or a missing key column leaves
    // the former columns and cache as they were.
    invalidate();
    m_columns = std::move(columns);
    m_columnIndexes = std::move(indexes);
    m_keyIndex = keyIndex;
    m_statements = 0;
    m_open = true;
}

void KeyedLookup::close()
{
    invalidate();
    m_columns.clear();
    m_columnIndexes.clear();
    m_keyIndex = -1;
    m_open = false;
}

void KeyedLookup::invalidate() const
{
    m_entries.clear();
    m_index.clear();
    // Noting the count now means only later commits make the cache stale. The connection may be
    // null, as close() also runs on a lookup that never had one.
    if (m_db)
        m_commitsSeen = m_db->commitCount();
}

// Needs a connection; callers check m_open first, which is set only once one has been used.
void KeyedLookup::forgetRowsOlderThanTheLastCommit() const
{
    if (m_db->commitCount() != m_commitsSeen)
        invalidate();
}

void KeyedLookup::prefetch(const QVariantList &keys)
{
    if (!m_open)
        return;
    forgetRowsOlderThanTheLastCommit();
    QVariantList missing;
    QSet<QString> taken;
    // Cached and repeated keys do not use up the limit, because only the missing ones are counted.
    for (qsizetype i = 0; i < keys.size() && missing.size() < m_capacity; ++i)
        collectMissing(keys[i], missing, taken);
    fetch(missing);
}

void KeyedLookup::serve(Dataset &dataset, const QString &keyField)
{
    // Drops destroyed datasets and any earlier entry for this one, so a dataset is served by one
    // key field, the last given.
    std::erase_if(m_served, [&](const Served &served) {
        return !served.dataset || served.dataset == &dataset;
    });
    m_served.push_back({&dataset, keyField});
}

QVariant KeyedLookup::lookupValue(const QString &keyField, const QVariant &key,
                                  const QString &resultField) const
{
    if (!m_open || key.isNull())
        return {};
    if (keyField.compare(m_keyColumn, Qt::CaseInsensitive) != 0)
        throw ProgramFault(QStringLiteral("This lookup finds its rows by %1 only, not by %2.")
                               .arg(m_keyColumn, keyField));
    const int column = columnIndex(resultField);
    if (column < 0)
        throw ProgramFault(QStringLiteral("The field %1 does not exist.").arg(resultField));
    // This has to come before the search, or a row from before the commit could be returned.
    forgetRowsOlderThanTheLastCommit();
    const QString cacheKey = FieldValueKey(key);
    const Entry *entry = find(cacheKey);
    if (!entry) {
        fetch(keysAround(key));
        // fetch stores an entry for the missed key whether or not a row was found; an entry
        // without a row gives an empty value.
        entry = find(cacheKey);
    }
    return entry && entry->row ? (*entry->row)[column] : QVariant();
}

FieldType KeyedLookup::lookupFieldType(const QString &resultField) const
{
    const int column = columnIndex(resultField);
    // An unknown name, or any name while closed, gives the default type, which is text.
    return column < 0 ? FieldType() : m_columns[column].type;
}

QString KeyedLookup::whereClause(const QString &test) const
{
    // The parentheses keep an "or" inside the condition from escaping the test: "a=1 or b=2" must
    // hold as a whole together with the key.
    return m_condition.isEmpty() ? QStringLiteral(" where ") + test
                                 : QStringLiteral(" where (%1) and %2").arg(m_condition, test);
}

int KeyedLookup::columnIndex(const QString &name) const
{
    return m_columnIndexes.value(name.toLower(), -1);
}

std::optional<QVariant> KeyedLookup::boundKey(const QVariant &key) const
{
    if (m_columns[m_keyIndex].type.kind != FieldType::Kind::Integer)
        return key;
    // A number column compares with a number; PostgreSQL refuses other text outright.
    const std::optional<Money> number = Money::fromValue(key);
    // Only whole numbers can match: 12 is 120000 units and binds as 12, while 12.5 leaves a
    // remainder of 5000 and has no row.
    if (!number || number->units() % Money::Scale != 0)
        return std::nullopt;
    return QVariant(qlonglong(number->units() / Money::Scale));
}

const KeyedLookup::Entry *KeyedLookup::find(const QString &key) const
{
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return nullptr;
    // Splicing moves the node to the front without copying it, and its iterator stays valid, so
    // the index needs no update.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return &m_entries.front();
}

void KeyedLookup::store(const QString &key, std::optional<Row> row) const
{
    // An older entry goes first, so a key has one node in the list and the index never points to
    // an erased one.
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        m_entries.erase(*found);
        m_index.erase(found);
    }
    m_entries.push_front({key, std::move(row)});
    m_index.insert(key, m_entries.begin());
    if (int(m_entries.size()) > m_capacity) {
        // The index entry is removed first because its key is read from the node about to be
        // popped. One removal is enough, since a call adds at most one entry.
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

void KeyedLookup::fetch(const QVariantList &keys) const
{
    if (!m_enlisted && m_db->transactionDepth() > 0) {
        // The cache is this object's memory of the table, not its logical state.
        m_db->enlist(const_cast<KeyedLookup *>(this));
        m_enlisted = true;
    }
    // 1200 keys, for example, take three statements of 500, 500 and 200 keys.
    for (qsizetype start = 0; start < keys.size(); start += BatchSize) {
        SqlParams params;
        QStringList placeholders;
        QSet<QString> asked;
        for (const QVariant &key : keys.mid(start, BatchSize)) {
            const QString cacheKey = FieldValueKey(key);
            const std::optional<QVariant> bound = boundKey(key);
            // A key no row can have is remembered as missing without being sent to the database.
            if (!bound) {
                store(cacheKey, std::nullopt);
                continue;
            }
            // Numbered by the placeholders so far, not by the loop, so skipped keys leave no gaps
            // in k0, k1 and so on.
            const QString name = QStringLiteral("k%1").arg(placeholders.size());
            params.insert(name, *bound);
            placeholders << u':' + name;
            asked.insert(cacheKey);
        }
        // If all keys of the batch were skipped, an empty "in ()" would not be valid SQL.
        if (placeholders.isEmpty())
            continue;
        QSqlQuery query = m_db->exec(m_select + whereClause(m_keyColumn + QStringLiteral(" in (") +
                                                            placeholders.join(u',') + u')'),
                                     params);
        ++m_statements;
        while (m_db->next(query)) {
            Row row(m_columns.size());
            for (int i = 0; i < row.size(); ++i)
                row[i] = query.value(i);
            const QString cacheKey = FieldValueKey(row[m_keyIndex]);
            asked.remove(cacheKey);
            store(cacheKey, std::move(row));
        }
        // What is still in `asked` came back without a row: if 7 and 9 were asked for and only 7
        // returned, 9 is stored as having none.
        for (const QString &cacheKey : std::as_const(asked))
            store(cacheKey, std::nullopt);
    }
}

void KeyedLookup::collectMissing(const QVariant &key, QVariantList &keys,
                                 QSet<QString> &taken) const
{
    if (key.isNull())
        return;
    const QString cacheKey = FieldValueKey(key);
    // The index knows only cached keys, so `taken` keeps repeats within the list out. Testing the
    // index directly also leaves the order of use alone.
    if (!m_index.contains(cacheKey) && !taken.contains(cacheKey)) {
        taken.insert(cacheKey);
        keys << key;
    }
}

QVariantList KeyedLookup::keysAround(const QVariant &key) const
{
    const QString missed = FieldValueKey(key);
    QVariantList keys{key};
    QSet<QString> taken{missed};
    // Never more than one batch, nor more than the cache holds: the missed key must stay.
    const int limit = std::min(BatchSize, m_capacity);
    // Must run before the loop, which dereferences each dataset pointer.
    std::erase_if(m_served, [](const Served &served) { return !served.dataset; });
    for (const Served &served : m_served) {
        const Dataset &dataset = *served.dataset;
        const int field = dataset.fieldIndex(served.keyField);
        // A closed dataset or an unknown field counts as no rows, which skips both loops and the
        // division by `rows`.
        const int rows = dataset.isOpen() && field >= 0 ? dataset.recordCount() : 0;
        int first = 0;
        while (first < rows && FieldValueKey(dataset.valueAt(first, field)) != missed)
            ++first;
        // Reading starts at the missed key's row and wraps round: with 10 rows and `first` at 8 it
        // visits 8, 9, 0, 1 and so on. If the key was not found, `first` equals `rows` and it
        // starts at row 0.
        for (int i = 0; i < rows && keys.size() < limit; ++i)
            collectMissing(dataset.valueAt((first + i) % rows, field), keys, taken);
    }
    return keys;
}
