/*
 * Records changes of members' points and keeps 积分 in step with them. Both writers share one insert
 * and pair it with the balance update in a transaction, but in opposite order: adding inserts
 * first, while spending takes the points first and inserts only when that succeeded.
 */
#include "schema/member_points.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"

namespace {

int insertMovement(Database &db, const PointsMovement &movement)
{
    if (movement.card == 0)
        throw DbError(QStringLiteral("会员卡号不能为零"));
    QSqlQuery row = db.exec(QStringLiteral("insert into Zorvik_会员积分表(贵宾号,单号,结算单号,"
                                           "金额,结算日期) values (:a,:b,:c,:d,:e) returning 编号"),
                            {{"a", movement.card},
                             {"b", SqlText(movement.number)},
                             {"c", SqlText(movement.settlement)},
                             {"d", movement.points.toSqlText()},
                             {"e", movement.moment}});
    return db.next(row) ? row.value(0).toInt() : 0;
}

} // namespace

int AddPointsMovement(Database &db, const PointsMovement &movement)
{
    Transaction transaction(db);
    // Throws for card 0, so neither the update nor the commit below is reached.
    const int id = insertMovement(db, movement);
    db.exec(QStringLiteral("update Zorvik_客户资料 set 积分=积分+:p where 卡号=:c and 卡号<>0"),
            {{"p", movement.points.toSqlText()}, {"c", movement.card}});
    transaction.commit();
    return id;
}

bool SpendPoints(Database &db, const PointsMovement &movement)
{
    Transaction transaction(db);
    // Spending movements are negative: points of −30 give 30 here, taken only while 积分 is at least
    // 30.
    const Money spent = -movement.points;
    QSqlQuery taken = db.exec(QStringLiteral("update Zorvik_客户资料 set 积分=积分-:p "
                                             "where 卡号=:c and 卡号<>0 and 积分>=:p"),
                              {{"p", spent.toSqlText()}, {"c", movement.card}});
    // Too small a balance, an unknown card and card 0 all change no row and so give false.
    const bool enough = taken.numRowsAffected() == 1;
    if (enough)
        insertMovement(db, movement);
    // Nothing written when refused: committing keeps an enclosing transaction usable.
    transaction.commit();
    return enough;
}
