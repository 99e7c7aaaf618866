#pragma once

#include <QString>

enum class Engine { SQLite, PostgreSQL };

// Every difference between the two engines' SQL lives here; the rest of the program writes
// the portable subset.
class Dialect {
public:
    explicit Dialect(Engine engine)
        : m_engine(engine)
    {
    }

    Engine engine() const { return m_engine; }
    QString driverName() const;

    // Replaces the schema tokens (@IDENTITY@, @BLOB@, @TODAY@) by this engine's text.
    QString applyTokens(QString sql) const;

    // LIKE patterns that find exactly what the operator typed: '\', '%' and '_' in the text
    // are escaped. Use them with " like :x escape '\'" (likeEscape()).
    static QString likeContains(const QString &text);
    static QString likePrefix(const QString &text);
    static QString likeEscape() { return QStringLiteral(" escape '\\'"); }
    // LIKE that ignores letter case, as search boxes expect ("zs" finds the mnemonic "ZS"):
    // SQLite's LIKE already does for ASCII, PostgreSQL's needs ILIKE.
    QString caseInsensitiveLike() const;

    // A "contains" test answered by a trigram full-text table (SQLite's optional search index
    // `indexTable` over rows keyed by `key`): the filter text, and the value to bind to
    // :indexed for the searched text. Empty where the engine searches with LIKE itself, or
    // for a text shorter than the three characters an index entry holds.
    QString indexedContainsFilter(const QString &indexTable, const QString &key,
                                  const QString &text) const;
    static QString indexedContainsValue(const QString &text);

    // The name a database is created and opened under (PostgreSQL folds unquoted names).
    QString databaseName(const QString &code) const;

private:
    Engine m_engine;
};
