#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QString>

struct Session;

// Collections of lent loans and repayments of borrowed ones (财_借贷结算表, numbered "V" in the
// one "V" sequence), each with its approval row (90303 or 90304, a positive amount) and its cash
// row (10904 in, 20303 out) dated the loan's 业务日期.

// The next settlement number, for showing; the settlement confirms it.
QString NewLoanSettlementNumber(Database &db, const Session &session);

struct LoanSettlement {
    QString number;
    bool full = false; // the loan is settled in full
};

// Settles `amount` of the loan into or out of `account` in one transaction: the loan locked and
// read again, an amount above what is due refused (SettlementRefused, nothing written); then
// the settlement row under the proposed number or the next free one (the next one when none
// is proposed), the loan's 结算金额 raised and 结算 set when paid in full, the approval row,
// the cash row and the log row.
LoanSettlement SettleLoan(Database &db, const Session &session, const QString &loan, Money amount,
                          int account, const QString &proposedNumber);

// Deletes a settlement in one transaction: refused when approved, without an approval row or
// with its cash row closed; the loan's 结算金额 lowered and 结算 cleared, the settlement row, its
// cash row and its approval row removed, the log row written.
void DeleteLoanSettlement(Database &db, const Session &session, const QString &settlement);
