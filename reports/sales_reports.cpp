/*
 * Describes five sales reports as data: filters, columns, total boxes, print settings and two
 * callbacks each. A function-local static is filled by a lambda on the first call and returned by
 * reference from then on, so a description is built once and shared. The statement callback turns
 * a ReportRequest into a ReportQuery, choosing the filter columns by selector index;
 * printVariables reads the total boxes back from the frame by position. Field names tie the parts
 * together: what the columns, summaries, totals and openField name has to come out of the
 * statement's select under that name.
 */
#include "reports/sales_reports.h"
#include "reports/member_parts.h"
#include "reports/sales_report_parts.h"

namespace {

// {branchWhere} stands where a whole where clause would go, so the test for 离职=0 sits in an outer
// select. The text thus stays valid SQL whether the placeholder gives a clause or nothing.
const QString kSalesmen = QStringLiteral(
    "select e.名字 from (select 名字,离职 from 雇员资料{branchWhere}) e where e.离职=0 order by "
    "e.名字");

// The total boxes' shown texts under the names given, in the boxes' order.
QList<QPair<QString, QVariant>> boxTexts(const ReportFrame &frame, QStringList names)
{
    QList<QPair<QString, QVariant>> vars;
    for (int box = 0; box < names.size(); ++box)
        vars << qMakePair(names[box], QVariant(frame.totalText(box)));
    return vars;
}

} // namespace

// Sales lines joined to their bill for the customer, warehouse and discount. The footers have two
// sources: salesLineTotals while both filter texts are empty, and the listed rows once either one
// filters.
const ReportMember &GoodsSalesLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("Tkfspxsmxfrm", "商品销售明细数据分析报表", "A-24.bmp", false);
        // The position of a name is its choice number. The statement's array of columns follows
        // the same order, so a name added or moved here must be added or moved there, and the
        // qBound limit adjusted with it.
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("客户名称"), QStringLiteral("客户订单号"),
                         QStringLiteral("销售仓库"), QStringLiteral("业务员")},
                        {},
                        {},
                        41,
                        0},
                       goodsSelector(48)};
        // The first argument is the field of the query's result, the second its heading. 自动编号 is
        // hidden yet still needed, as the last sort key. kReportMoney goes with the amounts the
        // statement computes, not with the price read from the view.
        m.columns = {
            hiddenColumn("自动编号"),
            column("销售人员", "销售人员"),
            column("销售日期", "销售日期", ReportFooter::None, "", kReportDate),
            column("客户名称", "客户名称"),
            column("单号", "单号"),
            column("商品类别", "商品类别"),
            column("商品名称", "商品名称"),
            column("数量", "数量", ReportFooter::Sum, "0.##"),
            column("商品单位", "商品单位"),
            column("商品价格", "商品价格"),
            column("销售小计", "销售小计", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("折扣比例", "折扣比例"),
            column("折后实收", "折后实收", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("商品备注", "商品备注"),
            column("销售仓库", "销售仓库"),
            column("客户订单号", "客户订单号"),
        };
        m.summaries = {{QStringLiteral("销售小计=￥#.##"), QStringLiteral("销售小计")},
                       {QStringLiteral("折后小计=￥#.##"), QStringLiteral("折后实收")}};
        // The position in this list counts, not the m number: m2 comes first and is box 0, which
        // printVariables names 销售商品总量; m1 is box 1, named 销售总额.
        m.totals = {total("m2", "商品数量：", "数量", "#.##"),
                    total("m1", "销售总额：", "销售小计", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("销售商品明细分析{label}");
        m.exportTitle = QStringLiteral("客户销售商品明细报表");
        m.print = {QStringLiteral("客户销售商品明细报表"), QStringLiteral("客户销售明细")};
        m.pagePrint = A4LandscapePage();
        m.statement = [](ReportRequest &r) {
            // qBound keeps the index within the four entries: a choice of -1 reads entry 0, and a
            // choice of 7 reads entry 3.
            const char *first[] = {"m.客户名称", "n.客户订单号", "m.销售仓", "m.销售人员"};
            QString where = salesLinesInRange(r) +
                            r.contains(QString::fromUtf8(first[qBound(0, r.filter.choice(0), 3)]),
                                       r.filter.text(0)) +
                            r.contains(r.filter.choice(1) == 0 ? QStringLiteral("n.商品类别")
                                                               : QStringLiteral("n.商品名称"),
                                       r.filter.text(1));
            // The line's amount, then its share after the bill's discount.
            const QString amounts = QStringLiteral(
                "round(n.数量*n.商品价格,4) as 销售小计,"
                "round(round(n.数量*n.商品价格,4)*(100-m.折扣比例)/100,4) as 折后实收");
            // Three pieces at 19.99 with 折扣比例 10 give 销售小计 59.97 and 折后实收 59.97*90/100 = 53.973.
            // The percentage is what is taken off, not what remains.
            ReportQuery query = salesQuery(
                r,
                QStringLiteral(
                    "select m.客户名称,m.销售仓 as 销售仓库,m.实收金额,m.折扣比例,n.*,") +
                    amounts +
                    QStringLiteral(" from 销售主表视图 m join 销售明细视图 n on m.销售单号=n.单号 "
                                   "where 1=1") +
                    where,
                {QStringLiteral("销售日期"), QStringLiteral("自动编号")});
            // The same amounts text runs here over the plain tables instead of the views, so it
            // may name only columns both have under m and n. 数量 is added because it has a footer
            // of its own.
            query.totals = salesLineTotals(r, QStringLiteral("n.数量,") + amounts);
            // salesQuery took the parameters before salesLineTotals called r.dates and r.branch,
            // so they are taken again to include whatever those calls added.
            query.params = r.params;
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(
                frame, "商品销售明细报表",
                boxNumbers(frame, {QStringLiteral("销售商品总量"), QStringLiteral("销售总额")}));
        };
        return m;
    }();
    return member;
}

// Reads the bill view alone, without a join, so billFilters gets an empty alias and writes bare
// column names. query.totals is left unset, and the footers then come from the listed rows.
const ReportMember &SalesBillsReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYkfxshmxfrm", "销售明细分析查询报表", "A-23.bmp", false);
        // billFilters reads these by position: the choice and text 0 belong to the first selector,
        // text 1 to the second. Swapping them would compare a warehouse with customer names.
        m.selectors = {billSelector(), warehouseSelector()};
        m.columns = {
            column("流水号", "流水号"),
            column("客户名称", "客户名称", ReportFooter::Count, "发生业务共= 0  项"),
            column("销售单号", "销售单号"),
            column("销售日期", "销售日期", ReportFooter::None, "", kReportDate),
            column("订单编号", "订单编号"),
            column("销售总额", "销售总额", ReportFooter::Sum, "￥0.00"),
            column("折扣比例", "折扣比例"),
            column("折扣金额", "折扣金额", ReportFooter::Sum, "￥0.00"),
            column("税项比例", "税项比例"),
            column("应交税金", "应交税金", ReportFooter::Sum, "￥0.00"),
            column("实收金额", "实收金额", ReportFooter::Sum, "￥0.00"),
            column("预付款", "预付款"),
            column("销售仓", "销售仓"),
            column("备注", "备注"),
            column("销售人员", "销售人员"),
            column("开单人员", "制单人员"),
        };
        m.totals = {total("m1", "销售总额：", "销售总额", "￥0.00"),
                    total("m2", "折扣总额：", "折扣金额", "￥0.00"),
                    total("m3", "税金总额：", "应交税金", "￥0.00"),
                    total("m4", "实收总额：", "实收金额", "￥0.00")};
        m.note = QStringLiteral(
            "本报表可以按‘客户名称’或‘业务员’组合‘销售仓库’在特定日期内查询销售数据明细记录");
        m.openField = QStringLiteral("销售单号");
        m.band = QStringLiteral("销售明细分析{label}");
        m.exportTitle = QStringLiteral("销售明细分析");
        m.print = {QStringLiteral("销售明细分析"), QStringLiteral("销售明细分析")};
        m.pagePrint = A4LandscapePage();
        m.statement = [](ReportRequest &r) {
            return salesQuery(r,
                              QStringLiteral("select * from 销售主表视图 where 1=1") +
                                  r.dates(QStringLiteral("销售日期"), true) +
                                  billFilters(r, QString()),
                              {QStringLiteral("流水号")});
        };
        // The names follow the order of m.totals. A box inserted in the middle there needs its
        // name at the same place here, or the later figures print under the wrong names.
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(
                frame, "销售明细分析",
                boxTexts(frame, {QStringLiteral("销售总额"), QStringLiteral("折扣总额"),
                                 QStringLiteral("税金总额"), QStringLiteral("实收总额")}));
        };
        return m;
    }();
    return member;
}

// Works on the return view alone, whose columns carry no n. prefix, so the date and branch
// conditions are made in the statement instead of by salesLinesInRange.
const ReportMember &SalesReturnLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYspxsmxfrm", "商品退货明细分析报表", "A-30.bmp", false);
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("客户名称"), QStringLiteral("退货单号"),
                         QStringLiteral("退货仓库"), QStringLiteral("业务员")},
                        {},
                        {},
                        80,
                        0},
                       goodsSelector(81)};
        // Some headings differ from their fields: 商品价格 is headed 退回价格 and 退货总额 is headed 退货金额.
        // Summaries and totals go by the field, so a heading can change without touching them.
        m.columns = {
            hiddenColumn("自动编号"),
            column("单号", "单号"),
            column("经手员工", "经手员工"),
            column("退货日期", "退货日期", ReportFooter::None, "", kReportDate),
            column("客户名称", "客户名称"),
            column("商品类别", "商品类别"),
            column("品名", "品名"),
            column("数量", "数量", ReportFooter::Sum, "#.##"),
            column("单位", "单位"),
            column("商品价格", "退回价格"),
            column("退货总额", "退货金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("进价", "原购买价格"),
            column("原销售金额", "原销售金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("商品备注", "商品备注"),
            column("仓库", "仓库"),
            column("操作员", "操作员"),
        };
        m.summaries = {{QStringLiteral("退货数量=#.##"), QStringLiteral("数量")},
                       {QStringLiteral("退货总金额=￥0.00"), QStringLiteral("退货总额")}};
        m.totals = {total("m2", "退回数量：", "数量", "#.##"),
                    total("m1", "退货总额：", "退货总额", "￥0.00"),
                    total("m3", "原销售总额：", "原销售金额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("商品销售退货明细数据分析{label}");
        m.exportTitle = QStringLiteral("商品销售退货明细数据分析");
        // pagePrint is not set in this report, so it keeps ReportMember's default, while the other
        // four assign a page.
        m.print = {QStringLiteral("商品退货明细分析"), QStringLiteral("商品退货明细")};
        m.statement = [](ReportRequest &r) {
            const char *first[] = {"客户名称", "单号", "仓库", "经手员工"};
            // The goods name of the return view is 品名.
            QString where = r.dates(QStringLiteral("退货日期"), true) +
                            r.branch(QStringLiteral("shopid")) +
                            r.contains(QString::fromUtf8(first[qBound(0, r.filter.choice(0), 3)]),
                                       r.filter.text(0)) +
                            r.contains(r.filter.choice(1) == 0 ? QStringLiteral("商品类别")
                                                               : QStringLiteral("品名"),
                                       r.filter.text(1));
            // Two pieces returned at 商品价格 15 with 进价 18 give 退货总额 30 and 原销售金额 36. Sorting by
            // date, then bill, then line number keeps a bill's lines together when several bills
            // share a date.
            return salesQuery(
                r,
                QStringLiteral("select v.*,round(v.数量*v.商品价格,4) as 退货总额,"
                               "round(v.数量*v.进价,4) as 原销售金额 from "
                               "商品退货明细视图 v where 1=1") +
                    where,
                {QStringLiteral("退货日期"), QStringLiteral("单号"), QStringLiteral("自动编号")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(
                frame, "商品退货明细分析",
                boxNumbers(frame, {QStringLiteral("退回数量"), QStringLiteral("退货总额"),
                                   QStringLiteral("原销售总额")}));
        };
        return m;
    }();
    return member;
}

// Shares its selectors and billFilters with SalesBillsReport, but reads another view and adds the
// amount still open.
const ReportMember &SalesSettlementReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("TYsxmlhzfrm", "销售明细收款数据分析", "B36.jpg", false);
        m.selectors = {billSelector(), warehouseSelector()};
        m.columns = {
            column("流水号", "流水号"),
            column("销售单号", "销售单号"),
            column("结算", "结算"),
            column("实收金额", "实收金额", ReportFooter::Sum, "￥0.00"),
            column("结算金额", "已结算金额", ReportFooter::Sum, "￥0.00"),
            column("未结算金额", "未结算金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售日期", "销售日期", ReportFooter::None, "", kReportDate),
            column("客户名称", "客户名称", ReportFooter::Count, "发生业务共= 0  项"),
            column("销售总额", "销售总额", ReportFooter::Sum, "￥0.00"),
            column("折扣比例", "折扣比例"),
            column("折扣金额", "折扣金额", ReportFooter::Sum, "￥0.00"),
            column("税项比例", "税项比例"),
            column("应交税金", "应交税金", ReportFooter::Sum, "￥0.00"),
            column("预付款", "预付款"),
            column("销售仓", "销售仓"),
            column("备注", "备注"),
            column("销售人员", "销售人员"),
            column("开单人员", "制单人员"),
        };
        m.summaries = {{QStringLiteral("（实收金额=￥0.00）"), QStringLiteral("实收金额")},
                       {QStringLiteral("（已结算金额=￥0.00）"), QStringLiteral("结算金额")},
                       {QStringLiteral("（未结算金额=￥0.00）"), QStringLiteral("未结算金额")}};
        m.totals = {total("m1", "总额：", "销售总额", "￥0.00"),
                    total("m2", "折扣：", "折扣金额", "￥0.00"),
                    total("m3", "税金：", "应交税金", "￥0.00"),
                    total("m4", "实收：", "实收金额", "￥0.00"),
                    total("m5", "已结算：", "结算金额", "￥0.00"),
                    total("m6", "未结算：", "未结算金额", "￥0.00")};
        // The bill opens in the sales window of the edition, refused while that one edits.
        m.openField = QStringLiteral("销售单号");
        m.band = QStringLiteral("销售明细收款数据分析{label}");
        m.exportTitle = QStringLiteral("销售明细收款数据分析");
        m.print = {QStringLiteral("销售明细结算分析"), QStringLiteral("销售明细分析")};
        m.pagePrint = A4LandscapePage();
        m.statement = [](ReportRequest &r) {
            // A bill with 实收金额 500 and 结算金额 320 shows 未结算金额 180; a larger 结算金额 gives a negative
            // figure, and a null in either field makes the difference null. The alias is passed
            // with its dot because billFilters puts it directly before the column names.
            return salesQuery(r,
                              QStringLiteral("select v.*,v.实收金额-v.结算金额 as 未结算金额 from "
                                             "销售明细收款视图 v where 1=1") +
                                  r.dates(QStringLiteral("v.销售日期"), true) +
                                  billFilters(r, QStringLiteral("v.")),
                              {QStringLiteral("流水号")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            return salesVariables(
                frame, "销售明细结算分析",
                boxTexts(frame, {QStringLiteral("销售总额"), QStringLiteral("折扣总额"),
                                 QStringLiteral("税金总额"), QStringLiteral("实收总额"),
                                 QStringLiteral("已结金额"), QStringLiteral("未结金额")}));
        };
        return m;
    }();
    return member;
}

// Works out profit for each sales line. The line of 59.97 that GoodsSalesLinesReport reduces to
// 53.973 for a discount of 10 counts here with the full 59.97, so the two reports' sums differ
// wherever bills carry a discount.
const ReportMember &SalesProfitLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = salesMember("Tckxslrmsbfrm", "销售利润明细分析", "A-25.bmp", false);
        m.selectors = {
            {QStringLiteral("f1"),
             {QStringLiteral("业务员"), QStringLiteral("客户名称"), QStringLiteral("销售仓库")},
             kSalesmen,
             {},
             82},
            goodsSelector(83)};
        // 销售日期 and 销售单号 are hidden but must stay in the select: both sort the rows, and 销售单号 is
        // also the openField.
        m.columns = {
            hiddenColumn("销售日期", kReportDate),
            hiddenColumn("销售单号"),
            column("客户名称", "客户名称"),
            column("销售人员", "销售人员"),
            column("商品名称", "商品名称"),
            column("数量", "数量"),
            column("商品单位", "单位"),
            column("销售价格", "销售价格"),
            column("实收金额", "实收金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售成本", "销售成本", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售利润", "销售利润", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售仓库", "销售仓库"),
        };
        m.summaries = {{QStringLiteral("（销售利润：￥#.##）"), QStringLiteral("销售利润")},
                       {QStringLiteral("（实收金额：￥#.##）"), QStringLiteral("实收金额")},
                       {QStringLiteral("（销售成本：￥#.##）"), QStringLiteral("销售成本")}};
        m.totals = {total("m1", "销售总额：", "实收金额", "￥0.00"),
                    total("m2", "成本总额：", "销售成本", "￥0.00"),
                    total("m3", "利润金额：", "销售利润", "￥0.00")};
        m.openField = QStringLiteral("销售单号");
        m.band = QStringLiteral("销售明细利润分析{label}");
        m.exportTitle = QStringLiteral("利润分析明细");
        m.print = {QStringLiteral("销售明细利润分析"), QStringLiteral("销售明细分析")};
        ReportPage letter;
        letter.size = QStringLiteral("Letter");
        letter.margins = {12.7, 12.7, 12.7, 12.7};
        m.pagePrint = letter;
        m.statement = [](ReportRequest &r) {
            const QString text = r.filter.text(0);
            QString where = salesLinesInRange(r);
            // Salesman and warehouse must match exactly, a customer by part. The last branch takes
            // whatever is neither 0 nor 1, so a fourth choice in the selector would filter by
            // warehouse until it has a branch of its own.
            if (r.filter.choice(0) == 0)
                where += r.equals(QStringLiteral("m.销售人员"), text);
            else if (r.filter.choice(0) == 1)
                where += r.contains(QStringLiteral("m.客户名称"), text);
            else
                where += r.equals(QStringLiteral("m.销售仓"), text);
            where += r.contains(r.filter.choice(1) == 0 ? QStringLiteral("n.商品类别")
                                                        : QStringLiteral("n.商品名称"),
                                r.filter.text(1));
            // Amount and cost of the line before the bill's discount; profit their difference.
            const QString amounts = QStringLiteral(
                "round(n.商品价格*n.数量,4) as 实收金额,round(n.进价*n.数量,4) as 销售成本,"
                "round(n.商品价格*n.数量,4)-round(n.进价*n.数量,4) as 销售利润");
            // Four pieces at 25 with 进价 18 give 100, 72 and 28. Profit subtracts the two rounded
            // figures, so it agrees with the amounts in the same row. 单号 and 商品价格 are renamed
            // because the columns and openField ask for 销售单号 and 销售价格.
            ReportQuery query = salesQuery(
                r,
                QStringLiteral("select m.客户名称,m.销售仓 as 销售仓库,") + amounts +
                    QStringLiteral(
                        ",n.销售人员,n.单号 as 销售单号,n.自动编号,n.销售日期,n.商品名称,"
                        "n.商品类别,n.数量,n.商品单位,n.商品价格 as 销售价格 from 销售主表视图 m "
                        "join 销售明细视图 n on m.销售单号=n.单号 where 1=1") +
                    where,
                {QStringLiteral("销售日期"), QStringLiteral("销售单号"),
                 QStringLiteral("自动编号")});
            // 数量 has no footer in this report, so the three amounts are all the totals source has
            // to yield.
            query.totals = salesLineTotals(r, amounts);
            query.params = r.params;
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            // removeIf drops the entry by its name and leaves the list as it is when there is
            // none. The label is appended afterwards, so it stands last in the list.
            QList<QPair<QString, QVariant>> vars = salesVariables(
                frame, "销售明细利润分析",
                boxTexts(frame, {QStringLiteral("销售总额"), QStringLiteral("成本总额"),
                                 QStringLiteral("利润总额")}));
            // This one's query label goes into 查询类型.
            vars.removeIf([](const auto &v) { return v.first == QStringLiteral("查询内容"); });
            return vars << variable("查询类型", frame.queryLabel());
        };
        return m;
    }();
    return member;
}
