#include "finance/settlement.h"

#include "core/app/document_guards.h"
#include "core/app/numbering.h"
#include "core/app/session.h"
#include "core/data/database.h"
#include "core/data/sql_name.h"
#include "schema/posting_service.h"
#include "schema/service_posting.h"

#include <QList>

namespace {

// Where settlements are numbered.
const QString SettlementTable = QStringLiteral("财_结账主表");
const QString SettlementNumber = QStringLiteral("单号");

} // namespace

const SettleMode *FindSettleMode(int mode)
{
    static const QList<SettleMode> modes = {
        {1, QStringLiteral("维护收费"), QStringLiteral("维护收款-"), QStringLiteral("S"), 0, true,
         90502, 10902, true},
        {3, QStringLiteral("销售收款"), QStringLiteral("销售收款-"), QStringLiteral("S"), 0, true,
         90502, 10901, true},
        {4, QStringLiteral("进货付款"), QStringLiteral("进货付款-"), QStringLiteral("F"), 1, false,
         90503, 20301, false},
        {6, QStringLiteral("销售退货付款"), QStringLiteral("销售商品退货付款-"),
         QStringLiteral("F"), 3, false, 90503, 20302, false},
        {7, QStringLiteral("采购退货收款"), QStringLiteral("进货商品退货收款-"),
         QStringLiteral("S"), 2, true, 90502, 10903, false},
    };
    for (const SettleMode &row : modes) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

QString SettleLineText(const SettleMode &mode, const SettleRequest &document)
{
    return (mode.namesPartner ? document.partnerName : document.number) + u' ' + mode.business;
}

QString NewSettlementNumber(Database &db, const Session &session, const SettleMode &mode)
{
    return NewBillNo(db, session, mode.prefix, SettlementTable, SettlementNumber);
}

SettlementResult PostQuickSettlement(Database &db, const Session &session,
                                     const SettleRequest &document, Money amount, int account)
{
    const SettleMode *mode = FindSettleMode(document.mode);
    if (!mode)
        throw SettlementRefused(QStringLiteral("本业务不能快速结算!"));
    if (amount <= Money())
        throw SettlementRefused(NothingToSettleText);
    SettlementResult result;
    RunNumberedSave(db, [&] {
        // The document first, as its own modify and delete lock it: a change of the document
        // waits for the settlement and then finds it (SettleGuard), never the other way round.
        const QString lock = db.dialect().forUpdate();
        if (!db.scalar(
                   QStringLiteral("select 1 from %1 where %2=:n%3")
                       .arg(SqlName(document.headerTable), SqlName(document.numberColumn), lock),
                   {{"n", document.number}})
                 .isValid())
            throw SettlementRefused(
                QStringLiteral("单据%1已被删除，操作取消!").arg(document.number));
        QSqlQuery item = db.exec(QStringLiteral("select %1,结算金额,结算 from 财_借贷表 where "
                                                "单号=:n%2")
                                     .arg(SqlName(document.amountColumn), lock),
                                 {{"n", document.number}});
        if (!item.next())
            throw SettlementRefused(NoOpenItemText);
        const Money full = Money::fromSql(item.value(0));
        const Money before = Money::fromSql(item.value(1));
        const bool closed = item.value(2).toInt() != 0;
        item.finish();
        if (closed)
            throw SettlementRefused(
                QStringLiteral("单据%1已结清款项，操作取消!").arg(document.number));
        // What another settlement took meanwhile is not due any more.
        const Money due = full - before;
        if (amount > due)
            throw SettlementRefused(OverSettleText);
        if (!db.scalar(QStringLiteral("select 1 from 财_账户 where 账户编号=:a"), {{"a", account}})
                 .isValid())
            throw SettlementRefused(QStringLiteral("结算账户已不存在，请重新选择!"));
        result.full = amount == due;
        result.number = TakeBillNo(db, session, mode->prefix, SettlementTable, SettlementNumber);
        const QString businessText = mode->business + u'-' + document.number;
        db.exec(QStringLiteral("insert into 财_结账主表(单号,日期,输入日期,单位,金额,方式,账户,"
                               "备注,经手人,开单人,收付,shopid) values "
                               "(:a,:b,:b,:c,:d,5001,:e,:f,:g,:h,:i,:j)"),
                {{"a", result.number},
                 {"b", session.CurrentDate},
                 {"c", document.partnerId},
                 {"d", amount.toSqlText()},
                 {"e", account},
                 {"f", mode->moneyIn ? businessText : SettleLineText(*mode, document)},
                 {"g", session.CurrentOperatorId},
                 {"h", SqlText(session.OperatorName.left(10))},
                 {"i", mode->direction},
                 {"j", session.CurrentBranchId}});
        db.exec(QStringLiteral("insert into 财_结算明细(单号,单据号,总金额,结算金额,本次款项) "
                               "values (:a,:b,:c,:d,:e)"),
                {{"a", result.number},
                 {"b", document.number},
                 {"c", full.toSqlText()},
                 {"d", before.toSqlText()},
                 {"e", amount.toSqlText()}});
        db.exec(QStringLiteral("update 财_借贷表 set 结算金额=结算金额+:b,结算=:c where 单号=:a"),
                {{"a", document.number}, {"b", amount.toSqlText()}, {"c", result.full ? 1 : 0}});
        // A service ticket collected through its open item follows it.
        FollowTicketSettled(db, document.number, amount, result.full);
        WriteApprovalRow(db,
                         {result.number, mode->approvalCode, document.date,
                          mode->moneyIn ? businessText : document.number + u'-' + mode->business,
                          amount, session.CurrentOperatorId, session.CurrentBranchId});
        CashFlowEntry cash;
        cash.number = result.number;
        cash.kindText = mode->business;
        (mode->moneyIn ? cash.received : cash.paidOut) = amount;
        cash.account = account;
        cash.operatorId = session.CurrentOperatorId;
        cash.machineNo = session.MachineNo;
        cash.code = mode->cashCode;
        cash.operatorName = session.OperatorName.left(10);
        cash.businessDate = document.date;
        cash.description = document.partnerName.left(30);
        WriteCashFlowRow(db, session.CurrentDate, cash, true);
        LogOperation(db, session, mode->logPrefix + document.number);
    });
    return result;
}
