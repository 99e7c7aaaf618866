/*
 * Turns a branch number and an all-branches decision into ready SQL fragments. ReadBranchScope
 * gets both from the account set and leaves the building to MakeBranchScope; ApplyBranchScope then
 * copies the result into a session.
 */
#include "common/login/branch_scope.h"

#include "common/login/rights.h"
#include "common/routines/login_reads.h"

#include <QSqlQuery>

BranchScope MakeBranchScope(int branchId, const QString &branchName, bool allBranches)
{
    BranchScope scope;
    scope.branchId = branchId;
    scope.branchIdText = QString::number(branchId);
    scope.branchName = branchName;
    scope.allBranchesFlag = allBranches ? 1 : 0;
    if (!allBranches) {
        // Branch 3 gives " and shopid=3 "; the blanks at both ends keep it apart from the text
        // around it. With all branches, both filters keep their default of one blank.
        scope.andFilter = QStringLiteral(" and shopid=") + scope.branchIdText + u' ';
        scope.whereFilter = QStringLiteral(" where  shopid=") + scope.branchIdText + u' ';
    }
    return scope;
}

BranchScope ReadBranchScope(Database &db, int operatorId, int branchId)
{
    QSqlQuery branch = db.exec(LoginReads::BranchName, {{QStringLiteral("a"), branchId}});
    // A branch number without a row gives an empty name, and the scope is built all the same.
    const QString name = db.next(branch) ? branch.value(0).toString().trimmed() : QString();
    const bool all =
        operatorId == SystemOperatorId || HasGrantedRight(db, operatorId, AllBranchesRight);
    return MakeBranchScope(branchId, name, all);
}

void ApplyBranchScope(const BranchScope &scope, Session &session)
{
    session.CurrentBranchId = scope.branchId;
    session.CurrentBranchIdText = scope.branchIdText;
    session.CurrentBranchName = scope.branchName;
    session.AllBranchesFlag = scope.allBranchesFlag;
    session.BranchAndFilter = scope.andFilter;
    session.BranchWhereFilter = scope.whereFilter;
}
