/*
 * Fills two datasets, the operators and their logged actions, and clears the log on demand. Open,
 * ShowOperator, ShowAll, Search and the refresh after ClearAll all go through showLog, which adds
 * the branch restriction in one place, so a new kind of list should use it too. Typed values
 * travel as bound parameters and not as part of the SQL.
 */
#include "admin/operation_log.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"

OperationLog::OperationLog(Session &session, DataModule &dm, Messages &messages)
    : operators(dm.Connection1())
    , log(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

void OperationLog::Open()
{
    const bool allBranches = m_session.AllBranchesFlag != 0;
    // The :shop parameter is bound only when the where clause that names it is present.
    operators.setSql(QStringLiteral("select 编号,操作员 from 操作员 %1 order by shopid,编号")
                         .arg(allBranches ? QString() : QStringLiteral("where shopid=:shop")),
                     allBranches ? SqlParams{} : SqlParams{{"shop", m_session.CurrentBranchId}});
    operators.open();
    showLog({}, {}, 500);
}

void OperationLog::ShowOperator(const QString &name)
{
    showLog(QStringLiteral("操作员=:name"), {{"name", name}});
}

void OperationLog::ShowAll()
{
    showLog({}, {});
}

void OperationLog::Search(const QString &text)
{
    // The dialect supplies the comparison operator and the escape clause; likeContains builds the
    // matching pattern, so the two belong together.
    showLog(
        QStringLiteral("操作流程 %1 :part%2")
            .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(text), Dialect::likeEscape()),
        {{"part", Dialect::likeContains(text)}});
}

// Joins up to two conditions with "and". For a restricted operator, ShowOperator gives "where
// 操作员=:name and 操作员 in (...)", so a name from another branch finds nothing. A limit of 0 means no
// limit.
void OperationLog::showLog(const QString &condition, const SqlParams &params, int limit)
{
    QStringList conditions;
    SqlParams bound = params;
    if (!condition.isEmpty())
        conditions << condition;
    if (m_session.AllBranchesFlag == 0) {
        conditions << QStringLiteral("操作员 in (select 操作员 from 操作员 where shopid=:shop)");
        bound.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
    }
    QString sql = QStringLiteral("select 自动编号,操作员,操作流程,操作时间 from 操作流程");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Highest number first, so that a limit keeps the latest rows and cuts off the oldest.
    sql += QStringLiteral(" order by 自动编号 desc");
    if (limit > 0)
        sql += QStringLiteral(" limit %1").arg(limit);
    log.setSql(sql, bound);
    log.open();
}

bool OperationLog::ClearAll()
{
    // The trail of everybody's actions is the administrator's alone to throw away.
    if (m_session.CurrentOperatorId != SystemOperatorId) {
        m_messages.ShowInfo(QStringLiteral("本操作须是系统管理员，操作取消！"));
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 操作流程"));
    // Written after the delete, which would otherwise remove it, and in the same transaction, so
    // the log is not emptied without this entry.
    LogOperation(db, m_session, QStringLiteral("删除全部操作记录"));
    transaction.commit();
    showLog({}, {}, 500);
    return true;
}
