/*
 * Stands between a saved document and any change to it, and keeps the approval and cash-flow
 * records that go with the document. The guards look for a blocking row on the business
 * connection, show the operator the reason and return true to stop the caller. The serial checks
 * run a second time inside the caller's transaction, where they throw instead of showing a
 * message. Cash-flow rows and account balances change together in one transaction, so a balance
 * keeps matching the rows written here. Approval reads the current state, asks the operator, then
 * flips the state and logs the action in one transaction.
 */
#include "common/routines/document_guards.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "schema/posting_service.h"

namespace {

// Shared by SerialGuard, which shows it, and RecheckSerials, which throws it, so the operator
// reads the same reason whichever check refuses.
const QString kSerialsBooked = QStringLiteral(
    "本单已录入序列号条形码,如要删除单据,请先进入序列条码库先行删除序列号条码记录~!");
const QString kLineSerialsBooked = QStringLiteral(
    "本商品已录入序列号条形码,如要删除单据,请先双击进入序列条码库先行删除序列号条码记录~!");

} // namespace

DocumentGuards::DocumentGuards(Session &session, DataModule &dm)
    : m_session(session)
    , m_dm(dm)
{
}

// Only the presence of a value counts, so the guards may select any column that their matching
// rows fill.
bool DocumentGuards::found(const QString &sql, const SqlParams &params) const
{
    return m_dm.Connection1()->scalar(sql, params).isValid();
}

bool DocumentGuards::BranchGuard(Messages &messages, const Dataset &header) const
{
    // A shopid that is empty or not a number converts to 0 and is refused unless the current
    // branch is itself 0.
    if (header.value(QStringLiteral("shopid")).toInt() == m_session.CurrentBranchId)
        return false;
    messages.ShowInfo(
        QStringLiteral("当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！"));
    return true;
}

bool DocumentGuards::AuditGuard(Messages &messages, const QString &number) const
{
    // The test runs the opposite way to the other guards: finding a row lets the document through.
    // Searching for 审核=0 makes an approved document and one without an approval row refuse alike.
    if (found(QStringLiteral("select 单号 from 财_审核 where 单号=:a and 审核=0"), {{"a", number}}))
        return false;
    MsgAudited(messages);
    return true;
}

bool DocumentGuards::SettleGuard(Messages &messages, const QString &number) const
{
    if (!found(QStringLiteral("select 单据号 from 财_结算明细 where 单据号=:a"), {{"a", number}}))
        return false;
    MsgPaid(messages);
    return true;
}

bool DocumentGuards::SerialGuard(Messages &messages, const QString &number) const
{
    // One number is matched against both columns, so the same query serves purchase and sales
    // documents.
    if (!found(QStringLiteral("select 商品编号 from 商品条码库 where 采购单号=:a or 销售单号=:a"),
               {{"a", number}}))
        return false;
    messages.ShowInfo(kSerialsBooked);
    return true;
}

bool DocumentGuards::SerialLineGuard(Messages &messages, const QString &number, int goods) const
{
    if (!found(QStringLiteral("select 商品编号 from 商品条码库 where (采购单号=:a or 销售单号=:a) "
                              "and 商品编号=:b"),
               {{"a", number}, {"b", goods}}))
        return false;
    messages.ShowInfo(kLineSerialsBooked);
    return true;
}

void DocumentGuards::RecheckSerials(Database &db, const QString &number, const QString &lineTable,
                                    bool removed) const
{
    // The alias s is needed by the correlated subquery appended below for a document that stays.
    const QString booked =
        QStringLiteral("select 商品编号 from 商品条码库 s where (采购单号=:a or 销售单号=:a)");
    // A deleted document keeps no lines, so a single serial naming it is enough to refuse.
    if (removed) {
        if (db.scalar(booked, {{"a", number}}).isValid())
            throw DbError(kSerialsBooked);
        return;
    }
    // Looks for a booked serial whose goods no longer have a line. With serials booked for goods 5
    // only, dropping the line of goods 7 passes, while dropping the only line of goods 5 throws.
    // The query runs on the caller's `db`, so it sees line changes not yet committed. A table name
    // cannot be a bound value, hence SqlName.
    if (db.scalar(booked + QStringLiteral(" and not exists (select 1 from %1 l where l.单号=:a "
                                          "and l.商品编号=s.商品编号)")
                               .arg(SqlName(lineTable)),
                  {{"a", number}})
            .isValid())
        throw DbError(kLineSerialsBooked);
}

void DocumentGuards::WriteAuditRow(const QString &number, const QString &text, Money amount,
                                   int operatorId, int code, const QDate &businessDate)
{
    WriteApprovalRow(*m_dm.Connection1(), {number, code, businessDate, text, amount, operatorId,
                                           m_session.CurrentBranchId});
}

void WriteCashFlowRow(Database &db, const QDate &entryDate, const CashFlowEntry &entry,
                      bool rewritable)
{
    // Covers the row and its balance moves together; each path that returns must commit first, or
    // its work is lost.
    Transaction transaction(db);
    const SqlParams values{{"a", entry.number},
                           {"b", entry.code},
                           {"c", SqlText(entry.kindText)},
                           {"d", SqlText(entry.description)},
                           {"e", entry.machineNo},
                           {"f", entryDate},
                           {"g", entry.businessDate},
                           {"h", entry.operatorId},
                           {"i", SqlText(entry.operatorName)},
                           {"j", entry.received.toSqlText()},
                           {"k", entry.paidOut.toSqlText()},
                           {"l", entry.account},
                           {"m", rewritable ? 1 : 0}};
    // The order must match the placeholders :a to :m below, since the insert pairs them by
    // position.
    const QString columns = QStringLiteral("单号,类别编号,款项类别,款项说明,机号,输入日期,业务日期,"
                                           "操作员编号,操作员,收入金额,支出金额,账户,覆写");
    const QString bound = QStringLiteral(":a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,:m");
    if (rewritable) {
        // A number's first rewritable row in one statement; a number that has one inserts
        // nothing and has it rewritten.
        if (db.exec(QStringLiteral("insert into 财_现金流量表(%1) select %2 where not exists "
                                   "(select 1 from 财_现金流量表 where 单号=:a and 覆写=1)")
                        .arg(columns, bound),
                    values)
                .numRowsAffected() > 0) {
            MoveAccountBalance(db, entry.account, entry.received - entry.paidOut);
            transaction.commit();
            return;
        }
        // Reached when the number already has a rewritable row. Its old account and amounts must
        // be read before the update overwrites them.
        QSqlQuery old = db.exec(QStringLiteral("select 账户,收入金额,支出金额 from 财_现金流量表 "
                                               "where 单号=:a and 覆写=1"),
                                {{"a", entry.number}});
        if (db.next(old)) {
            // Paid out minus received undoes the old movement. If the old row received 100 on
            // account 1 and the new one receives 80 on account 2, account 1 moves by -100 here and
            // account 2 by +80 after the update.
            MoveAccountBalance(db, old.value(0).toInt(),
                               Money::fromSql(old.value(2)) - Money::fromSql(old.value(1)));
            db.exec(QStringLiteral("update 财_现金流量表 set 类别编号=:b,款项类别=:c,款项说明=:d,"
                                   "机号=:e,输入日期=:f,业务日期=:g,操作员编号=:h,操作员=:i,"
                                   "收入金额=:j,支出金额=:k,账户=:l where 单号=:a and 覆写=:m"),
                    values);
            MoveAccountBalance(db, entry.account, entry.received - entry.paidOut);
            transaction.commit();
            return;
        }
    }
    // Plain insert for rows that are not rewritable; they carry 覆写=0, so the rewritable lookups
    // above pass over them.
    db.exec(QStringLiteral("insert into 财_现金流量表(%1) values (%2)").arg(columns, bound),
            values);
    MoveAccountBalance(db, entry.account, entry.received - entry.paidOut);
    transaction.commit();
}

void DocumentGuards::WriteCashFlow(const CashFlowEntry &entry)
{
    WriteCashFlowRow(*m_dm.Connection1(), m_session.CurrentDate, entry, true);
}

void DocumentGuards::InsertCashFlow(const CashFlowEntry &entry)
{
    WriteCashFlowRow(*m_dm.Connection1(), m_session.CurrentDate, entry, false);
}

void DocumentGuards::SetApproval(const QString &number, bool approved)
{
    // The acting operator is stored as 审核人 in both directions, so after a withdrawal the column
    // names whoever withdrew the approval.
    m_dm.Connection1()->exec(
        QStringLiteral("update 财_审核 set 审核=:s,审核人=:a where 单号=:n"),
        {{"s", approved ? 1 : 0}, {"a", m_session.CurrentOperatorId}, {"n", number}});
}

DocumentGuards::Approval
DocumentGuards::AuditDocument(Messages &messages, const std::function<bool(int right)> &checkRight,
                              const QString &number, const QString &stateCaption)
{
    // The caption is tested first, so checkRight is not called at all when the window is in
    // another state.
    if (stateCaption != QStringLiteral("新增") || !checkRight(ApproveDocumentRight))
        return Approval::Refused;
    Database &db = *m_dm.Connection1();
    const QVariant state =
        db.scalar(QStringLiteral("select 审核 from 财_审核 where 单号=:a"), {{"a", number}});
    if (!state.isValid()) {
        messages.ShowInfo(QStringLiteral("审核单库没有本业务单据资料，请检查~~！"));
        return Approval::NoRow;
    }
    const bool approved = state.toInt() != 0;
    const QString question =
        approved ? QStringLiteral("是否执行单据-%1-反审核?").arg(number)
                 : QStringLiteral(
                       "是否审核单据-%1-?审核后所有人员不能更改或删除，如需变动需执行单据反审核!")
                       .arg(number);
    // AskYesNoIsNo is true when the operator declines. The transaction opens only after the
    // answer, so this method holds none of its own while the question is on screen.
    if (messages.AskYesNoIsNo(question))
        return Approval::Declined;
    Transaction transaction(db);
    // The state is flipped: an open document (0) becomes approved, and a nonzero state goes back
    // to 0. The log entry commits with it, so neither is stored without the other.
    SetApproval(number, !approved);
    LogOperation(db, m_session,
                 (approved ? QStringLiteral("反审核业务单据-") : QStringLiteral("审核业务单据-")) +
                     number);
    transaction.commit();
    // Success is announced only after the commit, so a failure that throws earlier never shows
    // this message.
    messages.ShowInfo(approved ? QStringLiteral("业务单据-单号：%1 反审核成功~！").arg(number)
                               : QStringLiteral("业务单据-单号：%1 审核成功~！").arg(number));
    return approved ? Approval::Withdrawn : Approval::Approved;
}
