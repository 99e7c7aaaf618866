/*
 * Saves, changes and deletes money documents of differing kinds along one shared path, with the
 * kind's tables, numbering and settlement rule passed in as data. A save is one numbered
 * transaction: a new document has its number confirmed, a changed one is guarded and loses its old
 * cash rows and lines, and both then run through the same write, cash, posting and log steps. A
 * delete guards the document in the same way before it takes it apart. Refusals are thrown as
 * SettlementRefused, so they leave before anything is committed.
 */
#include "finance/money/money_documents.h"

#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "schema/posting_service.h"

namespace {

// The queries given here select the constant 1, so a valid value means that a row was found. The
// SQL has to name its one parameter :n.
bool Holds(Database &db, const QString &sql, const QString &number)
{
    return db.scalar(sql, {{"n", number}}).isValid();
}

// An empty list writes nothing, which leaves a changed document without cash rows, since the save
// has already removed the old ones.
void WriteCashRows(Database &db, const Session &session, const MoneyDocumentKind &kind,
                   const QList<CashFlowEntry> &rows)
{
    for (const CashFlowEntry &row : rows)
        WriteCashFlowRow(db, session.CurrentDate, row, kind.rewritableCash);
}

} // namespace

// Texts that are too long are cut, not refused: a description of 34 characters keeps its first 30.
CashFlowEntry MoneyCashRow(const Session &session, const QString &number, int code,
                           const QString &kindText, const QString &description, int account,
                           const QDate &businessDate)
{
    CashFlowEntry cash;
    cash.number = number;
    cash.code = code;
    cash.kindText = kindText.left(50);
    cash.description = description.left(30);
    cash.account = account;
    cash.operatorId = session.CurrentOperatorId;
    cash.machineNo = session.MachineNo;
    cash.operatorName = session.OperatorName.left(10);
    cash.businessDate = businessDate;
    return cash;
}

// Takes prefix, table and column from the same kind as the save does, so the number shown belongs
// to the series in which it is confirmed later.
QString NewMoneyDocumentNumber(Database &db, const Session &session, const MoneyDocumentKind &kind)
{
    const PostingKind &p = kind.posting;
    return kind.runningCode ? NewCodeNo(db, session, kind.prefix, p.headerTable, p.numberColumn)
                            : NewBillNo(db, session, kind.prefix, p.headerTable, p.numberColumn);
}

// Needs an open transaction, because the row locks last only until its end. The locks are taken in
// a fixed order (header, approval, open item, cash rows), so two changes of one document queue at
// the header instead of blocking each other further down.
void GuardMoneyDocument(Database &db, const MoneyDocumentKind &kind, const QString &number)
{
    const QString lock = db.dialect().forUpdate();
    const PostingKind &p = kind.posting;
    if (!Holds(db,
               QStringLiteral("select 1 from %1 where %2=:n%3")
                   .arg(SqlName(p.headerTable), SqlName(p.numberColumn), lock),
               number))
        throw SettlementRefused(DocumentGoneText(number));
    // The approval row and the open item are locked before they are read: an approval or a
    // receipt settling the document meanwhile has committed, or waits for this transaction.
    bool open = false, approved = false;
    QSqlQuery approval = db.exec(
        QStringLiteral("select 审核 from 财_审核 where 单号=:n%1").arg(lock), {{"n", number}});
    // A document may have several approval rows. Rows 0 and 1 set both flags and refuse the
    // change, although one row is still open; no row at all leaves both false and refuses it too.
    while (db.next(approval))
        (approval.value(0).toInt() == 0 ? open : approved) = true;
    approval.finish();
    if (!open || approved)
        throw SettlementRefused(ReceiptAuditedText);
    if (kind.settled == MoneyDocumentKind::Settled::ByReceipts) {
        // Run for its lock alone, so the result is dropped unread; the receipt lines are looked up
        // only once the open item is held.
        db.exec(QStringLiteral("select 1 from 财_借贷表 where 单号=:n%1").arg(lock),
                {{"n", number}})
            .finish();
        if (Holds(db, QStringLiteral("select 1 from 财_结算明细 where 单据号=:n"), number))
            throw SettlementRefused(
                QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!"));
    }
    if (kind.settled == MoneyDocumentKind::Settled::AsLoan &&
        Holds(db, QStringLiteral("select 1 from 财_借贷结算表 where 借贷单号=:n"), number))
        throw SettlementRefused(LoanSettledText);
    // Locked before CashFlowClosed reads them, so their state cannot change between the check and
    // the write.
    db.exec(QStringLiteral("select 1 from 财_现金流量表 where 单号=:n%1").arg(lock),
            {{"n", number}})
        .finish();
    if (CashFlowClosed(db, number))
        throw SettlementRefused(CashClosedText);
    // Runs last, so the kind's own check can rely on the locks and on the shared rules having
    // passed.
    if (kind.check)
        kind.check(db, number);
}

// Each value gets a parameter named by its position: two values for a new document become :v0 and
// :v1, and the appended shopid becomes :v2. A change skips the insert-only columns but keeps the
// numbering, so gaps in it are normal. A change needs at least one value that is not insert-only,
// or the set list would be empty.
void WriteMoneyHeader(Database &db, const Session &session, const MoneyDocumentKind &kind,
                      const QString &number, bool isNew, QList<HeaderValue> values)
{
    const PostingKind &p = kind.posting;
    if (isNew)
        values.append({QStringLiteral("shopid"), session.CurrentBranchId, true});
    SqlParams params{{QStringLiteral("n"), number}};
    QStringList columns{SqlName(p.numberColumn)}, marks{QStringLiteral(":n")}, changes;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!isNew && values[i].onInsertOnly)
            continue;
        const QString mark = QStringLiteral("v%1").arg(i);
        params.insert(mark, values[i].value);
        columns << SqlName(values[i].column);
        marks << u':' + mark;
        changes << SqlName(values[i].column) + QStringLiteral("=:") + mark;
    }
    db.exec(isNew ? QStringLiteral("insert into %1(%2) values (%3)")
                        .arg(SqlName(p.headerTable), columns.join(u','), marks.join(u','))
                  : QStringLiteral("update %1 set %2 where %3=:n")
                        .arg(SqlName(p.headerTable), changes.join(u','), SqlName(p.numberColumn)),
            params);
}

QString SaveMoneyDocument(Database &db, const Session &session, const MoneyDocumentKind &kind,
                          const MoneyDocumentSave &save)
{
    const PostingKind &p = kind.posting;
    QString number;
    RunNumberedSave(db, [&] {
        if (save.isNew) {
            // No number shown: the series' next one is taken as confirming an empty one does.
            const QString &proposed = save.proposedNumber;
            // The confirmed number can differ from the proposed one, so the steps below use
            // `number` and not the proposal.
            number = kind.runningCode ? ConfirmCodeNo(db, session, proposed, kind.prefix,
                                                      p.headerTable, p.numberColumn)
                                      : ConfirmBillNo(db, session, proposed, kind.prefix,
                                                      p.headerTable, p.numberColumn);
        } else {
            number = save.proposedNumber;
            // The guard comes before the removals, so a refused document keeps its cash rows and
            // lines. The header row itself stays and is updated by `write`.
            GuardMoneyDocument(db, kind, number);
            RemoveCashFlow(db, number);
            if (!p.lineTable.isEmpty())
                PostingService(db).removeLines(p, number);
        }
        // The posting is handed only the kind and the number, so the header and lines are stored
        // before it.
        save.write(db, number);
        WriteCashRows(db, session, kind, save.cashRows(number));
        PostingService(db).post(p, number, session.CurrentOperatorId);
        LogOperation(db, session, save.logText + number);
    });
    return number;
}

void DeleteMoneyDocument(Database &db, const Session &session, const MoneyDocumentKind &kind,
                         const QString &number, const QString &logText,
                         const std::function<void(Database &)> &beforeRemoval)
{
    const PostingKind &p = kind.posting;
    Transaction transaction(db);
    // Guarded before the hook runs, so whatever the hook moves belongs to a document that may
    // really be deleted.
    GuardMoneyDocument(db, kind, number);
    if (beforeRemoval)
        beforeRemoval(db);
    RemoveCashFlow(db, number);
    PostingService(db).removeDocument(p, number);
    db.exec(QStringLiteral("delete from %1 where %2=:n")
                .arg(SqlName(p.headerTable), SqlName(p.numberColumn)),
            {{"n", number}});
    LogOperation(db, session, logText + number);
    transaction.commit();
}
