#pragma once

#include "common/routines/installation.h"
#include "core/data/database.h"

#include <QStringList>

#include <stdexcept>

// Row 1 of 一般数据表: this computer's settings, written by the set-up tools and the system
// settings window.
struct LocalSettings {
    QString web1, web2, web3, web4, web5, web6;
    QString type;
    int bbid = 0;
    int comid = 1;
    int postmid = 0;
    int posdyid = 0;
    int posdycs = 0;
    int bankid = 0;
    int wareid = 0;
    int cusid = 0;
};

// The local settings file is missing or cannot be read. Start-up shows what() and ends.
class LocalSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local settings file PritFiles/QOLN.db: settings, reseller details and the scratch line
// tables in which document windows type their lines.
class LocalSettingsFile {
public:
    // Opens an existing file; never creates one. Throws LocalSettingsError.
    static DatabasePtr open(const Installation &installation);
    // Makes a new file readable by its owner only, with row 1 holding `initial`.
    static DatabasePtr create(const Installation &installation, const LocalSettings &initial);

    static LocalSettings read(Database &local);
    static void write(Database &local, const LocalSettings &settings);
    static void setDeploymentType(Database &local, const QString &type);
    static void setMachineNo(Database &local, int machineNo);
    // The reseller's web address (dlzl row 2).
    static QString resellerSite(Database &local);

    // Scratch line tables emptied by ClearScratch. Each has the columns of its line table in
    // the account set; a table whose line table does not exist yet is left out until it does.
    static const QStringList &scratchTables();
    // Makes each scratch table an empty copy of its twin where it is missing or was made from
    // another definition of the twin (a file made by an older version); others keep their rows.
    static void createScratchTables(Database &local);
    // The same for the given tables, each named as its twin in the account set.
    static void createScratchTables(Database &local, const QStringList &tables);
};
