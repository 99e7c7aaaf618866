#pragma once

#include "common/routines/account_sets.h"

// Account sets on a PostgreSQL server: the catalog database qosx and one database per set,
// named by its lower-cased code (both after a name prefix, which programs leave empty and tests
// use to keep their databases apart on one server). Whole databases are copied with pg_dump and
// pg_restore (custom format). A restore is staged in the database <code>_restore; a deleted set
// waits as <code>_deleted and a replaced one as <code>_replaced until the step that ends it. A set
// is in use while any other session is connected to its database.
class PostgresAccountSetServer : public AccountSetServer {
public:
    // `maintenance` connects to the server's maintenance database with a login that may
    // create databases; every database is opened with the same login.
    explicit PostgresAccountSetServer(ConnectionSpec maintenance, QString namePrefix = {});
    Engine engine() const override { return Engine::PostgreSQL; }

    bool hasCatalog() override;
    DatabasePtr openCatalog() override;
    DatabasePtr createCatalogDatabase() override;
    bool hasDatabase(const QString &code) override;
    DatabasePtr openDatabase(const QString &code) override;
    DatabasePtr createDatabase(const QString &code) override;
    void dropDatabase(const QString &code) override;
    void setAside(const QString &code) override;
    void bringBack(const QString &code) override;
    void destroySetAside(const QString &code) override;
    void backUp(const QString &code, const QString &file, const BackupProgress &progress) override;
    void restore(const QString &code, const QString &file, const QString &safetyFile,
                 const BackupProgress &progress) override;

private:
    Database &admin();
    ConnectionSpec specOf(const QString &database) const;
    QString nameOf(const QString &code) const;
    bool exists(const QString &database);
    // Refuses while another session is connected to the database.
    void requireUnused(const QString &database, const QString &code);
    void dump(const QString &database, const QString &file, const QString &step,
              const BackupProgress &progress);
    void stage(const QString &code, const QString &file, const QString &staged,
               const BackupProgress &progress);

    ConnectionSpec m_spec;
    QString m_prefix;
    DatabasePtr m_admin;
};
