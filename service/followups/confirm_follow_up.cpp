/*
 * Loads one follow-up into a panel and later writes the customer's answer to it. The panel kept by
 * load() supplies the business number for the log row and the posting, and the names for the
 * question, so load() has to run before confirm(). Refusals and a vanished record come back as
 * outcomes, which lets the calling window decide where to go next.
 */
#include "service/followups/confirm_follow_up.h"

#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/transaction.h"

#include <QSqlQuery>

const QStringList &FollowUpAttitudes()
{
    static const QStringList attitudes = {QStringLiteral("非常满意"), QStringLiteral("满意"),
                                          QStringLiteral("一般"),     QStringLiteral("差"),
                                          QStringLiteral("不能联系"), QStringLiteral("其它原因")};
    return attitudes;
}

ConfirmFollowUp::ConfirmFollowUp(Database &db, const Session &session, Messages &messages)
    : m_db(db)
    , m_session(session)
    , m_messages(messages)
{
}

// Returns a copy of the kept panel. An unknown number yields a panel with found false and only the
// number filled in.
FollowUpPanel ConfirmFollowUp::load(const QString &businessNo)
{
    // Cleared first, so that nothing of a previously loaded follow-up shows through when the new
    // one has no row or no ticket.
    m_panel = {};
    m_panel.businessNo = businessNo;
    QSqlQuery followUp = m_db.exec(
        QStringLiteral("select 跟进原因,业务员,客户名称,联系人,电话,地址,跟进说明,业务日期,"
                       "顾客态度,顾客意见 from Zorvik_业务跟进 where 业务单号=:n"),
        {{QStringLiteral("n"), businessNo}});
    if (!m_db.next(followUp))
        return m_panel;
    m_panel.found = true;
    m_panel.reason = followUp.value(0).toString();
    m_panel.salesman = followUp.value(1).toString();
    m_panel.customer = followUp.value(2).toString();
    m_panel.contact = followUp.value(3).toString();
    m_panel.phone = followUp.value(4).toString();
    m_panel.address = followUp.value(5).toString();
    m_panel.description = followUp.value(6).toString();
    m_panel.businessDate = followUp.value(7).toDate();
    m_panel.attitude = followUp.value(8).toString();
    m_panel.opinion = followUp.value(9).toString();
    // The reason alone decides this, so a service follow-up without a ticket still shows the
    // strip, with zero amounts.
    m_panel.showsProfit = m_panel.reason == QStringLiteral("维护业务");
    // Runs whatever the reason is. A follow-up numbered '-' matches no ticket, even if tickets are
    // stored under that number.
    QSqlQuery ticket =
        m_db.exec(QStringLiteral("select 利润,收款金额,上门服务费,人工收费,配件收费 "
                                 "from Zorvik_维护资料 where 维护单号=:n and 维护单号<>'-'"),
                  {{QStringLiteral("n"), businessNo}});
    if (m_db.next(ticket)) {
        m_panel.profit = Money::fromSql(ticket.value(0));
        m_panel.collected = Money::fromSql(ticket.value(1));
        m_panel.callOutFee = Money::fromSql(ticket.value(2));
        m_panel.labourFee = Money::fromSql(ticket.value(3));
        m_panel.partsFee = Money::fromSql(ticket.value(4));
    }
    return m_panel;
}

ConfirmFollowUp::Outcome ConfirmFollowUp::confirm(const QString &attitude, const QString &opinion,
                                                  VisitKind visit)
{
    if (attitude.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请选择跟进意见!"));
        return Outcome::NoAttitude;
    }
    // True means the operator answered no; nothing has been written at this point.
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("确认跟进-%1-%2-回访内容？").arg(m_panel.customer, m_panel.reason)))
        return Outcome::Declined;
    {
        // The block ends the transaction before the message below appears, so none stays open
        // while the operator reads it. Leaving without commit drops the log row too.
        Transaction transaction(m_db);
        LogOperation(m_db, m_session, QStringLiteral("回访客户-") + m_panel.businessNo);
        if (PostFollowUpConfirmation(m_db, {m_panel.businessNo, attitude, opinion, visit,
                                            m_session.CurrentDate, m_session.CurrentOperatorId})) {
            transaction.commit();
            return Outcome::Confirmed;
        }
    }
    // Another machine removed it meanwhile: the log row went with the rollback.
    m_messages.ShowInfo(FollowUpGoneText);
    return Outcome::Gone;
}
