/*
 * Describes two sales order reports as data: one row per order and one row per order line. Each
 * member is built once, on first use, and holds the columns, totals, selectors and callbacks that
 * the report frame works from. The callbacks assemble a where clause from the filter, wrap it in
 * one of the two select builders and attach parameters and sort order through ordered. Choices,
 * options, ticks and totals are referred to by position, so the order of those lists matters.
 */
#include "reports/sales_order_reports.h"
#include "reports/member_parts.h"
#include "reports/purchase_reports.h"

namespace {

// The customers of the orders of the operator's branches, each once, organisations first.
const QString kOrderCustomers =
    QStringLiteral("select n.名称 from Zorvik_客户资料 n where n.编号 in (select 客户 from "
                   "销售订单主表{branchWhere}) order by n.公私 desc,n.名称");

// 销售订单主表 m with the customer's and salesman's names and the overdue flag.
QString salesOrders(ReportRequest &r, const QString &where)
{
    // The left joins keep orders whose customer or salesman has no record, and coalesce turns the
    // missing name into an empty text. The constant condition lets the caller's clause begin with
    // "and" or be empty.
    return QStringLiteral("select m.*,coalesce(n.名称,'') as 客户名称,coalesce(e.名字,'') as "
                          "订单业务员,") +
           OverdueColumn(r, QStringLiteral("m.交货日期")) +
           QStringLiteral(" as 过期 from 销售订单主表 m left join Zorvik_客户资料 n on "
                          "n.编号=m.客户 left join 雇员资料 e on e.编号=m.业务员 where 1=1") +
           where;
}

// 销售订单明细视图 v with the open quantity and amounts and the overdue flag.
QString salesOrderLines(ReportRequest &r, const QString &where)
{
    // The open amounts are worked out per line: 10 ordered, 4 completed at a price of 2.5 give 6
    // open, a line amount of 25 and an open amount of 15.
    return QStringLiteral("select v.*,v.数量-v.完成数量 as 未完成数量,"
                          "round(v.数量*v.商品价格,4) as 小计金额,"
                          "round((v.数量-v.完成数量)*v.商品价格,4) as 未完成金额,") +
           OverdueColumn(r, QStringLiteral("v.交货日期")) +
           QStringLiteral(" as 过期 from 销售订单明细视图 v where 1=1") + where;
}

// r.params is copied in the body, after the caller's arguments have been evaluated, so any values
// the clause helpers put there while the select was built are included.
ReportQuery ordered(ReportRequest &r, const QString &select, QStringList order)
{
    ReportQuery query;
    query.select = select;
    query.params = r.params;
    query.order = std::move(order);
    return query;
}

} // namespace

// The static is filled on the first call, and the returned reference stays valid until the program
// ends.
const ReportMember &SalesOrderListReport()
{
    // The values are positional, so they must keep the order of the fields they fill. The hidden
    // 过期 column brings the overdue flag from salesOrders along without showing it.
    static const ReportMember member = OrderListMember({
        "TYxsdjhzfrm",
        "销售订单一览报表",
        "A-22.bmp",
        "销售订单",
        {QStringLiteral("f1"), {QStringLiteral("来往客商名称")}, kOrderCustomers, {}, 59},
        "来往客商",
        "客户名称",
        {
            column("客户订单号", "客户订单号"),
            column("订单号", "订单号"),
            column("客户名称", "客户名称", ReportFooter::Count, "单据共=0笔"),
            column("开单日期", "制单日期", ReportFooter::None, "", kReportDate),
            column("交货日期", "交货日期", ReportFooter::None, "", kReportDate),
            column("订单金额", "订单金额", ReportFooter::Sum, "合计=￥0.00"),
            column("订单业务员", "业务员"),
            column("完成", "完成"),
            column("终止", "终止"),
            column("预付款", "预付款"),
            column("备注", "备注"),
            hiddenColumn("过期"),
        },
        "客户名称",
        "m2",
        "m1",
        salesOrders,
        "销售订单主表",
    });
    return member;
}

const ReportMember &SalesOrderLinesReport()
{
    // A lambda called on the spot lets the member be filled field by field and still be a const
    // static that is initialised once.
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TGzlcfrm");
        m.caption = QStringLiteral("销售订单明细一览表");
        m.picture = QStringLiteral("A-7.bmp");
        m.dates = ReportDates::Always;
        m.monthAtOpen = true;
        // The order of the two captions is fixed by the statement below, where choice 0 searches
        // the customer and choice 1 the salesman.
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("客户名称"), QStringLiteral("业务员")},
                        kOrderCustomers,
                        {},
                        0}};
        // The chosen position is passed to OrderStateWhere and also picks the text in kinds
        // further down, so all three must list the states in the same order.
        m.options = OrderStates();
        // Tick 0 switches from the delivery date to the order date, in the query as well as in the
        // label and the print variables.
        m.ticks = {QStringLiteral("按订单日期")};
        m.columns = {
            hiddenColumn("自动编号"),
            column("单号", "单号"),
            column("客户名称", "客户名称"),
            column("订单日期", "订单日期", ReportFooter::None, "", kReportDate),
            column("交货日期", "交货日期", ReportFooter::None, "", kReportDate),
            column("完成", "完成"),
            column("终止", "终止"),
            column("商品名称", "商品名称", ReportFooter::Count, "销售订单商品=#项"),
            column("件数量", "件数量", ReportFooter::Sum, "#.##"),
            column("件单位", "件单位"),
            column("件规格", "件规格"),
            column("数量", "数量", ReportFooter::Sum, "#.##"),
            column("单位", "单位"),
            column("商品价格", "商品价格"),
            column("小计金额", "小计金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("现有库存", "现有库存"),
            column("完成数量", "完成数量", ReportFooter::Sum, "#.##"),
            column("未完成数量", "未完成数量", ReportFooter::Sum, "#.##", kReportQuantity),
            column("未完成金额", "未完成金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("商品备注", "商品备注"),
            column("业务员", "业务员"),
            column("客户订单号", "客户订单号"),
            column("条形码", "条形码"),
            hiddenColumn("过期"),
        };
        m.summaries = {
            {QStringLiteral("订购商品=#项"), QStringLiteral("商品编号"), ReportFooter::Count},
            {QStringLiteral("订单总额=￥0.00"), QStringLiteral("小计金额")},
            {QStringLiteral("完成数量=#.##"), QStringLiteral("完成数量")},
            {QStringLiteral("未完成数量=#.##"), QStringLiteral("未完成数量")},
            {QStringLiteral("未完成金额=￥0.00"), QStringLiteral("未完成金额")}};
        // printVariables reads these by index: 0 is the order total and 1 the open amount.
        m.totals = {total("m1", "订单总额：", "小计金额", "￥0.00"),
                    total("m2", "未完成金额：", "未完成金额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        // Names the hidden flag column at the end of the list above; rows where it is positive are
        // shown in red.
        m.redWhenPositive = QStringLiteral("过期");
        m.band = QStringLiteral("销售订单明细分析{label}");
        m.exportTitle = QStringLiteral("销售订单明细分析");
        m.print = {QStringLiteral("销售订单明细表"), QStringLiteral("销售订单明细")};
        m.pagePrint = A4LandscapePage();
        // Its menu command opens it on every unfinished line; other openers show their own rows.
        m.openStatement = [](ReportRequest &r) -> std::optional<ReportQuery> {
            if (r.session.FormMode != -1)
                return std::nullopt;
            // Narrows to unfinished lines of the permitted branches with no date range, the
            // earliest delivery first. The line's own number settles ties within an order.
            return ordered(
                r,
                salesOrderLines(r, QStringLiteral(" and v.完成=0") +
                                       r.branch(QStringLiteral("v.shopid"))),
                {QStringLiteral("交货日期"), QStringLiteral("单号"), QStringLiteral("自动编号")});
        };
        m.statement = [](ReportRequest &r) {
            // One field serves both the date range and the leading sort key, so the rows are
            // sorted by the date they were selected on.
            const QString day =
                r.filter.ticked(0) ? QStringLiteral("订单日期") : QStringLiteral("交货日期");
            QString where = r.dates(QStringLiteral("v.") + day, true);
            where += OrderStateWhere(r.filter.option, QStringLiteral("v.完成"),
                                     QStringLiteral("v.终止"));
            // With the salesman field chosen and nothing typed, the clause only requires a
            // salesman, so lines without one drop out. With the customer field chosen, the text
            // goes to contains even when it is empty.
            if (r.filter.choice(0) == 0)
                where += r.contains(QStringLiteral("v.客户名称"), r.filter.text(0));
            else if (r.filter.text(0).isEmpty())
                where += QStringLiteral(" and v.业务员<>''"); // every line that has a salesman
            else
                where += r.contains(QStringLiteral("v.业务员"), r.filter.text(0));
            where += r.branch(QStringLiteral("v.shopid"));
            return ordered(r, salesOrderLines(r, where),
                           {day, QStringLiteral("单号"), QStringLiteral("自动编号")});
        };
        m.label = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            // The three texts go into a single arg call, which replaces all markers in one pass. A
            // typed text that contains %2 is therefore not taken for a marker.
            return QStringLiteral("【来往客商=%1】【状态=%2】【%3】")
                       .arg(f.text(0), OrderStates().value(f.option),
                            f.ticked(0) ? QStringLiteral("订单日期") : QStringLiteral("交货日期")) +
                   rangeLabel(f);
        };
        // These names are the ones a print template refers to. MemberLayout, for one, prints
        // ${查询内容}, so a renamed variable would no longer match existing layouts.
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            // One text for each order state, by option number. value() gives an empty text for a
            // number outside the list.
            const QStringList kinds{QStringLiteral("未完成的订单"), QStringLiteral("已完成的订单"),
                                    QStringLiteral("已终止的订单"), QStringLiteral("全部订单")};
            return QList<QPair<QString, QVariant>>{
                variable("单据标题",
                         frame.session().CompanyName + QStringLiteral("销售订单明细报表")),
                variable("查询方式", f.choice(0) == 0 ? QStringLiteral("按客户查询")
                                                      : QStringLiteral("按业务员查询")),
                variable("查询内容", orAll(f.text(0), "全部内容")),
                variable("日期类型",
                         f.ticked(0) ? QStringLiteral("订单日期") : QStringLiteral("交货日期")),
                variable("开始日期", dayText(f.from)),
                variable("结束日期", dayText(f.to)),
                variable("筛选类型", kinds.value(f.option)),
                variable("订单金额", frame.totalNumberText(0)),
                variable("未完成金额", frame.totalNumberText(1))};
        };
        return m;
    }();
    return member;
}
