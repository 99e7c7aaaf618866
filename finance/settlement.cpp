/*
 * Settles a single document in one step, in full or in part. The mode selects a FinanceCode, which
 * decides number prefix, texts, direction and whether money comes in. Inside RunNumberedSave the
 * document is locked, a number is taken and the settlement row written; then the open item is
 * settled, followed by the approval row, the cash row and the log. Business refusals leave as
 * SettlementRefused exceptions.
 */
#include "finance/settlement.h"

#include "core/app/document_guards.h"
#include "core/app/numbering.h"
#include "core/app/session.h"
#include "finance/open_items.h"
#include "core/data/database.h"
#include "core/data/sql_name.h"
#include "schema/posting_service.h"

#include <QList>

namespace {

// Where settlements are numbered.
const QString SettlementTable = QStringLiteral("财_结账主表");
const QString SettlementNumber = QStringLiteral("单号");

} // namespace

// The pointer refers to a static list and stays valid. A mode without a row gives nullptr, which
// PostQuickSettlement turns into a refusal; the last value of a row is namesPartner.
const SettleMode *FindSettleMode(int mode)
{
    using W = FinanceWriter;
    static const QList<SettleMode> modes = {
        {3, W::QuickSale, QStringLiteral("销售收款-"), true},
        {4, W::QuickPurchase, QStringLiteral("进货付款-"), false},
        {6, W::QuickSalesReturn, QStringLiteral("销售商品退货付款-"), false},
        {7, W::QuickPurchaseReturn, QStringLiteral("进货商品退货收款-"), false},
    };
    for (const SettleMode &row : modes) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

// Mode 3 puts the partner's name before the kind text; the other listed modes put the document
// number there.
QString SettleLineText(const SettleMode &mode, const SettleRequest &document)
{
    return (mode.namesPartner ? document.partnerName : document.number) + u' ' +
           mode.code().kindText;
}

// Uses the same prefix, table and column as the save, but PostQuickSettlement takes its own
// number, so use the one in its result.
QString NewSettlementNumber(Database &db, const Session &session, const SettleMode &mode)
{
    return NewBillNo(db, session, mode.code().prefix, SettlementTable, SettlementNumber);
}

SettlementResult PostQuickSettlement(Database &db, const Session &session,
                                     const SettleRequest &document, Money amount, int account)
{
    // The mode and the amount are tested before the save starts, so these refusals need neither a
    // lock nor a number.
    const SettleMode *mode = FindSettleMode(document.mode);
    if (!mode)
        throw SettlementRefused(QStringLiteral("本业务不能快速结算!"));
    if (amount <= Money())
        throw SettlementRefused(NothingToSettleText);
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
        if (!db.scalar(QStringLiteral("select 1 from 财_账户 where 账户编号=:a"), {{"a", account}})
                 .isValid())
            throw SettlementRefused(QStringLiteral("结算账户已不存在，请重新选择!"));
        // Taken after the document and account were found, so a refusal over either comes before
        // any number is requested.
        result.number = TakeBillNo(db, session, code.prefix, SettlementTable, SettlementNumber);
        const QString businessText = code.kindText + u'-' + document.number;
        // :b fills both date columns with the session's date, whereas the approval and cash rows
        // below carry the document's own date.
        db.exec(QStringLiteral("insert into 财_结账主表(单号,日期,输入日期,单位,金额,方式,账户,"
                               "备注,经手人,开单人,收付,shopid) values "
                               "(:a,:b,:b,:c,:d,5001,:e,:f,:g,:h,:i,:j)"),
                {{"a", result.number},
                 {"b", session.CurrentDate},
                 {"c", document.partnerId},
                 {"d", amount.toSqlText()},
                 {"e", account},
                 {"f", code.moneyIn ? businessText : SettleLineText(*mode, document)},
                 {"g", session.CurrentOperatorId},
                 {"h", SqlText(session.OperatorName.left(10))},
                 {"i", code.direction},
                 {"j", session.CurrentBranchId}});
        // The amount was tested to be above zero, so SettleItems cannot drop the single item and
        // front() has a line to return. An amount above what is due throws here. Paying 100 of 300
        // due sets full to false; paying 300 sets it to true.
        result.full =
            SettleItems(db, OpenItemTarget(), result.number, {{document.number, amount}})
                .front()
                .closes;
        WriteApprovalRow(db,
                         {result.number, code.approvalCode, document.date,
                          code.moneyIn ? businessText : document.number + u'-' + code.kindText,
                          amount * code.approvalSign, session.CurrentOperatorId, session.CurrentBranchId});
        // The conditional assignment below chooses the member itself, so the amount goes into
        // either received or paidOut and the other keeps its default.
        CashFlowEntry cash;
        cash.number = result.number;
        cash.kindText = code.kindText;
        (code.moneyIn ? cash.received : cash.paidOut) = amount;
        cash.account = account;
        cash.operatorId = session.CurrentOperatorId;
        cash.machineNo = session.MachineNo;
        cash.code = code.cashCode;
        cash.operatorName = session.OperatorName.left(10);
        cash.businessDate = document.date;
        cash.description = document.partnerName.left(30);
        WriteCashFlowRow(db, session.CurrentDate, cash, true);
        LogOperation(db, session, mode->logPrefix + document.number);
    });
    return result;
}
