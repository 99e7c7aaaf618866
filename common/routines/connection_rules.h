#pragma once

#include "common/routines/installation.h"
#include "common/routines/local_settings.h"
#include "core/data/database.h"

#include <optional>

inline const QString StandAlone = QStringLiteral("单机");
inline const QString Lan = QStringLiteral("局域网");
inline const QString Internet = QStringLiteral("互联网");

// PostgreSQL databases every server has: the catalog of account sets, and the maintenance
// database the set-up tools connect to while they create, rename and drop databases.
inline const QString CatalogDatabaseName = QStringLiteral("qosx");
inline const QString MaintenanceDatabaseName = QStringLiteral("postgres");

// How long the start waits for the business server: a slow internet link may need most of a
// minute, and the wait ends as soon as the server answers or refuses.
constexpr int BusinessConnectTimeoutSeconds = 60;

// An internet account set's row in the remote catalog.
struct CatalogHost {
    QString category; // 类别: "SaaS" when the remote catalog server hosts the set itself
    QString address;  // IP地址
};

// Where each database of a start lives, worked out from the deployment type.
struct ConnectionPlan {
    QString serverName;     // ServerName
    QString accountSetHost; // AccountSetHost (internet)
    int hostedFlag = 0;
    int machineNo = 1;
    QString accountSetCode; // the one code used for the host look-up, login and database
    // The host whose name must resolve before the program goes on; empty when stand-alone.
    QString checkedHost;
    ConnectionSpec business;
    ConnectionSpec catalog;
    ConnectionSpec productLibrary; // remote goods library (internet installations)
};

// A stand-alone database file.
ConnectionSpec sqliteAt(const QString &path);
// A server text may carry a port: "host" or "host:port".
ConnectionSpec postgresAt(const QString &server, const QString &database, const QString &user,
                          const QString &password);

// Pure rules: settings in, plan out. `internetHost` is the remote catalog's row for the account
// set (internet only; std::nullopt when it could not be read).
ConnectionPlan planConnections(const LocalSettings &settings, const QString &deploymentType,
                               const QString &computerName, const QString &internetAccountSetCode,
                               const std::optional<CatalogHost> &internetHost,
                               const QString &remoteUser, const QString &remotePassword,
                               const Installation &installation);

// The remote catalog of internet installations (web6, on the fixed remote login).
ConnectionSpec remoteCatalogSpec(const QString &remoteHost, const QString &remoteUser,
                                 const QString &remotePassword);
