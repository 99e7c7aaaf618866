/*
 * Adapts the sales bill to lines that are entered in packs and delivered to a customer. The pack
 * boxes live in m_pack, and their product overwrites the entry's quantity whenever the boxes
 * change, a goods is chosen or the panel is cleared. A line then passes refusesLine, and
 * newLineValues stores the packs with it. Choosing a customer copies delivery data into the bill's
 * header, from which the printed values are later taken. Several overrides run the base rule first
 * and then set their own values on top.
 */
#include "trade/sales/enterprise_sales.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"

const DocumentDescriptor &EnterpriseSalesKind()
{
    static const DocumentDescriptor kind = [] {
        // Starts as a copy of the sales bill's descriptor, so whatever is not set below stays as
        // it is there, and a change there reaches this bill too.
        DocumentDescriptor k = SalesBillKind();
        k.windowClass = QStringLiteral("TSellQY_frm");
        k.texts.caption = QStringLiteral("企业销售管理");
        k.texts.title = QStringLiteral("出仓单");
        k.texts.noQuantity = QStringLiteral("请输入销售商品总数量!");
        k.texts.lineUnwritten =
            QStringLiteral("更改数据没有提交,请在明细表按 Enter 按键刷新修改数据!");
        k.goodsPickerMode = 3;
        // A bill starts with its customer (and delivery data). Goods come from the register as
        // they are: no quick goods editor; packs come next.
        k.newFocus = QStringLiteral("a3");
        k.quickEditorMode = 0;
        k.matchColumns = {{QStringLiteral("报价"), QStringLiteral("报价")},
                          {QStringLiteral("现有库存"), QStringLiteral("现库存")},
                          {QStringLiteral("单位"), QStringLiteral("单位")}};
        k.pickedFocus = QStringLiteral("e4");
        const QString lines = QStringLiteral("POS销售");
        // The two formats differ only in their caption and form name; both print the same lines.
        k.printFormats = {
            {QStringLiteral("打印开票（月结）"), QStringLiteral("企业销售单"), lines, {}},
            {QStringLiteral("打印开票（现金）"), QStringLiteral("企业销售单1"), lines, {}},
        };
        return k;
    }();
    return kind;
}

void EnterpriseSalesRules::PackChanged()
{
    // For example, 3 packs of 12 pieces give a quantity of 36.
    frame().entry().quantity = m_pack.quantity();
}

void EnterpriseSalesRules::goodsChosen(LineEntry &entry)
{
    // The base goes first, because it may set a quantity that the last line here has to replace.
    SalesBillRules::goodsChosen(entry);
    // Packs and pack size typed before the pick stay; the quantity is always their product,
    // never the panel's default.
    m_pack.unit = QStringLiteral("件");
    entry.quantity = m_pack.quantity();
}

void EnterpriseSalesRules::entryCleared(LineEntry &entry)
{
    // Resets the whole pack entry, including the order reference, which goes back to "-". A
    // reference typed for one line is thus not carried over to the next.
    m_pack = {};
    entry.quantity = m_pack.quantity();
}

void EnterpriseSalesRules::CustomerChosen(int id)
{
    // A bill that is not being edited keeps the customer data it was saved with.
    if (!frame().editing())
        return;
    Dataset &header = frame().header();
    header.setValue(QStringLiteral("客户编号"), id);
    const std::optional<SalesCustomer> found = customer(id);
    // The texts are cut to 10, 30 and 50 characters, so a contact of 12 characters keeps its first
    // 10. For an unknown customer these three fields lose the previous customer's data, but the
    // salesperson stays.
    header.setValue(QStringLiteral("联系人"), found ? found->contact.left(10) : QString(""));
    header.setValue(QStringLiteral("送货电话"), found ? found->telephone.left(30) : QString(""));
    header.setValue(QStringLiteral("送货地址"), found ? found->address.left(50) : QString(""));
    if (found)
        header.setValue(QStringLiteral("销售员"), found->salesperson);
}

// An amount of 500 with a prepayment of 200 leaves 300. The prepayment counts as zero while there
// is no current bill, so this can be called at any time for display.
Money EnterpriseSalesRules::dueAfterPrepayment()
{
    const Dataset &header = frame().header();
    const bool shown = header.isOpen() && header.recNo() >= 0;
    return totals().due - (shown ? header.asMoney(QStringLiteral("预付款")) : Money());
}

// The dash stands for "no order remark" in three cases: no current bill, no order number on it, or
// no result for that number. printVariables tests for this dash to fall back on the bill's own
// remark.
QString EnterpriseSalesRules::orderRemark() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return QStringLiteral("-");
    const QString order = header.asString(QStringLiteral("订单编号"));
    const QVariant remark =
        order.isEmpty() || order == u"-"
            ? QVariant()
            : m_dm.Connection1()->scalar(
                  QStringLiteral("select 备注 from 销售订单主表 where 订单号=:a"), {{"a", order}});
    return remark.isValid() ? remark.toString() : QStringLiteral("-");
}

void EnterpriseSalesRules::newDefaults(Dataset &header)
{
    // Called first so that the two values below replace whatever the base has set for them.
    SalesBillRules::newDefaults(header);
    header.setValue(QStringLiteral("客户编号"), 0);
    header.setValue(QStringLiteral("销售员"), m_session.DefaultEmployeeId);
}

// Returns the name of the box to go back to, or nothing when the line may be added. The checks run
// from the pack boxes to the price to repeated goods, and the first refusal ends them. The base
// rule is not called.
std::optional<QString> EnterpriseSalesRules::refusesLine(Messages &messages, LineEntry &entry)
{
    const struct {
        const QString &text;
        const char *message;
        const char *focus;
    } packs[] = {
        {m_pack.perPack, "请输入件数规格!", "e1"},
        {m_pack.unit, "请输入件数单位!", "e2"},
        {m_pack.packs, "请输入件数数量!", "e4"},
    };
    for (const auto &box : packs) {
        // A box that holds only spaces counts as empty.
        if (box.text.trimmed().isEmpty()) {
            messages.ShowInfo(QString::fromUtf8(box.message));
            return QString::fromLatin1(box.focus);
        }
    }
    // The question comes back true when the answer is no, which returns the operator to the price.
    // A price that cannot be read as a number is treated as zero and asked about as well.
    if (Money::parse(entry.price).value_or(Money()).isZero() &&
        messages.AskYesNoIsNo(QStringLiteral("价格为零,请核对是否是不是赠品或礼品!")))
        return QStringLiteral("e_price");
    // Loose pieces of a goods may come as a second line of the same unit, when the operator
    // says so.
    const Dataset &lines = frame().lines();
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (lines.valueAt(row, QStringLiteral("商品编号")).toInt() == entry.goodsId() &&
            lines.valueAt(row, QStringLiteral("单位编号")).toInt() == entry.unitId) {
            // Asked once, at the first line with the same goods and unit. A yes leaves the loop,
            // so further matching lines raise no second question.
            if (messages.AskYesNoIsNo(QStringLiteral(
                    "表单中已有商品数据，请确认是否为散数商品，是否继续?是-确定输入，否-取消")))
                return QStringLiteral("E_tm");
            break;
        }
    }
    return std::nullopt;
}

void EnterpriseSalesRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    SalesBillRules::newLineValues(lines, entry);
    m_pack.writeLine(lines);
}

QString EnterpriseSalesRules::lineOrderReference(const LineEntry &)
{
    // A blank reference is stored as "-", a longer one is cut to 30 characters.
    const QString reference = m_pack.orderReference.trimmed();
    return reference.isEmpty() ? QStringLiteral("-") : reference.left(30);
}

bool EnterpriseSalesRules::lineEdited(Dataset &lines)
{
    // Packs or pack size changed in the grid: the quantity is their product.
    RecomputePackQuantity(lines, 2);
    return false;
}

bool EnterpriseSalesRules::refusesSettle(Messages &, const Dataset &)
{
    // The enterprise bill is settled in the receipts window, prepayment or not.
    return false;
}

QList<QPair<QString, Dataset *>> EnterpriseSalesRules::printDatasets(const Dataset &)
{
    return {};
}

// totals() and orderRemark() read the frame's current bill, so `header` has to be that same bill,
// or amounts and texts would not match.
QList<QPair<QString, QVariant>> EnterpriseSalesRules::printVariables(const Dataset &header)
{
    const SalesTotals sums = totals();
    const std::optional<SalesCustomer> found = customer(header.asInt(QStringLiteral("客户编号")));
    Database &db = *m_dm.Connection1();
    // Turns a code in the header into its name: the value of `column` is bound as :a in a
    // statement that returns one text.
    const auto name = [&](const char *sql, const char *column) {
        return db.scalar(QString::fromUtf8(sql), {{"a", header.value(QString::fromUtf8(column))}})
            .toString();
    };
    // With 500 due and 200 prepaid, the form gets 500 as 总金额, 200 as 预付金额 and 300 as 应付金额.
    const Money prepayment = header.asMoney(QStringLiteral("预付款"));
    // A bill for an order prints the order's remark, which the customer knows; another its own.
    const QString orderNote = orderRemark();
    return {
        {QStringLiteral("客户名称"), found ? found->name : QString()},
        {QStringLiteral("Pos单号"), header.asString(QStringLiteral("销售单号"))},
        {QStringLiteral("流水单号"), header.asString(QStringLiteral("流水号"))},
        {QStringLiteral("销售时间"),
         header.value(QStringLiteral("销售日期")).toDate().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("机器号"), m_session.MachineNo},
        {QStringLiteral("总金额"), MoneyText(sums.due)},
        {QStringLiteral("预付金额"), MoneyText(prepayment)},
        {QStringLiteral("应付金额"), MoneyText(sums.due - prepayment)},
        {QStringLiteral("送货电话"), header.asString(QStringLiteral("送货电话"))},
        {QStringLiteral("送货地址"), header.asString(QStringLiteral("送货地址"))},
        {QStringLiteral("联系人"), header.asString(QStringLiteral("联系人"))},
        {QStringLiteral("销售类型"),
         name("select 类别名字 from 公共数据表 where 类别=4 and 排列编号=:a", "销售票据")},
        {QStringLiteral("销售备注"),
         orderNote == u"-" ? header.asString(QStringLiteral("备注")) : orderNote},
        {QStringLiteral("业务员"), name("select 名字 from 雇员资料 where 编号=:a", "销售员")},
        {QStringLiteral("仓库"),
         name("select 仓库名字 from 仓库资料 where 仓库编号=:a", "销售仓库")},
    };
}
