#pragma once

#include "core/data/money.h"

#include <QDateTime>
#include <QString>

// A row of a pick list: key and shown text.
struct PickRow {
    int id = 0;
    QString text;
};

inline const QString TicketTable = QStringLiteral("Zorvik_维护资料");

// How the entry dialog was opened: receive a new ticket, edit a stored one, complete one.
enum class TicketEntryMode { Receive = 1, Edit = 2, Complete = 3 };

// A service ticket as the entry dialog edits it. The parts fee and the parts sale's number are
// the parts panel's: the dialog shows them, the parts sale writes them.
struct Ticket {
    QString reportNo;                           // 报障单号 (the proposed one at reception)
    QString completionNo = QStringLiteral("-"); // 维护单号 (the proposed one at completion)
    QDateTime reportedAt;                       // 报障日期
    QDateTime dueAt;                            // 规定日期
    QDateTime completedAt;                      // 完成日期, invalid before completion
    QString model;                              // 型号品牌
    QString machineNo;                          // 机器编号
    bool boughtHere = false;                    // 本店购买
    bool underWarranty = false;                 // 保修期
    bool softwareFault = false;                 // 软件维护
    bool hardwareFault = false;                 // 硬件维护
    bool onSite = false;                        // 上门
    QString receiptNo;                          // 回执单号
    int customerId = 0;
    QString customerName;
    bool company = false; // 公_私
    QString contact;
    QString phone;
    QString address;
    int vipNo = 0;        // 贵宾号
    QString faultCause;   // 故障原因
    QString remedy;       // 解决办法
    QString remark;       // 备注
    int departmentId = 0; // 服务单位
    QString departmentName;
    int technicianId = 0; // 维护员ID
    QString technician;   // 维护员
    Money callOutFee;     // 上门服务费
    Money labourFee;      // 人工收费
    Money partsFee;       // 配件收费
    QString partsSaleNo;  // 销售单号
    Money received;       // 收款金额
    bool collected = false;

    // 应收款: what the ticket charges.
    Money amountDue() const { return callOutFee + labourFee + partsFee; }
    bool hasCompletionNo() const { return completionNo != QStringLiteral("-"); }
};

// The ticket stored under `reportNo`, as the entry dialog loads it; false when it is gone.
class Database;
bool LoadTicket(Database &db, const QString &reportNo, Ticket &ticket);
