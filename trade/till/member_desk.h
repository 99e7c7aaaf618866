#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/money.h"

#include <QString>

#include <optional>

class DataModule;

// A member as the points pages show him.
struct Member {
    int id = 0; // Zorvik_客户资料.编号
    int card = 0;
    QString name;
    Money points;
};

// A gift of the catalogue as the redemption page holds it after the finder.
struct PointsGift {
    int goods = 0;
    QString name;
    int pointsPerUnit = 0;
};

// Members and points TZCusPZfrm without its widgets: finding a member by card, redeeming points
// for a gift, changing points by hand, the gift catalogue and birthdays. Every action that
// writes is one transaction, its rows linked by the numbers the inserts return.
class MemberDesk {
public:
    MemberDesk(Session &session, DataModule &dm, Messages &messages);

    // The member of a card; told and nothing when the text is empty, "0", no number or no
    // member's card.
    std::optional<Member> FindMember(const QString &cardText);

    // Points one unit of a gift costs: 积分 ÷ 数量, a half to the even number (25/10 → 2,
    // 35/10 → 4).
    static int PointsPerUnit(Money points, Money quantity);

    // The branch's default warehouse the gifts leave (empty name when there is none).
    QString GiftWarehouseName() const;
    // Redeems: the checks in order, then in one transaction the log row, the redemption, the
    // member's movement (only while he still has the points) and the gift out of the
    // warehouse as flow type 积分换领. Returns the redemption's number, or nothing (told).
    std::optional<int> Redeem(const std::optional<Member> &member, const PointsGift &gift,
                              Money quantity);

    // "增加" or "减少" (stored negative) with an explanation, in one transaction with its
    // movement. Returns the change's number, or nothing (told).
    std::optional<int> ChangePoints(const std::optional<Member> &member, const QString &kind,
                                    int points, const QString &note);

    // The gift catalogue: a new gift or a changed one (by its row), after the checks.
    bool SaveGift(std::optional<int> row, int goods, const QString &name, const QString &unit,
                  Money quantity, Money points);
    void DeleteGift(int row, const QString &name);

    // One birthday row per member; a second one for the same member is refused.
    bool SaveBirthday(bool isNew, int member, const QString &name, const QString &month,
                      const QString &day);
    void DeleteBirthday(int member, const QString &name);

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
