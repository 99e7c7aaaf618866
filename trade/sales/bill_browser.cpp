/*
 * Finds saved sales or purchase bills and works out the amounts of the current one, without any
 * widgets. A kind object supplies the table, column and caption texts, so one class serves both
 * sorts of bill. Open and Query build a condition with its bound values and pass both to
 * showBills, which fills the list and totals the same selection. Moving through the list reloads
 * the lines, and amounts() combines those lines with the current bill's header. Open comes first,
 * because it opens the goods and unit data that the line lookups read.
 */
#include "trade/sales/bill_browser.h"
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_history.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "core/text/round_money.h"

#include <QSqlQuery>

const BillBrowserKind &SalesBillBrowserKind()
{
    // Built on the first call and kept until the program ends. BillBrowser stores only a reference
    // to its kind, so the object must outlive each browser.
    static const BillBrowserKind kind = [] {
        BillBrowserKind k;
        k.view = QStringLiteral("销售主表视图");
        k.headerTable = QStringLiteral("销售主表");
        k.numberColumn = QStringLiteral("销售单号");
        k.dateColumn = QStringLiteral("销售日期");
        k.partnerNameColumn = QStringLiteral("客户名称");
        k.amountColumn = QStringLiteral("实收金额");
        k.lineTable = QStringLiteral("销售明细");
        k.warehouseColumn = QStringLiteral("销售仓库");
        k.searchFields = {QStringLiteral("销售单号"), QStringLiteral("客户名称")};
        k.branchPickerMode = 1;
        k.discountColumn = QStringLiteral("折扣金额");
        k.taxColumn = QStringLiteral("应交税金");
        k.profit = true;
        k.finderCaller = 34;
        k.title = QStringLiteral("销售单查询");
        k.amountTexts = {QStringLiteral("销售金额"), QStringLiteral("折扣金额"),
                         QStringLiteral("税项金额"), QStringLiteral("应收金额")};
        k.totalText = QStringLiteral("销售总额");
        return k;
    }();
    return kind;
}

const BillBrowserKind &PurchaseBillBrowserKind()
{
    // No discount amount, tax column, profit or finder is set here. The discount is therefore
    // worked out from the rate, the tax stays zero, and the window leaves out the profit page and
    // the partner button.
    static const BillBrowserKind kind = [] {
        BillBrowserKind k;
        k.view = QStringLiteral("进货主表视图");
        k.headerTable = QStringLiteral("进货主表");
        k.numberColumn = QStringLiteral("进货单号");
        k.dateColumn = QStringLiteral("进货日期");
        k.partnerNameColumn = QStringLiteral("供货商名称");
        k.amountColumn = QStringLiteral("进货金额");
        k.lineTable = QStringLiteral("进货明细");
        k.warehouseColumn = QStringLiteral("仓库编号");
        k.searchFields = {QStringLiteral("进货单号"), QStringLiteral("供货商名称")};
        k.branchPickerMode = 2;
        k.discountRateColumn = QStringLiteral("折扣比例");
        k.title = QStringLiteral("采购单查询");
        k.amountTexts = {QStringLiteral("采购金额"), QStringLiteral("折扣金额"),
                         QStringLiteral("税项金额"), QStringLiteral("应付金额")};
        k.totalText = QStringLiteral("采购总额");
        return k;
    }();
    return kind;
}

// Gives the lines the fields that their table does not supply by itself: names looked up by code,
// and calculated amounts. Grids and sums then read them by name like stored columns.
void AddTradeLineFields(Dataset &lines, DataModule &dm, bool profit)
{
    const QString goods = QStringLiteral("商品编号");
    lines.addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                         QStringLiteral("品名"));
    lines.addLookupField(QStringLiteral("单位"), QStringLiteral("单位编号"), &dm.Q_unit,
                         QStringLiteral("编号"), QStringLiteral("单位"));
    AddLineAmountField(lines);
    if (profit)
        AddLineProfitField(lines);
    dm.Q_Product.serve(lines, goods);
}

BillBrowser::BillBrowser(Session &session, DataModule &dm, Messages &messages,
                         const BillBrowserKind &kind)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(kind)
    , m_bills(dm.Connection1())
    , m_lines(dm.Connection1())
{
    AddTradeLineFields(m_lines, dm, kind.profit);
    // Each move to another bill reloads the lines, so m_lines follows the current row of m_bills.
    QObject::connect(&m_bills, &Dataset::afterScroll, &m_bills, [this] { loadLines(); });
}

// `where` and `params` serve both the list and its total, so the two describe one selection.
// Conditions must use the alias v, which both statements give to the view. A cap of 0 means no
// limit.
void BillBrowser::showBills(const QString &where, const SqlParams &params, int cap)
{
    const QString view = SqlName(m_kind.view);
    const QStringList keys{QStringLiteral("v.") + SqlName(m_kind.dateColumn),
                           QStringLiteral("v.") + SqlName(m_kind.numberColumn)};
    // Newest date first. The number orders bills of the same date, so the rows a cap cuts off do
    // not depend on the database's own order.
    const QString order = QStringLiteral(" order by %1 desc,%2 desc").arg(keys[0], keys[1]);
    // The settled flag is read with the list, so it is never older than the list.
    const QString select =
        QStringLiteral("select v.*, (select max(b.结算) from 财_借贷表 b where b.单号=v.%1) as "
                       "结算 from %2 v %3")
            .arg(SqlName(m_kind.numberColumn), view, where);
    // Summed in 1/10000 units: exact on SQLite too, whose decimals are floating.
    QString rows = QStringLiteral("select cast(round(v.%1*10000) as bigint) as units from %2 v %3")
                       .arg(SqlName(m_kind.amountColumn), view, where);
    // The limit and its order go into the summed rows as well. With a cap of 100 and 250 matching
    // bills, the footer counts and totals the 100 listed ones.
    if (cap > 0) {
        rows += order + QStringLiteral(" limit %1").arg(cap);
        m_dm.RunSql(m_bills, select + order + QStringLiteral(" limit %1").arg(cap), params);
    } else {
        m_dm.OpenPagedList(m_bills, select, params, keys, {m_kind.dateColumn, m_kind.numberColumn},
                           true);
    }
    // Amounts 12.5 and 0.3 become 125000 and 3000 units, together 128000, which is 12.80. Without
    // rows the sum is null and reads as 0.
    QSqlQuery total = m_dm.Connection1()->exec(
        QStringLiteral("select count(*), cast(sum(units) as bigint) from (%1) t").arg(rows),
        params);
    m_dm.Connection1()->next(total);
    m_footer = {total.value(0).toInt(), Money::fromUnits(total.value(1).toLongLong())};
}

void BillBrowser::Open()
{
    // These dates only prepare the next Query. The first list below has no date condition, so it
    // can hold bills from earlier months.
    from = m_session.MonthStartDate;
    to = m_session.CurrentDate;
    // Units and goods are opened before any lines are loaded, since the fields 单位 and 品名 look
    // their values up there.
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    showBills(QStringLiteral("where 1=1") + m_session.BranchAndFilter, {}, 100);
    m_bills.first();
    loadLines();
}

bool BillBrowser::Query(int field, const QString &text)
{
    // Checked before anything is run, so a refusal leaves the present list as it was. Equal dates
    // pass and select that one day; a search that finds nothing still returns true.
    if (ranged && from > to) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新输入!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    // The neutral 1=1 lets each further condition start with "and", whichever of them are present.
    QString where = QStringLiteral("where 1=1") + m_session.ReportBranchFilter;
    SqlParams params;
    // An empty text matches every bill (the names of the views are never null).
    if (!text.isEmpty()) {
        const QString column =
            m_kind.searchFields.value(field == 0 ? 0 : 1, m_kind.searchFields.value(0));
        where += QStringLiteral(" and v.%1 %2 :t%3")
                     .arg(SqlName(column), m_dm.Connection1()->dialect().caseInsensitiveLike(),
                          Dialect::likeEscape());
        params.insert(QStringLiteral("t"), Dialect::likeContains(text));
    }
    // Only a search with neither dates nor text is capped, at 1000 bills. A date range or a typed
    // text narrows the list by itself and runs without a limit.
    int cap = 0;
    if (ranged) {
        where += QStringLiteral(" and ") +
                 Dialect::dayRange(QStringLiteral("v.") + SqlName(m_kind.dateColumn));
        params.insert(Dialect::dayRangeParams(from, to));
    } else if (text.isEmpty()) {
        cap = 1000;
    }
    showBills(where, params, cap);
    m_bills.first();
    loadLines();
    return true;
}

QString BillBrowser::number() const
{
    if (!m_bills.isOpen() || m_bills.recNo() < 0)
        return {};
    return m_bills.asString(m_kind.numberColumn);
}

void BillBrowser::loadLines()
{
    m_dm.RunSql(m_lines,
                QStringLiteral("select * from %1 where 单号=:a order by 自动编号")
                    .arg(SqlName(m_kind.lineTable)),
                {{"a", number()}});
}

BillBrowser::Amounts BillBrowser::amounts() const
{
    Amounts sums;
    if (number().isEmpty())
        return sums;
    sums.sales = SumOfField(m_lines, QStringLiteral("小计"));
    if (m_lines.fieldIndex(QStringLiteral("利润")) >= 0)
        sums.profit = SumOfField(m_lines, QStringLiteral("利润"));
    // Exactly one of the two discount columns is set in each kind. With lines of 200.00 and a rate
    // of 5, the discount is 200 × 5 / 100 = 10.00, and without tax 190.00 is due.
    sums.discount = !m_kind.discountColumn.isEmpty()
                        ? m_bills.asMoney(m_kind.discountColumn)
                        : RoundMoney(sums.sales.times(m_bills.asMoney(m_kind.discountRateColumn))
                                         .dividedBy(Money::fromInt(100)));
    if (!m_kind.taxColumn.isEmpty())
        sums.tax = m_bills.asMoney(m_kind.taxColumn);
    sums.due = sums.sales - sums.discount + sums.tax;
    return sums;
}

bool BillBrowser::MayShowProfit()
{
    // The kind is tested first, so an operator of a browser without a profit panel is never told
    // about a missing right.
    return m_kind.profit && CheckRight(m_session, *m_dm.Connection1(), m_messages, 60);
}
