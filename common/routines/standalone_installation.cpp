#include "common/routines/standalone_installation.h"

#include "common/routines/account_sets.h"
#include "common/routines/connection_rules.h"
#include "common/routines/local_settings.h"
#include "common/routines/owner_only.h"
#include "common/routines/sqlite_account_sets.h"

#include <QFile>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// Adds the till's walk-in customer to a new account set; returns its number.
int AddWalkInCustomer(Database &accountSet)
{
    QSqlQuery row = accountSet.exec(
        QStringLiteral("insert into Zorvik_客户资料(名称,拼音助记) values (:a,:b) returning 编号"),
        {{"a", WalkInCustomerName}, {"b", QStringLiteral("LSKH")}});
    return accountSet.next(row) ? row.value(0).toInt() : 0;
}

} // namespace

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
    LocalSettings settings;
    // The till sells out of the box: from the seeded warehouse into the seeded cash account,
    // to a walk-in customer of its own. An account set found here keeps its customers as they
    // are; its operator chooses the till's customer in 系统基本参数设置.
    settings.wareid = SeededWarehouseId;
    settings.bankid = SeededCashAccountId;
    if (!QFile::exists(server.fileOf(MainAccountSetCode))) {
        CreateAccountSet(*catalog, server, {MainAccountSetCode, MainAccountSetName, {}, {}});
        settings.cusid = AddWalkInCustomer(*server.openDatabase(MainAccountSetCode));
    }

    // Written last: its presence marks a finished installation.
    settings.type = StandAlone;
    settings.web4 = MainAccountSetCode;
    settings.comid = 1;
    LocalSettingsFile::create(installation, settings);
    return true;
}
