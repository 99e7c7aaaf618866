/*
 * Closes a follow-up and rebuilds the profit row kept under its number. The posting reads the
 * follow-up, updates it and clears the old profit rows; for a service follow-up it then combines
 * the ticket's profit and technician with the allowance for the visit into one new row. No
 * transaction is opened here, so the caller's must hold these steps together.
 */
#include "schema/follow_up_posting.h"

#include "core/data/database.h"
#include "core/data/dialect.h"

#include <QSqlQuery>

namespace {

const QString ServiceBusiness = QStringLiteral("维护业务");

// The defaults, employee 0 and profit zero, are the answer when neither a ticket nor a single
// matching name is found.
struct CreditedProfit {
    int employee = 0;
    Money profit;
};

// The ticket completed under the follow-up's number credits its own technician; without one
// only an unambiguous employee name does.
CreditedProfit creditedProfit(Database &db, const QString &businessNo, const QString &technician)
{
    // The number '-' never matches a ticket, so such a follow-up is credited by name.
    QSqlQuery ticket =
        db.exec(QStringLiteral("select 维护员ID,利润 from Zorvik_维护资料 where 维护单号=:n and "
                               "维护单号<>'-'"),
                {{QStringLiteral("n"), businessNo}});
    if (db.next(ticket))
        return {ticket.value(0).toInt(), Money::fromSql(ticket.value(1))};
    QSqlQuery namesakes = db.exec(QStringLiteral("select 编号 from 雇员资料 where 名字=:a"),
                                  {{QStringLiteral("a"), technician}});
    CreditedProfit credit;
    // The second next() tests for a namesake: one match gives its 编号, two leave the employee at 0.
    if (db.next(namesakes)) {
        const int first = namesakes.value(0).toInt();
        if (!db.next(namesakes))
            credit.employee = first;
    }
    return credit;
}

} // namespace

VisitAllowance AllowanceOf(VisitKind kind)
{
    switch (kind) {
    case VisitKind::CompanyCar:
        return {Money::fromInt(2), QStringLiteral("公车")};
    case VisitKind::PrivateCar:
        return {Money::fromInt(5), QStringLiteral("私车")};
    case VisitKind::NotCounted:
        break;
    }
    return {Money(), QStringLiteral("不计")};
}

bool PostFollowUpConfirmation(Database &db, const FollowUpConfirmation &confirmation)
{
    QSqlQuery followUp =
        db.exec(QStringLiteral("select 跟进原因,业务员,业务日期 from Zorvik_业务跟进 "
                               "where 业务单号=:n") +
                    db.dialect().forUpdate(),
                {{QStringLiteral("n"), confirmation.businessNo}});
    if (!db.next(followUp))
        return false;
    // The values are copied out before finish(), after which the query can no longer supply them.
    const QString reason = followUp.value(0).toString();
    const QString technician = followUp.value(1).toString();
    const QVariant businessDate = followUp.value(2);
    followUp.finish();
    db.exec(QStringLiteral("update Zorvik_业务跟进 set 顾客态度=:a,顾客意见=:b,跟进日期=:c,完成=1 "
                           "where 业务单号=:n"),
            {{QStringLiteral("a"), confirmation.attitude},
             {QStringLiteral("b"), confirmation.opinion},
             {QStringLiteral("c"), confirmation.today},
             {QStringLiteral("n"), confirmation.businessNo}});
    // Deleted before the reason is checked: confirming again replaces the row instead of adding a
    // second, and a follow-up for another reason keeps none.
    db.exec(QStringLiteral("delete from Zorvik_维护利润 where 单号=:n"),
            {{QStringLiteral("n"), confirmation.businessNo}});
    if (reason != ServiceBusiness)
        return true;
    const CreditedProfit credit = creditedProfit(db, confirmation.businessNo, technician);
    const VisitAllowance allowance = AllowanceOf(confirmation.visit);
    // Profit and allowance stay in separate columns: a ticket profit of 120 visited by private car
    // stores 120 and 5. The row is dated by the follow-up's 业务日期, not by the day of confirmation.
    db.exec(QStringLiteral("insert into Zorvik_维护利润(单号,员工,利润,补助,日期,操作员,备注) "
                           "values (:a,:b,:c,:d,:e,:f,:g)"),
            {{QStringLiteral("a"), confirmation.businessNo},
             {QStringLiteral("b"), credit.employee},
             {QStringLiteral("c"), credit.profit.toSqlText()},
             {QStringLiteral("d"), allowance.amount.toSqlText()},
             {QStringLiteral("e"), businessDate},
             {QStringLiteral("f"), confirmation.operatorId},
             {QStringLiteral("g"), allowance.remark}});
    return true;
}
