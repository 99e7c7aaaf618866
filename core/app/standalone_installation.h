#pragma once

#include "core/app/installation.h"

// The code and name of the account set a new installation starts with.
inline const QString MainAccountSetCode = QStringLiteral("QOLN");
inline const QString MainAccountSetName = QStringLiteral("正式账套");

// Makes a stand-alone installation in an empty folder: the folders, the local settings file
// (deployment "单机", machine 1, account set QOLN), the catalog and the main account set, each
// missing part only, every one owner-only. Returns false, changing nothing, when the folder
// already holds a local settings file.
bool CreateStandaloneInstallation(const Installation &installation);
