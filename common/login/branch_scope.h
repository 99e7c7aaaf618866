#pragma once

#include "common/routines/session.h"
#include "core/data/database.h"

// Which branch an operator belongs to and which branches' rows the windows show. The filter
// fragments carry only the branch number, never typed text; windows append them to their SQL.
struct BranchScope {
    int branchId = 1;
    QString branchIdText = QStringLiteral("1");
    QString branchName;
    int allBranchesFlag = 0;
    QString andFilter = QStringLiteral(" ");   // " and shopid=N " or " "
    QString whereFilter = QStringLiteral(" "); // " where  shopid=N " or " "
};

// The scope of a branch: every branch when allBranches, else only this one.
BranchScope MakeBranchScope(int branchId, const QString &branchName, bool allBranches);

// The operator's scope read from the account set: the branch's name from 企业体系, every branch
// for the system operator or with the all-branches right.
BranchScope ReadBranchScope(Database &db, int operatorId, int branchId);

// Puts the scope into the session (CurrentBranchId … BranchWhereFilter).
void ApplyBranchScope(const BranchScope &scope, Session &session);
