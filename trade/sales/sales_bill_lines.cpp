/*
 * Decides what a line of the sales bill may hold and what it carries once added. Picking a goods
 * loads its price, warranty note and warehouse stock; adding or editing a line then tests its
 * quantity. Those tests work in main units: mainQuantity converts, available() works out what is
 * left, and refusesLine and lineEdited compare against it. Serial counts go a separate way:
 * CountSerials fills m_serialCounts, and lineMark reads only that table, so the marks are as fresh
 * as the last count.
 */
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_bill.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/db_error.h"
#include "schema/stock_shortage.h"

// The sales bill's line rules: which goods a line takes, stock checks, duplicates, units and
// serial numbers.

namespace {

const QString kGiftQuestion = QStringLiteral("价格为零,请核对是否是不是赠品或礼品!");
const QString kDuplicate = QStringLiteral("销售表中已有本商品，请更改数量!");

// A ratio that is missing or not positive counts as 1, as the postings count it.
Money unitRatio(const QVariant &value)
{
    const Money ratio = Money::fromSql(value);
    // With a ratio of 0 a line would weigh nothing in the stock check, and a negative one would
    // add stock in available() instead of taking it.
    return ratio > Money() ? ratio : Money::fromInt(1);
}

} // namespace

// ---- Lines ---------------------------------------------------------------------------------

std::optional<Refusal> SalesBillRules::goodsRefused()
{
    // Goods are sold to someone: without a customer the goods box takes nothing.
    if (customer(m_frame->header().asInt(QStringLiteral("客户编号"))))
        return std::nullopt;
    return Refusal{QStringLiteral("请选择销售客户!"), QStringLiteral("a3")};
}

void SalesBillRules::goodsChosen(LineEntry &entry)
{
    // The frame has just read the goods' costs and its default unit.
    entry.cost = m_session.ProductAvgPrice;
    entry.price = MoneyEntryText(m_session.UnitSalePrice);
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 一级价,贵宾价,保修备注 from 商品资料 where 商品编号=:a"),
        {{"a", entry.goodsId()}});
    if (m_dm.Connection1()->next(row)) {
        // Column 0 is 一级价 and column 1 is 贵宾价, so 批发销售 is looked at first. With neither box
        // ticked, or no row for the goods, the 销售价 set above stays.
        if (pricesByLevel() && (m_boxes.wholesale || m_boxes.member))
            entry.price = MoneyEntryText(Money::fromSql(row.value(m_boxes.wholesale ? 0 : 1)));
        // The line remark starts as the goods' warranty note.
        if (entry.note.isEmpty())
            entry.note = row.value(2).toString();
    }
    // Must follow the level price: without a unit the price is zero whatever the boxes chose, and
    // refusesLine then asks about a gift.
    if (entry.unit.isEmpty())
        entry.price = MoneyEntryText(Money());
    const Dataset &header = m_frame->header();
    // The plain warehouse figure, without the bill's own lines taken into account; the checks use
    // available() instead.
    m_entryStock = Money::fromSql(m_dm.Connection1()->scalar(
        QStringLiteral("select 数量 from 仓库库存 where 商品编号=:a and 仓库编号=:b"),
        {{"a", entry.goodsId()}, {"b", header.asInt(QStringLiteral("销售仓库"))}}));
}

bool SalesBillRules::ChooseUnit(const QString &unit)
{
    return m_frame->ChooseUnit(unit);
}

Money SalesBillRules::mainQuantity(int unitId, Money quantity) const
{
    // Three of a unit with 比例 12 make 36 main units. A unit missing from 商品价格 counts one to one.
    return quantity.times(unitRatio(m_dm.Connection1()->scalar(
        QStringLiteral("select 比例 from 商品价格 where 编号=:a"), {{"a", unitId}})));
}

bool SalesBillRules::checksStock() const
{
    // Only 0 turns the checks on; with another value refusesLine and lineEdited skip the stock
    // comparison and its queries.
    return m_session.NegativeStockAllowed == 0;
}

// Warehouse stock 10, 4 stored on this bill and 6 on another line of it now: 10 + 4 − 6 leaves 8
// for the line being checked.
Money SalesBillRules::available(int goods, int exceptRow) const
{
    const Dataset &header = m_frame->header();
    const int warehouse = header.asInt(QStringLiteral("销售仓库"));
    Database &db = *m_dm.Connection1();
    Money result = Money::fromSql(
        db.scalar(QStringLiteral("select 数量 from 仓库库存 where 商品编号=:a and 仓库编号=:b"),
                  {{"a", goods}, {"b", warehouse}}));
    // What this bill took when it was saved comes back when it is saved again.
    QSqlQuery own = db.exec(QStringLiteral("select l.数量,p.比例 from 销售明细 l join 销售主表 h "
                                           "on h.销售单号=l.单号 left join 商品价格 p on "
                                           "p.编号=l.单位编号 where l.单号=:n and l.商品编号=:a "
                                           "and h.销售仓库=:b"),
                            {{"n", m_frame->number()}, {"a", goods}, {"b", warehouse}});
    // The stored quantity comes back only if the bill was saved for the warehouse its header names
    // now. After a change of 销售仓库 the new warehouse has nothing of it to return.
    while (db.next(own))
        result += Money::fromSql(own.value(0)).times(unitRatio(own.value(1)));
    const Dataset &lines = m_frame->lines();
    for (int row = 0; row < lines.recordCount(); ++row) {
        // Rows count from 0, so the default −1 leaves no row out. That suits a new line, which is
        // not among the lines yet.
        if (row == exceptRow || lines.valueAt(row, QStringLiteral("商品编号")).toInt() != goods)
            continue;
        // One goods may stand on several lines in different units, so each line is converted by
        // its own unit before it is taken off.
        result -= mainQuantity(lines.valueAt(row, QStringLiteral("单位编号")).toInt(),
                               Money::fromSql(lines.valueAt(row, QStringLiteral("数量"))));
    }
    // Not held at zero: when the other lines already exceed the stock the result is negative, and
    // then even a quantity of 0 is too much.
    return result;
}

// Checks price, then stock, then duplicates, and the first refusal ends it. With stock 10 and 6
// already on a new bill, adding 5 more of the same goods and unit is reported as short stock, not
// as a duplicate.
std::optional<QString> SalesBillRules::refusesLine(Messages &messages, LineEntry &entry)
{
    const Money price = Money::parse(entry.price).value_or(Money());
    // Text that is no number counts as zero, so an empty price brings up the question too.
    if (price.isZero() && messages.AskYesNoIsNo(kGiftQuestion))
        return QStringLiteral("e_price");
    const int goods = entry.goodsId();
    const Money quantity = Money::parse(entry.quantity).value_or(Money()).rounded(2);
    // Taking exactly what is left passes: 2 of a unit with ratio 12 need 24, and 24 available is
    // enough.
    if (checksStock() &&
        quantity.times(entry.unitRatio > Money() ? entry.unitRatio : Money::fromInt(1)) >
            available(goods)) {
        messages.ShowInfo(StockShortText);
        return QStringLiteral("e_quantity");
    }
    const Dataset &lines = m_frame->lines();
    for (int row = 0; row < lines.recordCount(); ++row) {
        // Goods and unit must both match; the same goods in another unit is a line of its own.
        if (lines.valueAt(row, QStringLiteral("商品编号")).toInt() == goods &&
            lines.valueAt(row, QStringLiteral("单位编号")).toInt() == entry.unitId) {
            messages.ShowInfo(kDuplicate);
            // Only this refusal changes the entry; the price and stock refusals leave it as typed.
            entry.goods.clear();
            return QStringLiteral("E_tm");
        }
    }
    return std::nullopt;
}

bool SalesBillRules::lineEdited(Dataset &lines)
{
    // New lines were checked before they were added; here only a changed quantity.
    if (lines.state() != Dataset::State::Edit)
        return false;
    if (!checksStock())
        return false;
    const int goods = lines.asInt(QStringLiteral("商品编号"));
    const Money wanted = mainQuantity(lines.asInt(QStringLiteral("单位编号")),
                                      lines.asMoney(QStringLiteral("数量")));
    // The edited row is left out, or its old quantity would count against the new one. On a new
    // bill with stock 10, raising a line from 4 to 9 passes, while counting the old 4 would leave
    // 6 and refuse it.
    if (wanted <= available(goods, lines.recNo()))
        return false;
    m_messages.ShowInfo(StockShortText);
    return true;
}

void SalesBillRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    // Read back from the line, so 数量 must be set on it before this runs.
    const Money quantity = lines.asMoney(QStringLiteral("数量"));
    lines.setValue(QStringLiteral("进价"), entry.unitCost().toSqlText());
    // A longer warranty note is cut to 50 characters, not refused.
    lines.setValue(QStringLiteral("商品备注"), SqlText(entry.note.left(50)));
    lines.setValue(QStringLiteral("件数量"), quantity.toSqlText());
    lines.setValue(QStringLiteral("件规格"), 1);
    lines.setValue(QStringLiteral("件单位"), QStringLiteral("件"));
    lines.setValue(QStringLiteral("客户订单号"), lineOrderReference(entry));
}

QString SalesBillRules::lineOrderReference(const LineEntry &)
{
    // Both an empty number and "-" mean the bill fulfils no order; the order link is then not
    // asked.
    const QString order = m_frame->header().asString(QStringLiteral("订单编号"));
    return order.isEmpty() || order == u"-"
               ? QStringLiteral("-")
               : m_orders.customerOrderNumber(*m_dm.Connection1(), order);
}

std::optional<SerialContext> SalesBillRules::SerialsOfCurrentLine()
{
    return SerialContextOfLine(*m_frame, m_messages, 2, SalesBillKind().rights.create);
}

bool SalesBillRules::internet() const
{
    return m_session.DeploymentType == QStringLiteral("互联网");
}

void SalesBillRules::CountSerials()
{
    // Cleared before the early return, so that the counts of the bill shown before cannot mark the
    // lines of a new one.
    m_serialCounts.clear();
    // A bill being entered has no serials yet (they are entered for a saved bill); asking
    // would only wait on the server once more when its lines are read back after a failure.
    if (internet() || m_frame->number().isEmpty() || m_frame->editState() == EditState::New)
        return;
    QSqlQuery counts = m_dm.Connection1()->exec(
        QStringLiteral("select 商品编号,count(*) from 商品条码库 where 销售单号=:n group by "
                       "商品编号"),
        {{"n", m_frame->number()}});
    // Goods without recorded serials give no row here; lineMark reads them as 0.
    while (m_dm.Connection1()->next(counts))
        m_serialCounts.insert(counts.value(0).toInt(), counts.value(1).toInt());
}

SalesBillRules::LineMark SalesBillRules::lineMark(int row) const
{
    const Dataset &lines = m_frame->lines();
    if (internet() || !lines.isOpen() || row < 0 || row >= lines.recordCount())
        return LineMark::None;
    const int goods = lines.valueAt(row, QStringLiteral("商品编号")).toInt();
    const bool tracked =
        m_dm.Q_Product.lookupValue(QStringLiteral("商品编号"), goods, QStringLiteral("条码库存"))
            .toInt() != 0;
    // A line of 3 with 2 serials recorded is marked, and so is one with none recorded.
    if (tracked && Money::fromInt(m_serialCounts.value(goods)) !=
                       Money::fromSql(lines.valueAt(row, QStringLiteral("数量"))))
        return LineMark::SerialsDiffer;
    if (Money::fromSql(lines.valueAt(row, QStringLiteral("利润"))) < Money())
        return LineMark::Loss;
    return LineMark::None;
}
