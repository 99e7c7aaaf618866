/*
 * Runs one open sale: it finds goods, holds them in a single entry, moves that entry into the
 * basket and builds the ticket print job. Open comes first, because it loads the names that
 * StartSale relies on and then starts the first sale. A scan passes through LookUpBarcode to
 * AddLine; when several goods share a barcode, TakeGoods fills the entry from the chosen one
 * instead. The basket in memory is mirrored in the scratch table POS销售 on Connection2, and the
 * total is summed again after each basket change. The current card decides which price an entry
 * gets.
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

// The statement must take the id as :a and return the name in column 0 and the branch in column 1.
// The name is written only on success, so a refusal leaves its old value.
bool TillSale::placeOfThisBranch(const QString &sql, int id, const QString &what,
                                 QString &name) const
{
    QSqlQuery row = m_dm.Connection1()->exec(sql, {{"a", id}});
    // A place that is gone belongs to no branch.
    if (m_dm.Connection1()->next(row) && row.value(1).toInt() == m_session.CurrentBranchId) {
        name = row.value(0).toString();
        return true;
    }
    m_messages.ShowInfo(PlaceOfAnotherBranchText.arg(what));
    return false;
}

bool TillSale::Open()
{
    // The || stops at the first refusal, so the user sees one message even when both places belong
    // elsewhere.
    if (!placeOfThisBranch(QStringLiteral("select 仓库名字,shopid from 仓库资料 where 仓库编号=:a"),
                           m_session.MachineWarehouseId, QStringLiteral("仓库"), m_warehouseName) ||
        !placeOfThisBranch(QStringLiteral("select 账户名称,shopid from 财_账户 where 账户编号=:a"),
                           m_session.MachineBankId, QStringLiteral("账户"), m_accountName))
        return false;
    const QVariant walkIn =
        m_dm.Connection1()->scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:a"),
                                   {{"a", m_session.MachineCustomerId}});
    m_walkInName = walkIn.isValid() ? walkIn.toString() : WalkInDefaultName;
    // Zero turns the ticket off and every other value selects Format1; Format2 is not chosen here
    // but can be reached through CycleTicketFormat.
    m_ticket = m_session.PosSettingPosdyid != 0 ? TicketFormat::Format1 : TicketFormat::None;
    // This has to follow the lookup of the walk-in name, because StartSale copies m_walkInName
    // into the customer of the new sale.
    StartSale();
    return true;
}

// Drops the current sale without asking; ClearSale puts the question first. The new number must be
// set before the first AddLine, since mirrorLine writes it into each inserted row. Setting the
// card to 0 returns pricing to the ordinary sale price.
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
    if (m_messages.AskDiscardIsNo(QStringLiteral("是否清空销售数据并重开销售单？")))
        return;
    StartSale();
}

// Basket, total and scratch rows are emptied together. A row left behind in the table would have
// no basket line, and could be matched by a later update or delete with the same goods, unit and
// price.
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

// The row must come from GoodsWithMainUnit, because the column numbers follow its select list: 0
// goods, 1 name, 4 cost, 5 member price, 6 unit, 7 unit name, 8 sale price. A change to that list
// has to be repeated here and in both lookups. The quantity starts at 1.
TillEntry TillSale::entryOf(const QSqlQuery &row) const
{
    // Members pay the goods' 贵宾价, everyone else the main unit's 销售价.
    const Money price = Money::fromSql(m_card != 0 ? row.value(5) : row.value(8));
    return {row.value(0).toInt(),        row.value(6).toInt(), row.value(1).toString(),
            row.value(7).toString(),     Money::fromInt(1),    price,
            Money::fromSql(row.value(4))};
}

// Fills the entry only when exactly one enabled goods matches. One enabled and one disabled match
// still give Found, while two enabled ones give Choose, with an empty entry and both goods in
// m_candidates.
TillSale::Lookup TillSale::LookUpBarcode(const QString &text)
{
    const QString barcode = text.trimmed();
    // Clearing comes before any check, so a refused scan cannot leave the previous goods in the
    // entry for AddLine to pick up.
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
    while (m_dm.Connection1()->next(rows)) {
        if (rows.value(3).toInt() != 0) {
            // Remembered only for the message: if no enabled goods turns up, the user hears that
            // the goods is disabled rather than unknown.
            disabledOnly = true;
            continue;
        }
        goods << rows.value(0).toInt();
        m_candidates.append(
            {rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toString()});
        // Both values are overwritten by each enabled row. They are used only when a single one
        // was found, so they then describe that row.
        hasUnit = !rows.value(6).isNull();
        found = entryOf(rows);
    }
    if (goods.isEmpty()) {
        m_messages.Inform(disabledOnly ? QStringLiteral("本商品已停用，不能销售!") : NotInStockText,
                          HintCaption);
        return Lookup::Refused;
    }
    // The choice is returned before the unit check, because TakeGoods makes that check for the
    // goods finally chosen.
    if (goods.size() > 1)
        return Lookup::Choose;
    m_candidates.clear();
    // The left join keeps goods that have no main unit and gives them a null unit number. Such
    // goods have no unit to sell by, so they are refused.
    if (!hasUnit) {
        m_messages.Inform(QStringLiteral("本商品没输入单位和单价,请修改商品资料!"), HintCaption);
        return Lookup::Refused;
    }
    m_entry = found;
    return Lookup::Found;
}

// Reads the goods again by number instead of relying on the candidate list, so a goods disabled
// since the lookup is refused. The number is passed by value and survives ClearEntry even if it
// came from that list.
bool TillSale::TakeGoods(int goods)
{
    ClearEntry();
    QSqlQuery row = m_dm.Connection1()->exec(
        GoodsWithMainUnit + QStringLiteral("g.商品编号=:a and g.停用=0"), {{"a", goods}});
    if (!m_dm.Connection1()->next(row)) {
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

// Every refusal returns before the basket is touched and leaves the entry as it is, so it can be
// corrected and added again.
bool TillSale::AddLine()
{
    if (!m_entry.chosen())
        return false;
    if (m_entry.quantity.isZero()) {
        m_messages.ShowInfo(QStringLiteral("销售数量不能为零!"));
        return false;
    }
    // This check must precede the additions below: it tries the same sums first, so an amount out
    // of range is reported before basket or table has changed.
    if (entryRefused())
        return false;
    if (m_entry.price.isZero() && m_messages.AskYesNoIsNo(zeroPriceQuestion()))
        return false;
    // Goods, unit and price together identify a line. With 2 at 5.00 in the basket, adding 3 at
    // 5.00 makes it 5, while 3 at 4.00 becomes a line of its own. mirrorLine and DeleteLine find
    // the scratch row by the same three values, so they must stay unique.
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

// Returns false for Choose as well as for a refusal; after Choose m_candidates is filled, after a
// refused lookup it is empty.
bool TillSale::ScanAndAdd(const QString &text)
{
    return LookUpBarcode(text) == Lookup::Found && AddLine();
}

// The quantity is written as the new whole, not as an increase, so the line must already hold the
// merged quantity when it is passed in.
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

// The limits are read from the scratch table's own column, so entries are measured against the
// column that mirrorLine writes to. priceRule does the same for the price.
ColumnRule TillSale::quantityRule() const
{
    return TableColumnRule(*m_dm.Connection2(), QStringLiteral("POS销售"), QStringLiteral("数量"));
}

ColumnRule TillSale::priceRule() const
{
    return TableColumnRule(*m_dm.Connection2(), QStringLiteral("POS销售"),
                           QStringLiteral("商品价格"));
}

// Works out the line and total that adding would give, without changing either. With 2 at 5.00 and
// another line of 4.00, the total is 14.00. An entry of 3 at 5.00 merges to 5, the total drops to
// 4.00 without the old line, and 4.00 + 25.00 = 29.00 is tested.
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
                // The old subtotal comes out because the merged amount, which already includes it,
                // is added at the end; otherwise it would count twice.
                total -= line.subtotal();
            }
        }
    } catch (const std::exception &) { // beyond Money itself
        return refused(AmountOutOfRangeText());
    }
    // The merged quantity is tested, not the one entered, since a small addition can push an
    // existing line over the limit.
    const QVariant quantity = QVariant::fromValue(merged.quantity);
    if (const std::optional<QString> refusal =
            quantityRule().refusal(quantity, QStringLiteral("销售数量")))
        return refused(*refusal);
    const QVariant price = QVariant::fromValue(merged.price);
    if (const std::optional<QString> refusal =
            priceRule().refusal(price, QStringLiteral("销售价格")))
        return refused(*refusal);
    const std::optional<Money> amount = LineAmount(merged.quantity, merged.price);
    // The empty case has to be tested first, as the amount is dereferenced right after it.
    if (!amount || !ColumnRule::money().holds(total + amount->rounded(2)))
        return refused(AmountOutOfRangeText());
    return false;
}

// Sums from zero instead of adjusting the old total, so the result depends on the basket alone.
// Call it after every change to a line's quantity or to the list.
void TillSale::recount()
{
    m_total = Money();
    for (const BasketLine &line : m_basket)
        m_total += line.subtotal();
}

bool TillSale::DeleteLine(int index)
{
    // Also covers an index of -1 and an empty basket, both of which return without a question.
    if (index < 0 || index >= m_basket.size())
        return false;
    const BasketLine line = m_basket.at(index);
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否删除清单中 %1的销售项目？").arg(line.name)))
        return false;
    // The three values match one row, because AddLine merges entries that agree in all of them.
    m_dm.Connection2()->exec(QStringLiteral("delete from POS销售 where 商品编号=:a and 单位编号=:b "
                                            "and 商品价格=:c"),
                             {{"a", line.goods}, {"b", line.unit}, {"c", line.price.toSqlText()}});
    m_basket.removeAt(index);
    recount();
    return true;
}

// A failed lookup does not keep the earlier customer: the sale goes back to the walk-in customer
// with card 0. Text, an empty field and a number too large for int all take that path, because
// toInt reports failure for them.
bool TillSale::IdentifyMember(const QString &cardText)
{
    bool number = false;
    const int card = cardText.trimmed().toInt(&number);
    // Card 0 is "no member" and a text that is no number names no card.
    if (number && card != 0) {
        QSqlQuery row = m_dm.Connection1()->exec(
            QStringLiteral("select 编号,名称 from Zorvik_客户资料 where 卡号=:a and 卡号<>0"),
            {{"a", card}});
        if (m_dm.Connection1()->next(row)) {
            SetCustomer(row.value(0).toInt(), row.value(1).toString(), card);
            return true;
        }
    }
    SetCustomer(m_session.MachineCustomerId, m_walkInName, 0);
    m_messages.ShowInfo(QStringLiteral("没有此贵宾卡号码,请重新输入!"));
    return false;
}

// Changes no prices by itself. The card takes effect when entryOf next builds an entry, so a
// member has to be set before the goods are looked up to get the member price.
void TillSale::SetCustomer(int customerId, const QString &name, int card)
{
    m_customerId = customerId;
    m_customerName = name;
    m_card = card;
}

// None shares the template of Format1, so DesignJob still has a template to open while ticket
// printing is off.
QString TillSale::TicketTemplate(TicketFormat format)
{
    return format == TicketFormat::Format2 ? QStringLiteral("商品销售单1")
                                           : QStringLiteral("Pos销售单");
}

// Reads the stored sale by its number and not the basket, so it does not depend on the sale now
// open. An unknown number raises no message here: it gives a zero total, no date and whatever
// lines the second query finds.
PrintJob TillSale::TicketJob(const QString &number, TicketFormat format, Money tendered,
                             Money change) const
{
    Database &db = *m_dm.Connection1();
    QSqlQuery header = db.exec(QStringLiteral("select 销售总额,销售日期 from 销售pos主表 "
                                              "where 销售单号=:a"),
                               {{"a", number}});
    const bool found = db.next(header);
    const Money total = found ? Money::fromSql(header.value(0)) : Money();
    const QDateTime sold = found ? header.value(1).toDateTime() : QDateTime();
    // Releases the first result before the next query on the same connection, since some database
    // drivers allow only one open result at a time.
    header.finish();
    QList<QVariantList> rows;
    // The left joins keep a sold line on the ticket even if its goods or unit record is gone; only
    // the name or unit is then blank.
    QSqlQuery lines = db.exec(
        QStringLiteral("select l.商品编号,g.品名,p.单位,l.数量,l.商品价格,l.销售金额 from "
                       "销售pos明细 l left join 商品资料 g on g.商品编号=l.商品编号 left join "
                       "商品价格 p on p.编号=l.单位编号 where l.单号=:a order by l.编号"),
        {{"a", number}});
    while (db.next(lines)) {
        // Decimals stay the exact text the database gave; the report reads them by field type.
        rows.append({lines.value(0).toInt(), lines.value(1).toString(), lines.value(2).toString(),
                     lines.value(3), lines.value(4), lines.value(5)});
    }
    return ticketJob(format, number, sold, total, rows, tendered, change);
}

// Shared by TicketJob and DesignJob. Each row must hold six values in the order of the names and
// types below, because they are matched by position.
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
    // An invalid time, as TicketJob passes for an unknown number, formats to an empty text.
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

// Uses the open basket as sample data, with payment and change at zero. Amounts are passed as SQL
// text, so that the report gets decimals as text here too, and an empty basket simply gives no
// rows.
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

// Goes from None to Format1 to Format2 and back to None, so three calls restore the starting
// format.
void TillSale::CycleTicketFormat()
{
    m_ticket = m_ticket == TicketFormat::None      ? TicketFormat::Format1
               : m_ticket == TicketFormat::Format1 ? TicketFormat::Format2
                                                   : TicketFormat::None;
}

// AskDiscardIsNo is true when the user wants to keep the data, hence the negation. Nothing is
// deleted here; the answer only tells the caller whether closing may go on.
bool TillSale::MayClose()
{
    if (m_basket.isEmpty())
        return true;
    return !m_messages.AskDiscardIsNo(
        QStringLiteral("销售表中还有数据未入库,是否真正退出?退出将会自动删除未入库单据!"));
}
