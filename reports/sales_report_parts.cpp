/*
 * Builds the pieces the sales report members share. The selector functions fix which choice stands
 * at which index, and the filter functions turn those indexes and the typed texts into SQL
 * conditions through the ReportRequest. A statement builds its conditions first, then salesQuery
 * packs the text with the request's parameters, and salesLineTotals may supply a cheaper source
 * for the footers. No changing state is kept here; what passes between the calls travels in the
 * request.
 */
#include "reports/sales_report_parts.h"
#include "reports/member_parts.h"

const QString kSalesWarehouses =
    QStringLiteral("select 仓库名字 from 仓库资料{branchWhere} order by 仓库名字");
const QString kSalesCategories = QStringLiteral("select distinct 类别 from 商品资料 order by 类别");

// The statements test this selector's choice for 0 to mean 商品类别 and take anything else as 商品名称, so
// the order of the two names must stay.
ReportSelector goodsSelector(int finderCaller)
{
    return {QStringLiteral("f2"),
            {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
            kSalesCategories,
            {},
            finderCaller};
}

ReportSelector billSelector()
{
    return {
        QStringLiteral("f1"), {QStringLiteral("客户名称"), QStringLiteral("业务员")}, {}, {}, 0};
}

ReportSelector warehouseSelector()
{
    return {QStringLiteral("f2"), {QStringLiteral("销售仓库")}, kSalesWarehouses, {}, 0};
}

ReportMember salesMember(const char *windowClass, const char *caption, const char *picture,
                         bool monthAtOpen)
{
    ReportMember m;
    m.windowClass = QString::fromLatin1(windowClass);
    m.caption = QString::fromUtf8(caption);
    m.picture = QString::fromLatin1(picture);
    m.dates = ReportDates::Always;
    m.monthAtOpen = monthAtOpen;
    m.label = selectorsLabel;
    return m;
}

QList<QPair<QString, QVariant>> boxNumbers(const ReportFrame &frame, QStringList names)
{
    QList<QPair<QString, QVariant>> vars;
    for (int box = 0; box < names.size(); ++box)
        vars << qMakePair(names[box], QVariant(frame.totalNumberText(box)));
    return vars;
}

QString billFilters(ReportRequest &r, const QString &alias)
{
    QString where = r.filter.choice(0) == 0
                        ? r.contains(alias + QStringLiteral("客户名称"), r.filter.text(0))
                        : r.equals(alias + QStringLiteral("销售人员"), r.filter.text(0));
    return where + r.equals(alias + QStringLiteral("销售仓"), r.filter.text(1)) +
           r.branch(alias + QStringLiteral("shopid"));
}

QString billKeyFilters(ReportRequest &r, const QString &alias)
{
    // A name a text must hold or equal is never the empty name the view shows for a bill whose
    // customer or salesman is gone, so those bills are left out here as there.
    QString where;
    // Without a condition the subquery is left out: "in (select ... where 1=1)" would still drop
    // bills whose key matches no customer. The two-argument arg fills %1 and %2 in one pass, so a
    // %1 inside the inserted text stays as it is.
    if (r.filter.choice(0) == 0) {
        if (const QString named = r.contains(QStringLiteral("c.名称"), r.filter.text(0));
            !named.isEmpty())
            where += QStringLiteral(" and %1客户编号 in (select c.编号 from Zorvik_客户资料 c "
                                    "where 1=1%2)")
                         .arg(alias, named);
    } else if (const QString named = r.equals(QStringLiteral("e.名字"), r.filter.text(0));
               !named.isEmpty()) {
        where += QStringLiteral(" and %1销售员 in (select e.编号 from 雇员资料 e where 1=1%2)")
                     .arg(alias, named);
    }
    if (const QString named = r.equals(QStringLiteral("w.仓库名字"), r.filter.text(1));
        !named.isEmpty())
        where += QStringLiteral(" and %1销售仓库 in (select w.仓库编号 from 仓库资料 w where "
                                "1=1%2)")
                     .arg(alias, named);
    return where + r.branch(alias + QStringLiteral("shopid"));
}

QString salesLinesInRange(ReportRequest &r)
{
    return r.dates(QStringLiteral("n.销售日期"), true) + r.branch(QStringLiteral("n.shopid"));
}

// r.params is taken as it stands at this call. The select text is an argument and so already
// built, but conditions made afterwards need query.params assigned again.
ReportQuery salesQuery(ReportRequest &r, const QString &select, QStringList order, bool descending)
{
    ReportQuery query;
    query.select = select;
    query.params = r.params;
    query.order = std::move(order);
    query.descending = descending;
    return query;
}

QString salesLineTotals(ReportRequest &r, const QString &columns)
{
    // Checked before r.dates and r.branch are called, so a filtered request is not touched for a
    // totals query that will not run.
    if (!r.filter.text(0).isEmpty() || !r.filter.text(1).isEmpty())
        return {};
    return QStringLiteral(
               "select %1 from 销售主表 m join 销售明细 n on m.销售单号=n.单号 where 1=1")
               .arg(columns) +
           r.dates(QStringLiteral("m.销售日期"), true) + r.branch(QStringLiteral("m.shopid"));
}
