#pragma once

#include "core/data/money.h"
#include "schema/follow_up_posting.h"

#include <QDate>
#include <QStringList>

class Database;
class Messages;
struct Session;

inline const QString FollowUpGoneText = QStringLiteral("该跟进资料已不存在,请重新查询!");

// The customer's attitudes the operator chooses from, in the list's order.
const QStringList &FollowUpAttitudes();

// What the follow-up panel shows of one follow-up and, for a service ticket, of its ticket.
struct FollowUpPanel {
    bool found = false;
    QString businessNo, reason, salesman, customer, contact, phone, address, description;
    QDate businessDate;
    QString attitude, opinion;
    // The profit strip: shown for service business only, the ticket's figures (0 without one).
    bool showsProfit = false;
    Money profit, collected, callOutFee, labourFee, partsFee;
    Money charged() const { return callOutFee + labourFee + partsFee; } // 共收款
};

// The follow-up confirmation: reads the panel of a follow-up and confirms it, the attitude
// required, then the question, then the log row and the posting in one transaction. No
// widgets.
class ConfirmFollowUp {
public:
    ConfirmFollowUp(Database &db, const Session &session, Messages &messages);

    FollowUpPanel load(const QString &businessNo);

    enum class Outcome { NoAttitude, Declined, Confirmed, Gone };
    // The operator's entries on the loaded panel; Confirmed when written.
    Outcome confirm(const QString &attitude, const QString &opinion, VisitKind visit);

    const FollowUpPanel &panel() const { return m_panel; }

private:
    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    FollowUpPanel m_panel;
};
