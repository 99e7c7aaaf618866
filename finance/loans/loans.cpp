#include "finance/loans/loans.h"

#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "schema/money_postings.h"

namespace {

MoneyDocumentKind LoanKind(const char *prefix)
{
    MoneyDocumentKind kind{LoanPosting(), QString::fromLatin1(prefix)};
    kind.settled = MoneyDocumentKind::Settled::AsLoan;
    return kind;
}

} // namespace

const MoneyDocumentKind &LentLoanKind()
{
    static const MoneyDocumentKind kind = LoanKind("C");
    return kind;
}

const MoneyDocumentKind &BorrowedLoanKind()
{
    static const MoneyDocumentKind kind = LoanKind("R");
    return kind;
}

std::optional<InputRefusal> CheckLoan(const LoanDraft &draft)
{
    const bool lent = draft.lent;
    if (draft.category <= 0)
        return InputRefusal{lent ? QStringLiteral("业务类别不能为空,请重新输入!")
                                 : QStringLiteral("借入类别不能为空,请重新输入!"),
                            lent ? QStringLiteral("e1") : QStringLiteral("a1")};
    if (draft.partyName.trimmed().isEmpty())
        return InputRefusal{lent ? QStringLiteral("借出单位不能为空,请重新输入!")
                                 : QStringLiteral("贷款单位不能为空,请重新输入!"),
                            lent ? QStringLiteral("e3") : QStringLiteral("a3")};
    if (draft.account <= 0)
        return InputRefusal{QStringLiteral("账户不能为空,请重新输入!"),
                            lent ? QStringLiteral("e4") : QStringLiteral("a4")};
    if (!draft.date.isValid())
        return InputRefusal{QStringLiteral("日期不能为空,请重新输入!"),
                            lent ? QStringLiteral("e5") : QStringLiteral("a5")};
    if (draft.handler <= 0)
        return InputRefusal{QStringLiteral("经手人不能为空,请重新输入!"),
                            lent ? QStringLiteral("e6") : QStringLiteral("a6")};
    if (draft.amount.isZero())
        return InputRefusal{QStringLiteral("金额不能为空!,请重新输入!"),
                            lent ? QStringLiteral("e8") : QStringLiteral("a8")};
    return std::nullopt;
}

QString SaveLoan(Database &db, const Session &session, const LoanDraft &draft)
{
    MoneyDocumentSave save;
    save.proposedNumber = draft.number;
    save.isNew = draft.isNew;
    save.write = [&](Database &db, const QString &number) {
        WriteMoneyHeader(
            db, session, draft.lent ? LentLoanKind() : BorrowedLoanKind(), number, draft.isNew,
            {{QStringLiteral("输入日期"), session.CurrentDate},
             {QStringLiteral("业务日期"), draft.date},
             {QStringLiteral("借贷类别"), draft.lent ? 1 : 0, true},
             {QStringLiteral("业务类别"), draft.category},
             {QStringLiteral("经手人员"), draft.handler},
             {QStringLiteral("业务账户"), draft.account},
             {QStringLiteral("借出金额"), (draft.lent ? draft.amount : Money()).toSqlText()},
             {QStringLiteral("借入金额"), (draft.lent ? Money() : draft.amount).toSqlText()},
             {QStringLiteral("备注"), SqlText(draft.note.left(40))},
             {QStringLiteral("开单人员"), SqlText(session.OperatorName.left(10)), true},
             {QStringLiteral("单位名称"), SqlText(draft.partyName.left(40))},
             {QStringLiteral("单位编号"), draft.party}});
    };
    save.cashRows = [&](const QString &number) {
        CashFlowEntry cash = MoneyCashRow(session, number, draft.category, draft.categoryName,
                                          draft.partyName, draft.account, session.CurrentDate);
        (draft.lent ? cash.paidOut : cash.received) = draft.amount;
        return QList<CashFlowEntry>{cash};
    };
    save.logText = QStringLiteral("%1借%2单据-")
                       .arg(draft.isNew ? QStringLiteral("新增") : QStringLiteral("修改"),
                            draft.lent ? QStringLiteral("出") : QStringLiteral("入"));
    return SaveMoneyDocument(db, session, draft.lent ? LentLoanKind() : BorrowedLoanKind(), save);
}

void DeleteLoan(Database &db, const Session &session, const QString &number, bool lent)
{
    DeleteMoneyDocument(db, session, lent ? LentLoanKind() : BorrowedLoanKind(), number,
                        lent ? QStringLiteral("删除借出单据-") : QStringLiteral("删除借入单据-"));
}
