#pragma once

#include "service/tickets/ticket.h"

#include <functional>
#include <stdexcept>

class Database;
struct Session;

// A store refused inside its transaction, from the ticket as it is now; nothing was written.
class TicketStoreRefused : public std::runtime_error {
public:
    explicit TicketStoreRefused(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
    QString text() const { return QString::fromStdString(what()); }
};

inline const QString TicketGoneText = QStringLiteral("本维护单据已被删除，操作取消!");
inline const QString FeesLockedText = QStringLiteral("本维护单据已有收款，不能修改收费!");
inline const QString CompletedElsewhereText =
    QStringLiteral("本维护单据已在其它电脑完成，请关闭后重新打开!");

struct TicketStoreResult {
    QString reportNo;           // as stored
    QString completionNo;       // as stored, "-" before completion
    bool numberChanged = false; // the proposed number was taken meanwhile
};

// Stores the ticket in one transaction (started again on a number collision): the number
// ("B" at reception, "W" at completion) confirmed, the follow-up row, the receivable and
// statement line, the ticket row (a completion also its number, moment and 完成), and 利润.
// The ticket's row is locked and read first: a ticket gone, completed meanwhile by another
// (when completing) or collected meanwhile with changed fees is refused. Reception and
// completion write today's date into 输入日期. `step`, when given, is called after each step
// by name (tests make a step fail there).
TicketStoreResult StoreTicket(Database &db, const Session &session, TicketEntryMode mode,
                              const Ticket &ticket,
                              const std::function<void(const char *)> &step = {});
