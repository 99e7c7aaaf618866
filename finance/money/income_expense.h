#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "finance/money/money_documents.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct Session;

// One line of an other-income or other-expense document.
struct IncomeExpenseLine {
    int item = 0; // 类别: an item of the chart under 502 (income) or 508 (expense)
    int department = 0;
    QString text;
    Money amount;
};

// An other-expense ("N", 收支 0) or other-income ("O", 收支 1) document.
struct IncomeExpenseDraft {
    QString number;
    bool isNew = true;
    bool income = false;
    QDate date; // 日期
    int method = 0;
    int account = 0; // 来源
    int handler = 0;
    QString voucher; // 票号
    QList<IncomeExpenseLine> lines;
    bool lineBeingEdited = false;
    Money total() const;
};

const MoneyDocumentKind &ExpenseKind();
const MoneyDocumentKind &IncomeKind();

std::optional<InputRefusal> CheckIncomeExpense(const IncomeExpenseDraft &draft);
// The header (金额 = the lines' total), the lines, and one cash row 90307 (expense) or 90306
// (income) dated the document's 日期, all rewritten on a change.
QString SaveIncomeExpense(Database &db, const Session &session, const IncomeExpenseDraft &draft);
void DeleteIncomeExpense(Database &db, const Session &session, const QString &number, bool income);
