#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QDateTime>

// One change of a member's points (Zorvik_会员积分表): a till sale, a redemption or a manual
// change. A member's Zorvik_客户资料.积分 is the sum of his card's movements; these writers are
// the only ones of movements and move 积分 in the same transaction, so the sum always holds.
struct PointsMovement {
    int card = 0;       // 贵宾号; 0 is no member and is never written
    QString number;     // 单号
    QString settlement; // 结算单号
    Money points;       // 金额: positive earns, negative spends
    QDateTime moment;   // 结算日期
};

// Writes the movement and moves the card's 积分 by it (a relative update, so concurrent
// writers add up). Returns the movement's 编号.
int AddPointsMovement(Database &db, const PointsMovement &movement);

// A movement that spends points: written only when the member still has at least what it
// spends, checked and taken in one guarded update, so two spenders never take more than he
// has. False, with nothing written, when he has too little.
bool SpendPoints(Database &db, const PointsMovement &movement);
