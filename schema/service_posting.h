#pragma once

#include "core/data/money.h"
#include "schema/posting_kind.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// What the database keeps in step with a service ticket: its follow-up row, its open
// receivable and statement line, its profit, and its collection as the open item is settled.
// Every routine runs inside the caller's transaction.

// Business codes of a ticket's open item (财_借贷表.项目) and statement line (业务编号).
inline constexpr int TicketReceivableCode = 10902;
inline constexpr int TicketStatementCode = 90500;
inline const QString OpenTicketNumber = QStringLiteral("-"); // 维护单号 before completion

// A ticket as stored, read with its row locked (the first lock of every saver of a ticket).
struct LockedTicket {
    QString reportNo;     // 报障单号
    QString completionNo; // 维护单号, "-" until completion
    bool completed = false;
    Money received; // 收款金额
    bool collected = false;
    QString partsSaleNo; // 销售单号, empty when none
    Money callOutFee;    // 上门服务费
    Money labourFee;     // 人工收费
    Money partsFee;      // 配件收费
    int customerId = 0;
    int branchId = 0;
    QDate completedOn; // the day of 完成日期; invalid before completion
    // Money has come in (or was waived): amounts due may no longer change.
    bool collectionLocked() const { return collected || !received.isZero(); }
    Money amountDue() const { return callOutFee + labourFee + partsFee; }
};

// Locks the ticket's row and reads it; nothing when it is gone.
std::optional<LockedTicket> LockTicketByReport(Database &db, const QString &reportNo);
// The same, found by its completion number (the open item's 单号).
std::optional<LockedTicket> LockTicketByCompletion(Database &db, const QString &completionNo);

// The values a completed ticket's follow-up, receivable and statement line take from it.
struct TicketPostingValues {
    QString completionNo;
    QDate businessDate; // the completion's date
    int customerId = 0;
    Money amountDue;
    QString customerName;
    QString contact;
    QString phone;
    QString address;
    QString faultCause; // 故障原因
    QString remedy;     // 解决办法
    QString technician; // 维护员
    int branchId = 0;   // the operator's branch
};

// The follow-up row of a completed ticket, one per completion number: made with the branch,
// later saves rewrite its texts and leave the branch and what the follow-up recorded alone.
// Nothing for a ticket without completion number.
void WriteTicketFollowUp(Database &db, const TicketPostingValues &ticket);

// The open receivable and statement line of a ticket. With nothing collected they are replaced
// for the amount due (none when it is 0 or the ticket has no completion number); once money came
// in only their customer and date follow the ticket. Only the ticket's own rows are touched.
void WriteTicketReceivable(Database &db, const TicketPostingValues &ticket, bool collectionLocked);

// 利润 = 上门服务费 + 人工收费 + 配件收费 − Σ 数量 × 进价 over the lines of the ticket's parts
// sale.
Money TicketProfit(Database &db, const QString &reportNo);
// Stores that profit on the ticket.
void UpdateTicketProfit(Database &db, const QString &reportNo);

// A ticket's parts sale (Zorvik_销售主表, lines Zorvik_销售明细): its lines leave the header's
// warehouse as 维修用料, in main units. No approval row and no open item: the ticket's
// receivable carries the money.
const PostingKind &TicketPartsPosting();

// After the locked ticket's parts sale was saved (`saleNo`, its lines' total `partsFee`) or
// deleted (empty number, 0): the ticket's 销售单号, 配件收费 and 利润. A completed ticket with
// nothing collected gets its receivable and statement line again for the new amount due, so they
// always equal it.
void PostTicketPartsSale(Database &db, const LockedTicket &ticket, const QString &saleNo,
                         Money partsFee);
