#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/money/money_documents.h"

#include <QDate>
#include <QString>

#include <optional>

struct Session;

// Money lent ("C", 借贷类别 1) to or borrowed ("R", 0) from an outside party.
struct LoanDraft {
    QString number;
    bool isNew = true;
    bool lent = true;
    int category = 0; // 业务类别, also the cash row's code
    QString categoryName;
    int party = 0; // 单位编号: a contact record
    QString partyName;
    int account = 0;
    QDate date;
    int handler = 0;
    QString note;
    Money amount; // 借出金额 or 借入金额
};

// The category a new lent loan proposes; a borrowed one proposes none.
inline constexpr int DefaultLentCategory = 1100101;

const MoneyDocumentKind &LentLoanKind();
const MoneyDocumentKind &BorrowedLoanKind();

std::optional<InputRefusal> CheckLoan(const LoanDraft &draft);
// The loan, its approval row and its one cash row (out for money lent, in for money borrowed),
// rewritten on a change. A settled loan stands (LoanSettledText).
QString SaveLoan(Database &db, const Session &session, const LoanDraft &draft);
void DeleteLoan(Database &db, const Session &session, const QString &number, bool lent);
