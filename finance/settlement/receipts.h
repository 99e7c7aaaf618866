#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/settlement/finance_codes.h"
#include "finance/settlement/open_items.h"

#include <QDate>
#include <QList>
#include <QString>

struct Session;

// A receipt, payment or refund to store (财_结账主表 with its lines), as a window or the quick
// settlement composed it. Every writer of receipts stores them through WriteReceipt.
struct ReceiptDraft {
    FinanceWriter writer = FinanceWriter::Receipt;
    QString proposedNumber; // the number shown; another one when it was taken meanwhile
    QDate date;             // 日期 of the header
    int party = 0;          // 单位: customer or supplier
    QString partyName;
    int method = 0; // 方式
    int account = 0;
    QString remark;
    int handler = 0;      // 经手人
    bool prepaid = false; // 预付: the customer had a prepayment balance when the lines loaded
    bool deductPrepayment = false; // paid out of the customer's prepayment balance
    QList<SettleItem> lines;
    // The approval row's date and text, the cash row's 款项类别 and business date, and the log
    // text (its prefix, then the subject, or the number as saved when there is none): each
    // writer states its own.
    QDate approvalDate;
    QString approvalText;
    QString cashKindText;
    QDate cashDate;
    QString logPrefix;
    QString logSubject;
};

struct SavedReceipt {
    QString number;
    Money amount;
    QList<SettleLine> lines;
};

inline const QString PrepaymentShortText = QStringLiteral("客户预付款不够抵扣收款金额，操作取消！");
inline const QString CashClosedText = QStringLiteral("本单据的资金流水已经结算,不能更改或删除!");
inline const QString ReceiptAuditedText =
    QStringLiteral("业务已审核,不能更改或删除,如要继续操作,请先执行反审核~!");

// The writer's next receipt or payment number, for showing; the save confirms it.
QString NewReceiptNumber(Database &db, const Session &session, FinanceWriter writer);

// Stores the draft in one numbered save (joining the caller's transaction when there is one):
// the header under the proposed number or the next free one, the lines through SettleItems,
// the approval row, the cash row and, when asked, the prepayment deduction with the customer's
// balance lowered; then the log row. Throws SettlementRefused, or the data layer's error, with
// nothing stored.
SavedReceipt WriteReceipt(Database &db, const Session &session, const ReceiptDraft &draft);

// Whether the cash closing has closed a cash-flow row of the number: the document then stands.
bool CashFlowClosed(Database &db, const QString &number);

// Deletes a receipt, payment or refund in one transaction: the header and its open approval
// row locked, refused when gone, approved or with closed cash rows; each stored line reversed
// once; the number's cash rows with their accounts' balances; the approval, statement and
// prepayment rows with the customer's balance raised back; the log row; then the header.
// Throws SettlementRefused, or the data layer's error, with nothing changed.
void DeleteReceipt(Database &db, const Session &session, const QString &number,
                   const QString &logPrefix);
