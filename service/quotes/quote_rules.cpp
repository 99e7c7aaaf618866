/*
 * Builds the quote window's list statements, save checks and state looks, and keeps a quote's
 * amounts in step with its component slots. An icon makes a slot current and a goods list is
 * opened; picking a goods writes its name, price and cost into that slot and sums 价格 again. The
 * current slot is the state that links these calls, so it must be set before a pick. Cost, profit
 * and total are not stored but worked out from the shown row at each call.
 */
#include "service/quotes/quote_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"

namespace {

const QString QuoteTable = QStringLiteral("Zorvik_配置");

// A filter of blanks only counts as none. Any other is appended as it stands, so it must bring its
// own leading " and".
QString branchOf(const QString &branchAndFilter)
{
    return branchAndFilter.trimmed().isEmpty() ? QString() : branchAndFilter;
}

} // namespace

// The branch filter goes straight after the first condition, so that further conditions and the
// order can follow. With the filter " and shopid=3", State gives: where 类别=1 and shopid=3 and
// 状态=:state, then the order and limit 300. Opening ignores the value.
RecordQuery BuildQuoteList(const Dialect &dialect, QuoteList list, const QString &value,
                           const QString &branchAndFilter)
{
    RecordQuery query;
    const QString from =
        QStringLiteral("select * from Zorvik_配置 where 类别=1") + branchOf(branchAndFilter);
    switch (list) {
    case QuoteList::Opening:
        query.sql =
            from + QStringLiteral(" order by 日期 desc,型号 limit %1").arg(QuoteOpeningCount);
        break;
    // 自动编号 breaks ties between quotes of the same day, so the limit cuts at a definite row.
    case QuoteList::State:
        query.sql = from + QStringLiteral(" and 状态=:state order by 日期 desc,自动编号 desc "
                                          "limit %1")
                               .arg(QuoteStateCount);
        query.params.insert(QStringLiteral("state"), value);
        break;
    case QuoteList::Search:
        // The matches are found in the branch index, which carries 型号, and only a page of them
        // reads its rows: a text that matches nothing reads no quote row.
        query.sql = QStringLiteral("select q.* from (select 自动编号,日期 from Zorvik_配置 "
                                   "where 类别=1") +
                    branchOf(branchAndFilter) + QStringLiteral(" and 型号 ") +
                    dialect.caseInsensitiveLike(value) + QStringLiteral(" :text") +
                    Dialect::likeEscape() +
                    QStringLiteral(") m,Zorvik_配置 q where q.自动编号=m.自动编号");
        // The value is wrapped by likeContains, which belongs with the likeEscape clause in the
        // statement; change one only together with the other.
        query.params.insert(QStringLiteral("text"), Dialect::likeContains(value));
        // The statement has no order by of its own: the paging order is given here, newest first.
        // The keys need the prefix m. because both m and q have these columns, while orderFields
        // names the same columns, in the same order, as the result carries them.
        query.keys = {QStringLiteral("m.日期"), QStringLiteral("m.自动编号")};
        query.orderFields = {QStringLiteral("日期"), QStringLiteral("自动编号")};
        query.descending = true;
        break;
    }
    return query;
}

// An unknown or empty state gets the same look as 报价. 已装 and 作废 change only the stamp; 配置 also
// changes the labels, as 型号 then holds a model and not a customer's name.
QuoteStateLook QuoteLookOf(const QString &state)
{
    const QuoteStateLook customer{QStringLiteral("客户名称:"), QStringLiteral("客户联系:"),
                                  QStringLiteral("diy-1.bmp")};
    if (state == QStringLiteral("已装"))
        return {customer.modelLabel, customer.contactLabel, QStringLiteral("diy-2.bmp")};
    if (state == QStringLiteral("作废"))
        return {customer.modelLabel, customer.contactLabel, QStringLiteral("diy-4.bmp")};
    if (state == QStringLiteral("配置"))
        return {QStringLiteral("配置型号:"), QStringLiteral("配置备注:"),
                QStringLiteral("diy-3.bmp")};
    return customer;
}

// Caption first, state word second, and they differ: the button 模板 lists 配置 and 完成 lists 已装. The
// second word is what goes to stateList and must match the stored 状态.
const QList<QPair<QString, QString>> &QuoteStateButtons()
{
    static const QList<QPair<QString, QString>> buttons{
        {QStringLiteral("模板"), QStringLiteral("配置")},
        {QStringLiteral("报价"), QStringLiteral("报价")},
        {QStringLiteral("完成"), QStringLiteral("已装")},
        {QStringLiteral("作废"), QStringLiteral("作废")}};
    return buttons;
}

// A predicate that returns true refuses the save with its message. The fitter, 装机员工, is demanded
// only in the state 已装, so a quote in another state can be saved without one.
QList<RecordCheck> QuoteChecks()
{
    // The lambda below copies this string, since the checks are run after this function has
    // returned.
    const QString state = QStringLiteral("状态");
    return {
        RequireText(QStringLiteral("型号"), QStringLiteral("客户名称不能为空,请重新输入")),
        {[](const Dataset &row) { return NoEmployee(row, QStringLiteral("报价员工")); },
         QStringLiteral("请选择报价员工"), QStringLiteral("报价员工")},
        RequireText(state, QStringLiteral("请选择单据状态,请重新输入")),
        {[=](const Dataset &row) {
             return row.asString(state) == QStringLiteral("已装") &&
                    NoEmployee(row, QStringLiteral("装机员工"));
         },
         QStringLiteral("已装状态请选择装机员工,请重新输入"), state},
        {[](const Dataset &row) { return row.asInt(QStringLiteral("数量")) == 0; },
         QStringLiteral("装配数量不能为零,请重新输入"), QStringLiteral("数量")},
        {[](const Dataset &row) { return IsBlank(row, QStringLiteral("价格")); },
         QStringLiteral("报价金额不能为空,请重新输入"), QStringLiteral("CPU")},
    };
}

// The kind is built by a lambda called on the spot, because the base constructor needs it
// complete. The goods list gets a dataset of its own, so opening it leaves the quote list alone.
QuoteRules::QuoteRules(Session &session, DataModule &dm, Messages &messages)
    : RecordRules(session, dm, messages,
                  [] {
                      RecordKind kind;
                      kind.table = QuoteTable;
                      kind.key = QStringLiteral("自动编号");
                      kind.numberColumn.clear(); // the row's identity is the quote's number
                      kind.entryDateColumn = QStringLiteral("日期");
                      kind.busyName = QStringLiteral("电脑型号管理");
                      kind.checks = QuoteChecks();
                      kind.prints = {
                          {QStringLiteral("打印客户报价单"), QStringLiteral("组装电脑报价单"),
                           QStringLiteral("电脑报价资料")},
                          {QStringLiteral("打印供货商询价单"), QStringLiteral("组装电脑询价单"),
                           QStringLiteral("电脑报价资料")}};
                      return kind;
                  }())
    , m_goods(dm.Connection1())
{
}

// Both goods lists read these columns. pickGoods takes 品名, 报价 and 进价 from them, so those three
// must stay in the list.
void QuoteRules::openGoods(const QString &where, const SqlParams &params, const QString &text,
                           bool selective)
{
    m_dm.OpenGoodsList(m_goods, QStringLiteral("商品编号,品名,类别,现有库存,报价,贵宾价,进价"),
                       where, params, text, selective);
}

void QuoteRules::listGoods(const QString &word)
{
    // An icon's word names a few categories: their goods are found and sorted, not found by
    // walking every goods in the category order.
    openGoods(QStringLiteral("类别 like :word") + Dialect::likeEscape() +
                  QStringLiteral(" and 停用=0"),
              {{QStringLiteral("word"), Dialect::likeContains(word)}}, {}, true);
}

// "全部商品" is a caption, not a stored category, so it becomes the empty text, which restricts
// nothing. Unlike listGoods there is no condition on 停用 here.
void QuoteRules::searchGoods(const QString &name, const QString &category)
{
    const QString kind = category == QStringLiteral("全部商品") ? QString() : category;
    // The two-argument arg replaces both markers in one pass, so text inserted for %1 is not
    // searched for %2.
    openGoods(
        QStringLiteral("类别 %1 :word%2")
            .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(kind), Dialect::likeEscape()),
        {{QStringLiteral("word"), Dialect::likeContains(kind)}}, name, false);
}

// False also when the quote is not being edited, since fillSlot then refuses. The goods' 报价
// becomes the slot's price and its 进价 the slot's cost.
bool QuoteRules::pickGoods()
{
    if (!m_goods.isOpen() || m_goods.isEmpty())
        return false;
    return fillSlot(m_goods.asString(QStringLiteral("品名")),
                    m_goods.asMoney(QStringLiteral("报价")),
                    m_goods.asMoney(QStringLiteral("进价")));
}

RecordQuery QuoteRules::openingQuery() const
{
    return BuildQuoteList(m_dm.Connection1()->dialect(), QuoteList::Opening, {},
                          m_session.BranchAndFilter);
}

RecordQuery QuoteRules::stateList(const QString &state) const
{
    return BuildQuoteList(m_dm.Connection1()->dialect(), QuoteList::State, state,
                          m_session.BranchAndFilter);
}

RecordQuery QuoteRules::searchList(const QString &text) const
{
    return BuildQuoteList(m_dm.Connection1()->dialect(), QuoteList::Search, text,
                          m_session.BranchAndFilter);
}

// 类别 1 is what every list statement filters on; without it the new quote would not be listed.
void QuoteRules::fillNew(Dataset &row)
{
    row.setValue(QStringLiteral("类别"), 1);
    row.setValue(QStringLiteral("状态"), QStringLiteral("报价"));
    row.setValue(QStringLiteral("数量"), 1);
    row.setValue(QStringLiteral("价格"), Money().toSqlText());
}

void QuoteRules::beforeWrite(Dataset &row)
{
    // Every save dates the quote today; a cancelled modify leaves its day.
    row.setValue(QStringLiteral("日期"), m_session.CurrentDate);
    // Set again at each save, so that a modified quote stays in the lists too.
    row.setValue(QStringLiteral("类别"), 1);
}

QString QuoteRules::saveLog(bool) const
{
    return QStringLiteral("新增或修改配置单-") + shown().asString(QStringLiteral("自动编号"));
}

// The index is ignored: the customer's quotation and the supplier's inquiry both get the total,
// with two decimals.
QList<QPair<QString, QVariant>> QuoteRules::printVariables(int)
{
    return {{QStringLiteral("合计总金额"), total().toString(2)}};
}

// Overwrites whatever 价格 held. With a CPU at 500, a board at 300 and no other prices it becomes
// 800.
void QuoteRules::slotPriceChanged()
{
    if (!isEditing())
        return;
    Dataset &row = list();
    row.setValue(QStringLiteral("价格"),
                 QuotePriceSum([&](const QString &f) { return row.value(f); }).toSqlText());
}

// Zero when there is no row to read; profit and total keep the same rule.
Money QuoteRules::cost() const
{
    const Dataset &row = shown();
    if (!row.isOpen() || row.isEmpty())
        return {};
    return QuoteCostSum([&](const QString &f) { return row.value(f); });
}

// The profit of one set, not multiplied by 数量. At 价格 3000, costs of 2600 and 数量 2, profit is 400
// while total is 6000.
Money QuoteRules::profit() const
{
    const Dataset &row = shown();
    if (!row.isOpen() || row.isEmpty())
        return {};
    return QuoteProfit(row.asMoney(QStringLiteral("价格")), cost());
}

Money QuoteRules::total() const
{
    const Dataset &row = shown();
    if (!row.isOpen() || row.isEmpty())
        return {};
    return QuoteTotal(row.asInt(QStringLiteral("数量")), row.asMoney(QStringLiteral("价格")));
}

// The slot is set before the editing test, so an icon pressed while browsing still moves the
// target. The number is brought into range first: 0 becomes 1 and 25 becomes 19. Slot 19 has no
// icon word and returns false without a message.
bool QuoteRules::openSlotList(int slot)
{
    m_slot = QuoteSlotNumber(slot).number;
    if (!isEditing()) {
        m_messages.ShowInfo(QStringLiteral("请先按新增按键才能查找你所需要的商品~！"));
        return false;
    }
    return QuoteSlotNumber(slot).iconWord != nullptr;
}

// Writes the three columns of the current slot together, then sums 价格 again. With slot 11 current
// these are 软驱, 价格10 and 进价10.
bool QuoteRules::fillSlot(const QString &name, Money price, Money cost)
{
    if (!isEditing())
        return false;
    const QuoteSlot &slot = QuoteSlotNumber(m_slot);
    Dataset &row = list();
    row.setValue(slot.text(), name);
    row.setValue(slot.priceColumn(), price.toSqlText());
    row.setValue(slot.costColumn(), cost.toSqlText());
    slotPriceChanged();
    return true;
}

// The values are taken before New, because row is the list itself and shows the new quote
// afterwards. If New refuses, nothing has been written. 状态 and 数量 are not among the copied fields
// and keep what fillNew set; 价格 is summed from the copied slot prices, so a typed amount does not
// carry over.
bool QuoteRules::copyShown()
{
    Dataset &row = list();
    if (isEditing() || !row.isOpen() || row.isEmpty())
        return false;
    QList<QPair<QString, QVariant>> taken;
    for (const QString &field : CopiedQuoteFields())
        taken.append({field, row.value(field)});
    if (!New())
        return false;
    for (const auto &[field, value] : taken)
        row.setValue(field, value);
    slotPriceChanged();
    return true;
}
