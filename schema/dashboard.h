#pragma once

#include "core/data/database.h"

#include <QMap>
#include <QString>

// The counts of unfinished work on the navigation pages, by column (l1 … l8) of a page's
// dashboard.
using DashboardFigures = QMap<QString, int>;

// The stock rows that are anomalies: below zero, or in no warehouse at all. The dashboard counts
// their goods, the decision centre counts and values them per branch.
inline constexpr const char *StockAnomalyRows = "数量<0 or 仓库编号 is null";

// A navigation page asks for its dashboard (showid 1 to 5) for a branch (0: every branch): the
// request is recorded in showrunning and the counts are computed in the same transaction and
// handed back to this caller alone, so two clients asking at once never see each other's
// figures. A count whose tables do not exist yet (their subsystem is not built) is 0.
DashboardFigures RequestDashboard(Database &db, int showId, int shopId);
