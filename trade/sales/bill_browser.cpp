#include "trade/sales/bill_browser.h"
#include "trade/sales/line_amounts.h"

#include "core/app/data_module.h"
#include "core/app/messages.h"
#include "core/app/session.h"
#include "core/data/sql_name.h"

const BillBrowserKind &SalesBillBrowserKind()
{
    static const BillBrowserKind kind{
        QStringLiteral("销售主表视图"),
        QStringLiteral("销售主表"),
        QStringLiteral("销售单号"),
        QStringLiteral("销售日期"),
        QStringLiteral("客户名称"),
        QStringLiteral("实收金额"),
        QStringLiteral("销售明细"),
        QStringLiteral("销售仓库"),
        {QStringLiteral("销售单号"), QStringLiteral("客户名称")},
        1,
    };
    return kind;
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
    const QString goods = QStringLiteral("商品编号");
    m_lines.addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                           QStringLiteral("品名"));
    m_lines.addLookupField(QStringLiteral("单位"), QStringLiteral("单位编号"), &dm.Q_unit,
                           QStringLiteral("编号"), QStringLiteral("单位"));
    AddLineAmountField(m_lines);
    if (kind.lineTable == u"销售明细")
        AddLineProfitField(m_lines);
    dm.Q_Product.serve(m_lines, goods);
    QObject::connect(&m_bills, &Dataset::afterScroll, &m_bills, [this] { loadLines(); });
}

QString BillBrowser::listSql(const QString &where, const QString &tail) const
{
    // The settled flag is read with the list, so it is never older than the list.
    return QStringLiteral("select v.*, (select max(b.结算) from 财_借贷表 b where b.单号=v.%1) "
                          "as 结算 from %2 v %3 order by v.%4 desc, v.%1%5")
        .arg(SqlName(m_kind.numberColumn), SqlName(m_kind.view), where, SqlName(m_kind.dateColumn),
             tail);
}

void BillBrowser::Open()
{
    from = m_session.MonthStartDate;
    to = m_session.CurrentDate;
    m_dm.EnsureOpen(m_dm.Q_unit);
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    m_dm.RunSql(m_bills, listSql(m_session.BranchWhereFilter, QStringLiteral(" limit 100")));
    m_bills.first();
    loadLines();
}

bool BillBrowser::Query(int field, const QString &text)
{
    if (ranged && from > to) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新输入!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    const QString column =
        m_kind.searchFields.value(field == 0 ? 0 : 1, m_kind.searchFields.value(0));
    QString where = QStringLiteral("where v.%1 %2 :t%3%4")
                        .arg(SqlName(column), m_dm.Connection1()->dialect().caseInsensitiveLike(),
                             Dialect::likeEscape(), m_session.ReportBranchFilter);
    SqlParams params{{"t", Dialect::likeContains(text)}};
    QString tail;
    if (ranged) {
        where += QStringLiteral(" and ") +
                 Dialect::dayRange(QStringLiteral("v.") + SqlName(m_kind.dateColumn));
        params.insert(Dialect::dayRangeParams(from, to));
    } else if (text.isEmpty()) {
        tail = QStringLiteral(" limit 1000");
    }
    m_dm.RunSql(m_bills, listSql(where, tail), params);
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
    sums.discount = m_bills.asMoney(QStringLiteral("折扣金额"));
    sums.tax = m_bills.asMoney(QStringLiteral("应交税金"));
    sums.due = sums.sales - sums.discount + sums.tax;
    return sums;
}

BillBrowser::Footer BillBrowser::footer() const
{
    return {m_bills.isOpen() ? m_bills.recordCount() : 0, SumOfField(m_bills, m_kind.amountColumn)};
}
