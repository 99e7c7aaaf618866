#pragma once

#include "core/data/database.h"

#include <QStringList>

#include <optional>

class Dialect;

// The follow-up window's radio buttons, in their order.
enum class FollowUpState { Confirmed, Open, All };
// The search box's fields, in the order of the field list.
enum class FollowUpSearchField { Customer, Description, Reason };

struct FollowUpSearch {
    FollowUpSearchField field = FollowUpSearchField::Customer;
    QString text; // empty: every row of the state, the newest 1000
};

// What the list reads: a select up to its where clause for DataModule::OpenPagedList, its
// values and the page keys (newest business first, the row key as tie).
struct FollowUpListQuery {
    QString select;
    SqlParams params;
    QStringList keys = {QStringLiteral("业务日期"), QStringLiteral("自动编号")};
};

inline constexpr int RecentFollowUpCount = 1000;

// A radio button's own list (no search), or the search within a state. The open follow-ups
// have no row limit, nor has a search for a text; the others stop at the newest 1000. The
// field is one of a fixed list and the text is bound, found as typed. `branchAndFilter` is
// the session's " and shopid=…".
FollowUpListQuery BuildFollowUpList(const Dialect &dialect, FollowUpState state,
                                    const std::optional<FollowUpSearch> &search,
                                    const QString &branchAndFilter);
