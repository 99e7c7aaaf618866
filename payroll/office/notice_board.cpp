/*
 * Applies the rules for the notice list and computes the salesman ranking. The notices live in the
 * list inherited from RegisterRules, the ranking in a separate dataset that is only queried.
 * Changes go through the base class's New, Modify, Save and Delete, with the branch guard asked
 * both in the overrides and in hooks on the list itself. StartEdit and SaveNotice also reconcile
 * two edit states, that of the rules and that of the dataset.
 */
#include "payroll/office/notice_board.h"

#include "common/login/rights.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"

namespace {

RegisterKind NoticeKind()
{
    RegisterKind kind;
    kind.table = QStringLiteral("Zorvik_公告表");
    kind.usage = UsageKind::None;
    kind.busyName = QStringLiteral("业务公告");
    return kind;
}

} // namespace

NoticeBoardRules::NoticeBoardRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, NoticeKind())
    , m_ranking(dm.Connection1())
{
    // BranchGuard answers true when the row must be refused, hence the negation here and in
    // mayModify. The hooks sit on the dataset, so they also cover a post that bypasses the
    // overrides.
    list().setBeforePost(
        [this](Dataset &row) { return !m_dm.Guards().BranchGuard(m_messages, row); });
    list().setBeforeDelete(
        [this](Dataset &row) { return !m_dm.Guards().BranchGuard(m_messages, row); });
}

void NoticeBoardRules::OpenNotices()
{
    // Newest date first, and within one day the highest 编号 first. At most 500 notices are loaded.
    m_dm.RunSql(list(),
                QStringLiteral("select * from Zorvik_公告表 where 公开<>0 or shopid=:branch "
                               "order by 日期 desc, 编号 desc limit 500"),
                {{QStringLiteral("branch"), m_session.CurrentBranchId}});
}

void NoticeBoardRules::OpenRanking()
{
    SqlParams params = Dialect::dayRangeParams(m_session.MonthStartDate, m_session.CurrentDate);
    QString branch;
    // Flag 1 sums over all branches. Any other value adds the filter and its parameter together,
    // as the query text and the parameters must match.
    if (m_session.AllBranchesFlag != 1) {
        branch = QStringLiteral(" and shopid=:branch");
        params.insert(QStringLiteral("branch"), m_session.CurrentBranchId);
    }
    // The first arg call fills %1 and %2 in one pass, the second turns %3 into 14. Equal totals
    // are ordered by name, which keeps the ranking stable between loads.
    m_dm.RunSql(m_ranking,
                QStringLiteral("select 销售人员, sum(实收金额) as 销售额 from 销售主表视图 "
                               "where %1%2 group by 销售人员 order by 销售额 desc, 销售人员 "
                               "limit %3")
                    .arg(Dialect::dayRange(QStringLiteral("销售日期")), branch)
                    .arg(RankedSalesmen),
                params);
}

bool NoticeBoardRules::MayManage()
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, 136);
}

bool NoticeBoardRules::MayShowAmounts()
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, 11);
}

void NoticeBoardRules::fillDefaults(Dataset &row)
{
    row.setValue(QStringLiteral("日期"), m_session.CurrentDate);
    // A new notice starts as not public and belongs to the operator's own branch.
    row.setValue(QStringLiteral("公开"), 0);
    row.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
}

bool NoticeBoardRules::mayModify(Dataset &row)
{
    return !m_dm.Guards().BranchGuard(m_messages, row);
}

bool NoticeBoardRules::mayDelete(Dataset &row)
{
    return mayModify(row);
}

void NoticeBoardRules::AddOrCancel()
{
    if (isEditing())
        Cancel();
    else
        New();
}

void NoticeBoardRules::StartEdit()
{
    if (isEditing() || !list().isOpen() || list().isEmpty())
        return;
    // The panel's controls may have put the row in edit already: refused, it is undone.
    if (!Modify() && list().isEditing())
        list().cancel();
}

bool NoticeBoardRules::SaveNotice()
{
    if (!list().isOpen() || list().isEmpty() || m_dm.Guards().BranchGuard(m_messages, list()))
        return false;
    // Goes on if the rules are already editing, or if only the dataset is and Modify lets the
    // rules catch up. With neither there is nothing to save.
    if (!isEditing() && !(list().isEditing() && Modify()))
        return false;
    QString focus;
    try {
        return Save(focus);
    } catch (const DatasetAbort &) {
        return false;
    } catch (const DbError &error) {
        // Deleted by another operator meanwhile: told, and the list read again.
        m_messages.ShowError(error);
        Cancel();
        OpenNotices();
        return false;
    }
}

// An aborted delete just answers false. A DbError is not caught here and reaches the caller.
bool NoticeBoardRules::DeleteNotice()
{
    if (!list().isOpen() || list().isEmpty())
        return false;
    try {
        return Delete();
    } catch (const DatasetAbort &) {
        return false;
    }
}
