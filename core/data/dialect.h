#pragma once

#include "core/data/db_error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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
    // The same for one text: a text without any character that has a case finds the same rows
    // with plain LIKE, which PostgreSQL tests several times faster than ILIKE (that lower-cases
    // every value it reads).
    QString caseInsensitiveLike(const QString &text) const;

    // Names the index a table of the statement is read through, after the table's name and
    // alias: SQLite takes a table's rows by their row id before any index, even where an index
    // carries the few columns the statement reads in a fraction of the rows' pages (a goods'
    // name by its key). PostgreSQL weighs that itself: nothing. The index must exist on SQLite.
    QString indexedBy(const QString &index) const;
    // An order key of a statement that reads every remaining row of a list newest first,
    // written so that no index gives the order. PostgreSQL then reads the table forwards and
    // sorts the rows, where it would walk an index backwards a block per disk request (the
    // system reads ahead only of reads going up); a long list that joins by hashing sorts them
    // anyway. SQLite reads ahead of reads going down itself (its file layer): the key as it is.
    QString unindexedOrderKey(const QString &key) const;

    // A "contains" test answered by a trigram full-text table (SQLite's optional search index
    // `indexTable` over rows keyed by `key`): the filter text, and the value to bind to
    // :indexed for the searched text. Empty where the engine searches with LIKE itself, or
    // for a text shorter than the three characters an index entry holds.
    QString indexedContainsFilter(const QString &indexTable, const QString &key,
                                  const QString &text) const;
    static QString indexedContainsValue(const QString &text);

    // The name a database is created and opened under (PostgreSQL folds unquoted names).
    QString databaseName(const QString &code) const;

    // A table or index name as the catalogue spells it, quoted so that neither engine folds or
    // misreads it.
    static QString quotedName(const QString &name);

    // What a failure was, from the engine's own code (QSqlError::nativeErrorCode()).
    DbError::Kind errorKind(const QString &nativeCode) const;

    // Dates from `from` through `to`, the end day whole: a TIMESTAMP at 23:59:59 of `to` is
    // inside. `column` is a DATE or TIMESTAMP column (or expression) of the program's own text;
    // the condition reads :<param>From and :<param>To, whose values dayRangeParams gives.
    static QString dayRange(const QString &column, const QString &param = QStringLiteral("day"));
    static QVariantMap dayRangeParams(const QDate &from, const QDate &to,
                                      const QString &param = QStringLiteral("day"));

    // The year, month or day of a DATE or TIMESTAMP expression, as an integer.
    enum class DatePart { Year, Month, Day };
    QString datePart(DatePart part, const QString &expression) const;
    // The date `days` days after a DATE or TIMESTAMP expression (`days`: an integer expression,
    // negative for earlier), as a DATE.
    QString addDays(const QString &expression, const QString &days) const;

    // One statement that adds a row or, where a row with the same `keys` exists, overwrites its
    // `values` columns (the keys must be a primary key or UNIQUE constraint); `insertOnly`
    // columns are written into a new row and left alone in an existing one. Names go through
    // SqlName. Placeholders must be ASCII, so the statement reads :u0, :u1, … in the order of
    // `keys`, `values`, `insertOnly`; upsertParams numbers the values that way.
    static QString upsert(const QString &table, const QStringList &keys, const QStringList &values,
                          const QStringList &insertOnly = {});
    static QVariantMap upsertParams(const QVariantList &keysThenValues);

    // A set of integers bound as the one parameter :<param> (its value from integerSetValue),
    // for "column in <set>": a statement over thousands of values binds one parameter instead
    // of one each, which SQLite would look up by name one by one.
    QString integerSet(const QString &param) const;
    static QString integerSetValue(const QList<int> &values);

    // Appended to a select that reads rows the transaction is about to change from what it
    // read: PostgreSQL locks them (" for update") until the transaction ends; SQLite's
    // BEGIN IMMEDIATE already keeps every other writer out, so there it is empty.
    QString forUpdate() const;
    // A statement that holds lock `key` until the transaction ends, so that transactions asking
    // for the same key run one after the other (PostgreSQL's advisory lock). Empty on SQLite,
    // whose BEGIN IMMEDIATE already keeps every other writer out.
    QString transactionLock(qint64 key) const;

    // Starts a transaction that only reads, from one snapshot of the database (ReadSnapshot).
    QString beginReadSnapshot() const;

    // A select of the name of every table (virtual ones too), index, trigger and function of
    // the database's own schema, one per row; the engine's own (its statistics) left out.
    QString schemaObjectNames() const;
    // A select of every ordinary table of the database's own schema and each of its indexes:
    // rows (table, table) and (table, index), the engine's own tables left out.
    QString tablesAndIndexes() const;

private:
    Engine m_engine;
};
