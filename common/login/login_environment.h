#pragma once

#include "common/routines/installation.h"
#include "core/data/database.h"
#include "schema/schema_upgrade.h"

#include <QDateTime>
#include <QString>

#include <functional>

// What the login asks of the machine and the network; tests replace each of them.
struct LoginEnvironment {
    std::function<QDateTime()> now;
    // One HTTP GET; true when the host answered with success within the time.
    std::function<bool(const QString &url, int timeoutMs)> probe;
    // A stable identifier of this computer for the account set's computer register.
    std::function<QString()> machineId;
    std::function<DatabasePtr(const ConnectionSpec &)> connect;
    // Brings the chosen account set up to date before the login uses it; returns how many
    // steps ran, throws SchemaUpgradeError. The program's shows a wait message meanwhile.
    std::function<int(const DatabasePtr &set)> upgradeAccountSet = [](const DatabasePtr &set) {
        return UpgradeAccountSet(*set);
    };

    static LoginEnvironment system();
};

// Settings of the login kept in the program settings file (PritFiles/qoln.ini).
struct LoginSettings {
    QString legacyDigestPrefix = QStringLiteral("590417");
    QString remoteCatalogUser;
    QString remoteCatalogPassword; // never logged or shown
    // The remote database service used when the remote host does not answer over HTTP; empty:
    // keep trying the remote host itself.
    QString fallbackRemoteHost;
    // The report templates a LAN server shares with its clients (a mounted share). Empty: no
    // share is set up, every computer uses its own PritFiles folder.
    QString sharedTemplatesFolder;
    int probeTimeoutMs = 5000;

    static LoginSettings read(const Installation &installation);
};
