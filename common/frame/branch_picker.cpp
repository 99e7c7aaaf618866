/*
 * Turns the operator's choice of branch and warehouse into the scope that lists and reports read
 * from the Session. The constructor loads the branches the operator may see, ChooseBranch loads
 * the warehouses belonging to the choice, ChooseWarehouse marks one of them and Confirm writes the
 * result. Choices are kept as list positions, so a new branch makes an earlier warehouse choice
 * void.
 */
#include "common/frame/branch_picker.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"

namespace {

const QString kAllBranches = QStringLiteral("所有机构");
const QString kAllWarehouses = QStringLiteral("所有仓库");

QString bracketed(const QString &name)
{
    return u'【' + name + u'】';
}

} // namespace

PickedBranch InitialReportBranch(const Session &session)
{
    // Only the value 1 opens all branches; any other value falls back to the narrower scope.
    if (session.AllBranchesFlag == 1)
        return {0, bracketed(kAllBranches)};
    return {session.CurrentBranchId, bracketed(session.CurrentBranchName)};
}

// Sets the id and label only; ReportBranchFilter keeps its value until a Confirm in mode 1 or 2
// replaces it.
void InitReportBranchScope(Session &session)
{
    const PickedBranch scope = InitialReportBranch(session);
    session.ReportBranchId = scope.id;
    session.ReportBranchLabel = scope.label;
}

BranchPicker::BranchPicker(Session &session, DataModule &dm, Messages &messages, int mode)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_mode(mode)
{
    // Written at once, unlike the scope fields, which wait for Confirm.
    m_session.FormMode = mode;
    // The supplier payments' picker follows the same rule: a clerk of one branch never
    // reaches another branch's payments through it.
    if (session.AllBranchesFlag == 1) {
        m_branches = read(QStringLiteral("select shop,autoid from 企业体系 order by autoid"));
        m_branches.append({kAllBranches, 0});
    } else {
        m_branches = read(QStringLiteral("select shop,autoid from 企业体系 where autoid=:b"),
                          {{QStringLiteral("b"), session.CurrentBranchId}});
    }
}

// Columns are read by position, so each query must select the name first and the number second.
QList<BranchPicker::Item> BranchPicker::read(const QString &sql, const QVariantMap &params) const
{
    QList<Item> items;
    QSqlQuery query = m_dm.Connection1()->exec(sql, params);
    while (m_dm.Connection1()->next(query))
        items.append({query.value(0).toString(), query.value(1).toInt()});
    return items;
}

QStringList BranchPicker::names(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names << item.name;
    return names;
}

QString BranchPicker::hint() const
{
    return warehousesEnabled() ? QString()
                               : QStringLiteral("选择机构，便能查询各分支机构独立数据！");
}

void BranchPicker::ChooseBranch(int index)
{
    // A position outside the list, such as -1 for no selection, leaves the earlier choice in
    // place.
    if (index < 0 || index >= m_branches.size())
        return;
    m_branch = index;
    // The old position pointed into the previous branch's list and would name a different
    // warehouse in the new one.
    m_warehouse = -1;
    const int branch = m_branches[index].id;
    m_warehouses =
        branch == 0
            ? read(
                  QStringLiteral("select 仓库名字,仓库编号 from 仓库资料 order by shopid,仓库编号"))
            : read(QStringLiteral("select 仓库名字,仓库编号 from 仓库资料 where shopid=:b order "
                                  "by 仓库编号"),
                   {{QStringLiteral("b"), branch}});
    m_warehouses.append({kAllWarehouses, 0});
}

void BranchPicker::ChooseWarehouse(int index)
{
    if (m_branch >= 0 && index >= 0 && index < m_warehouses.size())
        m_warehouse = index;
}

bool BranchPicker::Confirm(QString *label)
{
    if (m_branch < 0) {
        m_messages.ShowInfo(QStringLiteral("请先选择机构!"));
        return false;
    }
    const Item &branch = m_branches[m_branch];
    m_picked = {branch.id, bracketed(branch.name)};
    // Leaves after m_picked is set and before the session is touched, so the caller can read
    // picked() while the report scope stays as it was.
    if (m_mode == 200)
        return true;
    m_session.ReportBranchId = branch.id;
    m_session.ReportBranchLabel = m_picked.label;
    if (m_mode != 1 && m_mode != 2)
        return true;
    // With no warehouse chosen the empty Item has id 0, so it counts the same as "所有仓库" and adds
    // no condition.
    const Item warehouse = m_warehouse >= 0 ? m_warehouses[m_warehouse] : Item{};
    // Starts with " and" so that it can be appended to an existing where clause. Branch 3 with
    // warehouse 12 gives " and shopid=3 and 销售仓库 =12" in mode 1; all branches with all warehouses
    // give an empty text. The ids are integers, so only digits are put into the SQL.
    QString filter = branch.id == 0 ? QString() : QStringLiteral(" and shopid=%1").arg(branch.id);
    if (warehouse.id != 0)
        filter +=
            (m_mode == 1 ? QStringLiteral(" and 销售仓库") : QStringLiteral(" and 仓库编号")) +
            QStringLiteral(" =%1").arg(warehouse.id);
    m_session.ReportBranchFilter = filter;
    if (label)
        *label =
            QStringLiteral("业务所属机构：") + bracketed(branch.name) +
            (warehouse.id == 0 ? QString() : QStringLiteral("仓库") + bracketed(warehouse.name));
    return true;
}
