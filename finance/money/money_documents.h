#pragma once

#include "common/routines/document_guards.h"
#include "core/data/database.h"
#include "schema/posting_kind.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct Session;

// A money document kind as its saves and deletes see it: its posting row (header table, number
// column, approval row, open item, lines), how it is numbered, and which settlement makes it
// stand.
struct MoneyDocumentKind {
    const PostingKind &posting;
    QString prefix;
    bool runningCode = false; // NewCodeNo ("YF…") instead of NewBillNo
    enum class Settled { Never, ByReceipts, AsLoan } settled = Settled::Never;
    // The cash rows are the number's one rewritable row (WriteCashFlow); otherwise each row is
    // a movement of its own (InsertCashFlow).
    bool rewritableCash = true;
    // The kind's own refusal of a stored document, after the shared guards (throws).
    std::function<void(Database &, const QString &number)> check;
};

inline const QString LoanSettledText = QStringLiteral("本借贷单已经结算,不能修改或删除!");

// The document's next number, for showing; the save confirms it.
QString NewMoneyDocumentNumber(Database &db, const Session &session, const MoneyDocumentKind &kind);

// A cash row of the document by the operator on this machine; the caller sets the amount.
CashFlowEntry MoneyCashRow(const Session &session, const QString &number, int code,
                           const QString &kindText, const QString &description, int account,
                           const QDate &businessDate);

// The first check a document's input fails, in its window's order, with the field to focus.
struct InputRefusal {
    QString text;
    QString field;
};

// One save of a document, new or changed. Inside the save's transaction, after the number is
// confirmed (new) or the stored document locked and guarded again (changed), `write` stores the
// header (and lines) under the number; the cash rows of `cashRows` replace the number's old
// ones; the posting row posts; the log row is written with `logText` + the number.
// A column of a money document's header and its value; a column `onInsertOnly` is written when
// the document is made and kept when it is changed.
struct HeaderValue {
    QString column;
    QVariant value;
    bool onInsertOnly = false;
};
// Inside the save's `write`: a new document's header inserted with every column and the
// operator's branch (shopid), a changed one's updated by its number in the other columns.
void WriteMoneyHeader(Database &db, const Session &session, const MoneyDocumentKind &kind,
                      const QString &number, bool isNew, QList<HeaderValue> values);

struct MoneyDocumentSave {
    // New: the number shown (another one when it was taken meanwhile; empty: the next one).
    // Changed: the stored document's number.
    QString proposedNumber;
    bool isNew = true;
    std::function<void(Database &, const QString &number)> write;
    std::function<QList<CashFlowEntry>(const QString &number)> cashRows;
    QString logText;
};

// Runs the save in one numbered transaction and answers the number saved. A changed document
// is refused (SettlementRefused, nothing written) when it is gone, approved or without an
// approval row, settled (by a receipt or as a loan) or its cash rows are closed.
QString SaveMoneyDocument(Database &db, const Session &session, const MoneyDocumentKind &kind,
                          const MoneyDocumentSave &save);

// Deletes the document in one transaction, refused as a change is: `beforeRemoval` runs first
// with the header locked (for what the kind moves itself, e.g. the prepayment balance), then
// the cash rows with their accounts' balances, the postings (approval row, open item, lines),
// the header and the log row `logText` + number.
void DeleteMoneyDocument(Database &db, const Session &session, const MoneyDocumentKind &kind,
                         const QString &number, const QString &logText,
                         const std::function<void(Database &)> &beforeRemoval = {});

// Inside a transaction: locks the stored document, its approval row, its open item and its cash
// rows, and refuses its change as the save does. The checks before editing use the same rules.
void GuardMoneyDocument(Database &db, const MoneyDocumentKind &kind, const QString &number);
