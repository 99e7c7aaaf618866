/*
 * Runs the SQL behind the sales browsers. The opening and search methods prepare a where clause,
 * bound parameters and an order, and pass them through list, which fills the bills and then the
 * lines of the first one. Later moves in the bills reload the lines through the connection made in
 * the constructor. The totals are summed from the loaded datasets, so they describe the current
 * list or bill, not the whole table.
 */
#include "trade/quotes/parts_sales.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "trade/sales/line_amounts.h"

PartsSales::PartsSales(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_bills(dm.Connection1())
    , m_lines(dm.Connection1())
{
    AddTradeLineFields(m_lines, dm, true);
    // PartsSales is not a QObject, so m_bills itself serves as the context and the connection ends
    // with it.
    QObject::connect(&m_bills, &Dataset::afterScroll, &m_bills, [this] { loadLines(); });
}

QString PartsSales::number() const
{
    if (!m_bills.isOpen() || m_bills.recNo() < 0)
        return {};
    return m_bills.asString(QStringLiteral("单号"));
}

// The where, order and tail texts go into the statement as they are, so typed text must come
// through params. The where text brings its own keyword and the tail its own leading space.
void PartsSales::list(const QString &where, const SqlParams &params, const QString &order,
                      const QString &tail)
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    // Salesman, warehouse and customer by their keys; the sale type and the settled flag are
    // looked up per bill by its keys (公共数据表 list 3, 财_借贷表 by 单号), never by reading
    // those tables whole.
    m_dm.RunSql(
        m_bills,
        QStringLiteral(
            "select m.*, c.名称 as 客户名称, e.名字 as 销售人员, w.仓库名字 as 销售仓, "
            "(select max(t.类别名字) from 公共数据表 t where t.类别=3 and t.排列编号=m.类型) as "
            "销售类型, (select max(b.结算) from 财_借贷表 b where b.单号=m.单号) as 结算 "
            "from Zorvik_销售主表 m left join Zorvik_客户资料 c on c.编号=m.客户 "
            "left join 雇员资料 e on e.编号=m.销售人 left join 仓库资料 w on w.仓库编号=m.仓库 "
            "%1 order by %2%3")
            .arg(where, order, tail),
        params);
    m_bills.first();
    // Called directly so that the lines are refreshed whether or not first() moves the cursor, as
    // with an empty result.
    loadLines();
}

void PartsSales::loadLines()
{
    // With no current bill the query still runs with an empty number, so the previous bill's lines
    // do not linger.
    m_dm.RunSql(m_lines,
                QStringLiteral("select * from Zorvik_销售明细 where 单号=:a order by 自动编号"),
                {{"a", number()}});
}

void PartsSales::OpenAll(const QString &onlyBill)
{
    const QString order = QStringLiteral("m.输入日期 desc, m.单号");
    if (onlyBill.isEmpty())
        list({}, {}, order);
    else
        list(QStringLiteral("where m.单号=:n"), {{"n", onlyBill}}, order);
}

void PartsSales::OpenLatest()
{
    // The condition on the joined customer drops bills whose customer is missing, which the left
    // join alone would keep.
    list(QStringLiteral("where c.编号 is not null"), {}, QStringLiteral("m.销售日期 desc, m.单号"),
         QStringLiteral(" limit 1000"));
}

void PartsSales::QueryNumber(const QString &text)
{
    list(QStringLiteral("where m.单号 %1 :t%2")
             .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape()),
         {{"t", Dialect::likeContains(text)}}, QStringLiteral("m.输入日期 desc, m.单号"));
}

bool PartsSales::QueryStatistics(By by, const QString &text, bool ranged, const QDate &from,
                                 const QDate &to)
{
    // Equal dates are accepted and select that single day.
    if (ranged && from > to) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期~!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    // The salesman is an employee (雇员资料.名字); a bill without one is found by its customer.
    QString where =
        QStringLiteral("where %1 %2 :t%3")
            .arg(by == By::Customer ? QStringLiteral("c.名称") : QStringLiteral("e.名字"),
                 m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape());
    SqlParams params{{"t", Dialect::likeContains(text)}};
    if (ranged) {
        where += QStringLiteral(" and ") + Dialect::dayRange(QStringLiteral("m.销售日期"));
        params.insert(Dialect::dayRangeParams(from, to));
    }
    list(where, params, QStringLiteral("m.输入日期 desc, m.单号"));
    return true;
}

Money PartsSales::billsTotal() const
{
    return SumOfField(m_bills, QStringLiteral("金额"));
}

int PartsSales::billCount() const
{
    return m_bills.isOpen() ? m_bills.recordCount() : 0;
}

Money PartsSales::linesTotal() const
{
    return SumOfField(m_lines, QStringLiteral("小计"));
}

Money PartsSales::profit() const
{
    return SumOfField(m_lines, QStringLiteral("利润"));
}

bool PartsSales::isLoss(int lineRow) const
{
    // A 利润 of exactly zero is no loss.
    return m_lines.isOpen() && lineRow >= 0 && lineRow < m_lines.recordCount() &&
           Money::fromSql(m_lines.valueAt(lineRow, QStringLiteral("利润"))) < Money();
}
