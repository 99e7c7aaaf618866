#include "core/app/standalone_installation.h"

#include "core/app/account_sets.h"
#include "core/app/connection_rules.h"
#include "core/app/local_settings.h"
#include "schema/schema_builder.h"

#include <QDir>
#include <QFile>

bool CreateStandaloneInstallation(const Installation &installation)
{
    if (QFile::exists(installation.localSettingsFile()))
        return false;
    for (const QString &folder :
         {installation.pritFiles(), installation.images(), installation.dataFolder()})
        QDir().mkpath(folder);

    ConnectionSpec catalogSpec;
    catalogSpec.sqlitePath = installation.catalogFile();
    const bool newCatalog = !QFile::exists(catalogSpec.sqlitePath);
    DatabasePtr catalog = Database::open(catalogSpec);
    if (newCatalog)
        SchemaBuilder::createCatalog(*catalog);

    SqliteAccountSetServer server(installation.dataFolder());
    if (!QFile::exists(server.fileOf(MainAccountSetCode)))
        CreateAccountSet(*catalog, server, {MainAccountSetCode, MainAccountSetName, {}, {}});

    // Written last: its presence marks a finished installation.
    LocalSettings settings;
    settings.type = StandAlone;
    settings.web4 = MainAccountSetCode;
    settings.comid = 1;
    LocalSettingsFile::create(installation, settings);
    return true;
}
