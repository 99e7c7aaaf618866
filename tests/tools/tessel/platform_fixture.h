#pragma once

#include "common/routines/connection_rules.h"
#include "common/routines/local_settings.h"
#include "tests/common/routines/account_set_servers.h"
#include "tests/support/recorded_messages.h"
#include "tools/tessel/account_set_platform.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline const QDate PlatformDay(2026, 12, 12);

// The file dialogs and progress of the platform, answered from a script.
class ScriptedDialogs : public PlatformDialogs {
public:
    QString chooseBackupFile(const QString &proposedName) override
    {
        proposed = proposedName;
        return backupFile;
    }
    QString chooseRestoreFile() override { return restoreFile; }
    bool progress(const QString &, int) override { return true; }
    void progressEnded() override {}

    QString backupFile;  // empty: cancelled
    QString restoreFile; // empty: cancelled
    QString proposed;    // the name the backup dialog was offered
};

// An installation whose local settings name the engine's deployment (stand-alone for SQLite,
// LAN for PostgreSQL) with a catalog of its system rows and no account set yet; the platform's
// server is the test's.
class PlatformFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        QDir().mkpath(installation.root());
        LocalSettings settings;
        settings.type = GetParam() == Engine::SQLite ? StandAlone : Lan;
        settings.web1 = QStringLiteral("db-server");
        const DatabasePtr local = LocalSettingsFile::create(installation, settings);
        local->exec(QStringLiteral("update dlzl set 代理名称=:a where 编号=2"),
                    {{"a", QStringLiteral("星河")}});
        catalog = EnsureCatalog(*servers.server);
    }

    PlatformEnvironment environment(const QString &type = {})
    {
        PlatformEnvironment env;
        env.computerName = [] { return QStringLiteral("shop-pc"); };
        env.now = [] { return QDateTime(PlatformDay, QTime(9, 30)); };
        env.server = [this](const Installation &, const LocalSettings &) {
            return servers.another();
        };
        if (!type.isEmpty()) {
            const DatabasePtr local = LocalSettingsFile::open(installation);
            LocalSettingsFile::setDeploymentType(*local, type);
        }
        return env;
    }

    QTemporaryDir dir;
    Installation installation{dir.filePath(QStringLiteral("home"))};
    TestAccountSetServer servers{GetParam(), installation};
    DatabasePtr catalog;
    RecordedMessages messages;
    ScriptedDialogs dialogs;
};
