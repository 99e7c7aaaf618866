/*
 * Builds, checks, saves and deletes a customer credit document. SaveCredit gathers the draft into
 * two callbacks, one for the header and one for the cash row, and SaveMoneyDocument receives both
 * with the proposed number. SaveCredit doesn't call CheckCredit, so a caller must have it pass
 * first.
 */
#include "finance/money/customer_credit.h"

#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "finance/settlement/finance_codes.h"
#include "schema/money_postings.h"

const MoneyDocumentKind &CustomerCreditKind()
{
    // Built on the first call and shared afterwards; the lambda is there because settled has to be
    // set after construction.
    static const MoneyDocumentKind kind = [] {
        MoneyDocumentKind k{CustomerCreditPosting(),
                            FinanceCodeOf(FinanceWriter::CustomerCredit).prefix};
        k.settled = MoneyDocumentKind::Settled::ByReceipts;
        return k;
    }();
    return kind;
}

// Returns only the first failing field, in the order below, so a draft with several gaps is
// refused once per attempt.
std::optional<InputRefusal> CheckCredit(const CreditDraft &draft)
{
    if (draft.category <= 0)
        return InputRefusal{QStringLiteral("业务类别不能为空,请重新输入!"), QStringLiteral("e1")};
    if (draft.customer <= 0)
        return InputRefusal{QStringLiteral("借出单位不能为空,请重新输入!"), QStringLiteral("e3")};
    if (!draft.date.isValid())
        return InputRefusal{QStringLiteral("日期不能为空,请重新输入!"), QStringLiteral("e5")};
    if (!draft.dueDate.isValid())
        return InputRefusal{QStringLiteral("收款期限不能为空,请重新输入!"), QStringLiteral("e9")};
    if (!draft.withoutAccount && draft.account <= 0)
        return InputRefusal{QStringLiteral("请选择借出账户!"), QStringLiteral("e4")};
    if (draft.handler <= 0)
        return InputRefusal{QStringLiteral("经手人不能为空,请重新输入!"), QStringLiteral("e6")};
    // Only zero is refused: -50 passes.
    if (draft.amount.isZero())
        return InputRefusal{QStringLiteral("金额不能为空!,请重新输入!"), QStringLiteral("e8")};
    return std::nullopt;
}

QString SaveCredit(Database &db, const Session &session, const CreditDraft &draft)
{
    // The flag wins over a leftover choice: account 7 with withoutAccount set is stored as 0 and
    // yields no cash row.
    const int account = draft.withoutAccount ? 0 : draft.account;
    MoneyDocumentSave save;
    save.proposedNumber = draft.number;
    save.isNew = draft.isNew;
    // Both callbacks capture locals by reference, so they must run before this function returns.
    // They use the number passed in, as draft.number is only a proposal.
    save.write = [&](Database &db, const QString &number) {
        WriteMoneyHeader(
            db, session, CustomerCreditKind(), number, draft.isNew,
            {{QStringLiteral("输入日期"), session.CurrentDate},
             {QStringLiteral("业务日期"), draft.date},
             {QStringLiteral("业务类别"), draft.category},
             {QStringLiteral("单位编号"), draft.customer},
             {QStringLiteral("经手人员"), draft.handler},
             {QStringLiteral("业务账户"), account},
             {QStringLiteral("借出金额"), draft.amount.toSqlText()},
             {QStringLiteral("开单人员"), SqlText(session.OperatorName.left(10)), true},
             {QStringLiteral("备注"), SqlText(draft.note.left(50))},
             {QStringLiteral("收款期限"), draft.dueDate}});
    };
    save.cashRows = [&](const QString &number) {
        if (account <= 0)
            return QList<CashFlowEntry>();
        // The cash row takes the session's current date, while the header keeps the draft's own
        // date as 业务日期.
        CashFlowEntry cash = MoneyCashRow(session, number, draft.category, draft.categoryName,
                                          draft.customerName, account, session.CurrentDate);
        cash.paidOut = draft.amount;
        return QList<CashFlowEntry>{cash};
    };
    save.logText =
        draft.isNew ? QStringLiteral("新增客户挂账单据-") : QStringLiteral("修改客户挂账单据-");
    return SaveMoneyDocument(db, session, CustomerCreditKind(), save);
}

void DeleteCredit(Database &db, const Session &session, const QString &number)
{
    DeleteMoneyDocument(db, session, CustomerCreditKind(), number,
                        QStringLiteral("删除客户挂账单据-"));
}
