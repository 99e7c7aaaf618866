/*
 * Finds purchase or sales lines by name and date and sums them, using one dataset for both kinds.
 * The caller runs Open() once, sets the public criteria and then calls Query(), which assembles
 * the statement and refills m_lines; footer() reads its count and total from those rows.
 */
#include "trade/sales/line_lookup.h"
#include "trade/sales/line_amounts.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"

LineLookup::LineLookup(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_lines(dm.Connection1())
{
    // The unit name and 小计 are computed on the dataset and do not appear in the SQL. The unit
    // table is only named here; Open() opens it before the first rows are read.
    m_lines.addLookupField(QStringLiteral("单位"), QStringLiteral("单位编号"), &dm.Q_unit,
                           QStringLiteral("编号"), QStringLiteral("单位"));
    AddLineAmountField(m_lines);
}

QString LineLookup::selectSql(Kind lines)
{
    // Both statements give their columns the same names, 进销单位 and 日期 included, so grid and footer
    // need not know the kind. The closing "where 1=1" lets callers append conditions that begin
    // with "and".
    return lines == Kind::Purchases
               ? QStringLiteral(
                     "select m.单号,m.商品编号,m.单位编号,m.数量,m.商品价格,t.名称 as "
                     "进销单位,s.品名,n.进货日期 as 日期 from 进货明细 m join 进货主表 n "
                     "on m.单号=n.进货单号 join 供货商资料 t on n.进货商编号=t.编号 join "
                     "商品资料 s on m.商品编号=s.商品编号 where 1=1")
               : QStringLiteral(
                     "select m.单号,m.商品编号,m.单位编号,m.数量,m.商品价格,t.名称 as "
                     "进销单位,s.品名,n.销售日期 as 日期 from 销售明细 m join 销售主表 n "
                     "on m.单号=n.销售单号 join Zorvik_客户资料 t on n.客户编号=t.编号 "
                     "join 商品资料 s on m.商品编号=s.商品编号 where 1=1");
}

void LineLookup::Open()
{
    from = m_session.CurrentDate;
    to = m_session.CurrentDate;
    m_dm.EnsureOpen(m_dm.Q_unit);
    // Open without rows, so the grid knows its columns before the first query.
    m_dm.RunSql(m_lines, selectSql(kind) + QStringLiteral(" and 1=0"));
}

QString LineLookup::totalLabel() const
{
    return kind == Kind::Purchases ? QStringLiteral("进货总额：") : QStringLiteral("销售总额：");
}

bool LineLookup::Query(const QString &typed)
{
    const QString text = typed.trimmed();
    // A date range alone is enough: with an empty text the name condition below is left out and
    // the lines of those days are listed.
    if (text.isEmpty() && !ranged) {
        m_messages.ShowInfo(QStringLiteral("请输入内容或选择日期！"));
        return false;
    }
    const bool purchases = kind == Kind::Purchases;
    const QString date = purchases ? QStringLiteral("n.进货日期") : QStringLiteral("n.销售日期");
    QString sql = selectSql(kind);
    SqlParams params;
    // Only flag 0 narrows the lines to the current branch; with another value no branch condition
    // is added.
    if (m_session.AllBranchesFlag == 0) {
        sql += QStringLiteral(" and n.shopid=:shop");
        params.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
    }
    if (!text.isEmpty()) {
        // The few goods or partners of that name first, then their lines through the index.
        const bool goods = field == Field::GoodsName;
        // For goods in either kind this reads "m.商品编号 in (select 商品编号 from 商品资料 where 品名 ...)".
        // The pieces put in by arg() are fixed names; the typed text travels as the parameter t.
        sql += QStringLiteral(" and %1 in (select %2 from %3 where %4 %5 :t%6)")
                   .arg(goods ? QStringLiteral("m.商品编号")
                              : (purchases ? QStringLiteral("n.进货商编号")
                                           : QStringLiteral("n.客户编号")),
                        goods ? QStringLiteral("商品编号") : QStringLiteral("编号"),
                        goods ? QStringLiteral("商品资料")
                              : (purchases ? QStringLiteral("供货商资料")
                                           : QStringLiteral("Zorvik_客户资料")),
                        goods ? QStringLiteral("品名") : QStringLiteral("名称"),
                        m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape());
        params.insert(QStringLiteral("t"), Dialect::likeContains(text));
    }
    if (ranged) {
        sql += QStringLiteral(" and ") + Dialect::dayRange(date);
        params.insert(Dialect::dayRangeParams(from, to));
    }
    m_dm.RunSql(m_lines, sql + QStringLiteral(" order by %1 desc, m.单号").arg(date), params);
    return true;
}

LineLookup::Footer LineLookup::footer() const
{
    // A closed dataset counts as no lines and a zero total.
    return {m_lines.isOpen() ? m_lines.recordCount() : 0,
            SumOfField(m_lines, QStringLiteral("小计"))};
}
