#pragma once

#include "common/routines/installation.h"
#include "common/routines/local_settings.h"
#include "core/data/database.h"

#include <QDate>

#include <functional>
#include <memory>
#include <stdexcept>

// How far a long step on a whole database has come: `step` names it for the operator,
// `percent` runs from 0 to 100, or is -1 where the engine does not tell. Answering false
// cancels the step.
using BackupProgress = std::function<bool(const QString &step, int percent)>;

// The operator cancelled; what the step had made is gone again.
class OperationCancelled : public std::runtime_error {
public:
    OperationCancelled()
        : std::runtime_error("cancelled")
    {
    }
};

// A step on a whole database failed. what() is the whole reason for the operator, in Chinese,
// with the engine's or the tool's own text where there is one, never a password.
class AccountSetError : public std::runtime_error {
public:
    explicit AccountSetError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Where the catalog and the account-set databases live, and what can be done to a database as
// a whole: SQLite files in the installation's data folder (stand-alone), or databases on one
// PostgreSQL server (LAN). Every command of a program goes to the one server it was given, so
// the list, creation, backup, restore and attach always act on the same databases.
class AccountSetServer {
public:
    virtual ~AccountSetServer() = default;
    virtual Engine engine() const = 0;

    // The catalog QOSX.
    virtual bool hasCatalog() = 0;
    virtual DatabasePtr openCatalog() = 0;
    // A new, empty catalog database; its tables are the caller's (EnsureCatalog).
    virtual DatabasePtr createCatalogDatabase() = 0;

    virtual bool hasDatabase(const QString &code) = 0;
    virtual DatabasePtr openDatabase(const QString &code) = 0;
    // A new empty database for the code; refuses a code that already has one.
    virtual DatabasePtr createDatabase(const QString &code) = 0;
    // Removes what createDatabase made (after a failed creation).
    virtual void dropDatabase(const QString &code) = 0;

    // Deletion in steps, so that the catalog row can follow: setAside takes the database from
    // its code (refused while a program has the set open), then destroySetAside ends it or
    // bringBack returns it. A code without a database has nothing to set aside.
    virtual void setAside(const QString &code) = 0;
    virtual void bringBack(const QString &code) = 0;
    virtual void destroySetAside(const QString &code) = 0;

    // The whole account set into `file`, while programs go on using it: a complete file or
    // none (a file of that name stays as it was when the backup fails or is cancelled).
    // Owner-only.
    virtual void backUp(const QString &code, const QString &file,
                        const BackupProgress &progress) = 0;
    // Replaces the account set by the backup in `file`, refused while a program has the set
    // open. In steps: the backup loaded into a new database beside the set's own; that one
    // checked (a damaged file, or one holding no account set a login can open, is refused, with
    // nothing written for it); a safety copy of the current set into `safetyFile` (none when
    // the set has no database yet); then the new one put in the set's place in one step. The
    // set's own database is untouched until that last step.
    virtual void restore(const QString &code, const QString &file, const QString &safetyFile,
                         const BackupProgress &progress) = 0;
};

// Account-set codes are letters, digits and "_", at most 30: they name files and databases.
bool IsValidAccountSetCode(const QString &code);
// Throws AccountSetError for a code IsValidAccountSetCode refuses.
void RequireValidAccountSetCode(const QString &code);

// The code of a set made on `created` whose catalog row has the key `id`: "N" + yyyymmdd + id.
QString NewAccountSetCode(const QDate &created, qint64 id);

// Whether a database holds an account set a login can open: every read of LoginReads runs on it
// (each table and column is there), and it has the company row and an operator to log in.
bool IsAccountSet(Database &db);

struct NewAccountSet {
    QString code;     // letters, digits and "_", at most 30
    QString name;     // 账套名称
    QString category; // 类别
    QString address;  // IP地址 of the server that holds it
    QDate created = QDate::currentDate();
};

// Makes a complete account set (schema and seed rows) and lists it in the catalog, or fills in
// its listed row. Nothing is left behind when any step fails: the new database is dropped and
// the error rethrown.
void CreateAccountSet(Database &catalog, AccountSetServer &server, const NewAccountSet &set);

// A new listed account set named `name`: the catalog row is inserted first and its key gives
// the code (NewAccountSetCode), then the database is made from the schema. The row is committed
// only when the database is complete; a failure leaves neither row nor database. Returns the
// code.
QString AddAccountSet(Database &catalog, AccountSetServer &server, const QString &name,
                      const QDate &created);

// Deletes an account set and its catalog row: the database is set aside first (refused while
// in use), then the row is deleted, then the database is ended. When the row cannot be deleted
// the database is brought back.
void DeleteAccountSet(Database &catalog, AccountSetServer &server, const QString &code);

// The catalog of the server, made with its system rows when it is missing.
DatabasePtr EnsureCatalog(AccountSetServer &server);

// The server the local settings name: the installation's data folder on a stand-alone
// installation, else the PostgreSQL server web1 with the login web2/web3.
std::unique_ptr<AccountSetServer> AccountSetServerFor(const Installation &installation,
                                                      const LocalSettings &settings);
// The server that holds the account set a connection is open on (the main window's backup):
// the installation's data folder for a SQLite file, else that PostgreSQL server with the same
// login.
std::unique_ptr<AccountSetServer> AccountSetServerOf(const Installation &installation,
                                                     const ConnectionSpec &accountSet);
