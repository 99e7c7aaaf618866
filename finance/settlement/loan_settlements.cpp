/*
 * Settles loans and takes such settlements back, using the shared open-item routines with a target
 * that points at the loan table itself. SettleLoan locks the loan, fixes the settlement number,
 * lets SettleItems check the amount and write the line and totals, then adds the approval, cash
 * flow and log rows. DeleteLoanSettlement starts from the stored line, checks approval and cash
 * state, and removes those rows again, leaving a log entry of its own. The settlement number ties
 * the rows of all these tables together, so one value has to be used throughout a save.
 */
#include "finance/settlement/loan_settlements.h"

#include "common/routines/document_guards.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/transaction.h"
#include "finance/settlement/finance_codes.h"
#include "finance/settlement/open_items.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "schema/posting_service.h"

namespace {

const QString LoanSettlementTable = QStringLiteral("财_借贷结算表");
const QString LoanSettlementNumber = QStringLiteral("结算单号");

// The loans as a settle target: what is due is 借出金额 of a lent loan and 借入金额 of a
// borrowed one; a line is a 财_借贷结算表 row into or out of `account` by the operator.
SettleTarget LoanTarget(const Session &session, int account, bool lent)
{
    // The writer keeps a reference to the session, so a target must not outlive it; both callers
    // here use it as a temporary. The closing nullptr means no followers: MoveTargetAndFollowers
    // then updates the loan table alone.
    return {
        QStringLiteral("财_借贷业务"),
        QStringLiteral("单号"),
        QStringLiteral("case when 借贷类别<>0 then 借出金额 else 借入金额 end"),
        QStringLiteral("结算金额"),
        QStringLiteral("结算"),
        [&session, account, lent](Database &db, const QList<SettleLine> &lines) {
            for (const SettleLine &line : lines)
                db.exec(
                    QStringLiteral("insert into 财_借贷结算表(结算单号,借贷单号,输入日期,结算账户,"
                                   "结算金额,结算方式,结算人员) values (:a,:b,:c,:d,:e,:f,:g)"),
                    {{"a", line.settlement},
                     {"b", line.document},
                     {"c", session.CurrentDate},
                     {"d", account},
                     {"e", line.amount.toSqlText()},
                     {"f", lent ? QStringLiteral("收") : QStringLiteral("付")},
                     {"g", session.CurrentOperatorId}});
        },
        [](Database &db, const QString &settlement, const QStringList &) {
            // The document list is ignored because a settlement number belongs to one loan here,
            // so the number alone finds its line.
            db.exec(QStringLiteral("delete from 财_借贷结算表 where 结算单号=:a"),
                    {{"a", settlement}});
        },
        nullptr,
    };
}

const FinanceCode &LoanSettlementCode(bool lent)
{
    return FinanceCodeOf(lent ? FinanceWriter::LoanCollection : FinanceWriter::LoanRepayment);
}

} // namespace

QString NewLoanSettlementNumber(Database &db, const Session &session)
{
    // The loan, and so its direction, is not known yet. The collection's prefix serves both, since
    // collections and repayments share one sequence.
    return NewBillNo(db, session, LoanSettlementCode(true).prefix, LoanSettlementTable,
                     LoanSettlementNumber);
}

LoanSettlement SettleLoan(Database &db, const Session &session, const QString &loan, Money amount,
                          int account, const QString &proposedNumber)
{
    // Zero has to be refused here: SettleItems drops zero items and would return an empty list,
    // and lines.front() below needs one line.
    if (amount <= Money())
        throw SettlementRefused(NothingToSettleText);
    LoanSettlement result;
    RunNumberedSave(db, [&] {
        // The lock comes before numbering and every write, so two settlements of the same loan run
        // one after the other. SettleItems selects the row again for its amounts within the same
        // transaction.
        QSqlQuery row = db.exec(QStringLiteral("select 借贷类别,业务日期,单位名称 from 财_借贷业务 "
                                               "where 单号=:n%1")
                                    .arg(db.dialect().forUpdate()),
                                {{"n", loan}});
        if (!db.next(row))
            throw SettlementRefused(DocumentGoneText(loan));
        const bool lent = row.value(0).toInt() != 0;
        const QDate date = row.value(1).toDate();
        const QString party = row.value(2).toString();
        row.finish();
        const FinanceCode &code = LoanSettlementCode(lent);
        // A confirmed number can differ from the proposed one, so everything below uses
        // result.number and never proposedNumber.
        result.number =
            proposedNumber.isEmpty()
                ? TakeBillNo(db, session, code.prefix, LoanSettlementTable, LoanSettlementNumber)
                : ConfirmBillNo(db, session, proposedNumber, code.prefix, LoanSettlementTable,
                                LoanSettlementNumber);
        const QList<SettleLine> lines =
            SettleItems(db, LoanTarget(session, account, lent), result.number, {{loan, amount}});
        // One nonzero item went in, so the front line is this loan's. With 1000 lent and 300
        // settled before, 700 equals what is due and closes the loan, 600 leaves it open, and 800
        // has already thrown.
        result.full = lines.front().closes;
        // The amount is positive in both directions; the approval code tells them apart. The text
        // is cut to 50 characters, and the date is the loan's own, not today's.
        WriteApprovalRow(db, {result.number, code.approvalCode, date,
                              (code.kindText + u'-' + loan).left(50), amount,
                              session.CurrentOperatorId, session.CurrentBranchId});
        // Only one of received and paidOut is filled, chosen by the code's moneyIn; the other
        // keeps its initial value.
        CashFlowEntry cash;
        cash.number = result.number;
        cash.code = code.cashCode;
        cash.kindText = code.kindText;
        cash.description = party.left(30);
        (code.moneyIn ? cash.received : cash.paidOut) = amount;
        cash.account = account;
        cash.operatorId = session.CurrentOperatorId;
        cash.machineNo = session.MachineNo;
        cash.operatorName = session.OperatorName.left(10);
        cash.businessDate = date;
        WriteCashFlowRow(db, session.CurrentDate, cash, true);
        LogOperation(db, session, code.kindText + u'-' + loan);
    });
    return result;
}

void DeleteLoanSettlement(Database &db, const Session &session, const QString &settlement)
{
    Transaction transaction(db);
    const QString lock = db.dialect().forUpdate();
    QSqlQuery row = db.exec(QStringLiteral("select 借贷单号,结算金额,结算账户 from 财_借贷结算表 "
                                           "where 结算单号=:n%1")
                                .arg(lock),
                            {{"n", settlement}});
    if (!db.next(row))
        throw SettlementRefused(DocumentGoneText(settlement));
    const SettleItem line{row.value(0).toString(), Money::fromSql(row.value(1))};
    const int account = row.value(2).toInt();
    row.finish();
    // No result means either that the approval row is missing or that it is already approved, and
    // both are refused with the same text. The lock keeps the row from being approved between this
    // check and its deletion.
    if (!db.scalar(QStringLiteral("select 1 from 财_审核 where 单号=:n and 审核=0%1").arg(lock),
                   {{"n", settlement}})
             .isValid())
        throw SettlementRefused(ReceiptAuditedText);
    if (CashFlowClosed(db, settlement))
        throw SettlementRefused(CashClosedText);
    // Only the lock is wanted, so the result is not read. If the loan is gone, the later update
    // simply matches no row and the line is still deleted.
    db.exec(QStringLiteral("select 1 from 财_借贷业务 where 单号=:n%1").arg(lock),
            {{"n", line.document}})
        .finish();
    // The direction passed does not matter: it is used only by the line writer, which a reversal
    // never calls. Taking back 300 from a loan settled to 1000 leaves 700 and clears the flag.
    ReverseSettleLine(db, LoanTarget(session, account, true), settlement, line);
    RemoveCashFlow(db, settlement);
    db.exec(QStringLiteral("delete from 财_审核 where 单号=:n"), {{"n", settlement}});
    LogOperation(db, session, QStringLiteral("删除借贷结算单据-") + settlement);
    transaction.commit();
}
