#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/money/money_documents.h"

#include <QDate>
#include <QString>

#include <optional>

struct Session;

// A transfer of money from one account to another ("Z").
struct TransferDraft {
    QString number;
    bool isNew = true;
    QDate date; // 转账日期
    int from = 0;
    int to = 0;
    int handler = 0;
    Money amount;
    QString note;
};

const MoneyDocumentKind &TransferKind();

// Same account is judged by number (two branches may both have a "现金"); both empty is the
// same too.
std::optional<InputRefusal> CheckTransfer(const TransferDraft &draft);
// The row and its two cash rows 104 (out of `from`, into `to`), written anew on a change.
QString SaveTransfer(Database &db, const Session &session, const TransferDraft &draft);
void DeleteTransfer(Database &db, const Session &session, const QString &number);
