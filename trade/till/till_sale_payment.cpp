/*
 * Moves the open sale from the cashier's confirmation into the database. CollectCash and
 * CollectFromAccount make their own checks, ask the cashier and then hand over to store, which
 * runs storedEarlier and storeSale inside RunNumberedSave. Once that has gone through, afterCommit
 * tells the cashier, prints the chosen ticket and starts the next sale. An exception on the way
 * puts the proposed number back and leaves basket and customer as they were, so the collection can
 * be tried again.
 */
#include "trade/till/till_sale.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"
#include "core/data/transaction.h"
#include "schema/member_points.h"
#include "schema/posting_service.h"
#include "schema/till_posting.h"

// Taking the money for a sale and storing it: cash, account payments, the sale's rows and
// postings in one transaction, and what follows the commit.

bool TillSale::MayCollect()
{
    // Lines priced at 0 can add up to a zero total, so a filled basket alone is not enough.
    if (m_basket.isEmpty() || m_total.isZero()) {
        m_messages.ShowInfo(QStringLiteral("收款金额不能为零，操作取消！"));
        return false;
    }
    return true;
}

TillSale::Outcome TillSale::CollectCash(Money tendered)
{
    if (!MayCollect())
        return Outcome::Refused;
    // An exact amount passes: for a total of 25.50, 25.50 is taken with no change and 25.49 is
    // refused.
    if (tendered < m_total) {
        m_messages.ShowInfo(QStringLiteral("收款金额不能小于应收金额，操作取消！"));
        return Outcome::Refused;
    }
    // AskYesNoIsNo is true when the answer was No, so the true branch is the cancelled one.
    if (m_messages.AskYesNoIsNo(QStringLiteral("确定收款，请注意钱币的真伪！")))
        return Outcome::Refused;
    return store(TillPayment::Cash, tendered);
}

TillSale::Outcome TillSale::CollectFromAccount()
{
    if (!MayCollect())
        return Outcome::Refused;
    // This early read lets the cashier be told before the question. It does not reserve the money;
    // MovePrepaymentBalance in storeSale decides again at the moment of storing.
    const QVariant balance = m_dm.Connection1()->scalar(
        QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=:a"), {{"a", m_customerId}});
    if (!balance.isValid()) {
        m_messages.ShowInfo(
            QStringLiteral("没有此客户，不能在客户预付款结账，请重新输入会员号~！"));
        return Outcome::Refused;
    }
    const Money left = Money::fromSql(balance);
    const QString head =
        QStringLiteral("客户：%1 预付款账户剩余金额-￥%2元").arg(m_customerName, left.toString(2));
    if (m_total > left) {
        m_messages.ShowInfo(head + QStringLiteral(",余额不足，请先充值~！") + topUpAdvice());
        return Outcome::Refused;
    }
    if (m_messages.AskYesNoIsNo(
            head + QStringLiteral(",扣除应收款-%1元,是否确定？").arg(m_total.toString(2))))
        return Outcome::Refused;
    return store(TillPayment::Account, Money());
}

QString TillSale::topUpAdvice() const
{
    return m_topUpAvailable
               ? QStringLiteral("\n充值请在“财务管理→客户预付款”中办理。")
               : QStringLiteral("\n本程序尚不能办理预付款充值，本单可改用“正常销售收款”现金收款。");
}

void TillSale::step(TillStep at) const
{
    if (m_stepHook)
        m_stepHook(at);
}

// Must run before the header is inserted. True makes store skip storeSale yet still go on to
// afterCommit, so a sale of 58.00 whose first attempt committed under this number gets its ticket
// on the second attempt and is not stored twice.
bool TillSale::storedEarlier(Database &db)
{
    QSqlQuery row = db.exec(QStringLiteral("select 客户编号,销售总额,机号 from 销售pos主表 "
                                           "where 销售单号=:a"),
                            {{"a", m_number}});
    if (!db.next(row))
        return false;
    // Only this machine numbers its sales so; the same buyer and total mean an earlier attempt
    // of this sale committed and only its answer was lost.
    if (row.value(0).toInt() == m_customerId && Money::fromSql(row.value(1)) == m_total &&
        row.value(2).toInt() == m_session.MachineNo)
        return true;
    // The number belongs to a different sale, so this one goes on under the number ConfirmBillNo
    // returns. storeSale reads m_number only after this.
    m_number = ConfirmBillNo(db, m_session, m_number, QStringLiteral("P"),
                             QStringLiteral("销售pos主表"), QStringLiteral("销售单号"));
    return false;
}

void TillSale::storeSale(Database &db, TillPayment payment)
{
    const QString number = m_number;
    const QString total = m_total.toSqlText();
    step(TillStep::Header);
    // :g is bound to both the sales total and the received amount: 100.00 tendered for a sale of
    // 58.00 is stored as 58.00 twice, and the change appears in neither.
    db.exec(QStringLiteral("insert into 销售pos主表(销售单号,输入日期,销售日期,客户编号,销售仓库,"
                           "折扣金额,销售总额,收款员,实收金额,机号,shopid) values "
                           "(:a,:b,:c,:d,:e,0,:g,:h,:g,:j,:k)"),
            {{"a", number},
             {"b", m_session.CurrentDate},
             {"c", m_session.currentDateTime()},
             {"d", m_customerId},
             {"e", m_session.MachineWarehouseId},
             {"g", total},
             {"h", m_session.CurrentOperatorId},
             {"j", m_session.MachineNo},
             {"k", m_session.CurrentBranchId}});

    step(TillStep::Lines);
    QList<TillLine> lines;
    for (const BasketLine &line : m_basket)
        lines.append({line.goods, line.unit, line.quantity, line.price, line.cost});
    StoreTillLines(db, number, lines);
    // Posting is handed the sale's number but not its lines, so it comes after StoreTillLines.
    PostingService(db).post(TillSaleKind(), number, m_session.CurrentOperatorId);

    // Card 0 means no member was identified, and no points movement is written. The customer total
    // further down is raised either way, for the walk-in customer too.
    if (m_card != 0) {
        step(TillStep::MemberPoints);
        AddPointsMovement(
            db, {m_card, number, number, m_total, QDateTime(m_session.CurrentDate, QTime(0, 0))});
    }

    step(TillStep::Money);
    if (payment == TillPayment::Cash) {
        // Books the total, not the tendered cash, because the change goes back out of the drawer.
        // The customer name is cut to 30 characters.
        m_dm.Guards().WriteCashFlow({number, QStringLiteral("Pos销售收款"), Money(), m_total,
                                     m_session.MachineBankId, m_session.CurrentOperatorId,
                                     m_session.MachineNo, 10905, m_session.OperatorName,
                                     m_session.CurrentDate, m_customerName.left(30)});
    } else {
        // The balance's one writer: two tills, or a till and a receipt's deduction, never
        // take it below 0.
        if (!MovePrepaymentBalance(db, m_customerId, -m_total))
            throw TooLittleBalance();
        // Reached only when the balance was lowered; the throw above leaves the transaction before
        // this statement row is written.
        db.exec(QStringLiteral("insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,备注,"
                               "借出金额,shopid) values (:a,:b,:c,90203,:e,:f,:i)"),
                {{"a", number},
                 {"b", m_customerId},
                 {"c", m_session.CurrentDate},
                 {"e", QStringLiteral("POS销售会员账户扣款")},
                 {"f", total},
                 {"i", m_session.CurrentBranchId}});
    }

    step(TillStep::CustomerTotal);
    // The first sale of a customer inserts the row, later ones add to it: 120.00 on record and a
    // sale of 58.00 give 178.00.
    db.exec(QStringLiteral("insert into pos积分表(客户编号,积分) values (:a,:b) on conflict "
                           "(客户编号) do update set 积分=pos积分表.积分+excluded.积分"),
            {{"a", m_customerId}, {"b", total}});

    step(TillStep::Log);
    LogOperation(db, m_session, QStringLiteral("Pos销售单-") + number);
}

TillSale::Outcome TillSale::store(TillPayment payment, Money tendered)
{
    Database &db = *m_dm.Connection1();
    // storedEarlier may replace m_number inside the transaction, so the number shown to the
    // cashier is kept here for the failure paths.
    const QString proposed = m_number;
    bool earlier = false;
    try {
        RunNumberedSave(db, [&] {
            earlier = storedEarlier(db);
            if (!earlier)
                storeSale(db, payment);
        });
        step(TillStep::Answer);
    } catch (const TooLittleBalance &) {
        // TooLittleBalance is itself a std::exception, so its handler has to stand before the
        // general one to give Refused with the top-up advice instead of an error.
        m_number = proposed;
        m_messages.ShowInfo(
            QStringLiteral("客户：%1 预付款账户余额不足，请先充值~！").arg(m_customerName) +
            topUpAdvice());
        return Outcome::Refused;
    } catch (const std::exception &error) {
        // Nothing is stored: the sale stays open with its number and basket.
        m_number = proposed;
        m_messages.ShowError(error);
        return Outcome::Failed;
    }
    afterCommit(payment, tendered);
    return Outcome::Stored;
}

void TillSale::afterCommit(TillPayment payment, Money tendered)
{
    const QString number = m_number;
    // 100.00 tendered for 58.00 gives 42.00; an account payment has neither tendered cash nor
    // change.
    const Money change = payment == TillPayment::Cash ? Change(m_total, tendered) : Money();
    m_messages.ShowInfo(QStringLiteral("收款成功，谢谢你的光临，欢迎下次再来!"));
    if (m_ticket != TicketFormat::None && m_printer) {
        const PrintJob job =
            TicketJob(number, m_ticket, payment == TillPayment::Cash ? tendered : Money(), change);
        const int copies = m_session.PosSettingPosdycs != 0 ? 2 : 1;
        bool printed = true;
        QString why;
        try {
            // The first copy that fails ends the loop, so a second one is not sent to a failing
            // printer.
            for (int copy = 0; copy < copies && printed; ++copy)
                printed = m_printer(job);
        } catch (const std::exception &error) {
            printed = false;
            why = QString::fromUtf8(error.what());
        }
        // The sale is already committed, so a printing failure is only told and the outcome stays
        // Stored. The reason is empty when the printer returned false without throwing.
        if (!printed) {
            m_messages.ShowInfo(QStringLiteral("销售单%1已经收款保存，但票据没有打印出来，"
                                               "请检查打印机。%2")
                                    .arg(number, why));
        }
    }
    // Comes last because it replaces the number, total and customer that the steps above still
    // read.
    StartSale();
}
