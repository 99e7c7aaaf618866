#pragma once

#include "common/routines/installation.h"

// The code and name of the account set a new installation starts with.
inline const QString MainAccountSetCode = QStringLiteral("QOLN");
inline const QString MainAccountSetName = QStringLiteral("正式账套");

// The rows of a new account set a new installation's till starts with, and the name of the
// walk-in customer it adds for the till.
constexpr int SeededWarehouseId = 1;   // 仓库资料: 总仓
constexpr int SeededCashAccountId = 1; // 财_账户: 现金
inline const QString WalkInCustomerName = QStringLiteral("零售客户");

// Makes a stand-alone installation in an empty folder: the folders, the local settings file
// (deployment "单机", machine 1, account set QOLN, the till's warehouse, account and walk-in
// customer), the catalog and the main account set, each missing part only, every one
// owner-only. Returns false, changing nothing, when the folder
// already holds a local settings file.
bool CreateStandaloneInstallation(const Installation &installation);
