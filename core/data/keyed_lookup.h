#pragma once

#include "core/data/dataset.h"
#include "core/data/result_columns.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <list>
#include <optional>
#include <vector>

// A lookup source over a table too large to hold in memory (the goods): rows are read by key
// when first asked for and kept in a bounded cache, the least recently used going first. It
// answers what a Dataset of the same select text, holding only the rows that meet the
// condition, would answer: the same values, typed from the columns' declarations. A commit on
// its connection may have changed any row (a posting moves the goods' stock), so the rows
// cached before it are read again when next asked for.
class KeyedLookup : public LookupSource, private TransactionParticipant {
public:
    static constexpr int DefaultCapacity = 4096;
    // Keys bound in one statement: well under every engine's limit of bound values.
    static constexpr int BatchSize = 500;

    explicit KeyedLookup(DatabasePtr db = {}, int capacity = DefaultCapacity);
    ~KeyedLookup() override;
    KeyedLookup(const KeyedLookup &) = delete;
    KeyedLookup &operator=(const KeyedLookup &) = delete;

    // Switches to another connection; the lookup is closed.
    void setConnection(DatabasePtr db);
    // `select` names columns of one table and has no WHERE clause ("select a,b from t");
    // `keyColumn`, one of them, identifies a row; rows that fail `condition` (SQL, empty for
    // none) are never found. Takes effect at the next open().
    void setSql(const QString &select, const QString &keyColumn, const QString &condition = {});

    // Reads the column types (a statement that returns no row) and forgets every cached row,
    // so that rows changed meanwhile are read again. A broken select text fails here.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Forgets every cached row; each is read again when next asked for.
    void invalidate() const;

    // Reads the rows of the keys not cached yet, BatchSize keys per statement (at most
    // capacity() keys; the rest would only push the first ones out again).
    void prefetch(const QVariantList &keys);
    // The dataset's lookup fields ask by its `keyField`: a key it misses is read together
    // with the uncached keys of the rows that follow it (one batch), so painting a grid page
    // costs one statement instead of one per row. Ends when the dataset is destroyed.
    void serve(Dataset &dataset, const QString &keyField);

    int capacity() const { return m_capacity; }
    int cachedRows() const { return int(m_entries.size()); }
    // Statements run to read rows since open(), for benchmarks and diagnostics.
    int statementsRun() const { return m_statements; }

    // Only by the key column; a field the select text does not name throws DbError.
    QVariant lookupValue(const QString &keyField, const QVariant &key,
                         const QString &resultField) const override;
    FieldType lookupFieldType(const QString &resultField) const override;

private:
    using Row = QVector<QVariant>;
    // A key asked for; no row when the table has none that meets the condition.
    struct Entry {
        QString key;
        std::optional<Row> row;
    };
    struct Served {
        QPointer<Dataset> dataset;
        QString keyField;
    };

    // Rows read inside a transaction may be ones it wrote: a rollback forgets them all.
    void transactionEnded(bool committed) override;
    QString whereClause(const QString &test) const;
    int columnIndex(const QString &name) const;
    // The value bound for a key; nothing when no row can have it (a text for a number key).
    std::optional<QVariant> boundKey(const QVariant &key) const;
    // Forgets the cached rows when a transaction has committed since they were read.
    void forgetRowsOlderThanTheLastCommit() const;
    const Entry *find(const QString &key) const;
    void store(const QString &key, std::optional<Row> row) const;
    // Reads the given keys, none of them cached, and caches a row or "none" for each.
    void fetch(const QVariantList &keys) const;
    // Adds the key unless it is null, cached or added before.
    void collectMissing(const QVariant &key, QVariantList &keys, QSet<QString> &taken) const;
    // The missed key, then the uncached keys of the served datasets' rows from its row on.
    QVariantList keysAround(const QVariant &key) const;

    DatabasePtr m_db;
    int m_capacity;
    QString m_select;
    QString m_keyColumn;
    QString m_condition;
    bool m_open = false;
    QVector<ResultColumn> m_columns;
    QHash<QString, int> m_columnIndexes; // by lower-case name
    int m_keyIndex = -1;
    mutable std::vector<Served> m_served;
    // Most recently used first; the index finds an entry by FieldValueKey of its key.
    mutable std::list<Entry> m_entries;
    mutable QHash<QString, std::list<Entry>::iterator> m_index;
    mutable int m_statements = 0;
    mutable bool m_enlisted = false;
    mutable quint64 m_commitsSeen = 0;
};
