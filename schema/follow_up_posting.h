#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QString>

class Database;

// How the technician went to the customer for a service visit: the allowance he is credited
// and the remark of his profit row.
enum class VisitKind { NotCounted, CompanyCar, PrivateCar };

struct VisitAllowance {
    Money amount;
    QString remark;
};
VisitAllowance AllowanceOf(VisitKind kind);

// What the operator records when a follow-up is confirmed.
struct FollowUpConfirmation {
    QString businessNo; // 业务单号 of the follow-up (a service ticket's 维护单号)
    QString attitude;   // 顾客态度
    QString opinion;    // 顾客意见
    VisitKind visit = VisitKind::NotCounted;
    QDate today;
    int operatorId = 0;
};

// Inside the caller's transaction: locks the follow-up row first, closes it with the attitude,
// opinion and today, and replaces the ticket's technician profit rows. A service follow-up
// ("维护业务") gets one row with the ticket's profit read now, credited to the ticket's
// technician; without a ticket the profit is 0 and the employee the one of the follow-up's
// technician name (0 when none or several share it). False when the follow-up is gone.
bool PostFollowUpConfirmation(Database &db, const FollowUpConfirmation &confirmation);
