/*
 * Stores and deletes settlement documents together with the rows that hang on them: settled lines,
 * approval, cash flow, prepayment, statement and log. WriteReceipt works inside one numbered save,
 * and the number drawn at its start ties the rows together. DeleteReceipt finds them again by that
 * number and takes back their effects on open items and balances before the header goes, so a new
 * kind of row written on saving needs its counterpart there. A refusal is thrown as
 * SettlementRefused from inside the transaction, which is what keeps a half-written document from
 * staying behind.
 */
#include "finance/settlement/receipts.h"

#include "common/routines/document_guards.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "finance/settlement/settlement.h"
#include "schema/posting_service.h"

namespace {

// This pair is handed to the numbering calls that propose, take and confirm a number. They must
// agree on it, or a number shown as free would be confirmed against another column.
const QString SettlementTable = QStringLiteral("财_结账主表");
const QString SettlementNumber = QStringLiteral("单号");

Money Total(const QList<SettleItem> &lines)
{
    // An empty list gives a default Money; lines of 30.00 and 12.50 give 42.50.
    Money sum;
    for (const SettleItem &line : lines)
        sum += line.amount;
    return sum;
}

// The rows of a receipt paid out of the customer's prepayment balance: a second approval row
// of the number, the money out of the account, the prepayment row and the statement row, all
// of the operator's branch; the balance lowered, or the receipt refused.
void DeductPrepayment(Database &db, const Session &session, const ReceiptDraft &draft,
                      const QString &number, Money amount)
{
    // The deduction is booked under its own codes, not under those of draft.writer.
    const FinanceCode &code = FinanceCodeOf(FinanceWriter::PrepaymentDeduction);
    // The balance is lowered before the deduction's rows are written. When it does not cover the
    // amount, the throw also gives up the receipt rows WriteReceipt has already written, as they
    // belong to the same save.
    if (!MovePrepaymentBalance(db, draft.party, -amount))
        throw SettlementRefused(PrepaymentShortText);
    db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid) "
                           "values (:a,:b,:c,:d,:e,:f,:g)"),
            {{"a", number},
             {"b", code.approvalCode},
             {"c", draft.date},
             {"d", SqlText((draft.partyName + QStringLiteral(" 预付款抵扣")).left(50))},
             {"e", (amount * code.approvalSign).toSqlText()},
             {"f", session.CurrentOperatorId},
             {"g", session.CurrentBranchId}});
    // Goes through the same account as the receipt's own cash row: where that row booked 100 as
    // received, this one books 100 as paid out.
    CashFlowEntry cash;
    cash.number = number;
    cash.kindText = code.kindText;
    cash.paidOut = amount;
    cash.account = draft.account;
    cash.operatorId = session.CurrentOperatorId;
    cash.machineNo = session.MachineNo;
    cash.code = code.cashCode;
    cash.operatorName = session.OperatorName.left(10);
    cash.businessDate = draft.date;
    cash.description = draft.partyName.left(30);
    WriteCashFlowRow(db, session.CurrentDate, cash, false);
    // Stored with a minus sign, so a deduction of 100 is a row of -100. DeleteReceipt relies on
    // this sign when it raises the balance again.
    db.exec(QStringLiteral("insert into 财_客户预收(客户编号,单号,输入日期,预收日期,预收金额,"
                           "经手人员,录入人员,转入账户,备注,类别,shopid) values "
                           "(:a,:b,:c,:d,:e,:f,:g,:h,'收款抵扣',1,:i)"),
            {{"a", draft.party},
             {"b", number},
             {"c", session.CurrentDate},
             {"d", draft.date},
             {"e", (-amount).toSqlText()},
             {"f", draft.handler},
             {"g", session.CurrentOperatorId},
             {"h", draft.account},
             {"i", session.CurrentBranchId}});
    // The statement row carries the amount as a positive figure, unlike the prepayment row above.
    db.exec(
        QStringLiteral("insert into 财_客户对账表(客户编号,单号,业务日期,业务编号,借出金额,备注,"
                       "shopid) values (:a,:b,:c,:d,:e,'预收款付款',:f)"),
        {{"a", draft.party},
         {"b", number},
         {"c", draft.date},
         {"d", code.approvalCode},
         {"e", amount.toSqlText()},
         {"f", session.CurrentBranchId}});
}

} // namespace

QString NewReceiptNumber(Database &db, const Session &session, FinanceWriter writer)
{
    // The writer decides just the prefix; the table and column searched are the same for all
    // writers.
    return NewBillNo(db, session, FinanceCodeOf(writer).prefix, SettlementTable, SettlementNumber);
}

SavedReceipt WriteReceipt(Database &db, const Session &session, const ReceiptDraft &draft)
{
    const FinanceCode &code = FinanceCodeOf(draft.writer);
    SavedReceipt saved;
    // Totalled once, so that the header, approval row, cash row and deduction carry the same
    // figure.
    saved.amount = Total(draft.lines);
    RunNumberedSave(db, [&] {
        // Comes first because the rows below are keyed by it. The confirmed number can differ from
        // the proposed one, so later steps must use saved.number and not draft.proposedNumber.
        saved.number = draft.proposedNumber.isEmpty()
                           ? TakeBillNo(db, session, code.prefix, SettlementTable, SettlementNumber)
                           : ConfirmBillNo(db, session, draft.proposedNumber, code.prefix,
                                           SettlementTable, SettlementNumber);
        // 日期 takes the draft's date and 输入日期 the session's, so the two differ for a receipt dated
        // on another day.
        db.exec(QStringLiteral("insert into 财_结账主表(单号,日期,输入日期,单位,金额,方式,账户,"
                               "备注,经手人,开单人,收付,预付,shopid) values "
                               "(:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,:m)"),
                {{"a", saved.number},
                 {"b", draft.date},
                 {"c", session.CurrentDate},
                 {"d", draft.party},
                 {"e", saved.amount.toSqlText()},
                 {"f", draft.method},
                 {"g", draft.account},
                 {"h", SqlText(draft.remark.left(50))},
                 {"i", draft.handler},
                 {"j", SqlText(session.OperatorName.left(10))},
                 {"k", code.direction},
                 {"l", draft.prepaid ? 1 : 0},
                 {"m", session.CurrentBranchId}});
        saved.lines = SettleItems(db, OpenItemTarget(), saved.number, draft.lines);
        // The sign comes from the finance code: with a sign of -1, a total of 100 is approved as
        // -100.
        WriteApprovalRow(db, {saved.number, code.approvalCode, draft.approvalDate,
                              draft.approvalText.left(50), saved.amount * code.approvalSign,
                              session.CurrentOperatorId, session.CurrentBranchId});
        // One of received and paidOut is filled, chosen by the code's moneyIn; the other keeps its
        // default.
        CashFlowEntry cash;
        cash.number = saved.number;
        cash.kindText = draft.cashKindText;
        (code.moneyIn ? cash.received : cash.paidOut) = saved.amount;
        cash.account = draft.account;
        cash.operatorId = session.CurrentOperatorId;
        cash.machineNo = session.MachineNo;
        cash.code = code.cashCode;
        cash.operatorName = session.OperatorName.left(10);
        cash.businessDate = draft.cashDate;
        cash.description = draft.partyName.left(30);
        WriteCashFlowRow(db, session.CurrentDate, cash, true);
        // Runs inside the same save and after the receipt's own rows, whose number it reuses.
        if (draft.deductPrepayment)
            DeductPrepayment(db, session, draft, saved.number, saved.amount);
        LogOperation(db, session,
                     draft.logPrefix +
                         (draft.logSubject.isEmpty() ? saved.number : draft.logSubject));
    });
    return saved;
}

bool CashFlowClosed(Database &db, const QString &number)
{
    // One closed row is enough for true; a number without cash rows gives false.
    return db
        .scalar(QStringLiteral("select 1 from 财_现金流量表 where 单号=:n and 结算<>0"),
                {{"n", number}})
        .isValid();
}

void DeleteReceipt(Database &db, const Session &session, const QString &number,
                   const QString &logPrefix)
{
    Transaction transaction(db);
    // Appended to the header and approval queries, so both stay locked until the transaction ends
    // and nobody can approve the receipt between the check and the delete.
    const QString lock = db.dialect().forUpdate();
    if (!db.scalar(QStringLiteral("select 1 from 财_结账主表 where 单号=:n%1").arg(lock),
                   {{"n", number}})
             .isValid())
        throw SettlementRefused(QStringLiteral("单据%1已被删除，操作取消!").arg(number));
    // Approved meanwhile, or its money closed by a cash closing: the receipt stands.
    QSqlQuery approval = db.exec(
        QStringLiteral("select 审核 from 财_审核 where 单号=:n%1").arg(lock), {{"n", number}});
    // A number can have two approval rows, its own and the deduction's, so all are read. Values 0
    // and 0 let the delete go on; 0 and 1 refuse it, and so does finding no row.
    bool open = false, approved = false;
    while (db.next(approval))
        (approval.value(0).toInt() == 0 ? open : approved) = true;
    approval.finish();
    if (!open || approved)
        throw SettlementRefused(ReceiptAuditedText);
    if (CashFlowClosed(db, number))
        throw SettlementRefused(CashClosedText);
    // The lines as stored at the start, each taken back once.
    QList<SettleItem> lines;
    QSqlQuery stored = db.exec(QStringLiteral("select 单据号,本次款项 from 财_结算明细 where "
                                              "单号=:n order by 单据号"),
                               {{"n", number}});
    while (db.next(stored))
        lines.append({stored.value(0).toString(), Money::fromSql(stored.value(1))});
    stored.finish();
    ReverseSettleLines(db, OpenItemTarget(), number, lines);
    RemoveCashFlow(db, number);
    // Must be read before the loop below deletes these rows. A deduction of 100 was stored as
    // -100, so the sum is -100 and the balance moves by +100.
    QSqlQuery prepaid = db.exec(QStringLiteral("select 客户编号,sum(预收金额) from 财_客户预收 "
                                               "where 单号=:n group by 客户编号"),
                                {{"n", number}});
    QList<std::pair<int, Money>> deductions;
    while (db.next(prepaid))
        deductions.append({prepaid.value(0).toInt(), Money::fromSql(prepaid.value(1))});
    prepaid.finish();
    for (const auto &[customer, moved] : deductions)
        MovePrepaymentBalance(db, customer, -moved);
    // The header goes last, after the rows that refer to it. A table name cannot be bound as a
    // parameter, so it is put into the text through SqlName.
    for (const char *table : {"财_审核", "财_客户对账表", "财_客户预收", "财_结账主表"})
        db.exec(
            QStringLiteral("delete from %1 where 单号=:n").arg(SqlName(QString::fromUtf8(table))),
            {{"n", number}});
    LogOperation(db, session, logPrefix + number);
    // An exception from any step above skips this commit, so the reversals and deletes stand or
    // fall together.
    transaction.commit();
}
