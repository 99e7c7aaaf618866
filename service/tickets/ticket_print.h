#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"

class Messages;
struct Session;

// The service bill prints, in the order of the list's 打印 menu.
enum class ServicePrint {
    Dispatch,      // 报障派单: the technician's dispatch note
    HandInReceipt, // 报障回执: the customer's receipt for the machine handed in
    Settlement,    // 维护单据 (with parts lines) or 维护单据1 (without)
    Archive,       // 维护单据存档
    BlankDispatch, // 报障派单-空白: an empty dispatch form
    RepairReceipt, // 维护送修回执
};

inline constexpr int ServicePrintRight = 146;

// The entry of a print in the list's 打印 menu.
QString ServicePrintCaption(ServicePrint print);

// The seven variables of a ticket print, worked out from the ticket's row.
QList<QPair<QString, QVariant>> ServiceBillVariables(const Dataset &ticket, const Session &session);

// A stored ticket with its 应收款 and the lines of its parts sale (品名, 单位, 商品小计 and an
// empty 利润), read by its 报障单号, and the print jobs over them. The jobs' data items point
// into this object: keep it while printing.
class ServiceBill {
public:
    explicit ServiceBill(DatabasePtr db);

    // Reads what the print shows: the ticket of that number, or for the blank form the ticket's
    // columns without a row. False when no ticket of that number is stored (a new one not
    // saved yet).
    bool read(ServicePrint print, const QString &reportNo);
    PrintJob job(ServicePrint print, const Session &session) const;

private:
    Dataset m_ticket;
    Dataset m_parts;
};

// Both service windows print through here: the ticket as stored (the edits on screen are not
// printed), with the list's design switch. The list asks its right 146 first; the entry dialog
// asks none. A ticket not stored yet prints nothing and says so.
PrintOutcome PrintServiceBill(Report &report, const Session &session, DatabasePtr db,
                              Messages &messages, ServicePrint print, const QString &reportNo,
                              bool design);
