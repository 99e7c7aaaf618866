/*
 * Expands a saved formula into priced material lines for a production quantity and keeps the
 * budget's list, search, print data and save checks around that. The lines pass through a table on
 * the second connection and are then read back into the frame's line dataset. The shared mark
 * m_computed ties lines and quantity together: Calculate sets it, a frame state change or a new
 * 生产数量 clears it, and validate refuses a save without it. So a user picks a formula, gives a
 * quantity, calculates and then saves. An open sales order line can supply the quantity, order
 * number and delivery date beforehand.
 */
#include "stock/production/material_budget.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "schema/production_postings.h"

namespace {

// The table Calculate fills on the second connection. The delete and the select there spell the
// same name out, so a rename has to touch all three.
const QString kScratch = QStringLiteral("成品计算明细");

} // namespace

// Built once, on the first call, and returned by reference. It has to be static because the
// constructor hands it to the base class before this object's own members exist.
const DocumentDescriptor &MaterialBudgetRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor budget;
        budget.windowClass = QStringLiteral("Tscpljsfrm");
        budget.posting = MaterialBudgetPosting();
        budget.numberPrefix = QStringLiteral("JS");
        budget.numberRoutine = NumberRoutine::CodeNo;
        // Calculate builds its rows in exactly this order: number, goods, total needed, amount per
        // unit, production quantity. Reordering one without the other would put values under the
        // wrong columns.
        budget.lineColumns = {QStringLiteral("单号"), QStringLiteral("商品编号"),
                              QStringLiteral("数量"), QStringLiteral("配方用量"),
                              QStringLiteral("生产数量")};
        budget.lineOrderColumn = QStringLiteral("编号");
        // The goods' current 进价 (a lookup of the lines) prices every line.
        budget.priceColumn = QStringLiteral("最新进价");
        // The lines store no unit; the 单位 they show is looked up from the goods.
        budget.unitColumn.clear();
        budget.dateColumns = {QStringLiteral("交付日期")};
        budget.amountColumn = QStringLiteral("成本总计");
        budget.linesCheckedLast = true;
        budget.rights = {202, 202, 202, 202};
        DocumentTexts &texts = budget.texts;
        texts.caption = QStringLiteral("生产用料预算");
        texts.newQuestion = QStringLiteral("是否新增产品生产用料计算单-");
        texts.modifyQuestion = QStringLiteral("是否修改产品生产用料计算单-");
        texts.newSuccess = QStringLiteral("产品生产用料计算单!");
        texts.modifySuccess = QStringLiteral("生产用料计算修改成功!");
        texts.logNew = QStringLiteral("新增生产用料计算-");
        texts.logModify = QStringLiteral("修改生产用料计算-");
        texts.logDelete = QStringLiteral("删除生产用料计算-");
        texts.noLines = QStringLiteral("没有数据可以进行操作,请先输入数据!"); // IsEmptyData
        texts.title = QStringLiteral("生产预算单");
        budget.printFormats = {{QStringLiteral("打印"), QStringLiteral("生产用料预算表"),
                                QStringLiteral("预算明细数据"), QString(), false}};
        budget.newFocus = QStringLiteral("a2");
        return budget;
    }();
    return kind;
}

// The base constructor has already made the frame, so the lookup fields can be added here, before
// Open loads the first rows.
MaterialBudgetRules::MaterialBudgetRules(Session &session, DataModule &dm, Messages &messages,
                                         QObject *frameParent)
    : ProductionDocument(session, dm, messages, Descriptor(), frameParent)
    , m_orderLines(std::make_unique<Dataset>(dm.Connection1()))
{
    Dataset &lines = m_frame->lines();
    const QString goods = QStringLiteral("商品编号");
    // Each pair is the field name in the lines and the goods column behind it. They differ only
    // for the price, where 最新进价 shows 进价. The price is not among the descriptor's line columns, so
    // a line follows the goods' price instead of keeping one of its own.
    const char *const shown[][2] = {
        {"单位", "单位"}, {"现有库存", "现有库存"}, {"最新进价", "进价"}};
    for (const auto &[field, column] : shown)
        lines.addLookupField(QString::fromUtf8(field), goods, &dm.Q_Product, goods,
                             QString::fromUtf8(column));
    lines.setFieldType(QStringLiteral("最新进价"), FieldType::money());
    // The list names the product of each budget.
    m_frame->header().addLookupField(QStringLiteral("产品品名"), QStringLiteral("产品编号"),
                                     &dm.Q_Product, goods, QStringLiteral("品名"));
    // Starting to modify a budget changes the state too, so even an untouched quantity has to be
    // calculated again before it can be saved.
    QObject::connect(m_frame.get(), &DocumentFrame::stateChanged, m_frame.get(),
                     [this] { m_computed = false; });
    // A typed quantity and one taken from an order line are both written through the header, so
    // one connection covers both.
    QObject::connect(&m_frame->header(), &Dataset::fieldChanged, m_frame.get(),
                     [this](const QString &field) {
                         if (field == u"生产数量")
                             m_computed = false;
                     });
}

MaterialBudgetRules::~MaterialBudgetRules() = default;

void MaterialBudgetRules::Open()
{
    // The base class always writes a where clause, hence a condition that holds for every row.
    list(QStringLiteral("1=1"), {}, {QStringLiteral("流水号")}, true);
}

bool MaterialBudgetRules::Search(const QString &text)
{
    if (refusesSearch())
        return false;
    const QString like = m_dm.Connection1()->dialect().caseInsensitiveLike();
    // The operator and the escape come from the dialect, while the searched text is only bound,
    // one :t serving both places. The outer parentheses keep the "or" in one piece should another
    // condition be joined to it.
    list(QStringLiteral("(配方编号 in (select 配方编号 from 成品配方 where 配方名称 %1 :t%2) or "
                        "备注 %1 :t%2)")
             .arg(like, Dialect::likeEscape()),
         {{"t", Dialect::likeContains(text)}}, {QStringLiteral("流水号")}, true);
    return true;
}

// Empty without a current record, and also when no formula has the header's number. validate
// relies on the second case to refuse a formula that no longer exists.
QString MaterialBudgetRules::FormulaName() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 配方名称 from 成品配方 where 配方编号=:f"),
                 {{"f", header.asString(QStringLiteral("配方编号"))}})
        .toString();
}

// Gives the fixed "no order" text instead of an empty one, both for a blank order number and for a
// number that matches no order. When several orders carry the same 客户订单号, the one with the lowest
// 订单号 decides, so the answer stays stable.
QString MaterialBudgetRules::CustomerName() const
{
    const Dataset &header = m_frame->header();
    const QString order = header.isOpen() && header.recNo() >= 0
                              ? header.asString(QStringLiteral("客户订单号")).trimmed()
                              : QString();
    const QString none = QStringLiteral("暂没有客户下订单");
    if (order.isEmpty())
        return none;
    const QVariant name = m_dm.Connection1()->scalar(
        QStringLiteral("select m.名称 from Zorvik_客户资料 m, 销售订单主表 n where m.编号=n.客户 "
                       "and n.客户订单号=:o order by n.订单号 limit 1"),
        {{"o", order}});
    return name.isValid() ? name.toString() : none;
}

Money MaterialBudgetRules::total() const
{
    return m_frame->totals().amount;
}

// 1234.5 comes out as 1,234.5 and 1000 as 1,000. The window strips the commas again before it
// parses a5, so the format must not bring in other separators.
QString MaterialBudgetRules::QuantityShown() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return FormatFieldValue(header.value(QStringLiteral("生产数量")), FieldType::quantity(4),
                            QStringLiteral("#,##0.####"));
}

// Reads the formula, works out all rows in memory, and only then replaces the table's content and
// reloads the lines. Nothing is written until both checks have passed, so a refusal leaves the
// shown lines as they were. Without editing or without a formula it returns false and shows no
// message.
bool MaterialBudgetRules::Calculate()
{
    DocumentFrame &frame = *m_frame;
    Dataset &header = frame.header();
    if (!frame.editing() || header.asString(QStringLiteral("配方编号")).isEmpty())
        return false;
    // Header and lines in one statement: a formula saved meanwhile is seen old or new, whole.
    QSqlQuery formula = m_dm.Connection1()->exec(
        QStringLiteral("select h.配制数量, l.商品编号, l.实际数量 from 成品配方 h left join "
                       "成品配方明细 l on l.配方编号=h.配方编号 where h.配方编号=:f order by "
                       "l.自动编号"),
        {{"f", header.asString(QStringLiteral("配方编号"))}});
    const QString number = frame.number();
    const Money produced = header.asMoney(QStringLiteral("生产数量"));
    Money batch;
    bool found = false;
    QList<QVariantList> rows;
    while (m_dm.Connection1()->next(formula)) {
        // The left join gives one row even for a formula without lines, so no row at all means
        // that the formula does not exist.
        found = true;
        // The batch size comes from the formula's header and is the same on each row. It is tested
        // before the line's own columns, so a zero is noticed even without lines and never becomes
        // a divisor.
        batch = Money::fromSql(formula.value(0));
        if (batch.isZero())
            break;
        if (formula.value(1).isNull())
            continue; // a formula without lines
        const Money actual = Money::fromSql(formula.value(2));
        // With a formula for 10 that uses 3 of a material, 配方用量 is 3 ÷ 10 = 0.3. For 25 produced,
        // the need is worked out from 3, 25 and 10 directly, not from the per-unit figure, whose
        // rounding would otherwise be multiplied.
        rows.append({number, formula.value(1), ScaledQuantity(actual, produced, batch).toSqlText(),
                     actual.dividedBy(batch).toSqlText(), produced.toSqlText()});
    }
    // Ends the read, which matters after the break above, as it leaves rows unread.
    formula.finish();
    // Has to come before the zero test: batch starts as zero, so a missing formula would otherwise
    // be reported as one with an empty batch size.
    if (!found) {
        m_messages.ShowInfo(QStringLiteral("没有些配方!"));
        return false;
    }
    if (batch.isZero()) {
        m_messages.ShowInfo(QStringLiteral("配制产品的数量不能为空!"));
        // The batch size belongs to the formula, so the user is sent to the formula box, not to
        // the quantity.
        m_focus = QStringLiteral("a2");
        return false;
    }
    Database &local = *m_dm.Connection2();
    {
        // Delete and insert form one transaction, so a failing insert does not leave the table
        // emptied. The block ends it before the lines are read back.
        Transaction transaction(local);
        // Clears the whole table, not just this number, so lines calculated earlier for another
        // budget go as well.
        local.exec(QStringLiteral("delete from 成品计算明细"));
        InsertRows(local, kScratch, Descriptor().lineColumns, rows);
        transaction.commit();
    }
    // Reading back through the lines dataset brings in the lookups from the constructor, so unit,
    // stock and price stand beside the stored columns.
    m_dm.RunSql(frame.lines(),
                QStringLiteral("select * from 成品计算明细 where 单号=:n order by 编号"),
                {{"n", number}});
    // Set only after the reload, so an exception on the way leaves the budget uncalculated, and
    // before the signal, so its listeners already see the mark.
    m_computed = true;
    emit frame.linesLoaded();
    return true;
}

// Changes the flag only and emits nothing; the window has to read orderLinesShown after each call
// that may change it.
void MaterialBudgetRules::showOrderLines(bool shown)
{
    m_orderLinesShown = shown;
}

// Open lines are those neither 完成 nor 终止. When the new product has none, a list left showing for
// the previous product is hidden.
void MaterialBudgetRules::ProductChanged()
{
    if (!m_frame->editing())
        return;
    m_dm.RunSql(
        *m_orderLines,
        QStringLiteral("select 自动编号,客户订单号,客户名称,商品名称,数量,完成数量,交货日期,"
                       "完成,单位编号 from 销售订单明细视图 where 完成=0 and 终止=0 and "
                       "商品编号=:p order by 商品名称,交货日期,自动编号"),
        {{"p", m_frame->header().asInt(QStringLiteral("产品编号"))}});
    showOrderLines(!m_orderLines->isEmpty());
}

void MaterialBudgetRules::ToggleOrderLines()
{
    if (!m_orderLinesShown && !m_orderLines->isOpen())
        ProductChanged();
    showOrderLines(!m_orderLinesShown);
}

// True tells the window to move the focus. The ratio query uses max, which yields a row even when
// no unit matches, so coalesce still gives 1 there.
bool MaterialBudgetRules::TakeOrderLine()
{
    Dataset &order = *m_orderLines;
    const bool takes = m_frame->editing() && order.isOpen() && !order.isEmpty();
    showOrderLines(false);
    if (!takes)
        return false;
    // The open quantity in the product's main unit, as its formula counts: a missing or
    // non-positive ratio counts as 1, as in the postings.
    const Money ratio = Money::fromSql(m_dm.Connection1()->scalar(
        QStringLiteral("select coalesce(max(case when 比例>0 then 比例 end),1) from 商品价格 "
                       "where 编号=:u"),
        {{"u", order.asInt(QStringLiteral("单位编号"))}}));
    // With 10 ordered, 4 completed and a ratio of 12, 6 are open and 生产数量 becomes 6 × 12 = 72.
    const Money open =
        order.asMoney(QStringLiteral("数量")) - order.asMoney(QStringLiteral("完成数量"));
    Dataset &header = m_frame->header();
    // This write also clears the computed mark through the constructor's connection, so the lines
    // must be calculated anew for the taken quantity.
    header.setValue(QStringLiteral("生产数量"), QVariant::fromValue(open.times(ratio)));
    header.setValue(QStringLiteral("客户订单号"), order.value(QStringLiteral("客户订单号")));
    header.setValue(QStringLiteral("交付日期"), order.value(QStringLiteral("交货日期")));
    m_focus = QStringLiteral("a5");
    return true;
}

PrintOutcome MaterialBudgetRules::Print(bool design)
{
    // Index 0 is the single entry of the descriptor's printFormats.
    return m_frame->Print(0, design);
}

// The zero quantity is a placeholder that validate refuses, so a new budget cannot be saved until
// a real quantity is given.
void MaterialBudgetRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("生产数量"), QVariant::fromValue(Money()));
    header.setValue(QStringLiteral("成本总计"), QVariant::fromValue(Money()));
    header.setValue(QStringLiteral("类型"), QStringLiteral("自产"));
    m_focus = QStringLiteral("a2");
}

// The checks follow the order of work, since Calculate itself needs the formula and the quantity.
// Each refusal names the control that gets the focus, the last one the calculate button b12.
std::optional<Refusal> MaterialBudgetRules::validate(const Dataset &header, const Dataset &)
{
    const QString noFormula = QStringLiteral("请输入你的产品配方!");
    if (FormulaName().isEmpty() || header.asString(QStringLiteral("配方编号")).isEmpty())
        return Refusal{noFormula, QStringLiteral("a2")};
    // Money() is zero, so negative quantities are refused along with an empty one.
    if (header.asMoney(QStringLiteral("生产数量")) <= Money())
        return Refusal{QStringLiteral("请输入你需要生产的产品数量!"), QStringLiteral("a5")};
    if (!m_computed)
        return Refusal{QStringLiteral("请重新计算产品所需成本和用料!"), QStringLiteral("b12")};
    return std::nullopt;
}

// The formula name, customer and quantity are read from the frame's current record, not from the
// argument, so the header passed in has to stand on that same record.
QList<QPair<QString, QVariant>> MaterialBudgetRules::printVariables(const Dataset &header)
{
    const GoodsFacts product = Goods(header.asInt(QStringLiteral("产品编号")));
    const auto text = [&header](const char *column) {
        return header.asString(QString::fromUtf8(column));
    };
    // A null date gives an empty text, because an invalid QDate formats to an empty string.
    const auto day = [&header](const char *column) {
        return header.value(QString::fromUtf8(column))
            .toDate()
            .toString(QStringLiteral("yyyy-MM-dd"));
    };
    return {{QStringLiteral("单据状态"), header.asInt(QStringLiteral("完成")) != 0
                                             ? QStringLiteral("完成")
                                             : QStringLiteral("未完成")},
            {QStringLiteral("生产类型"), text("类型")},
            {QStringLiteral("预算单号"), text("编号")},
            {QStringLiteral("生产配方号"), text("配方编号")},
            {QStringLiteral("生产配方名称"), FormulaName()},
            {QStringLiteral("产品图号"), text("图号")},
            {QStringLiteral("产品编号"), text("产品编号")},
            {QStringLiteral("产品名称"), product.name},
            {QStringLiteral("数量"), QuantityShown()},
            {QStringLiteral("单位"), product.unit},
            {QStringLiteral("输入日期"), day("输入日期")},
            {QStringLiteral("交付日期"), day("交付日期")},
            // The template's delivery date is the budget's, where a taken order line's goes.
            {QStringLiteral("交货日期"), day("交付日期")},
            {QStringLiteral("客户订单号"), text("客户订单号")},
            {QStringLiteral("客户名称"), CustomerName()},
            {QStringLiteral("备注"), text("备注")}};
}
