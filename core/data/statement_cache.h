#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <list>
#include <utility>

// Prepared statements of one connection kept for their next run, keyed by their text. Preparing
// costs a PostgreSQL server a round trip (PREPARE) and another to release the statement
// (DEALLOCATE); SQLite compiles the text each time. When the cache is full, the statement used
// longest ago is released.
class StatementCache {
public:
    struct Statement {
        QSqlQuery query;
        // The parameter names of the run that prepared it. A run with other names prepares anew:
        // a name left out would otherwise keep the value of an earlier run.
        QStringList names;
        // Whether it returns rows: such a statement runs again only for the data layer's own
        // reads, never when its rows go to a caller.
        bool returnsRows = false;
        // ":name" of each name, made once: a run binds by them without making them again.
        QStringList placeholders;

        bool takes(const QVariantMap &params) const;
    };

    explicit StatementCache(int capacity);
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement kept for `sql`, now the most recently used; nullptr when none is kept.
    Statement *find(const QString &sql);
    // Keeps `statement` for `sql`, in place of one kept before, and releases the least recently
    // used past the capacity. The reference holds until the cache next changes.
    Statement &keep(const QString &sql, Statement statement);
    // Takes the statement kept for `sql` out of the cache (it failed); it must be kept.
    QSqlQuery take(const QString &sql);
    void clear();
    int size() const { return int(m_entries.size()); }

private:
    using Entries = std::list<std::pair<QString, Statement>>;
    int m_capacity;
    Entries m_entries; // the most recently used first
    QHash<QString, Entries::iterator> m_index;
};
