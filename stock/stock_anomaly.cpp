/*
 * Lists the stock rows of a branch's warehouses and asks for the trace of the current row's goods.
 * SetBranch, ShowNegative and Search lead to list(), which refills the single dataset m_stock;
 * Trace then takes the goods number from whatever row of it is current. The branch kept in
 * m_branch narrows the later lists and goes along with the trace request.
 */
#include "stock/stock_anomaly.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"

StockAnomalyList::StockAnomalyList(Session &session, DataModule &dm)
    : m_session(session)
    , m_dm(dm)
    , m_stock(dm.Connection1())
{
}

bool StockAnomalyList::SetBranch(int requested)
{
    const int branch =
        requested == 0 && m_session.AllBranchesFlag == 0 ? m_session.CurrentBranchId : requested;
    // m_branch starts at -1, so a first call with branch 0 still counts as a change and fills the
    // list.
    if (branch == m_branch)
        return false;
    m_branch = branch;
    ShowNegative();
    return true;
}

void StockAnomalyList::list(const QString &where, const SqlParams &params)
{
    QString select = QStringLiteral(
        "select s.编号,s.商品编号,g.品名,g.类别,s.数量,s.仓库编号,w.仓库名字 from 仓库库存 s "
        "inner join 仓库资料 w on w.仓库编号=s.仓库编号 left join 商品资料 g on "
        "g.商品编号=s.商品编号 where 1=1");
    // The "where 1=1" before this lets conditions be appended as " and ...", whether there are any
    // or not.
    SqlParams bound = params;
    if (m_branch != 0) {
        select += QStringLiteral(" and w.shopid=:branch");
        bound.insert(QStringLiteral("branch"), m_branch);
    }
    m_dm.OpenPagedList(m_stock, select + where, bound, {QStringLiteral("s.编号")},
                       {QStringLiteral("编号")});
}

void StockAnomalyList::ShowNegative()
{
    list(QStringLiteral(" and s.数量<0"), {});
}

void StockAnomalyList::Search(const QString &name, const QString &category, bool negativeOnly)
{
    const Dialect &dialect = m_dm.Connection1()->dialect();
    QString where;
    SqlParams params;
    // A blank box adds no condition: with both blank and negativeOnly false, the branch's whole
    // stock is listed.
    if (!name.trimmed().isEmpty()) {
        where += QStringLiteral(" and g.品名 %1 :name%2")
                     .arg(dialect.caseInsensitiveLike(name), Dialect::likeEscape());
        params.insert(QStringLiteral("name"), Dialect::likeContains(name.trimmed()));
    }
    if (!category.trimmed().isEmpty()) {
        where += QStringLiteral(" and g.类别 %1 :category%2")
                     .arg(dialect.caseInsensitiveLike(category), Dialect::likeEscape());
        params.insert(QStringLiteral("category"), Dialect::likeContains(category.trimmed()));
    }
    if (negativeOnly)
        where += QStringLiteral(" and s.数量<0");
    list(where, params);
}

QStringList StockAnomalyList::Categories()
{
    return FillCombo(m_dm, QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                     QStringLiteral("类别"));
}

StockTrace StockAnomalyList::Trace(bool dated, const QDate &from, const QDate &to)
{
    // Without a current row there is no goods number to read, so an empty trace is returned.
    if (!m_stock.isOpen() || m_stock.recNo() < 0)
        return {};
    return RequestStockTrace(*m_dm.Connection1(),
                             {m_stock.asInt(QStringLiteral("商品编号")), m_branch, dated, from, to,
                              m_session.CurrentOperatorId});
}
