#pragma once

#include <QString>

#include <stdexcept>

// A failed database statement. what() carries the engine's own text so that the window that
// started the action can show it in one message; kind() says what went wrong in terms a caller
// can act on (another saver took the same key, the engine chose this transaction as the loser
// of a conflict, the database stayed locked, the file is damaged or out of reach).
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        UniqueViolation,      // a UNIQUE or primary key already holds the value
        SerializationFailure, // the engine gave up this transaction in a conflict or deadlock
        Busy,                 // the database stayed locked by another connection
        Damaged,              // a SQLite file that is not a database or is malformed
        NoAccess,             // a SQLite file (or its folder) that cannot be read or written
    };

    DbError(const QString &engineText, const QString &statement = {}, Kind kind = Kind::Other)
        : std::runtime_error(engineText.toStdString())
        , m_engineText(engineText)
        , m_statement(statement)
        , m_kind(kind)
    {
    }
    QString engineText() const { return m_engineText; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }

private:
    QString m_engineText;
    QString m_statement;
    Kind m_kind;
};
