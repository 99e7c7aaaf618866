/*
 * Checks, saves and deletes the documents of money lent and money borrowed. Both directions share
 * the table 财_借贷业务; the lent flag picks the document kind, the amount column, the side of the cash
 * row and the log text. SaveLoan writes nothing by itself: it fills a MoneyDocumentSave with
 * callbacks and hands it to SaveMoneyDocument, which passes them the document number. It does not
 * call CheckLoan, so the caller has to do that first.
 */
#include "finance/loans.h"

#include "core/app/session.h"
#include "core/data/sql_name.h"
#include "schema/money_postings.h"

namespace {

// The two kinds share the posting and the AsLoan rule and differ in the number prefix alone.
MoneyDocumentKind LoanKind(const char *prefix)
{
    MoneyDocumentKind kind{LoanPosting(), QString::fromLatin1(prefix)};
    kind.settled = MoneyDocumentKind::Settled::AsLoan;
    return kind;
}

} // namespace

const MoneyDocumentKind &LentLoanKind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const MoneyDocumentKind kind = LoanKind("C");
    return kind;
}

const MoneyDocumentKind &BorrowedLoanKind()
{
    static const MoneyDocumentKind kind = LoanKind("R");
    return kind;
}

// Stops at the first failure, so the order of the checks decides which message appears; nullopt
// means the draft passed. The second part of a refusal names the field, "e…" for lent and "a…" for
// borrowed, and must match the names LoanPage::named gives.
std::optional<InputRefusal> CheckLoan(const LoanDraft &draft)
{
    const bool lent = draft.lent;
    if (draft.category <= 0)
        return InputRefusal{lent ? QStringLiteral("业务类别不能为空,请重新输入!")
                                 : QStringLiteral("借入类别不能为空,请重新输入!"),
                            lent ? QStringLiteral("e1") : QStringLiteral("a1")};
    // A name made of spaces alone counts as empty.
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
    // Captures by reference, which holds because save is used up before SaveLoan returns. The
    // inner db hides the outer one, so the statements run on the connection passed in.
    save.write = [&](Database &db, const QString &number) {
        // One of lo and li carries the amount and the other a default Money: 500 lent puts 500 in
        // lo, 500 borrowed puts it in li. Texts are cut to 40 characters, the operator's name to
        // 10.
        SqlParams values{{"n", number},
                         {"e", session.CurrentDate},
                         {"d", draft.date},
                         {"k", draft.lent ? 1 : 0},
                         {"c", draft.category},
                         {"h", draft.handler},
                         {"a", draft.account},
                         {"lo", (draft.lent ? draft.amount : Money()).toSqlText()},
                         {"li", (draft.lent ? Money() : draft.amount).toSqlText()},
                         {"r", SqlText(draft.note.left(40))},
                         {"o", SqlText(session.OperatorName.left(10))},
                         {"pn", SqlText(draft.partyName.left(40))},
                         {"p", draft.party}};
        if (draft.isNew) {
            values.insert(QStringLiteral("s"), session.CurrentBranchId);
            db.exec(
                QStringLiteral("insert into 财_借贷业务(单号,输入日期,业务日期,借贷类别,业务类别,"
                               "经手人员,业务账户,借出金额,借入金额,备注,开单人员,单位名称,"
                               "单位编号,shopid) values (:n,:e,:d,:k,:c,:h,:a,:lo,:li,:r,:o,"
                               ":pn,:p,:s)"),
                values);
        } else {
            // The update has no :k and no :o, so the values go too. A change thus keeps the
            // direction and the operator of the first save, and the branch as well.
            values.remove(QStringLiteral("k"));
            values.remove(QStringLiteral("o"));
            db.exec(QStringLiteral("update 财_借贷业务 set 输入日期=:e,业务日期=:d,业务类别=:c,"
                                   "经手人员=:h,业务账户=:a,借出金额=:lo,借入金额=:li,备注=:r,"
                                   "单位名称=:pn,单位编号=:p where 单号=:n"),
                    values);
        }
    };
    save.cashRows = [&](const QString &number) {
        // The cash row carries the session's current date, not the business date of the draft.
        CashFlowEntry cash = MoneyCashRow(session, number, draft.category, draft.categoryName,
                                          draft.partyName, draft.account, session.CurrentDate);
        (draft.lent ? cash.paidOut : cash.received) = draft.amount;
        return QList<CashFlowEntry>{cash};
    };
    // Gives, for example, 新增借出单据- for a new loan made and 修改借入单据- for a changed borrowing.
    save.logText = QStringLiteral("%1借%2单据-")
                       .arg(draft.isNew ? QStringLiteral("新增") : QStringLiteral("修改"),
                            draft.lent ? QStringLiteral("出") : QStringLiteral("入"));
    return SaveMoneyDocument(db, session, draft.lent ? LentLoanKind() : BorrowedLoanKind(), save);
}

void DeleteLoan(Database &db, const Session &session, const QString &number, bool lent)
{
    // lent must be the direction the document was saved with, as it selects the kind.
    DeleteMoneyDocument(db, session, lent ? LentLoanKind() : BorrowedLoanKind(), number,
                        lent ? QStringLiteral("删除借出单据-") : QStringLiteral("删除借入单据-"));
}
