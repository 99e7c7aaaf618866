/*
 * Settles one document in a single step by turning a settle mode into a receipt draft. The mode
 * table supplies the finance writer, the log prefix and two flags; PostQuickSettlement looks the
 * mode up, checks the amount, locks the document and lets WriteReceipt store the rows. Loan modes
 * branch off to the loan settlement for both the number and the posting, so the two functions must
 * keep testing the same flag.
 */
#include "finance/settlement/settlement.h"

#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/sql_name.h"
#include "finance/settlement/loan_settlements.h"
#include "finance/settlement/receipts.h"

#include <QList>

namespace {

// The settlement method the quick settlement writes.
constexpr int QuickSettlementMethod = 5001;

} // namespace

const SettleMode *FindSettleMode(int mode)
{
    using W = FinanceWriter;
    // The last two values are namesPartner and loan; where loan is left out it stays false. The
    // list is static, so the returned pointer stays valid after the call. A mode without a row,
    // such as 2 or 5, gives null, which the caller must check.
    static const QList<SettleMode> modes = {
        {1, W::QuickTicket, QStringLiteral("维护收款-"), true},
        {3, W::QuickSale, QStringLiteral("销售收款-"), true},
        {4, W::QuickPurchase, QStringLiteral("进货付款-"), false},
        {6, W::QuickSalesReturn, QStringLiteral("销售商品退货付款-"), false},
        {7, W::QuickPurchaseReturn, QStringLiteral("进货商品退货收款-"), false},
        {8, W::LoanCollection, QStringLiteral("借贷借出收款-"), true, true},
        {9, W::LoanRepayment, QStringLiteral("借入还款-"), true, true},
    };
    for (const SettleMode &row : modes) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

QString SettleLineText(const SettleMode &mode, const SettleRequest &document)
{
    // Mode 3 gives the partner's name and the kind text, mode 4 the document number and the kind
    // text.
    return (mode.namesPartner ? document.partnerName : document.number) + u' ' +
           mode.code().kindText;
}

QString NewSettlementNumber(Database &db, const Session &session, const SettleMode &mode)
{
    if (mode.loan)
        return NewLoanSettlementNumber(db, session);
    return NewReceiptNumber(db, session, mode.writer);
}

SettlementResult PostQuickSettlement(Database &db, const Session &session,
                                     const SettleRequest &document, Money amount, int account)
{
    const SettleMode *mode = FindSettleMode(document.mode);
    if (!mode)
        throw SettlementRefused(QStringLiteral("本业务不能快速结算!"));
    // Zero and negative amounts are refused here, before any transaction starts.
    if (amount <= Money())
        throw SettlementRefused(NothingToSettleText);
    // Loans leave here, so the header lock, account check and draft below do not apply to them.
    if (mode->loan) {
        const LoanSettlement settled =
            SettleLoan(db, session, document.number, amount, account, QString());
        return {settled.number, settled.full};
    }
    const FinanceCode &code = mode->code();
    SettlementResult result;
    RunNumberedSave(db, [&] {
        // The document first, as its own modify and delete lock it: a change of the document
        // waits for the settlement and then finds it (SettleGuard), never the other way round.
        if (!db.scalar(QStringLiteral("select 1 from %1 where %2=:n%3")
                           .arg(SqlName(document.headerTable), SqlName(document.numberColumn),
                                db.dialect().forUpdate()),
                       {{"n", document.number}})
                 .isValid())
            throw SettlementRefused(
                QStringLiteral("单据%1已被删除，操作取消!").arg(document.number));
        // The account was chosen earlier and may have been deleted since.
        if (!db.scalar(QStringLiteral("select 1 from 财_账户 where 账户编号=:a"), {{"a", account}})
                 .isValid())
            throw SettlementRefused(QStringLiteral("结算账户已不存在，请重新选择!"));
        const QString businessText = code.kindText + u'-' + document.number;
        ReceiptDraft draft;
        draft.writer = mode->writer;
        // The header is dated with the session's day, while the approval and cash rows further
        // down take the document's own date.
        draft.date = session.CurrentDate;
        draft.party = document.partnerId;
        draft.partyName = document.partnerName;
        draft.method = QuickSettlementMethod;
        draft.account = account;
        draft.remark = code.moneyIn ? businessText : SettleLineText(*mode, document);
        draft.handler = session.CurrentOperatorId;
        draft.lines = {{document.number, amount}};
        draft.approvalDate = document.date;
        // Money received reads kind text, dash, number; money paid reads number, dash, kind text.
        draft.approvalText = code.moneyIn ? businessText : document.number + u'-' + code.kindText;
        draft.cashKindText = code.kindText;
        draft.cashDate = document.date;
        draft.logPrefix = mode->logPrefix;
        draft.logSubject = document.number;
        const SavedReceipt saved = WriteReceipt(db, session, draft);
        result.number = saved.number;
        // The draft holds one line, so the front entry tells whether this document's item is now
        // closed.
        result.full = saved.lines.front().closes;
    });
    return result;
}
