#pragma once

#include "common/frame/branch_picker.h"
#include "schema/business_overview.h"

#include <QDate>

class DataModule;
class Messages;
struct Session;

// A drill-down of the decision centre: the button, the window it opens through its command
// and how the row's branch reaches it.
struct DecisionDrillDown {
    const char *button; // v1 … v6
    const char *caption;
    const char *command; // the command whose window it opens
    const char *windowClass;
    // showBranch(shopid, name) or showUnfinished(shopid) of the opened window; the stock
    // anomaly window has an opener of its own that takes the branch.
    const char *method;
};

// v1 … v6 in order.
const QList<DecisionDrillDown> &DecisionDrillDowns();

// The decision centre's rules (TZHhglfrm): its own branch scope, the dates and presets, the
// request for the figures and what the charts show. It never touches the report windows'
// shared scope. No widgets.
class DecisionCentre {
public:
    DecisionCentre(Session &session, DataModule &dm, Messages &messages);

    enum class Preset { Today, LastSevenDays, ThisMonth, ThisYear };

    QDate from, to;

    // Whether the operator sees every branch (the bar chart and the branch picker).
    bool allBranches() const;
    PickedBranch branch() const { return m_branch; }
    void setBranch(const PickedBranch &branch) { m_branch = branch; }

    // The open steps: the scope (all branches, or the own one), then "本月".
    void Open();
    // Sets the dates of a preset ("本年" from 1 January of the year in `from`), then queries.
    bool Run(Preset preset);
    // 查询统计: a reversed range is refused; otherwise the figures of this request.
    bool Query();

    const BusinessOverview &overview() const { return m_overview; }
    // Σ 盈余 over the period's lines.
    Money surplusTotal() const;
    // g1's footer row: its caption, then Σ 收入, 支出, 成本 and 盈余, each with two decimals
    // like every money footer ("￥580.00", "￥0.00").
    QStringList profitFooter() const;
    // The pie's slices: lines whose 盈余 is above 0, largest first.
    QList<PeriodLine> pieSlices() const;
    // The pie's title for the current branch row: its name + "利润汇总：￥" + Σ 盈余.
    QString pieTitle(int branchRow) const;

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    PickedBranch m_branch;
    BusinessOverview m_overview;
};
