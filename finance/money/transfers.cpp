/*
 * Checks, saves and deletes a transfer on top of the shared money document routines. SaveTransfer
 * does not write by itself: it describes the header row and the two cash rows in callbacks and
 * hands them to SaveMoneyDocument. It does not call CheckTransfer either, so the check has to come
 * first.
 */
#include "finance/money/transfers.h"

#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "finance/settlement/finance_codes.h"
#include "schema/money_postings.h"

// Built on the first call and kept until the program ends, so callers may hold the reference.
const MoneyDocumentKind &TransferKind()
{
    static const MoneyDocumentKind kind = [] {
        MoneyDocumentKind k{TransferPosting(), QStringLiteral("Z")};
        k.rewritableCash = false;
        return k;
    }();
    return kind;
}

// The first failing test decides the message. The second value of a refusal is the object name of
// the input concerned, as set in TMTurnbankfrm, so renaming a box there means changing it here.
// With both accounts at 0 the same-account message appears; with from 5 and to 0 the test for an
// empty destination is reached.
std::optional<InputRefusal> CheckTransfer(const TransferDraft &draft)
{
    if (draft.from == draft.to)
        return InputRefusal{QStringLiteral("转入账户和转出账户不能相同,请重新输入"),
                            QStringLiteral("a1")};
    if (!draft.date.isValid())
        return InputRefusal{QStringLiteral("转账日期不能为空,请重新输入"), QStringLiteral("Adate")};
    if (draft.from <= 0)
        return InputRefusal{QStringLiteral("转出账户不能为空,请重新输入"), QStringLiteral("a1")};
    if (draft.to <= 0)
        return InputRefusal{QStringLiteral("转入账户不能为空,请重新输入"), QStringLiteral("a2")};
    if (draft.handler <= 0)
        return InputRefusal{QStringLiteral("经手人不能为空,请重新输入"), QStringLiteral("a3")};
    if (draft.amount.isZero())
        return InputRefusal{QStringLiteral("转账金额不能为空,请重新输入"), QStringLiteral("a4")};
    return std::nullopt;
}

QString SaveTransfer(Database &db, const Session &session, const TransferDraft &draft)
{
    const int code = FinanceCodeOf(FinanceWriter::Transfer).cashCode;
    MoneyDocumentSave save;
    save.proposedNumber = draft.number;
    save.isNew = draft.isNew;
    // Both callbacks capture locals by reference and must not outlive this call. They use the
    // number passed in, not draft.number, which is just a proposal.
    save.write = [&](Database &db, const QString &number) {
        // The note and the operator name are cut to 50 and 10 characters for this row; the cash
        // rows below build their text from the uncut note.
        WriteMoneyHeader(db, session, TransferKind(), number, draft.isNew,
                         {{QStringLiteral("转账日期"), draft.date},
                          {QStringLiteral("输入日期"), session.CurrentDate},
                          {QStringLiteral("转出账户"), draft.from},
                          {QStringLiteral("转入账户"), draft.to},
                          {QStringLiteral("金额"), draft.amount.toSqlText()},
                          {QStringLiteral("经手人"), draft.handler},
                          {QStringLiteral("备注"), SqlText(draft.note.left(50))},
                          {QStringLiteral("开单人员"), SqlText(session.OperatorName.left(10))}});
    };
    // One transfer gives two rows with the same code and the same rounded amount. Moving 200 from
    // account 3 to account 5 records 200 paid out on 3 and 200 received on 5, so the total over
    // both accounts does not change.
    save.cashRows = [&](const QString &number) {
        CashFlowEntry out =
            MoneyCashRow(session, number, code, QStringLiteral("转账转出"),
                         draft.note + QStringLiteral("转出金额"), draft.from, draft.date);
        out.paidOut = draft.amount.rounded(4);
        CashFlowEntry in =
            MoneyCashRow(session, number, code, QStringLiteral("转账转入"),
                         draft.note + QStringLiteral("转入金额"), draft.to, draft.date);
        in.received = draft.amount.rounded(4);
        return QList<CashFlowEntry>{out, in};
    };
    save.logText = draft.isNew ? QStringLiteral("新增转账-") : QStringLiteral("修改转账-");
    return SaveMoneyDocument(db, session, TransferKind(), save);
}

void DeleteTransfer(Database &db, const Session &session, const QString &number)
{
    DeleteMoneyDocument(db, session, TransferKind(), number, QStringLiteral("转账删除-单号："));
}
