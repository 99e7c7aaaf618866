#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/database.h"

// The right that lets an operator see the data of every branch.
inline constexpr int AllBranchesRight = 234;
// The right that shows purchase prices and average costs ("显示进货价格", "查询进价"); a goods
// list withholds those columns from an operator without it.
inline constexpr int PurchasePriceRight = 6;
// The system operator: holds every right.
inline constexpr int SystemOperatorId = 1000;

// True when the logged-in operator holds the right. The system operator passes without asking
// the database. A denial shows which right is missing (group, action, number, order) and
// returns false; the caller then stops without a message of its own.
bool CheckRight(const Session &session, Database &db, Messages &messages, int right);

// True when the operator has a gyqxmx row for the right (no message, no system-operator rule).
bool HasGrantedRight(Database &db, int operatorId, int right);
// True when the logged-in operator holds the right, asked without a message: what a window
// withholds from an operator who lacks it (the system operator holds every right).
bool HoldsRight(const Session &session, Database &db, int right);
// The fields a window withholds from the operator for want of the right: all of them when he
// lacks it, none when he holds it.
QStringList WithheldWithoutRight(const Session &session, Database &db, int right,
                                 const QStringList &fields);
