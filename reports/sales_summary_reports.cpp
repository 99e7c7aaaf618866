#include "reports/member_parts.h"
#include "reports/sales_report_parts.h"
#include "reports/sales_reports.h"

namespace {

const QString kDepartments =
    QStringLiteral("select distinct 部门名称 from 部门资料{branchWhere} order by 部门名称");

// The bill totals of the summaries, with 利润小计 = 实收金额 − 销售成本.
const QString kBillSums = QStringLiteral(
    "sum(销售总额) as 销售总额,sum(折扣金额) as 折扣金额,sum(应交税金) as 应交税金,"
    "sum(实收金额) as 实收金额,sum(销售成本) as 销售成本,sum(实收金额)-sum(销售成本) as 利润小计");

QList<ReportColumn> billSumColumns()
{
    QList<ReportColumn> columns;
    for (const char *field :
         {"销售总额", "折扣金额", "应交税金", "实收金额", "销售成本", "利润小计"})
        columns << column(field, field, ReportFooter::Sum, "￥0.00", kReportMoney);
    return columns;
}

QList<ReportTotal> billSumTotals()
{
    return {total("m1", "销售总额：", "销售总额", "￥0.00"),
            total("m2", "折扣总额：", "折扣金额", "￥0.00"),
            total("m3", "税金总额：", "应交税金", "￥0.00"),
            total("m4", "实收总额：", "实收金额", "￥0.00"),
            total("m5", "利润总额：", "利润小计", "￥0.00")};
}

// The bill totals of the summaries from the bills' daily totals per customer (销售客户日汇总 t,
// kept in 1/10000 units), under the same names.
const QString kKeptBillSums =
    QStringLiteral("sum(t.销售总额万分)*0.0001 as 销售总额,sum(t.折扣金额万分)*0.0001 as 折扣金额,"
                   "sum(t.应交税金万分)*0.0001 as 应交税金,sum(t.实收金额万分)*0.0001 as 实收金额,"
                   "sum(t.销售成本万分)*0.0001 as 销售成本,"
                   "(sum(t.实收金额万分)-sum(t.销售成本万分))*0.0001 as 利润小计");

const QStringList kBillSumNames{QStringLiteral("销售总额"), QStringLiteral("折扣总额"),
                                QStringLiteral("税金总额"), QStringLiteral("实收总额"),
                                QStringLiteral("利润总额")};

} // namespace

const ReportMember &GoodsSalesSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYspxshzfrm", "商品销售数据汇总报表", "A-26.bmp", true);
        m.selectors = {
            {QStringLiteral("f1"),
             {QStringLiteral("客户名称"), QStringLiteral("销售仓库"), QStringLiteral("业务员")},
             {},
             {},
             8,
             0},
            goodsSelector(11)};
        m.columns = {
            column("商品编号", "编号"),
            column("商品类别", "商品类别"),
            column("商品名称", "商品名称", ReportFooter::Count, "查询商品共= 0 项"),
            column("销售数量", "销售数量", ReportFooter::Sum, "0.##", kReportQuantity),
            column("商品单位", "单位"),
            column("销售金额", "销售金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售平均价", "销售平均价", ReportFooter::None, "", kReportMoney),
            column("进价平均价", "进价平均价", ReportFooter::None, "", kReportMoney),
            column("销售利润", "销售利润", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.totals = {total("m2", "数量：", "销售数量", "#.##"),
                    total("m1", "总额：", "销售金额", "￥0.00"),
                    total("m3", "利润：", "销售利润", "￥0.00")};
        m.band = QStringLiteral("商品销售数据汇总分析{label}");
        m.exportTitle = QStringLiteral("商品销售汇总报表");
        m.print = {QStringLiteral("商品销售汇总报表"), QStringLiteral("商品销售汇总")};
        m.statement = [](ReportRequest &r) {
            // Each row to sum carries its goods and unit key and its amount: the lines, or
            // unfiltered by name the lines' daily totals (销售日汇总), far fewer over a range.
            const bool named = !r.filter.text(0).isEmpty() || !r.filter.text(1).isEmpty();
            QString rows = QStringLiteral("select m.商品编号,m.单位编号,m.数量,");
            if (named) {
                const char *first[] = {"n.客户名称", "n.销售仓", "n.销售人员"};
                const QString column = QString::fromUtf8(first[qBound(0, r.filter.choice(0), 2)]);
                rows += QStringLiteral("round(m.数量*m.商品价格,4) as 销售金额 from 销售明细视图 m "
                                       "join 销售主表视图 n on n.销售单号=m.单号 where 1=1") +
                        r.dates(QStringLiteral("n.销售日期"), true) +
                        r.branch(QStringLiteral("n.shopid")) +
                        (r.filter.choice(0) == 0 ? r.contains(column, r.filter.text(0))
                                                 : r.equals(column, r.filter.text(0))) +
                        r.contains(r.filter.choice(1) == 0 ? QStringLiteral("m.商品类别")
                                                           : QStringLiteral("m.商品名称"),
                                   r.filter.text(1));
            } else {
                rows += QStringLiteral("m.销售金额 from 销售日汇总 m where 1=1") +
                        r.dates(QStringLiteral("m.日期"), true) +
                        r.branch(QStringLiteral("m.shopid"));
            }
            // Summed by goods key and unit name in one grouping, the goods' names and cost
            // joined to the sums: a year's rows each looking up their names cost twice the
            // sums, and grouping by the names sorted every goods under the text collation. The
            // cost is the goods' current 平均价, disabled goods too; an average over a quantity
            // of 0 and the profit from it stay empty. The unit's name is joined (编号 is its
            // key), not looked up per row: PostgreSQL costs a look-up per grouped row so high
            // that it compiled the statement (JIT) before the first row, twice a screen.
            return salesQuery(
                r,
                QStringLiteral(
                    "select s.*,coalesce(t.品名,'') as 商品名称,coalesce(t.类别,'') as 商品类别,"
                    "t.平均价 as 进价平均价,case when s.销售数量<>0 then round(s.销售金额/"
                    "s.销售数量,4) end as 销售平均价,case when s.销售数量<>0 then round((round("
                    "s.销售金额/s.销售数量,4)-coalesce(t.平均价,0))*s.销售数量,4) end as 销售利润 "
                    "from (select k.商品编号,coalesce(u.单位,'') as 商品单位,sum(k.数量) as "
                    "销售数量,round(sum(k.销售金额),4) as 销售金额 from (") +
                    rows +
                    QStringLiteral(") k left join 商品价格 u on u.编号=k.单位编号 group by "
                                   "k.商品编号,coalesce(u.单位,'')) s left join 商品资料 t on "
                                   "t.商品编号=s.商品编号"),
                {QStringLiteral("商品类别"), QStringLiteral("商品名称"), QStringLiteral("商品编号"),
                 QStringLiteral("商品单位")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(
                frame, "商品销售汇总报表",
                boxNumbers(frame, {QStringLiteral("销售商品总量"), QStringLiteral("销售总额")}));
        };
        return m;
    }();
    return member;
}

const ReportMember &CustomerSalesSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYkfxshzbfrm", "客户销售汇总分析报表", "A-27.bmp", true);
        m.selectors = {billSelector(), warehouseSelector()};
        m.columns = {column("客户编号", "客户编号"),
                     column("客户名称", "客户名称", ReportFooter::Count, "查询客户= 0 项")};
        m.columns << billSumColumns();
        m.totals = billSumTotals();
        m.note = QStringLiteral(
            "本报表可以按‘客户名称’或‘业务员’组合‘销售仓库’在特定日期内查询销售数据汇总统计");
        m.band = QStringLiteral("商品销售汇总分析{label}");
        m.exportTitle = QStringLiteral("商品销售汇总分析");
        m.print = {QStringLiteral("客户销售汇总报表"), QStringLiteral("客户销售汇总")};
        m.statement = [](ReportRequest &r) {
            // The bills are summed by customer key alone: through the header view every bill of
            // the range looked up its customer, warehouse and salesman before it was grouped.
            // The customer's name is looked up per listed row after the page is cut, not joined:
            // the list's order needs no name (PostgreSQL merge-joined every customer to the sums,
            // and SQLite looked up the name of every row that entered its sort of the first
            // page, three to four times the page, each a page of the customers cold). The
            // filters name the bills' keys (billKeyFilters). Unless a salesman or warehouse
            // filters them, the sums come from the bills' daily totals per customer, whose key
            // holds the customer and the branch: narrow rows with integer sums, read from their
            // index alone.
            const bool kept = r.filter.text(1).isEmpty() &&
                              (r.filter.choice(0) == 0 || r.filter.text(0).isEmpty());
            const QString alias = kept ? QStringLiteral("t.") : QStringLiteral("h.");
            const QString where = (kept ? QStringLiteral(" from 销售客户日汇总 t where 1=1") +
                                              r.dates(QStringLiteral("t.日期"), true)
                                        : QStringLiteral(" from 销售主表 h where 1=1") +
                                              r.dates(QStringLiteral("h.销售日期"), true)) +
                                  billKeyFilters(r, alias);
            const QString sums = kept ? kKeptBillSums : kBillSums;
            ReportQuery query =
                salesQuery(r,
                           QStringLiteral("select %1客户编号,").arg(alias) + sums + where +
                               QStringLiteral(" group by %1客户编号").arg(alias),
                           {QStringLiteral("销售总额"), QStringLiteral("客户编号")}, true);
            query.pageColumns = QStringLiteral("coalesce((select c.名称 from Zorvik_客户资料 c "
                                               "where c.编号=listed.客户编号),'') as 客户名称");
            // The footers: the customers counted and the sums added up in the same pass, without
            // grouping the range's rows a second time (the count is of listed rows, so the
            // footers add up the one row's count).
            query.totals =
                QStringLiteral("select count(distinct %1客户编号) as 客户名称,").arg(alias) + sums +
                where;
            query.totalsCounted = true;
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars =
                salesVariables(frame, "商品销售汇总报表", boxNumbers(frame, kBillSumNames));
            return vars << variable("客户名称", frame.filter.text(0));
        };
        return m;
    }();
    return member;
}

const ReportMember &SalesmanSalesSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYwrxshzfrm", "业务员销售数据汇总报表", "A-29.bmp", true);
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("销售仓库"), QStringLiteral("客户名称")},
                        kSalesWarehouses,
                        {},
                        0},
                       {QStringLiteral("f2"),
                        {QStringLiteral("部门名称"), QStringLiteral("业务人员")},
                        kDepartments,
                        {},
                        0}};
        m.columns = {column("编号", "员工编号"), column("入职部门", "入职部门"),
                     column("销售人员", "销售人员")};
        m.columns << billSumColumns();
        m.totals = billSumTotals();
        m.note = QStringLiteral("本报表可以按‘客户名称’或‘销售仓库’组合‘部门’或‘业务员’在特定日期内"
                                "查询销售数据汇总统计");
        m.band = QStringLiteral("业务员销售数据汇总分析{label}");
        m.exportTitle = QStringLiteral("业务员销售汇总分析");
        m.print = {QStringLiteral("业务员销售汇总报表"), QStringLiteral("业务员销售汇总")};
        m.statement = [](ReportRequest &r) {
            QString where = r.dates(QStringLiteral("m.销售日期"), true) +
                            r.branch(QStringLiteral("m.shopid")) +
                            (r.filter.choice(0) == 0
                                 ? r.equals(QStringLiteral("m.销售仓"), r.filter.text(0))
                                 : r.contains(QStringLiteral("m.客户名称"), r.filter.text(0))) +
                            r.equals(r.filter.choice(1) == 0 ? QStringLiteral("n.入职部门")
                                                             : QStringLiteral("n.名字"),
                                     r.filter.text(1));
            QString sums = kBillSums;
            for (const char *field : {"销售总额", "折扣金额", "应交税金", "实收金额", "销售成本"})
                sums.replace(QStringLiteral("sum(%1)").arg(QString::fromUtf8(field)),
                             QStringLiteral("sum(m.%1)").arg(QString::fromUtf8(field)));
            return salesQuery(r,
                              QStringLiteral("select n.入职部门,n.名字 as 销售人员,n.编号,") +
                                  sums +
                                  QStringLiteral(" from 销售主表视图 m join 员工资料视图 n on "
                                                 "m.销售员=n.编号 where 1=1") +
                                  where + QStringLiteral(" group by n.入职部门,n.名字,n.编号"),
                              {QStringLiteral("入职部门"), QStringLiteral("编号")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars =
                salesVariables(frame, "业务员销售汇总报表", boxNumbers(frame, kBillSumNames));
            return vars << variable("客户名称", frame.filter.text(0));
        };
        return m;
    }();
    return member;
}

const ReportMember &WarehouseSalesSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYckxshzfrm", "仓库销售汇总报表", "A-28.bmp", true);
        m.selectors = {billSelector(), warehouseSelector()};
        m.columns = {column("销售仓库", "销售仓库"),
                     column("仓库", "仓库", ReportFooter::Count, "仓库合共= 0 项")};
        m.columns << billSumColumns();
        m.totals = billSumTotals();
        m.note = QStringLiteral(
            "本报表可以按‘客户名称’或‘业务员’组合‘销售仓库’在特定日期内统计各仓库的汇总数据");
        m.band = QStringLiteral("仓库销售汇总分析{label}");
        m.exportTitle = QStringLiteral("仓库销售汇总分析");
        m.print = {QStringLiteral("仓库销售汇总分析"), QStringLiteral("仓库汇总")};
        m.statement = [](ReportRequest &r) {
            return salesQuery(
                r,
                QStringLiteral("select s.*,coalesce((select w.仓库名字 from 仓库资料 w where "
                               "w.仓库编号=s.销售仓库),'') as 仓库 from (select 销售仓库,") +
                    kBillSums + QStringLiteral(" from 销售主表视图 where 1=1") +
                    r.dates(QStringLiteral("销售日期"), true) + billFilters(r, QString()) +
                    QStringLiteral(" group by 销售仓库) s"),
                {QStringLiteral("销售仓库")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(frame, "仓库销售汇总分析报表", boxNumbers(frame, kBillSumNames));
        };
        return m;
    }();
    return member;
}
