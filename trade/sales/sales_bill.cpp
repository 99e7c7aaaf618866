/*
 * Holds the rules of the sales bill: its totals, discount labels and price level ticks, its
 * descriptor, and the checks and follow-up work around saving. SalesBillRules works on the header
 * and lines of the frame given to attach(), which must be called before the methods that read
 * them. A change of customer ends in CustomerChanged(), which sets the ticks from the customer and
 * the header. The order references a bill had before a change are kept in m_ordersBefore:
 * refusesModify() and refusesDelete() fill it, newDefaults() empties it, and posted() joins it
 * with the references now stored.
 */
#include "trade/sales/sales_bill.h"
#include "trade/sales/line_amounts.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/field_format.h"
#include "core/text/round_money.h"
#include "schema/sales_posting.h"
#include "schema/stock_shortage.h"

#include <QHash>

namespace {

const QString kNoCard = QStringLiteral("没有关于些卡的有关资料，请到客户资料检查是否输入。");

// The rate is in percent: 5 on an amount of 120 gives 5 × 120 / 100 = 6.
Money percentOf(Money rate, Money amount)
{
    return RoundMoney(rate.times(amount).dividedBy(Money::fromInt(100)));
}

} // namespace

QString ShortestAmountText(Money value)
{
    return QuantityText(value, 4);
}

// The tax is taken on what remains after the discount, and each amount is rounded before the next
// one uses it, so the printed parts add up to the amount due. Lines of 1000 with 10% discount and
// 13% tax give a discount of 100, a tax of 13% of 900 = 117 and 1017 due.
SalesTotals ComputeSalesTotals(Money lineSum, Money discountRate, Money taxRate)
{
    SalesTotals totals;
    totals.amount = RoundMoney(lineSum);
    totals.discount = percentOf(discountRate, totals.amount);
    totals.tax = percentOf(taxRate, totals.amount - totals.discount);
    totals.due = totals.tax + (totals.amount - totals.discount);
    return totals;
}

QStringList DiscountLabels()
{
    return {QStringLiteral("正常"),  QStringLiteral("9.8折"), QStringLiteral("9.5折"),
            QStringLiteral("9.3折"), QStringLiteral("9折"),   QStringLiteral("8.8折"),
            QStringLiteral("8.5折"), QStringLiteral("8.3折"), QStringLiteral("8折"),
            QStringLiteral("7.8折"), QStringLiteral("7.5折"), QStringLiteral("7.3折"),
            QStringLiteral("5折"),   QStringLiteral("3折"),   QStringLiteral("2折"),
            QStringLiteral("1折")};
}

// Turns a percentage taken off into the customary tenths still to pay: rate 15 gives 10 − 15 / 10
// = 8.5, so "8.5折". A rate of zero has its own word instead of "10折".
QString DiscountLabel(Money discountRate)
{
    if (discountRate.isZero())
        return QStringLiteral("正常");
    return ShortestAmountText(Money::fromInt(10) - discountRate.dividedBy(Money::fromInt(10))) +
           QStringLiteral("折");
}

// The reverse of DiscountLabel(): "9.5折" loses its last character, 9.5 is parsed, and 100 − 9.5 ×
// 10 gives rate 5. Empty means the text is no usable label: the ending is missing, the number
// cannot be read, or it is not above 0 and at most 10.
std::optional<Money> DiscountRateOfLabel(const QString &label)
{
    const QString text = label.trimmed();
    if (text == u"正常")
        return Money();
    if (!text.endsWith(u'折'))
        return std::nullopt;
    const std::optional<Money> tenths = Money::parse(text.chopped(1));
    if (!tenths || *tenths <= Money() || *tenths > Money::fromInt(10))
        return std::nullopt;
    return Money::fromInt(100) - *tenths * 10;
}

// Rounds up to a whole amount on the integer units, without floating point: 12.01 becomes 13 and
// 12.00 stays 12. Integer division cuts toward zero and a negative amount has no positive
// remainder, so −12.5 gives −12, which is also upward.
QString WholeAmountUp(Money amount)
{
    const int64_t scale = Money::fromInt(1).units();
    int64_t whole = amount.units() / scale;
    if (amount.units() % scale > 0)
        ++whole;
    return QString::number(whole);
}

// The two ticks exclude each other, and this one has priority. Taking it off does not bring back a
// member tick that it cleared.
void PriceLevelBoxes::setWholesale(bool ticked)
{
    wholesale = ticked;
    if (ticked)
        member = false;
}

void PriceLevelBoxes::setMember(bool ticked)
{
    // 批发销售 wins: a member tick while it is ticked is taken back at once.
    member = ticked && !wholesale;
}

const DocumentDescriptor &SalesBillKind()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held by frames and other callers.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor k;
        k.windowClass = QStringLiteral("TSell_frm");
        k.posting = SalesBillPosting();
        k.numberPrefix = QStringLiteral("X");
        k.lineColumns = {
            QStringLiteral("单号"),     QStringLiteral("商品编号"),  QStringLiteral("单位编号"),
            QStringLiteral("数量"),     QStringLiteral("商品价格"),  QStringLiteral("进价"),
            QStringLiteral("商品备注"), QStringLiteral("件数量"),    QStringLiteral("件规格"),
            QStringLiteral("件单位"),   QStringLiteral("客户订单号")};
        k.dateColumns = {QStringLiteral("销售日期")};
        k.operatorColumn = QStringLiteral("开单人员");
        k.partnerColumn = QStringLiteral("客户编号");
        k.partnerTable = QStringLiteral("Zorvik_客户资料");
        k.partnerListSql =
            QStringLiteral("select 名称 from Zorvik_客户资料 order by 公私 desc,名称");
        k.rights = {19, 20, 21, 22, 57};
        DocumentTexts &t = k.texts;
        t.caption = QStringLiteral("销售管理");
        t.newQuestion = QStringLiteral("是否新增销售单-");
        t.modifyQuestion = QStringLiteral("是否修改销售单-");
        t.newSuccess = QStringLiteral("销售单据新增成功!");
        t.modifySuccess = QStringLiteral("销售单据修改成功!");
        t.logNew = QStringLiteral("新增销售单-");
        t.logModify = QStringLiteral("修改销售单-");
        t.logDelete = QStringLiteral("删除销售单-");
        t.noLines = QStringLiteral("销售明细数据不能为空,请重新输入!");
        t.noQuantity = QStringLiteral("请输入销售商品数量!");
        t.settled = QStringLiteral("本销售出仓单已付清款项，操作取消~！");
        t.title = QStringLiteral("商品销售单");
        k.moneyBearing = true;
        k.serialNumbers = true;
        k.settleMode = 3;
        k.goodsPickerMode = 1;
        k.quickEditorMode = 2;
        k.matchColumns = {{QStringLiteral("单位"), QStringLiteral("单位")},
                          {QStringLiteral("一级价"), QStringLiteral("批发价")},
                          {QStringLiteral("报价"), QStringLiteral("销售价")},
                          {QStringLiteral("贵宾价"), QStringLiteral("最低销售价")},
                          {QStringLiteral("现有库存"), QStringLiteral("现库存")}};
        const QString lines = QStringLiteral("POS销售");
        k.printFormats = {
            {QStringLiteral("普通销售单-票据"), QStringLiteral("商品销售单1"), lines, {}},
            {QStringLiteral("普通销售单-A4"), QStringLiteral("商品销售单3"), lines, {}},
            {QStringLiteral("打印渠道销售单"), QStringLiteral("商品销售单2"), lines, {}},
            {QStringLiteral("打印税收销售单"), QStringLiteral("商品销售单-税"), lines, {}},
            {QStringLiteral("打印销售商品序列号条码"),
             QStringLiteral("销售商品序列号条码"),
             lines,
             {}},
        };
        return k;
    }();
    return kind;
}

// The order link is kept by reference and must outlive the rules. The frame is not known yet;
// attach() supplies it.
SalesBillRules::SalesBillRules(Session &session, DataModule &dm, Messages &messages,
                               SalesOrderLink &orders)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_orders(orders)
    , m_serials(dm.Connection1())
{
}

void SalesBillRules::attach(DocumentFrame &frame)
{
    m_frame = &frame;
    Dataset &lines = frame.lines();
    AddLineProfitField(lines);
    // The serial numbers are counted again each time the frame has loaded a set of lines.
    connect(&frame, &DocumentFrame::linesLoaded, this, &SalesBillRules::CountSerials);
    // A quantity changed in the grid passes the stock check as a new line does.
    lines.setBeforePost([this](Dataset &changed) { return !lineEdited(changed); });
    // The wholesale tick belongs to the bill being edited, so it falls when editing ends and does
    // not carry over into the next one. The check of the tick keeps other state changes from
    // sending a needless signal.
    connect(&frame, &DocumentFrame::stateChanged, this, [this] {
        if (!m_frame->editing() && m_boxes.wholesale) {
            m_boxes.setWholesale(false);
            emit boxesChanged();
        }
    });
}

void SalesBillRules::setWholesale(bool ticked)
{
    m_boxes.setWholesale(ticked);
    emit boxesChanged();
}

void SalesBillRules::setMember(bool ticked)
{
    // The signal goes out even when the tick was refused because of wholesale: the box on the
    // screen has already changed and has to be set back from the rules.
    m_boxes.setMember(ticked);
    emit boxesChanged();
}

// ---- Customer ------------------------------------------------------------------------------

std::optional<SalesCustomer> SalesBillRules::customer(int id) const
{
    // Number 0 stands for no customer and is answered without a query.
    if (id == 0)
        return std::nullopt;
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 名称,卡号,所属业务员,渠道,电话,地址,预付款,联系人 from "
                       "Zorvik_客户资料 where 编号=:a"),
        {{"a", id}});
    if (!m_dm.Connection1()->next(row))
        return std::nullopt;
    // The values are read by position, in the order of the select above and of the members of
    // SalesCustomer; a column added to one has to be added to all three. Any 渠道 other than 0 makes
    // the customer a wholesale one.
    return SalesCustomer{id,
                         row.value(0).toString(),
                         row.value(1).toInt(),
                         row.value(2).toInt(),
                         row.value(3).toInt() != 0,
                         row.value(4).toString(),
                         row.value(5).toString(),
                         Money::fromSql(row.value(6)),
                         row.value(7).toString()};
}

QString SalesBillRules::customerName() const
{
    const Dataset &header = m_frame->header();
    // With no bill shown there is no row to read the customer from, so the name is empty.
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    const std::optional<SalesCustomer> found = customer(header.asInt(QStringLiteral("客户编号")));
    return found ? found->name : QString();
}

void SalesBillRules::CustomerChanged()
{
    Dataset &header = m_frame->header();
    const std::optional<SalesCustomer> found = customer(header.asInt(QStringLiteral("客户编号")));
    // The header is written only while editing. When a bill is merely shown, the ticks below still
    // follow the card number stored with it.
    if (found && m_frame->editing())
        header.setValue(QStringLiteral("贵宾号"), found->card);
    // Wholesale is set first because setMember() looks at it. The other way round, going from a
    // wholesale customer to a card holder would refuse the member tick on account of the old
    // customer.
    m_boxes.setWholesale(found && found->wholesale);
    m_boxes.setMember(header.asInt(QStringLiteral("贵宾号")) != 0);
    emit boxesChanged();
}

// Takes over the customer together with their salesperson and card. An unknown number, or a bill
// that is not being edited, leaves the header untouched.
void SalesBillRules::CustomerPicked(int id)
{
    const std::optional<SalesCustomer> found = customer(id);
    if (!found || !m_frame->editing())
        return;
    Dataset &header = m_frame->header();
    header.setValue(QStringLiteral("客户编号"), id);
    header.setValue(QStringLiteral("销售员"), found->salesperson);
    header.setValue(QStringLiteral("贵宾号"), found->card);
    // Comes last, as it reads customer and card back from the header to set the ticks.
    CustomerChanged();
}

// Sets only the wholesale tick, from the customer in the header. A bill opened for change needs
// this because attach() drops the tick whenever editing ends.
void SalesBillRules::ApplyCustomerChannel()
{
    const std::optional<SalesCustomer> found =
        customer(m_frame->header().asInt(QStringLiteral("客户编号")));
    setWholesale(found && found->wholesale);
}

// Picks the customer by card number. Text that is not a number, 0 and a card nobody holds all end
// in the same message and false; outside editing the answer is false without a message. Unlike
// CustomerPicked(), it leaves the salesperson as it is.
bool SalesBillRules::MemberCard(const QString &card)
{
    if (!m_frame->editing())
        return false;
    bool isNumber = false;
    const int number = card.trimmed().toInt(&isNumber);
    // Card 0 is "no card": it must not pick whichever customer has none.
    const QVariant id =
        isNumber && number != 0
            ? m_dm.Connection1()->scalar(
                  QStringLiteral("select 编号 from Zorvik_客户资料 where 卡号=:a and 卡号<>0"),
                  {{"a", number}})
            : QVariant();
    if (!id.isValid()) {
        m_messages.ShowInfo(kNoCard);
        return false;
    }
    // The customer goes into the header first, since CustomerChanged() looks the customer up from
    // there and fills in the card.
    m_frame->header().setValue(QStringLiteral("客户编号"), id.toInt());
    CustomerChanged();
    return true;
}

// ---- Totals and labels -----------------------------------------------------------------------

SalesTotals SalesBillRules::totals() const
{
    const Dataset &header = m_frame->header();
    // Without a current row the rates count as zero, so the amount due is simply the rounded line
    // sum.
    const bool shown = header.isOpen() && header.recNo() >= 0;
    return ComputeSalesTotals(m_frame->totals().amount,
                              shown ? header.asMoney(QStringLiteral("折扣比例")) : Money(),
                              shown ? header.asMoney(QStringLiteral("税项比例")) : Money());
}

QString SalesBillRules::discountLabel() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return DiscountLabel(Money());
    return DiscountLabel(header.asMoney(QStringLiteral("折扣比例")));
}

void SalesBillRules::DiscountLabelChosen(const QString &label)
{
    if (!m_frame->editing())
        return;
    // A text that is no valid label leaves the rate as it was.
    if (const std::optional<Money> rate = DiscountRateOfLabel(label))
        m_frame->header().setValue(QStringLiteral("折扣比例"), rate->toSqlText());
}

// Adds up quantity × 进价 over the lines and rounds only the sum, so that roundings of single lines
// do not pile up.
Money SalesBillRules::scratchCost() const
{
    const Dataset &lines = m_frame->lines();
    Money cost;
    for (int row = 0; row < lines.recordCount(); ++row)
        cost += Money::fromSql(lines.valueAt(row, QStringLiteral("数量")))
                    .times(Money::fromSql(lines.valueAt(row, QStringLiteral("进价"))));
    return RoundMoney(cost);
}

// Stores the same figures that totals() shows, because both go through ComputeSalesTotals(). The
// rates must already be in the header, and the cost is taken from the frame's current lines.
void SalesBillRules::writeAmounts(Dataset &header, Money total)
{
    const SalesTotals sums = ComputeSalesTotals(total, header.asMoney(QStringLiteral("折扣比例")),
                                                header.asMoney(QStringLiteral("税项比例")));
    header.setValue(QStringLiteral("销售总额"), sums.amount.toSqlText());
    header.setValue(QStringLiteral("折扣金额"), sums.discount.toSqlText());
    header.setValue(QStringLiteral("应交税金"), sums.tax.toSqlText());
    header.setValue(QStringLiteral("实收金额"), sums.due.toSqlText());
    header.setValue(QStringLiteral("销售成本"), scratchCost().toSqlText());
}

// ---- New bill, checks, guards ----------------------------------------------------------------

void SalesBillRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("销售票据"), 1);
    // "-" means no order. It satisfies validate(), which refuses an empty order number, and
    // storedOrders() skips the same mark in the lines.
    header.setValue(QStringLiteral("订单编号"), QStringLiteral("-"));
    header.setValue(QStringLiteral("客户编号"), m_session.DefaultCustomerId);
    // Left at 0 on purpose of the check: validate() refuses 0, so the operator has to name a
    // salesperson before saving.
    header.setValue(QStringLiteral("销售员"), 0);
    header.setValue(QStringLiteral("销售仓库"), m_session.DefaultWarehouseId);
    header.setValue(QStringLiteral("折扣比例"), 0);
    header.setValue(QStringLiteral("税项比例"), 0);
    header.setValue(QStringLiteral("收款期限"), m_session.ReceiptTermDays);
    // References left from a bill changed earlier must not be handed on when this new one is
    // posted.
    m_ordersBefore.clear();
    // Needs the customer written above, so it stays at the end.
    CustomerChanged();
}

std::optional<Refusal> SalesBillRules::validate(const Dataset &header, const Dataset &)
{
    // Two grades of empty: this one refuses null or blank and lets 0 pass, which suits the rates
    // and the payment term. The next one refuses 0 as well, for columns where 0 means that nothing
    // was chosen.
    const auto missing = [&](const char *column) {
        const QVariant value = header.value(QString::fromUtf8(column));
        return value.isNull() || value.toString().trimmed().isEmpty();
    };
    const auto none = [&](const char *column) {
        return missing(column) || header.asInt(QString::fromUtf8(column)) == 0;
    };
    // The conditions are all evaluated when the table is built, the customer query included. The
    // loop then reports the first that fails, so the order of the rows decides which message the
    // operator sees and which control is named for the focus.
    const struct {
        bool refused;
        const char *message;
        const char *focus;
    } checks[] = {
        {none("销售票据"), "销售类型不能为空,请重新输入!", "a1"},
        {missing("订单编号"), "订单号码不能为空,请重新输入!", "a2"},
        {!customer(header.asInt(QStringLiteral("客户编号"))), "客户名字不能为空,请重新输入!", "a3"},
        {missing("销售日期"), "销售日期不能为空,请重新输入!", "a4"},
        {none("销售仓库"), "出货仓库不能为空,请重新输入!", "a5"},
        {none("销售员"), "销售人员不能为空,请重新输入!", "a6"},
        {missing("收款期限"), "销售收款期限不能为空,请重新输入!", "a15"},
        {missing("折扣比例"), "折扣比例不能为空,请重新输入!", "a10"},
        {missing("税项比例"), "税率比例不能为空,请重新输入!", "a11"},
    };
    for (const auto &check : checks) {
        if (check.refused)
            return Refusal{QString::fromUtf8(check.message), QString::fromLatin1(check.focus)};
    }
    return std::nullopt;
}

QStringList SalesBillRules::storedOrders(const QString &number) const
{
    QStringList orders;
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select distinct 客户订单号 from 销售明细 where 单号=:n"), {{"n", number}});
    while (m_dm.Connection1()->next(rows)) {
        const QString order = rows.value(0).toString();
        // Lines entered without an order hold an empty text or "-" and are no reference to follow
        // up.
        if (!order.isEmpty() && order != u"-")
            orders << order;
    }
    return orders;
}

bool SalesBillRules::refusesModify(Messages &, const Dataset &header)
{
    // Read here, ahead of the save, because afterwards the stored lines no longer tell which
    // orders the bill had. The method is used for this preparation and never refuses.
    m_ordersBefore = storedOrders(header.asString(QStringLiteral("销售单号")));
    ApplyCustomerChannel();
    return false;
}

bool SalesBillRules::refusesDelete(Messages &, const Dataset &header)
{
    // After a deletion posted() does not look at the stored lines, so this list is the only source
    // for the orders concerned.
    m_ordersBefore = storedOrders(header.asString(QStringLiteral("销售单号")));
    return false;
}

// ---- Inside the saving transaction -----------------------------------------------------------

void SalesBillRules::posted(Database &db, const QString &number, bool removed)
{
    // The shortage check comes before the orders are touched and is skipped for a deleted bill.
    if (!removed && checksStock())
        RefuseStockShortage(db, m_frame->kind().posting, number);
    // Orders that were dropped from the bill count as well as those now on it, each once: A and B
    // before, B and C now, gives A, B and C.
    QStringList orders = m_ordersBefore;
    if (!removed) {
        for (const QString &order : storedOrders(number)) {
            if (!orders.contains(order))
                orders << order;
        }
    }
    // A bill without order references leaves the order link alone.
    if (!orders.isEmpty())
        m_orders.MarkSalesOrderDone(db, orders);
}

bool SalesBillRules::refusesSettle(Messages &messages, const Dataset &header)
{
    // A customer who paid in advance settles in the receipts window, against the prepayment.
    const std::optional<SalesCustomer> found = customer(header.asInt(QStringLiteral("客户编号")));
    // Any prepayment other than zero blocks the quick settlement, whatever its size; an unknown
    // customer does not.
    if (!found || found->prepayment.isZero())
        return false;
    messages.ShowInfo(QStringLiteral("客户已经预先付款,请在收款业务收款!"));
    return true;
}

QList<QPair<QString, Dataset *>> SalesBillRules::printDatasets(const Dataset &header)
{
    // The serials are loaded afresh for the bill being printed. They live in a member because the
    // caller gets a pointer to the dataset and uses it after this method has returned.
    LoadDocumentSerials(m_dm, m_serials, 2, header.asString(QStringLiteral("销售单号")));
    return {{QStringLiteral("序列号明细"), &m_serials}};
}

QList<QPair<QString, QVariant>> SalesBillRules::printVariables(const Dataset &header)
{
    // Taken from the same calculation as the footer, so paper and screen agree.
    const SalesTotals sums = totals();
    const int id = header.asInt(QStringLiteral("客户编号"));
    const std::optional<SalesCustomer> found = customer(id);
    // A salesperson or warehouse number without a record yields an empty text, and printing goes
    // on. 取整总金额 is the amount due rounded up to a whole number: 1016.20 prints as 1017.
    QList<QPair<QString, QVariant>> variables = {
        {QStringLiteral("客户名称"), found ? found->name : QString()},
        {QStringLiteral("客户编号"), QString::number(id)},
        {QStringLiteral("Pos单号"), header.asString(QStringLiteral("销售单号"))},
        {QStringLiteral("销售时间"),
         header.value(QStringLiteral("销售日期")).toDate().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("业务员"),
         m_dm.Connection1()
             ->scalar(QStringLiteral("select 名字 from 雇员资料 where 编号=:a"),
                      {{"a", header.asInt(QStringLiteral("销售员"))}})
             .toString()},
        {QStringLiteral("仓库"),
         m_dm.Connection1()
             ->scalar(QStringLiteral("select 仓库名字 from 仓库资料 where 仓库编号=:a"),
                      {{"a", header.asInt(QStringLiteral("销售仓库"))}})
             .toString()},
        {QStringLiteral("序号单据标题"),
         m_session.CompanyName + QStringLiteral("销售商品序列号条码明细表")},
        {QStringLiteral("折扣比例"),
         ShortestAmountText(header.asMoney(QStringLiteral("折扣比例"))) + u'%'},
        {QStringLiteral("税收比率"),
         ShortestAmountText(header.asMoney(QStringLiteral("税项比例"))) + u'%'},
        {QStringLiteral("折扣金额"), MoneyText(sums.discount)},
        {QStringLiteral("扣税金额"), MoneyText(sums.tax)},
        {QStringLiteral("销售金额"), MoneyText(sums.amount)},
        {QStringLiteral("总金额"), MoneyText(sums.due)},
        {QStringLiteral("取整总金额"), WholeAmountUp(sums.due)},
    };
    // Telephone and address are passed only for a customer that exists; the name above is passed
    // in either case, empty if need be.
    if (found) {
        variables.append({QStringLiteral("客户电话"), found->telephone});
        variables.append({QStringLiteral("客户地址"), found->address});
    }
    return variables;
}
