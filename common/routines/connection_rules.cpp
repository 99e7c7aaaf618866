/*
 * Turns settings into connection targets without opening any connection. sqliteAt and postgresAt
 * fill in a single target, and planConnections combines them into the business, catalog and
 * product library targets of one start. The deployment type decides the branch: stand-alone
 * returns early with two files, and the other types share the PostgreSQL code at the end.
 */
#include "common/routines/connection_rules.h"

namespace {

const QString ProductLibraryDatabase = QStringLiteral("qoln");

} // namespace

ConnectionSpec sqliteAt(const QString &path)
{
    ConnectionSpec target;
    target.engine = Engine::SQLite;
    target.sqlitePath = path;
    return target;
}

ConnectionSpec postgresAt(const QString &server, const QString &database, const QString &user,
                          const QString &password)
{
    ConnectionSpec target;
    target.engine = Engine::PostgreSQL;
    const int colon = server.lastIndexOf(u':');
    bool numeric = false;
    // "db1:5433" gives host db1 and port 5433. Without a colon, with one in first place, or with
    // text after it that is no number, the whole text is the host and the port is 5432.
    const int port = colon > 0 ? server.mid(colon + 1).toInt(&numeric) : 0;
    target.host = numeric ? server.left(colon) : server;
    target.port = numeric ? port : 5432;
    target.database = Dialect(Engine::PostgreSQL).databaseName(database);
    target.user = user;
    target.password = password;
    return target;
}

ConnectionSpec remoteCatalogSpec(const QString &remoteHost, const QString &remoteUser,
                                 const QString &remotePassword)
{
    return postgresAt(remoteHost, CatalogDatabaseName, remoteUser, remotePassword);
}

ConnectionPlan planConnections(const LocalSettings &settings, const QString &deploymentType,
                               const QString &computerName, const QString &internetAccountSetCode,
                               const std::optional<CatalogHost> &internetHost,
                               const QString &remoteUser, const QString &remotePassword,
                               const Installation &installation)
{
    ConnectionPlan plan;
    plan.serverName = settings.web1;
    plan.machineNo = settings.comid;
    plan.accountSetCode = settings.web4;

    if (deploymentType == StandAlone) {
        // The databases are files of this computer, which is always machine 1.
        plan.serverName = computerName;
        // Overrides the machine number taken from the settings above.
        plan.machineNo = 1;
        plan.business.engine = Engine::SQLite;
        plan.business.sqlitePath = installation.accountSetFile(plan.accountSetCode);
        plan.catalog.engine = Engine::SQLite;
        plan.catalog.sqlitePath = installation.catalogFile();
        return plan;
    }

    QString businessServer = settings.web1;
    if (deploymentType == Internet) {
        // One code names the account set everywhere: the client file's, else web4.
        if (!internetAccountSetCode.isEmpty())
            plan.accountSetCode = internetAccountSetCode;
        if (internetHost) {
            // For a hosted set the address in the row is ignored and web6, the catalog's own
            // server, is used.
            plan.hostedFlag = internetHost->category == u"SaaS" ? 1 : 0;
            plan.accountSetHost = plan.hostedFlag ? settings.web6 : internetHost->address;
        }
        businessServer = plan.accountSetHost;
        plan.catalog = remoteCatalogSpec(settings.web6, remoteUser, remotePassword);
        plan.productLibrary =
            postgresAt(settings.web6, ProductLibraryDatabase, remoteUser, remotePassword);
    } else {
        plan.catalog = postgresAt(settings.web1, CatalogDatabaseName, settings.web2, settings.web3);
    }
    // The business login is web2/web3 for internet sets too; the remote login serves just the
    // catalog and the product library.
    plan.business = postgresAt(businessServer, plan.accountSetCode, settings.web2, settings.web3);
    plan.business.connectTimeoutSeconds = BusinessConnectTimeoutSeconds;
    // Taken from the finished target rather than businessServer, so a port has already been split
    // off.
    plan.checkedHost = plan.business.host;
    return plan;
}
