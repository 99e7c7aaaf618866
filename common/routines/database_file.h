#pragma once

#include "common/routines/installation.h"
#include "core/data/db_error.h"

#include <stdexcept>

// A stand-alone database file that cannot be used; what() is the whole message for the operator.
class DatabaseFileError : public std::runtime_error {
public:
    explicit DatabaseFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// One stand-alone database file as the operator hears of it. Every message names the file and
// its likely cause in Chinese and says what helps today; the engine's text goes to the log. A
// file called damaged has been left exactly as it was.
class DatabaseFile {
public:
    static DatabaseFile localSettings(const Installation &installation);
    static DatabaseFile catalog(const Installation &installation);
    static DatabaseFile accountSet(const Installation &installation, const QString &code);

    QString path() const { return m_path; }

    // Empty when SQLite may open the file; else why not: it is missing (SQLite would make an
    // empty one), or it or its folder cannot be read and written, for want of rights or on a
    // read-only disk (SQLite would open it read-only or fail to make the -wal and -shm files
    // beside it).
    QString whyUnusable() const;
    // Throws DatabaseFileError with whyUnusable().
    void requireUsable() const;
    // What SQLite refused in the file: damaged, out of reach, or another failure.
    QString problem(const DbError &error) const;
    // A setting read from the file is wrong: `sentence`, then what helps.
    QString wrongContent(const QString &sentence) const;

private:
    DatabaseFile(QString what, QString path, QString missingAdvice, QString damagedAdvice);
    QString outOfReach() const;

    QString m_what;
    QString m_path;
    QString m_missingAdvice;
    QString m_damagedAdvice;
};
