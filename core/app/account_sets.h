#pragma once

#include "core/data/database.h"

#include <QDate>

// Where account-set databases are made: SQLite files in the data folder (stand-alone) or
// databases on a PostgreSQL server (LAN, internet).
class AccountSetServer {
public:
    virtual ~AccountSetServer() = default;
    // A new empty database for the code; refuses a code that already has one.
    virtual DatabasePtr createDatabase(const QString &code) = 0;
    // Removes what createDatabase made (after a failed creation).
    virtual void dropDatabase(const QString &code) = 0;
};

class SqliteAccountSetServer : public AccountSetServer {
public:
    explicit SqliteAccountSetServer(QString dataFolder)
        : m_folder(std::move(dataFolder))
    {
    }
    DatabasePtr createDatabase(const QString &code) override;
    void dropDatabase(const QString &code) override;
    QString fileOf(const QString &code) const;

private:
    QString m_folder;
};

class PostgresAccountSetServer : public AccountSetServer {
public:
    // `maintenance` connects to the server's maintenance database with rights to create
    // databases; new databases are opened with the same login.
    explicit PostgresAccountSetServer(ConnectionSpec maintenance);
    DatabasePtr createDatabase(const QString &code) override;
    void dropDatabase(const QString &code) override;

private:
    ConnectionSpec m_spec;
    DatabasePtr m_admin;
};

struct NewAccountSet {
    QString code;     // letters, digits and "_", at most 30
    QString name;     // 账套名称
    QString category; // 类别
    QString address;  // IP地址 of the server that holds it
    QDate created = QDate::currentDate();
};

bool IsValidAccountSetCode(const QString &code);

// Makes a complete account set (schema and seed rows) and lists it in the catalog. Nothing is
// left behind when any step fails: the new database is dropped and the error rethrown.
void CreateAccountSet(Database &catalog, AccountSetServer &server, const NewAccountSet &set);
