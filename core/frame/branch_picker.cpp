/*
 * Turns a branch and warehouse choice into the session's report scope and into SQL condition text.
 * ChooseBranch looks the branch up by name, stores its number and label in the session and refills
 * the warehouse list; ChooseWarehouse prepares the warehouse condition, and Confirm joins both
 * into ReportBranchFilter. The conditions carry only integers read from the database, so they can
 * be appended to a query as text. A branch has to come first: without one, ChooseWarehouse does
 * nothing and Confirm refuses.
 */
#include "core/frame/branch_picker.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/app/standard_messages.h"

namespace {

const QString kAllBranches = QStringLiteral("所有机构");
const QString kAllWarehouses = QStringLiteral("所有仓库");

QString bracketed(const QString &name)
{
    return u'【' + name + u'】';
}

} // namespace

void InitReportBranchScope(Session &session)
{
    if (session.AllBranchesFlag == 1) {
        session.ReportBranchId = 0;
        session.ReportBranchLabel = bracketed(kAllBranches);
    } else {
        session.ReportBranchId = session.CurrentBranchId;
        session.ReportBranchLabel = bracketed(session.CurrentBranchName);
    }
}

BranchPicker::BranchPicker(Session &session, DataModule &dm, Messages &messages, int mode)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_mode(mode)
{
    m_session.FormMode = mode;
    const bool every = mode == 200 || session.AllBranchesFlag == 1;
    m_branches = every ? FillCombo(dm, QStringLiteral("select shop from 企业体系 order by autoid"),
                                   QStringLiteral("shop"))
                       : FillCombo(dm, QStringLiteral("select shop from 企业体系 where autoid=:b"),
                                   QStringLiteral("shop"), {{"b", session.CurrentBranchId}});
    // A caption, not a row of 企业体系: as long as no shop carries this name, ChooseBranch() finds no
    // number for it and opens the scope to all.
    if (every)
        m_branches << kAllBranches;
}

QString BranchPicker::hint() const
{
    return warehousesEnabled() ? QString()
                               : QStringLiteral("选择机构，便能查询各分支机构独立数据！");
}

void BranchPicker::ChooseBranch(const QString &branch)
{
    if (branch.isEmpty())
        return;
    // The warehouse chosen under the previous branch is dropped along with its condition, or
    // Confirm() could join one branch with another's warehouse.
    m_branch = branch;
    m_branchPart.clear();
    m_warehouse.clear();
    m_warehousePart.clear();
    m_warehouses =
        branch == kAllBranches
            ? FillCombo(m_dm, QStringLiteral("select 仓库名字 from 仓库资料 order by shopid"),
                        QStringLiteral("仓库名字"))
            : FillCombo(m_dm,
                        QStringLiteral("select 仓库名字 from 仓库资料 where shopid in (select "
                                       "autoid from 企业体系 where shop=:b)"),
                        QStringLiteral("仓库名字"), {{"b", branch}});
    m_warehouses << kAllWarehouses;
    const QVariant id = m_dm.Connection1()->scalar(
        QStringLiteral("select autoid from 企业体系 where shop=:b"), {{"b", branch}});
    // Number 7 gives ReportBranchId 7 and the condition " and shopid=7"; a name without a row
    // gives 0 and no condition.
    if (id.isValid()) {
        m_session.ReportBranchId = id.toInt();
        m_session.ReportBranchLabel = bracketed(branch);
        m_branchPart = QStringLiteral(" and shopid=%1").arg(id.toInt());
    } else {
        m_session.ReportBranchId = 0;
        m_session.ReportBranchLabel = bracketed(kAllBranches);
    }
}

void BranchPicker::ChooseWarehouse(const QString &warehouse)
{
    if (m_branch.isEmpty())
        return;
    m_warehouse = warehouse;
    m_warehousePart.clear();
    const QVariant id = m_dm.Connection1()->scalar(
        QStringLiteral("select 仓库编号 from 仓库资料 where 仓库名字=:w"), {{"w", warehouse}});
    // The column is left out because it depends on the mode: warehouse 3 is kept as " =3" and
    // Confirm() puts the column before it.
    if (id.isValid())
        m_warehousePart = QStringLiteral(" =%1").arg(id.toInt());
}

bool BranchPicker::Confirm(QString *label)
{
    if (m_branch.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请先选择机构!"));
        return false;
    }
    if (m_mode != 1 && m_mode != 2)
        return true;
    const bool allWarehouses = m_warehouse.isEmpty() || m_warehouse == kAllWarehouses;
    const QString warehousePart =
        allWarehouses || m_warehousePart.isEmpty()
            ? QString()
            : (m_mode == 1 ? QStringLiteral(" and 销售仓库") : QStringLiteral(" and 仓库编号")) +
                  m_warehousePart;
    // Branch 7 with warehouse 3 gives " and shopid=7 and 销售仓库 =3" in mode 1.
    m_session.ReportBranchFilter =
        (m_branch == kAllBranches ? QString() : m_branchPart) + warehousePart;
    if (label)
        *label = QStringLiteral("业务所属机构：") + bracketed(m_branch) +
                 (allWarehouses ? QString() : QStringLiteral("仓库") + bracketed(m_warehouse));
    return true;
}
