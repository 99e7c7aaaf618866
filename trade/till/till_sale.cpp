#include "trade/till/till_sale.h"

#include "core/app/data_module.h"
#include "core/app/numbering.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"
#include "core/data/transaction.h"
#include "core/report/report_source.h"
#include "schema/member_points.h"
#include "schema/posting_service.h"
#include "schema/till_posting.h"

namespace {

// A barcode no goods carries (the till's own text for it).
const QString NotInStockText = QStringLiteral("本商品还没有入仓，或可用代码输入!");
// "0" marks goods without a barcode; a chosen goods may have been disabled or deleted since.
const QString NoBarcodeText =
    QStringLiteral("请扫描或输入商品的条形码，没有条形码的商品可用代码输入!");
const QString GoneText = QStringLiteral("本商品已停用或已删除，不能销售!");
const QString HintCaption = QStringLiteral("提示");
// The till is not opened, and the program goes on: the cashier logs in again or changes the
// settings.
const QString PlaceOfAnotherBranchText =
    QStringLiteral("POS默认销售%1非属本机构，不能打开POS销售，请重新更换操作员进入或在"
                   "“系统基本参数设置”中重新设置本系统POS默认资料");
const QString WalkInDefaultName = QStringLiteral("零售客户");

// The goods with their main unit, as the entry line needs them; the caller adds the condition.
const QString GoodsWithMainUnit = QStringLiteral(
    "select g.商品编号,g.品名,g.类别,g.停用,g.平均价,g.贵宾价,p.编号,p.单位,p.销售价 "
    "from 商品资料 g left join 商品价格 p on p.商品编号=g.商品编号 and p.默认单位=1 where ");

} // namespace

TillSale::TillSale(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

bool TillSale::placeOfThisBranch(const QString &sql, int id, const QString &what,
                                 QString &name) const
{
    QSqlQuery row = m_dm.Connection1()->exec(sql, {{"a", id}});
    // A place that is gone belongs to no branch.
    if (row.next() && row.value(1).toInt() == m_session.CurrentBranchId) {
        name = row.value(0).toString();
        return true;
    }
    m_messages.ShowInfo(PlaceOfAnotherBranchText.arg(what));
    return false;
}

bool TillSale::Open()
{
    if (!placeOfThisBranch(QStringLiteral("select 仓库名字,shopid from 仓库资料 where 仓库编号=:a"),
                           m_session.MachineWarehouseId, QStringLiteral("仓库"), m_warehouseName) ||
        !placeOfThisBranch(QStringLiteral("select 账户名称,shopid from 财_账户 where 账户编号=:a"),
                           m_session.MachineBankId, QStringLiteral("账户"), m_accountName))
        return false;
    const QVariant walkIn =
        m_dm.Connection1()->scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:a"),
                                   {{"a", m_session.MachineCustomerId}});
    m_walkInName = walkIn.isValid() ? walkIn.toString() : WalkInDefaultName;
    m_ticket = m_session.PosSettingPosdyid != 0 ? TicketFormat::Format1 : TicketFormat::None;
    StartSale();
    return true;
}

void TillSale::StartSale()
{
    m_number = NewBillNo(*m_dm.Connection1(), m_session, QStringLiteral("P"),
                         QStringLiteral("销售pos主表"), QStringLiteral("销售单号"));
    m_customerId = m_session.MachineCustomerId;
    m_customerName = m_walkInName;
    m_card = 0;
    emptyBasket();
    ClearEntry();
}

void TillSale::ClearSale()
{
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否清空销售数据并重开销售单？")))
        return;
    StartSale();
}

void TillSale::emptyBasket()
{
    m_basket.clear();
    m_total = Money();
    m_dm.ClearScratch(QStringLiteral("POS销售"));
}

void TillSale::ClearEntry()
{
    m_entry = TillEntry();
    m_candidates.clear();
}

TillEntry TillSale::entryOf(const QSqlQuery &row) const
{
    // Members pay the goods' 贵宾价, everyone else the main unit's 销售价.
    const Money price = Money::fromSql(m_card != 0 ? row.value(5) : row.value(8));
    return {row.value(0).toInt(),        row.value(6).toInt(), row.value(1).toString(),
            row.value(7).toString(),     Money::fromInt(1),    price,
            Money::fromSql(row.value(4))};
}

TillSale::Lookup TillSale::LookUpBarcode(const QString &text)
{
    const QString barcode = text.trimmed();
    ClearEntry();
    // "0" is what goods without a barcode carry: it names no goods.
    if (barcode.isEmpty() || barcode == QStringLiteral("0")) {
        m_messages.Inform(NoBarcodeText, HintCaption);
        return Lookup::Refused;
    }
    QSqlQuery rows = m_dm.Connection1()->exec(
        GoodsWithMainUnit + QStringLiteral("g.条形码=:a order by g.商品编号"), {{"a", barcode}});
    bool disabledOnly = false;
    QList<int> goods;
    TillEntry found;
    bool hasUnit = false;
    while (rows.next()) {
        if (rows.value(3).toInt() != 0) {
            disabledOnly = true;
            continue;
        }
        goods << rows.value(0).toInt();
        m_candidates.append(
            {rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toString()});
        hasUnit = !rows.value(6).isNull();
        found = entryOf(rows);
    }
    if (goods.isEmpty()) {
        m_messages.Inform(disabledOnly ? QStringLiteral("本商品已停用，不能销售!") : NotInStockText,
                          HintCaption);
        return Lookup::Refused;
    }
    if (goods.size() > 1)
        return Lookup::Choose;
    m_candidates.clear();
    if (!hasUnit) {
        m_messages.Inform(QStringLiteral("本商品没输入单位和单价,请修改商品资料!"), HintCaption);
        return Lookup::Refused;
    }
    m_entry = found;
    return Lookup::Found;
}

bool TillSale::TakeGoods(int goods)
{
    ClearEntry();
    QSqlQuery row = m_dm.Connection1()->exec(
        GoodsWithMainUnit + QStringLiteral("g.商品编号=:a and g.停用=0"), {{"a", goods}});
    if (!row.next()) {
        m_messages.Inform(GoneText, HintCaption);
        return false;
    }
    if (row.value(6).isNull()) {
        m_messages.Inform(QStringLiteral("本商品没输入单位和单价,请修改商品资料!"), HintCaption);
        return false;
    }
    m_entry = entryOf(row);
    return true;
}

QString TillSale::zeroPriceQuestion() const
{
    // Members pay the goods' member price as it stands, and a new goods has it at 0.
    if (m_card != 0)
        return QStringLiteral("本商品的会员价（VIP价格）为零，会员购买本商品将不收钱。"
                              "是否作为赠品或礼品以￥0.00售出？（否：可修改销售价）");
    return QStringLiteral("本商品价格为零,请核对是否是不是赠品或礼品!");
}

bool TillSale::AddLine()
{
    if (!m_entry.chosen())
        return false;
    if (m_entry.quantity.isZero()) {
        m_messages.ShowInfo(QStringLiteral("销售数量不能为零!"));
        return false;
    }
    if (entryRefused())
        return false;
    if (m_entry.price.isZero() && m_messages.AskYesNoIsNo(zeroPriceQuestion()))
        return false;
    for (BasketLine &line : m_basket) {
        if (line.goods == m_entry.goods && line.unit == m_entry.unit &&
            line.price == m_entry.price) {
            line.quantity += m_entry.quantity;
            mirrorLine(line, false);
            recount();
            ClearEntry();
            return true;
        }
    }
    m_basket.append({m_entry.goods, m_entry.unit, m_entry.name, m_entry.unitName, m_entry.quantity,
                     m_entry.price, m_entry.cost});
    mirrorLine(m_basket.last(), true);
    recount();
    ClearEntry();
    return true;
}

bool TillSale::ScanAndAdd(const QString &text)
{
    return LookUpBarcode(text) == Lookup::Found && AddLine();
}

void TillSale::mirrorLine(const BasketLine &line, bool added)
{
    const SqlParams key{{"a", line.goods},
                        {"b", line.unit},
                        {"c", line.price.toSqlText()},
                        {"q", line.quantity.toSqlText()}};
    if (added) {
        SqlParams values = key;
        values.insert(QStringLiteral("n"), m_number);
        values.insert(QStringLiteral("p"), line.cost.toSqlText());
        m_dm.Connection2()->exec(QStringLiteral("insert into POS销售(单号,商品编号,单位编号,数量,"
                                                "商品价格,进价) values (:n,:a,:b,:q,:c,:p)"),
                                 values);
    } else {
        m_dm.Connection2()->exec(QStringLiteral("update POS销售 set 数量=:q where 商品编号=:a "
                                                "and 单位编号=:b and 商品价格=:c"),
                                 key);
    }
}

ColumnRule TillSale::quantityRule() const
{
    return TableColumnRule(*m_dm.Connection2(), QStringLiteral("POS销售"), QStringLiteral("数量"));
}

ColumnRule TillSale::priceRule() const
{
    return TableColumnRule(*m_dm.Connection2(), QStringLiteral("POS销售"),
                           QStringLiteral("商品价格"));
}

bool TillSale::entryRefused()
{
    const auto refused = [this](const QString &text) {
        m_messages.ShowInfo(text);
        return true;
    };
    // The line the entry makes: a line of the same goods, unit and price grows.
    BasketLine merged{m_entry.goods, m_entry.unit, {}, {}, m_entry.quantity, m_entry.price, {}};
    Money total = m_total;
    try {
        for (const BasketLine &line : m_basket) {
            if (line.goods == merged.goods && line.unit == merged.unit &&
                line.price == merged.price) {
                merged.quantity += line.quantity;
                total -= line.subtotal();
            }
        }
    } catch (const std::exception &) { // beyond Money itself
        return refused(AmountOutOfRangeText());
    }
    const QVariant quantity = QVariant::fromValue(merged.quantity);
    if (const std::optional<QString> refusal =
            quantityRule().refusal(quantity, QStringLiteral("销售数量")))
        return refused(*refusal);
    const QVariant price = QVariant::fromValue(merged.price);
    if (const std::optional<QString> refusal =
            priceRule().refusal(price, QStringLiteral("销售价格")))
        return refused(*refusal);
    const std::optional<Money> amount = LineAmount(merged.quantity, merged.price);
    if (!amount || !ColumnRule::money().holds(total + amount->rounded(2)))
        return refused(AmountOutOfRangeText());
    return false;
}

void TillSale::recount()
{
    m_total = Money();
    for (const BasketLine &line : m_basket)
        m_total += line.subtotal();
}

bool TillSale::DeleteLine(int index)
{
    if (index < 0 || index >= m_basket.size())
        return false;
    const BasketLine line = m_basket.at(index);
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否删除清单中 %1的销售项目？").arg(line.name)))
        return false;
    m_dm.Connection2()->exec(QStringLiteral("delete from POS销售 where 商品编号=:a and 单位编号=:b "
                                            "and 商品价格=:c"),
                             {{"a", line.goods}, {"b", line.unit}, {"c", line.price.toSqlText()}});
    m_basket.removeAt(index);
    recount();
    return true;
}

bool TillSale::IdentifyMember(const QString &cardText)
{
    bool number = false;
    const int card = cardText.trimmed().toInt(&number);
    // Card 0 is "no member" and a text that is no number names no card.
    if (number && card != 0) {
        QSqlQuery row = m_dm.Connection1()->exec(
            QStringLiteral("select 编号,名称 from Zorvik_客户资料 where 卡号=:a"), {{"a", card}});
        if (row.next()) {
            SetCustomer(row.value(0).toInt(), row.value(1).toString(), card);
            return true;
        }
    }
    SetCustomer(m_session.MachineCustomerId, m_walkInName, 0);
    m_messages.ShowInfo(QStringLiteral("没有此贵宾卡号码,请重新输入!"));
    return false;
}

void TillSale::SetCustomer(int customerId, const QString &name, int card)
{
    m_customerId = customerId;
    m_customerName = name;
    m_card = card;
}

bool TillSale::MayCollect()
{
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
    if (tendered < m_total) {
        m_messages.ShowInfo(QStringLiteral("收款金额不能小于应收金额，操作取消！"));
        return Outcome::Refused;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("确定收款，请注意钱币的真伪！")))
        return Outcome::Refused;
    return store(TillPayment::Cash, tendered);
}

TillSale::Outcome TillSale::CollectFromAccount()
{
    if (!MayCollect())
        return Outcome::Refused;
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

bool TillSale::storedEarlier(Database &db)
{
    QSqlQuery row = db.exec(QStringLiteral("select 客户编号,销售总额,机号 from 销售pos主表 "
                                           "where 销售单号=:a"),
                            {{"a", m_number}});
    if (!row.next())
        return false;
    // Only this machine numbers its sales so; the same buyer and total mean an earlier attempt
    // of this sale committed and only its answer was lost.
    if (row.value(0).toInt() == m_customerId && Money::fromSql(row.value(1)) == m_total &&
        row.value(2).toInt() == m_session.MachineNo)
        return true;
    m_number = ConfirmBillNo(db, m_session, m_number, QStringLiteral("P"),
                             QStringLiteral("销售pos主表"), QStringLiteral("销售单号"));
    return false;
}

void TillSale::storeSale(Database &db, TillPayment payment)
{
    const QString number = m_number;
    const QString total = m_total.toSqlText();
    step(TillStep::Header);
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
    PostingService(db).post(TillSaleKind(), number, m_session.CurrentOperatorId);

    if (m_card != 0) {
        step(TillStep::MemberPoints);
        AddPointsMovement(
            db, {m_card, number, number, m_total, QDateTime(m_session.CurrentDate, QTime(0, 0))});
    }

    step(TillStep::Money);
    if (payment == TillPayment::Cash) {
        m_dm.Guards().WriteCashFlow({number, QStringLiteral("Pos销售收款"), Money(), m_total,
                                     m_session.MachineBankId, m_session.CurrentOperatorId,
                                     m_session.MachineNo, 10905, m_session.OperatorName,
                                     m_session.CurrentDate, m_customerName.left(30)});
    } else {
        // The balance's one writer: two tills, or a till and a receipt's deduction, never
        // take it below 0.
        if (!MovePrepaymentBalance(db, m_customerId, -m_total))
            throw TooLittleBalance();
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
    db.exec(QStringLiteral("insert into pos积分表(客户编号,积分) values (:a,:b) on conflict "
                           "(客户编号) do update set 积分=pos积分表.积分+excluded.积分"),
            {{"a", m_customerId}, {"b", total}});

    step(TillStep::Log);
    LogOperation(db, m_session, QStringLiteral("Pos销售单-") + number);
}

TillSale::Outcome TillSale::store(TillPayment payment, Money tendered)
{
    Database &db = *m_dm.Connection1();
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
    const Money change = payment == TillPayment::Cash ? Change(m_total, tendered) : Money();
    m_messages.ShowInfo(QStringLiteral("收款成功，谢谢你的光临，欢迎下次再来!"));
    if (m_ticket != TicketFormat::None && m_printer) {
        const PrintJob job =
            TicketJob(number, m_ticket, payment == TillPayment::Cash ? tendered : Money(), change);
        const int copies = m_session.PosSettingPosdycs != 0 ? 2 : 1;
        bool printed = true;
        QString why;
        try {
            for (int copy = 0; copy < copies && printed; ++copy)
                printed = m_printer(job);
        } catch (const std::exception &error) {
            printed = false;
            why = QString::fromUtf8(error.what());
        }
        if (!printed) {
            m_messages.ShowInfo(QStringLiteral("销售单%1已经收款保存，但票据没有打印出来，"
                                               "请检查打印机。%2")
                                    .arg(number, why));
        }
    }
    StartSale();
}

QString TillSale::TicketTemplate(TicketFormat format)
{
    return format == TicketFormat::Format2 ? QStringLiteral("商品销售单1")
                                           : QStringLiteral("Pos销售单");
}

PrintJob TillSale::TicketJob(const QString &number, TicketFormat format, Money tendered,
                             Money change) const
{
    Database &db = *m_dm.Connection1();
    QSqlQuery header = db.exec(QStringLiteral("select 销售总额,销售日期 from 销售pos主表 "
                                              "where 销售单号=:a"),
                               {{"a", number}});
    const bool found = header.next();
    const Money total = found ? Money::fromSql(header.value(0)) : Money();
    const QDateTime sold = found ? header.value(1).toDateTime() : QDateTime();
    header.finish();
    QList<QVariantList> rows;
    QSqlQuery lines = db.exec(
        QStringLiteral("select l.商品编号,g.品名,p.单位,l.数量,l.商品价格,l.销售金额 from "
                       "销售pos明细 l left join 商品资料 g on g.商品编号=l.商品编号 left join "
                       "商品价格 p on p.编号=l.单位编号 where l.单号=:a order by l.编号"),
        {{"a", number}});
    while (lines.next()) {
        // Decimals stay the exact text the database gave; the report reads them by field type.
        rows.append({lines.value(0).toInt(), lines.value(1).toString(), lines.value(2).toString(),
                     lines.value(3), lines.value(4), lines.value(5)});
    }
    return ticketJob(format, number, sold, total, rows, tendered, change);
}

PrintJob TillSale::ticketJob(TicketFormat format, const QString &number, const QDateTime &sold,
                             Money total, const QList<QVariantList> &rows, Money tendered,
                             Money change) const
{
    PrintJob job;
    job.templateName = TicketTemplate(format);
    job.mode = PrintMode::WithoutDialog;
    job.data = {{QStringLiteral("POS销售"),
                 std::make_shared<TableSource>(
                     QStringList{QStringLiteral("商品编号"), QStringLiteral("品名"),
                                 QStringLiteral("单位"), QStringLiteral("数量"),
                                 QStringLiteral("商品价格"), QStringLiteral("小计")},
                     rows,
                     QList<FieldType>{{FieldType::Kind::Integer},
                                      {FieldType::Kind::Text},
                                      {FieldType::Kind::Text},
                                      FieldType::quantity(4),
                                      FieldType::money(),
                                      FieldType::money()})}};
    job.variables = {
        {QStringLiteral("单据标题"), m_session.CompanyName + QStringLiteral("销售单")},
        {QStringLiteral("销售类型"), QStringLiteral("系统默认折扣")},
        {QStringLiteral("Pos单号"), number},
        {QStringLiteral("销售时间"), sold.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("机器号"), m_session.MachineNo},
        {QStringLiteral("总金额"), MoneyText(total)},
        {QStringLiteral("操作员号"), m_session.CurrentOperatorId},
        {QStringLiteral("操作员"), m_session.OperatorName},
        {QStringLiteral("顾客付款"), MoneyText(tendered)},
        {QStringLiteral("找零"), MoneyText(change)},
    };
    return job;
}

PrintJob TillSale::DesignJob() const
{
    QList<QVariantList> rows;
    for (const BasketLine &line : m_basket)
        rows.append({line.goods, line.name, line.unitName, line.quantity.toSqlText(),
                     line.price.toSqlText(), line.subtotal().toSqlText()});
    PrintJob job =
        ticketJob(m_ticket, m_number, m_session.currentDateTime(), m_total, rows, Money(), Money());
    job.design = true;
    return job;
}

void TillSale::CycleTicketFormat()
{
    m_ticket = m_ticket == TicketFormat::None      ? TicketFormat::Format1
               : m_ticket == TicketFormat::Format1 ? TicketFormat::Format2
                                                   : TicketFormat::None;
}

bool TillSale::MayClose()
{
    if (m_basket.isEmpty())
        return true;
    return !m_messages.AskYesNoIsNo(
        QStringLiteral("销售表中还有数据未入库,是否真正退出?退出将会自动删除未入库单据!"));
}
