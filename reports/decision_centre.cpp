/*
 * Holds the date range, the branch and the figures of the business overview, and derives the
 * totals, the profit footer and the pie from them. Open() picks the branch and runs the current
 * month; Run() turns a preset into dates and calls Query(), which replaces m_overview. The figures
 * are computed from that last result, so they change only after a successful query.
 */
#include "reports/decision_centre.h"
#include "reports/report_frame.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/display_mask.h"
#include "core/data/field_format.h"

#include <algorithm>

const QList<DecisionDrillDown> &DecisionDrillDowns()
{
    static const QList<DecisionDrillDown> all = {
        {"v1", "查询库存产品异常", "MenuItem11", "TZQykffrm", "openStockAnomaly"},
        {"v2", "查询客户应收款项", "MenuItem20", "TYxswskfrm", "showBranch"},
        {"v3", "查询供应商应付款项", "MenuItem23", "TYjhwffrm", "showBranch"},
        {"v4", "未完成采购订单明细", "MenuItem40", "TYwrxsmxfrm", "showBranch"},
        {"v5", "未完成销售订单明细", "MenuItem70", "TGzlcfrm", "showBranch"},
        {"v6", "未完成维修服务查询", "k6_4", "TZServicefrm", "showUnfinished"},
    };
    return all;
}

DecisionCentre::DecisionCentre(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

bool DecisionCentre::allBranches() const
{
    return m_session.AllBranchesFlag != 0;
}

void DecisionCentre::Open()
{
    // Branch number 0 with an empty name stands for all branches; an operator without that right
    // is held to the current branch, its name shown in 【】.
    m_branch = allBranches() ? PickedBranch{0, QString()}
                             : PickedBranch{m_session.CurrentBranchId,
                                            u'【' + m_session.CurrentBranchName + u'】'};
    from = to = m_session.CurrentDate;
    Run(Preset::ThisMonth);
}

bool DecisionCentre::Run(Preset preset)
{
    const QDate today = m_session.CurrentDate;
    to = today;
    switch (preset) {
    case Preset::Today:
        from = today;
        break;
    case Preset::LastSevenDays:
        // Both ends count, so six days back makes seven: 10 March gives 4 to 10 March.
        from = today.addDays(-6);
        break;
    case Preset::ThisMonth:
        from = m_session.MonthStartDate;
        break;
    case Preset::ThisYear:
        from = QDate(from.year(), 1, 1);
        break;
    }
    return Query();
}

bool DecisionCentre::Query()
{
    // A single day, with both dates equal, is allowed. On a refusal m_overview keeps the previous
    // result.
    if (to < from) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新输入!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    m_overview =
        RequestBusinessOverview(*m_dm.Connection1(), from, to, m_branch.id, m_session.OperatorName);
    return true;
}

// Losses are included, so this can be less than the sum of the pie's slices, or negative.
Money DecisionCentre::surplusTotal() const
{
    Money total;
    for (const PeriodLine &line : m_overview.lines)
        total += line.surplus();
    return total;
}

QStringList DecisionCentre::profitFooter() const
{
    Money income, expense, cost;
    for (const PeriodLine &line : m_overview.lines) {
        income += line.income;
        expense += line.expense;
        cost += line.cost;
    }
    const auto sum = [](Money value) { return FormatMask(QStringLiteral("￥0.00"), value); };
    return {QStringLiteral("企业机构利润汇总"), sum(income), sum(expense), sum(cost),
            sum(surplusTotal())};
}

// A pie cannot show a loss, so only lines with a surplus above zero are kept, largest first: 50,
// −20 and 80 give 80 and 50, while surplusTotal() is 110. The stable sort leaves equal lines in
// the overview's order.
QList<PeriodLine> DecisionCentre::pieSlices() const
{
    QList<PeriodLine> slices;
    for (const PeriodLine &line : m_overview.lines)
        if (line.surplus() > Money())
            slices << line;
    std::stable_sort(slices.begin(), slices.end(), [](const PeriodLine &a, const PeriodLine &b) {
        return a.surplus() > b.surplus();
    });
    return slices;
}

QString DecisionCentre::pieTitle(int branchRow) const
{
    return m_overview.branches.value(branchRow).name + QStringLiteral("利润汇总：￥") +
           MoneyText(surplusTotal());
}
