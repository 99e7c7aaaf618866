#pragma once

#include <QString>

#include <stdexcept>

// A failed database statement. what() carries the engine's own text so that the window that
// started the action can show it in one message.
class DbError : public std::runtime_error {
public:
    DbError(const QString &engineText, const QString &statement = {})
        : std::runtime_error(engineText.toStdString())
        , m_engineText(engineText)
        , m_statement(statement)
    {
    }
    QString engineText() const { return m_engineText; }
    QString statement() const { return m_statement; }

private:
    QString m_engineText;
    QString m_statement;
};
