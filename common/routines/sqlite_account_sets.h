#pragma once

#include "common/routines/account_sets.h"

// Stand-alone account sets: the catalog Data/QOSX.db and one Data/<code>.db per set. A restore
// is staged in <code>.db.restore and a deleted set waits in <code>.db.deleted until its catalog
// row is gone; neither name is ever opened as an account set. A set is in use while any
// connection has its file open (SQLite's exclusive locking mode tells); a restore holds the
// file for itself from the safety copy to the swap, so nobody starts working in a set that is
// about to be replaced.
class SqliteAccountSetServer : public AccountSetServer {
public:
    explicit SqliteAccountSetServer(Installation installation)
        : m_installation(std::move(installation))
    {
    }
    Engine engine() const override { return Engine::SQLite; }
    QString fileOf(const QString &code) const;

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
    // The backup in `file` as the new file `staged`, checked.
    void stage(const QString &code, const QString &file, const QString &staged,
               const BackupProgress &progress);

    Installation m_installation;
};
