#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/money/money_documents.h"

#include <QDate>
#include <QString>

#include <optional>

struct Session;

// A customer credit document ("4"): money handed to a customer on credit, an open receivable
// due on 收款期限.
struct CreditDraft {
    QString number;
    bool isNew = true;
    int category = 0; // 业务类别, also the cash row's code
    QString categoryName;
    int customer = 0; // 单位编号
    QString customerName;
    QDate date;                  // 业务日期
    QDate dueDate;               // 收款期限
    bool withoutAccount = false; // "无账户挂账": 业务账户 0 and no cash row
    int account = 0;
    int handler = 0;
    Money amount; // 借出金额; a negative amount is kept
    QString note;
};

const MoneyDocumentKind &CustomerCreditKind();

std::optional<InputRefusal> CheckCredit(const CreditDraft &draft);
// The document, its open item and approval row (its posting row), and its one cash row out of
// the account (none without an account), written anew on a change.
QString SaveCredit(Database &db, const Session &session, const CreditDraft &draft);
void DeleteCredit(Database &db, const Session &session, const QString &number);
