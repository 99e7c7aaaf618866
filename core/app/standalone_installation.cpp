#include "core/app/standalone_installation.h"

#include "core/app/account_sets.h"
#include "core/app/connection_rules.h"
#include "core/app/local_settings.h"
#include "core/app/owner_only.h"
#include "core/app/sqlite_account_sets.h"

#include <QFile>

#include <stdexcept>

bool CreateStandaloneInstallation(const Installation &installation)
{
    if (QFile::exists(installation.localSettingsFile()))
        return false;
    // The folders (the installation's own too, when this makes it) are owner-only; the
    // databases are made so by Database::open.
    for (const QString &folder :
         {installation.pritFiles(), installation.images(), installation.dataFolder()})
        if (!MakeOwnerOnlyFolder(folder))
            throw std::runtime_error("cannot create the folder " + folder.toStdString());

    SqliteAccountSetServer server(installation);
    const DatabasePtr catalog = EnsureCatalog(server);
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
