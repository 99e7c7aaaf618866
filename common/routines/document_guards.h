#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QString>

#include <functional>

class DataModule;
class Dataset;

// One movement of money for the cash-flow journal 财_现金流量表.
struct CashFlowEntry {
    QString number;     // 单号
    QString kindText;   // 款项类别
    Money paidOut;      // 支出金额
    Money received;     // 收入金额
    int account = 0;    // 账户
    int operatorId = 0; // 操作员编号
    int machineNo = 0;  // 机号
    int code = 0;       // 类别编号: the business code
    QString operatorName;
    QDate businessDate;  // 业务日期
    QString description; // 款项说明
};

// Writes one cash-flow row on `db`, entered on `entryDate`, and moves its account's balance
// (财_账户.金额) by it, in the caller's transaction when there is one. A rewritable row is the
// one row of its number that WriteCashFlow keeps: an existing one is rewritten.
void WriteCashFlowRow(Database &db, const QDate &entryDate, const CashFlowEntry &entry,
                      bool rewritable);

// The refusals a saved document meets before it is changed or deleted, the writers of the
// approval register and the cash-flow journal, and approving (TDM). Each guard answers true
// when it refuses, after telling the operator why. Everything is read and written on the
// business connection with bound values.
class DocumentGuards {
public:
    DocumentGuards(Session &session, DataModule &dm);

    // The header's shopid is not the operator's branch (the system operator included).
    bool BranchGuard(Messages &messages, const Dataset &header) const;
    // The document has no open approval row: it is approved, or has no row at all.
    bool AuditGuard(Messages &messages, const QString &number) const;
    // A receipt or payment has settled the document.
    bool SettleGuard(Messages &messages, const QString &number) const;
    // Serial numbers are still booked on the document (in or out).
    bool SerialGuard(Messages &messages, const QString &number) const;
    // Serial numbers of this goods are still booked on the document.
    bool SerialLineGuard(Messages &messages, const QString &number, int goods) const;
    // The same two, again inside a saving or deleting transaction once the document's goods are
    // locked (a serial entered meanwhile has committed or waits): throws when serial numbers
    // name the deleted document, or a goods none of its lines (in `lineTable`) holds now.
    void RecheckSerials(Database &db, const QString &number, const QString &lineTable,
                        bool removed) const;

    // The document's approval row: inserted open for the operator's branch, or rewritten
    // without touching its branch, approval state and approver.
    void WriteAuditRow(const QString &number, const QString &text, Money amount, int operatorId,
                       int code, const QDate &businessDate);
    // The document's one rewritable cash-flow row: inserted, or rewritten when the number has
    // one. Rows of InsertCashFlow under the same number are never touched.
    void WriteCashFlow(const CashFlowEntry &entry);
    // Always a new row: a document that moves money several times calls it once per movement.
    void InsertCashFlow(const CashFlowEntry &entry);

    // Sets the document's approval rows approved (or open again) by the acting operator, inside
    // the caller's transaction when there is one. The one writer of approvals.
    void SetApproval(const QString &number, bool approved);

    enum class Approval { Refused, NoRow, Declined, Approved, Withdrawn };
    // Approves an open document or withdraws the approval of an approved one, after asking.
    // Needs right 12 and a window in browse (its state button reads "新增"); otherwise nothing
    // happens and nothing is shown. Approved and Withdrawn mean the caller refreshes its stamp.
    Approval AuditDocument(Messages &messages, const std::function<bool(int right)> &checkRight,
                           const QString &number, const QString &stateCaption);

private:
    bool found(const QString &sql, const SqlParams &params) const;

    Session &m_session;
    DataModule &m_dm;
};

// The right that approves documents from their window.
inline constexpr int ApproveDocumentRight = 12;
