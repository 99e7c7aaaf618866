#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/money/money_documents.h"

#include <QDate>
#include <QString>

#include <optional>

struct Session;

// A customer prepayment (amount > 0) or its refund (< 0) as the operator entered it.
struct PrepaymentDraft {
    QString number;
    bool isNew = true;
    int customer = 0;
    QString customerName;
    int account = 0; // 转入账户
    int handler = 0; // 经手人员
    Money amount;
    QString note;
    QDate date; // 预收日期
};

inline const QString RefundShortText = QStringLiteral("本客户没有足够的预付款供退款!");
inline const QString DeductionRowText =
    QStringLiteral("本记录为收款抵扣,请在收款业务中删除收款单!");

// 财_客户预收 rows of 类别 0 ("YF" running codes); deductions (类别 1) are the receipts'.
const MoneyDocumentKind &PrepaymentKind();

// The first check the draft fails.
std::optional<InputRefusal> CheckPrepayment(Database &db, const PrepaymentDraft &draft);

// Saves in one transaction: the row, its one cash row 204 written anew, and the customer's
// 预付款 moved by the change against the stored row (refused with RefundShortText when it
// would go below 0).
QString SavePrepayment(Database &db, const Session &session, const PrepaymentDraft &draft);
// Deletes a 类别 0 row with its cash and approval rows, 预付款 taken back by its amount.
void DeletePrepayment(Database &db, const Session &session, const QString &number);
