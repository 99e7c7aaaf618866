#pragma once

#include <QString>

// The folders of one installation. Its root is the program's folder, or $QOLN_HOME when set
// (tests, packaging, scripts/run).
class Installation {
public:
    static Installation current();
    explicit Installation(QString root)
        : m_root(std::move(root))
    {
    }

    QString root() const { return m_root; }
    QString pritFiles() const { return m_root + QStringLiteral("/PritFiles"); }
    QString images() const { return m_root + QStringLiteral("/Images"); }
    // Stand-alone databases: QOSX.db and one <account-set code>.db per account set.
    QString dataFolder() const { return m_root + QStringLiteral("/Data"); }
    QString localSettingsFile() const { return pritFiles() + QStringLiteral("/QOLN.db"); }
    QString clientSettingsFile() const { return m_root + QStringLiteral("/userfile.ini"); }
    // Keys and logins that used to be built in; their defaults keep the old values.
    QString programSettingsFile() const { return pritFiles() + QStringLiteral("/qoln.ini"); }
    QString catalogFile() const { return dataFolder() + QStringLiteral("/QOSX.db"); }
    // Safety copies the set-up tools take of an account set before a restore replaces it.
    QString backupFolder() const { return m_root + QStringLiteral("/Backup"); }
    QString accountSetFile(const QString &code) const;
    QString lockFile() const { return m_root + QStringLiteral("/qoln.lock"); }

private:
    QString m_root;
};
