/*
 * Supplies the sales order's side of the shared document frame: a descriptor with its tables,
 * texts and print formats, and the hooks that check and fill header and lines. An entry starts in
 * goodsChosen(), gets its quantity from the pack boxes through PackChanged(), is checked by
 * confirmLine() and refusesLine(), and is written by newLineValues(). m_pack is the state these
 * steps share, and it is reset for each new order, goods choice and written line. Changes to
 * existing lines come through the two dataset handlers set in the constructor. The customer order
 * number is checked in validate() and again in saving().
 */
#include "trade/orders/sales_order.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "schema/sales_order_posting.h"

namespace {

const QString kNoCustomer = QStringLiteral("请选择销售客户!");

// Text that does not parse, including an empty box, counts as zero, so half-typed input never
// fails here; confirmLine() is what turns a zero into a message.
Money packFigure(const QString &text)
{
    return Money::parse(text.trimmed()).value_or(Money());
}

} // namespace

// Built once, on the first call, and shared by reference from then on; the frame and askToSave()
// both read it.
const DocumentDescriptor &SalesOrderRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor order;
        order.windowClass = QStringLiteral("TSell_Djfrm");
        order.posting = SalesOrderPosting();
        order.numberPrefix = QStringLiteral("D");
        // Delivered quantities travel with the lines; the save counts them again anyway.
        order.lineColumns << QStringLiteral("进价") << QStringLiteral("商品备注")
                          << QStringLiteral("件数量") << QStringLiteral("件规格")
                          << QStringLiteral("件单位") << QStringLiteral("完成")
                          << QStringLiteral("完成数量");
        order.reloadedAfterSave = true;
        order.dateColumns = {QStringLiteral("开单日期"), QStringLiteral("交货日期")};
        order.operatorColumn = QStringLiteral("开单人");
        order.amountColumn = QStringLiteral("订单金额");
        order.partnerColumn = QStringLiteral("客户");
        order.partnerTable = QStringLiteral("Zorvik_客户资料");
        order.partnerListSql =
            QStringLiteral("select 名称 from Zorvik_客户资料 order by 公私 desc,名称");
        order.rights = {14, 15, 16, 17};
        DocumentTexts &texts = order.texts;
        texts.caption = QStringLiteral("销售管理");
        texts.modifyQuestion = QStringLiteral("是否修改销售订单?");
        texts.newSuccess = QStringLiteral("销售订单据新增成功!");
        texts.modifySuccess = QStringLiteral("销售订单据修改成功!");
        texts.logNew = QStringLiteral("新增销售订单-");
        texts.logModify = QStringLiteral("修改销售订单-");
        texts.logDelete = QStringLiteral("删除销售订单-");
        texts.noLines = QStringLiteral("请输入订单明细数据!");
        texts.noQuantity = QStringLiteral("请输入销售商品数量!");
        texts.title = QStringLiteral("销售订单");
        order.goodsPickerMode = 6;
        order.quickEditorMode = 3;
        // The three formats differ in caption and layout but print from the same line set.
        const QString lines = QStringLiteral("POS销售");
        order.printFormats = {
            {QStringLiteral("打印普通订单"), QStringLiteral("销售订单-普通"), lines, {}},
            {QStringLiteral("打印A4-销售订单"), QStringLiteral("销售订单-A4"), lines, {}},
            {QStringLiteral("生成采购或生产单"), QStringLiteral("销售进货需求订单"), lines, {}},
        };
        return order;
    }();
    return kind;
}

SalesOrderRules::SalesOrderRules(Session &session, DataModule &dm, Messages &messages,
                                 QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
{
    // Both handlers capture this, as the frame does through its hooks reference, so the rules
    // object must stay at one address while the frame lives.
    Dataset &lines = m_frame->lines();
    lines.setBeforePost([this](Dataset &changed) { return lineEdited(changed); });
    lines.setBeforeDelete([this](Dataset &removed) { return lineRemoved(removed); });
}

// ---- Header ----------------------------------------------------------------------------------

void SalesOrderRules::newDefaults(Dataset &header)
{
    // The order's own number is the starting proposal, which lets an order without a customer
    // reference pass the checks for an empty or "-" number in validate().
    header.setValue(QStringLiteral("客户订单号"), header.asString(QStringLiteral("订单号")));
    // 0 means not chosen yet: validate() refuses a customer or salesman of 0, and goodsRefused()
    // holds back the goods until there is a customer.
    header.setValue(QStringLiteral("客户"), 0);
    header.setValue(QStringLiteral("业务员"), 0);
    header.setValue(QStringLiteral("预付款"), 0);
    header.setValue(QStringLiteral("备注"), QString(""));
    header.setValue(QStringLiteral("完成"), 0);
    header.setValue(QStringLiteral("终止"), 0);
    m_pack = {};
}

// Copies the contact data instead of referring to it, so the order can be edited apart from the
// customer's record. Outside editing it does nothing, which keeps the stored contacts of an order
// that is merely being shown.
void SalesOrderRules::FillOrderCustomer()
{
    if (!m_frame->editing())
        return;
    Dataset &header = m_frame->header();
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 联系人,电话,传真,地址,预付款 from Zorvik_客户资料 where 编号=:a"),
        {{"a", header.asInt(QStringLiteral("客户"))}});
    const bool found = m_dm.Connection1()->next(row);
    // Each text is cut to the length given with its column; a customer that is not found blanks
    // all four texts and sets the prepayment to zero, so nothing of the previous customer remains.
    const auto text = [&](int column, int length) {
        return found ? row.value(column).toString().left(length) : QString("");
    };
    header.setValue(QStringLiteral("联系人"), text(0, 10));
    header.setValue(QStringLiteral("电话"), text(1, 30));
    header.setValue(QStringLiteral("传真"), text(2, 25));
    header.setValue(QStringLiteral("地址"), text(3, 60));
    header.setValue(QStringLiteral("预付款"),
                    (found ? Money::fromSql(row.value(4)) : Money()).toSqlText());
}

// Empty when no order is current or the customer number has no record.
QString SalesOrderRules::customerName() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:a"),
                 {{"a", header.asInt(QStringLiteral("客户"))}})
        .toString();
}

// Looks for the trimmed number on any order except this one, so saving an existing order again
// does not collide with itself. A single row is enough: scalar() gives a valid value when there is
// one.
bool SalesOrderRules::customerOrderTaken(Database &db, const Dataset &header) const
{
    return db
        .scalar(QStringLiteral("select 1 from 销售订单主表 where 客户订单号=:c and 订单号<>:n"),
                {{"c", header.asString(QStringLiteral("客户订单号")).trimmed()},
                 {"n", header.asString(QStringLiteral("订单号"))}})
        .isValid();
}

// The first refused entry of the table decides both the message and the control to focus, so the
// order of the entries is the order in which the operator meets the complaints. All conditions,
// the database query included, are evaluated while the table is built.
std::optional<Refusal> SalesOrderRules::validate(const Dataset &header, const Dataset &)
{
    // A null value converts to an empty string, so null, empty and blank columns all count as
    // missing.
    const auto missing = [&header](const char *column) {
        return header.value(QString::fromUtf8(column)).toString().trimmed().isEmpty();
    };
    const QString reference = header.asString(QStringLiteral("客户订单号")).trimmed();
    const struct {
        bool refused;
        const QString message;
        const char *focus;
    } checks[] = {
        {customerOrderTaken(*m_dm.Connection1(), header), CustomerOrderTakenText, "a8"},
        {missing("开单日期"), QStringLiteral("订单日期不能为空,请重新输入!"), "e3"},
        {missing("交货日期"), QStringLiteral("交货日期不能为空,请重新输入!"), "e5"},
        {header.asInt(QStringLiteral("客户")) == 0, QStringLiteral("收货单位不能为空,请重新输入!"),
         "e4"},
        {header.asInt(QStringLiteral("业务员")) == 0,
         QStringLiteral("业务人员不能为空,请重新选择!"), "a9"},
        {reference.isEmpty() || reference == u"-",
         QStringLiteral("请输入正确的客户订单号，如果没有可以复制本订单号作为客户订单号!"), "a8"},
    };
    for (const auto &check : checks) {
        if (check.refused)
            return Refusal{check.message, QString::fromLatin1(check.focus)};
    }
    return std::nullopt;
}

// True lets the save go on, false stops it. For a new order both questions have to be passed; a No
// to the first skips the second through the short-circuit &&.
std::optional<bool> SalesOrderRules::askToSave(Messages &messages, const Dataset &header,
                                               bool creating)
{
    if (!creating)
        return !messages.AskYesNoIsNo(Descriptor().texts.modifyQuestion);
    // The customer order number cannot be changed once the order is saved: asked twice.
    const QString reference = header.asString(QStringLiteral("客户订单号")).trimmed();
    return !messages.AskYesNoIsNo(QStringLiteral("本订单的客户订单号是：") + reference +
                                  QStringLiteral(" ,请核对正确，增加后客户订单号不可以修改~！")) &&
           !messages.AskYesNoIsNo(QStringLiteral("请再次确认客户订单号-") + reference +
                                  QStringLiteral(" ,正确按是保存订单,按否联消保存~！"));
}

void SalesOrderRules::saving(Database &db, const Dataset &header, bool creating)
{
    // Checked again with what other savers committed; two orders saved at once with one number
    // collide on its unique index, and the save that is started again finds the other here.
    if (customerOrderTaken(db, header))
        throw DbError(CustomerOrderTakenText);
    // A new order has no stored number to compare with. For an existing one the number is read
    // back from the database, so the rule holds whatever the edit box allowed.
    if (creating)
        return;
    const QVariant stored =
        db.scalar(QStringLiteral("select 客户订单号 from 销售订单主表 where 订单号=:n"),
                  {{"n", header.asString(QStringLiteral("订单号"))}});
    if (stored.isValid() &&
        stored.toString() != header.asString(QStringLiteral("客户订单号")).trimmed())
        throw DbError(QStringLiteral("客户订单号不可以修改~！"));
}

bool SalesOrderRules::refusesModify(Messages &messages, const Dataset &header)
{
    if (header.asInt(QStringLiteral("完成")) == 0)
        return false;
    messages.ShowInfo(QStringLiteral("订单已完成,不能修改!"));
    return true;
}

bool SalesOrderRules::refusesDelete(Messages &messages, const Dataset &header)
{
    // The completed mark is tested first because it needs no query; the query then catches an
    // order that is still open but has a line partly delivered.
    if (header.asInt(QStringLiteral("完成")) != 0) {
        messages.ShowInfo(QStringLiteral("订单已完成,不能删除!"));
        return true;
    }
    // The delete itself checks again, with the order locked.
    if (m_dm.Connection1()
            ->scalar(QStringLiteral("select 1 from 销售订单明细 where 单号=:n and 完成数量<>0"),
                     {{"n", header.asString(QStringLiteral("订单号"))}})
            .isValid()) {
        messages.ShowInfo(OrderDeliveredText);
        return true;
    }
    return false;
}

// ---- Lines -----------------------------------------------------------------------------------

std::optional<Refusal> SalesOrderRules::goodsRefused()
{
    // The answer names e4, the customer box, so the operator lands where the missing choice is
    // made.
    if (m_frame->header().asInt(QStringLiteral("客户")) != 0)
        return std::nullopt;
    return Refusal{kNoCustomer, QStringLiteral("e4")};
}

void SalesOrderRules::goodsChosen(LineEntry &entry)
{
    // The frame has just read the goods' costs and its default unit.
    entry.cost = m_session.ProductAvgPrice;
    // Goods without a default unit start at a zero price, so that the session's unit price is not
    // taken for them.
    entry.price = MoneyEntryText((entry.unit.isEmpty() ? Money() : m_session.UnitSalePrice));
    // Back to 0 packs of 1, so the quantity becomes 0 and the packs of the goods chosen before
    // cannot slip into this line.
    m_pack = {};
    PackChanged();
}

// Derives the total from the two pack texts: 3 packs of 12 give 36, and an unreadable box makes it
// 0. Whoever changes m_pack has to call this, or the entry keeps the old quantity.
void SalesOrderRules::PackChanged()
{
    m_frame->entry().quantity =
        QuantityText(packFigure(m_pack.packs).times(packFigure(m_pack.perPack)), 2);
}

// Checks the pack boxes before the entry becomes a line; false leaves the name of the box to
// correct in focus. Half a pack (0.5) is refused because the count must be at least 1, while the
// pack size only has to differ from zero.
bool SalesOrderRules::confirmLine(const LineEntry &, QString &focus)
{
    const struct {
        bool refused;
        const char *message;
        const char *focus;
    } checks[] = {
        {packFigure(m_pack.packs) < Money::fromInt(1), "请输入正确件数数量!", "e7"},
        {m_pack.unit.trimmed().isEmpty(), "请输入件数单位!", "e8"},
        {packFigure(m_pack.perPack).isZero(), "请输入件数规格数量!", "e9"},
    };
    for (const auto &check : checks) {
        if (check.refused) {
            m_messages.ShowInfo(QString::fromUtf8(check.message));
            focus = QString::fromLatin1(check.focus);
            return false;
        }
    }
    // Worked out once more so that the quantity matches the pack values just checked, whatever the
    // entry held before.
    PackChanged();
    return true;
}

// Keeps one line per pair of goods and unit. The same goods in another unit are accepted as a line
// of their own; an exact repeat clears the chosen goods and returns the control to focus.
std::optional<QString> SalesOrderRules::refusesLine(Messages &messages, LineEntry &entry)
{
    const Dataset &lines = m_frame->lines();
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (lines.valueAt(row, QStringLiteral("商品编号")).toInt() == entry.goodsId() &&
            lines.valueAt(row, QStringLiteral("单位编号")).toInt() == entry.unitId) {
            messages.ShowInfo(QStringLiteral("销售订单表中已有本商品，请更改数量!"));
            entry.goods.clear();
            return QStringLiteral("E_tm");
        }
    }
    return std::nullopt;
}

void SalesOrderRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    // The goods' cost in the line's unit, as a sales line has it (比例 = main units per unit).
    const Money ratio = entry.unitRatio > Money() ? entry.unitRatio : Money::fromInt(1);
    // A cost of 2.50 per main unit and a ratio of 12 give 30.00 for the line's unit. A ratio of
    // zero or less is replaced by 1 above, which would otherwise wipe out the cost or turn it
    // negative.
    lines.setValue(QStringLiteral("进价"), entry.cost.times(ratio).toSqlText());
    lines.setValue(QStringLiteral("商品备注"), SqlText(entry.note.left(20)));
    lines.setValue(QStringLiteral("件数量"), packFigure(m_pack.packs).toSqlText());
    lines.setValue(QStringLiteral("件单位"), m_pack.unit.trimmed().left(4));
    lines.setValue(QStringLiteral("件规格"), packFigure(m_pack.perPack).toSqlText());
    lines.setValue(QStringLiteral("完成"), 0);
    lines.setValue(QStringLiteral("完成数量"), 0);
    // Reset only after the pack columns above have taken their values.
    m_pack = {};
}

bool SalesOrderRules::lineEdited(Dataset &lines)
{
    // Lines being inserted pass untouched; their values come from newLineValues(), and they have
    // no deliveries yet.
    if (lines.state() != Dataset::State::Edit)
        return true;
    // Packs or pack size changed in the grid: the quantity is their product.
    const Money quantity = lines.asMoney(QStringLiteral("件数量"))
                               .times(lines.asMoney(QStringLiteral("件规格")))
                               .rounded(2);
    // Set on every edit, so a quantity typed directly gives way to packs times pack size. With 40
    // delivered, 3 packs of 12 make 36 and are refused; 4 packs make 48 and pass, as would exactly
    // 40.
    lines.setValue(QStringLiteral("数量"), quantity.toSqlText());
    if (quantity >= lines.asMoney(QStringLiteral("完成数量")))
        return true;
    m_messages.ShowInfo(QStringLiteral("订货数量不能小于已完成数量!"));
    return false;
}

// Guards single lines in the grid, as refusesDelete() guards the whole order.
bool SalesOrderRules::lineRemoved(Dataset &lines)
{
    if (lines.asMoney(QStringLiteral("完成数量")) <= Money())
        return true;
    m_messages.ShowInfo(QStringLiteral("本商品已有交易数据，不能删除~!"));
    return false;
}

// The keys are the names the print layouts look up, and some differ from the columns behind them,
// such as 联系电话 for 电话. Contacts come from the order's own copy, while the customer's name is read
// from the customer table at printing time.
QList<QPair<QString, QVariant>> SalesOrderRules::printVariables(const Dataset &header)
{
    const auto text = [&header](const char *column) {
        return QVariant(header.value(QString::fromUtf8(column)).toString());
    };
    return {{QStringLiteral("客户订单号"), text("客户订单号")},
            {QStringLiteral("客户名称"), customerName()},
            {QStringLiteral("联系人"), text("联系人")},
            {QStringLiteral("联系电话"), text("电话")},
            {QStringLiteral("传真"), text("传真")},
            {QStringLiteral("送货地址"), text("地址")},
            {QStringLiteral("订单单号"), text("订单号")},
            {QStringLiteral("订单日期"), header.value(QStringLiteral("开单日期")).toDate()},
            {QStringLiteral("交货日期"), header.value(QStringLiteral("交货日期")).toDate()},
            {QStringLiteral("总金额"), MoneyText(header.asMoney(QStringLiteral("订单金额")))},
            {QStringLiteral("制单人员"), text("开单人")}};
}
