#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// A failed database statement, or a data-layer refusal the program words itself. what()
// carries the text as it came (the engine's own text for an engine failure: for logs and
// tests, never for the operator; OperatorText words it); kind() says what went wrong in terms a
// caller can act on (another saver took the same key, the engine chose this transaction as the
// loser of a conflict, the database stayed locked, the file is damaged or out of reach, the
// disk is full or failing).
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        UniqueViolation,      // a UNIQUE or primary key already holds the value
        ValueTooLong,         // a text longer than its column
        NumericOutOfRange,    // a number beyond its column's precision
        NotNull,              // a column that must hold a value got none
        ForeignKey,           // a reference to a missing row, or a row others refer to
        SerializationFailure, // the engine gave up this transaction in a conflict or deadlock
        Busy,                 // the database stayed locked by another connection
        ConnectionLost,       // the server went away or could not be reached
        OutcomeUnknown,       // the connection was lost after COMMIT was sent, and stayed lost
        Damaged,              // a SQLite file that is not a database or is malformed
        NoAccess,             // a SQLite file (or its folder) that cannot be read or written
        DiskFull,             // the disk the database writes to has no space left
        DiskError,            // the disk the database is on failed to read or write
    };

    // A refusal the program words itself (shown to the operator as it is).
    DbError(const QString &text, const QString &statement = {}, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString())
        , m_engineText(text)
        , m_statement(statement)
        , m_kind(kind)
    {
    }
    // A failure the engine reported in its own words.
    static DbError fromEngine(const QString &engineText, const QString &statement, Kind kind)
    {
        DbError error(engineText, statement, kind);
        error.m_fromEngine = true;
        return error;
    }

    QString engineText() const { return m_engineText; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool fromEngine() const { return m_fromEngine; }

private:
    QString m_engineText;
    QString m_statement;
    Kind m_kind;
    bool m_fromEngine = false;
};

// What the operator is told of a failure: for an engine failure a Chinese sentence by its
// kind, the engine's own words going to the log (LogEngineFailure); for any other error its
// own text.
QString OperatorText(const std::exception &error);

// Writes the engine's first line of a failure to the program's log (the warnings), without
// what quotes the statement or its values: the engine's words, in English mostly, are for
// whoever looks into the failure, never for the operator's box.
void LogEngineFailure(const DbError &error);
