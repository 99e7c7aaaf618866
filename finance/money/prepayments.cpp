/*
 * Checks, stores and deletes customer prepayments and keeps each customer's prepaid balance in
 * step with the rows. A positive amount is money received and raises the balance, a negative one
 * is a refund and lowers it. CheckPrepayment judges the draft before the user is asked to confirm;
 * the write itself can still be refused, because MoveBalance throws when the balance cannot take
 * the change. Saving and deleting pass callbacks to the shared money document routines.
 */
#include "finance/money/prepayments.h"

#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "finance/settlement/finance_codes.h"
#include "finance/settlement/settlement.h"
#include "schema/money_postings.h"
#include "schema/posting_service.h"

namespace {

// Customer 0 with a zero amount stands for "no such row".
struct StoredPrepayment {
    int customer = 0;
    Money amount;
};

// Reads only rows of 类别 0. For a missing row the zeros make the balance move that follows do
// nothing.
StoredPrepayment Stored(Database &db, const QString &number)
{
    QSqlQuery row = db.exec(
        QStringLiteral("select 客户编号,预收金额 from 财_客户预收 where 单号=:n and 类别=0"),
        {{"n", number}});
    StoredPrepayment stored;
    if (db.next(row))
        stored = {row.value(0).toInt(), Money::fromSql(row.value(1))};
    // Releases the select before the callers go on to write on the same connection.
    row.finish();
    return stored;
}

void MoveBalance(Database &db, int customer, Money change)
{
    // A zero change is skipped and so cannot be refused. In a save the row is already written when
    // this throws, so the callback must run inside a transaction that the exception undoes.
    if (!change.isZero() && !MovePrepaymentBalance(db, customer, change))
        throw SettlementRefused(RefundShortText);
}

bool IsRefund(const PrepaymentDraft &draft)
{
    return draft.amount < Money();
}

} // namespace

const MoneyDocumentKind &PrepaymentKind()
{
    // Built once on the first call and shared by reference afterwards.
    static const MoneyDocumentKind kind = [] {
        MoneyDocumentKind k{PrepaymentPosting(), FinanceCodeOf(FinanceWriter::Prepayment).prefix};
        k.runningCode = true;
        k.rewritableCash = false;
        // The same rule as ownRefusal, but judged by number in the database instead of by the row
        // on screen.
        k.check = [](Database &db, const QString &number) {
            if (db.scalar(QStringLiteral("select 1 from 财_客户预收 where 单号=:n and 类别<>0"),
                          {{"n", number}})
                    .isValid())
                throw SettlementRefused(DeductionRowText);
        };
        return k;
    }();
    return kind;
}

std::optional<InputRefusal> CheckPrepayment(Database &db, const PrepaymentDraft &draft)
{
    // The tests run in a fixed order and the first failure is returned, together with the object
    // name of the field to correct.
    if (draft.customer <= 0)
        return InputRefusal{QStringLiteral("请选择预收款客户!"), QStringLiteral("e1")};
    if (!draft.date.isValid())
        return InputRefusal{QStringLiteral("预收日期不能为空,请重新输入!"), QStringLiteral("e6")};
    if (draft.account <= 0)
        return InputRefusal{QStringLiteral("请选择预收款转入账户!"), QStringLiteral("e2")};
    if (draft.handler <= 0)
        return InputRefusal{QStringLiteral("请选择收款经手人员!"), QStringLiteral("e3")};
    // The sign decides between receipt and refund, so zero is neither.
    if (draft.amount.isZero())
        return InputRefusal{QStringLiteral("请输入预收款金额!"), QStringLiteral("e4")};
    if (IsRefund(draft)) {
        // The balance this refund may take: what is left once the stored row is taken back.
        const QVariant balance =
            db.scalar(QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:a"),
                      {{"a", draft.customer}});
        // With a balance of 100 and a stored receipt of 30, changing that row to -80 leaves 100 -
        // 30 = 70 available and is refused, while -70 passes and ends at 0. A stored refund of -30
        // works the other way and adds 30.
        Money available = Money::fromSql(balance);
        if (!draft.isNew) {
            const StoredPrepayment stored = Stored(db, draft.number);
            // If the customer was changed, the stored amount sits in another customer's balance
            // and must not be counted here.
            if (stored.customer == draft.customer)
                available -= stored.amount;
        }
        if (!balance.isValid() || -draft.amount > available)
            return InputRefusal{RefundShortText, QStringLiteral("e4")};
        if (draft.note.trimmed().isEmpty())
            return InputRefusal{QStringLiteral("退回预付款请加备注!"), QStringLiteral("e5")};
    }
    return std::nullopt;
}

QString SavePrepayment(Database &db, const Session &session, const PrepaymentDraft &draft)
{
    const FinanceCode &code = FinanceCodeOf(FinanceWriter::Prepayment);
    const bool refund = IsRefund(draft);
    MoneyDocumentSave save;
    save.proposedNumber = draft.number;
    save.isNew = draft.isNew;
    // The callbacks hold references to locals of this function, so they must run before it
    // returns. They use the number passed to them, since the draft's is only a proposal.
    save.write = [&](Database &db, const QString &number) {
        // The input date and the operator are those of the current session, also when an old row
        // is modified. The note is cut to its first 50 characters.
        SqlParams values{{"a", draft.customer},
                         {"b", number},
                         {"c", session.CurrentDate},
                         {"d", draft.date},
                         {"e", draft.amount.toSqlText()},
                         {"f", draft.handler},
                         {"g", session.CurrentOperatorId},
                         {"h", draft.account},
                         {"i", SqlText(draft.note.left(50))},
                         {"j", session.CurrentBranchId}};
        if (draft.isNew) {
            db.exec(QStringLiteral("insert into 财_客户预收(客户编号,单号,输入日期,预收日期,"
                                   "预收金额,经手人员,录入人员,转入账户,备注,类别,shopid) values "
                                   "(:a,:b,:c,:d,:e,:f,:g,:h,:i,0,:j)"),
                    values);
            MoveBalance(db, draft.customer, draft.amount);
            return;
        }
        // Must be read before the update, which overwrites the customer and amount needed to
        // correct the balances.
        const StoredPrepayment stored = Stored(db, number);
        // The update has no :j; a modified row stays with the branch it was entered in.
        values.remove(QStringLiteral("j"));
        db.exec(QStringLiteral("update 财_客户预收 set 客户编号=:a,输入日期=:c,预收日期=:d,"
                               "预收金额=:e,经手人员=:f,录入人员=:g,转入账户=:h,备注=:i where "
                               "单号=:b and 类别=0"),
                values);
        // Raise before lowering: a change within one customer is judged by its net change.
        if (stored.customer == draft.customer) {
            // Changing 100 to 60 moves the balance once by -40, so it needs only 40 left instead
            // of the full 100.
            MoveBalance(db, draft.customer, draft.amount - stored.amount);
        } else {
            // Moving a receipt of 100 to another customer takes 100 from the first and gives 100
            // to the second; it is refused if the first no longer has it.
            MoveBalance(db, stored.customer, -stored.amount);
            MoveBalance(db, draft.customer, draft.amount);
        }
    };
    save.cashRows = [&](const QString &number) {
        // Cash amounts are kept positive and the side tells the direction: a refund of -80 fills
        // paidOut with 80, a receipt of 80 fills received.
        CashFlowEntry cash = MoneyCashRow(session, number, code.cashCode,
                                          refund ? QStringLiteral("客户预收款退款") : code.kindText,
                                          draft.customerName, draft.account, draft.date);
        (refund ? cash.paidOut : cash.received) = refund ? -draft.amount : draft.amount;
        return QList<CashFlowEntry>{cash};
    };
    save.logText = QStringLiteral("%1客户预收款%2单-")
                       .arg(draft.isNew ? QStringLiteral("新增") : QStringLiteral("修改"),
                            refund ? QStringLiteral("退款") : QString());
    return SaveMoneyDocument(db, session, PrepaymentKind(), save);
}

void DeletePrepayment(Database &db, const Session &session, const QString &number)
{
    DeleteMoneyDocument(db, session, PrepaymentKind(), number, QStringLiteral("删除客户预收款单-"),
                        [&](Database &db) {
                            // Must run while the row still exists, or Stored gives zeros and the
                            // balance stays as it was. Deleting a receipt of 100 lowers the
                            // balance by 100 and is refused if it is already used up; deleting a
                            // refund of -80 raises it by 80.
                            const StoredPrepayment stored = Stored(db, number);
                            MoveBalance(db, stored.customer, -stored.amount);
                        });
}
