#pragma once

#include "common/routines/session.h"
#include "core/data/money.h"

#include <QList>
#include <QString>

#include "core/data/database.h"

// One member of the points list: the card's total from the view and the member's name.
struct MemberTotal {
    int card = 0;
    QString name;
    Money points;
};

// One movement of a card.
struct PointsRecord {
    QString number;
    QString settlement;
    Money points;
    QDateTime moment;
};

// The member points records TYhyzfcsfrm without its widgets: members with their points
// (Zorvik_会员积分累计表) and a card's movements. Card 0 is never listed; every typed text is
// bound.
class MemberRecords {
public:
    enum class SearchBy { Card, Name, Phone };

    MemberRecords(Session &session, Database &db);

    // The 100 members of the operator's branch with the most points.
    QList<MemberTotal> TopMembers() const;
    // Card: the exact number (a text that is no number finds nothing); name and telephone:
    // any part. `branch` 0 is every branch. Empty text or "0" finds nothing.
    QList<MemberTotal> Search(SearchBy by, const QString &text, int branch) const;
    QList<PointsRecord> Movements(int card) const;
    // "【会员共计：n人】【合共积分= s】".
    static QString Caption(const QList<MemberTotal> &members);

private:
    QList<MemberTotal> read(const QString &condition, const SqlParams &params,
                            const QString &tail) const;

    Session &m_session;
    Database &m_db;
};
