#include "reports/till_reports.h"
#include "reports/member_parts.h"

namespace {

const QString kTillCategories = QStringLiteral("select distinct 类别 from 商品资料 order by 类别");
const QString kTillOperators =
    QStringLiteral("select 操作员 from 操作员{branchWhere} order by 操作员");

ReportMember tillMember(const char *windowClass, const char *caption, const char *picture)
{
    ReportMember m;
    m.windowClass = QString::fromLatin1(windowClass);
    m.caption = QString::fromUtf8(caption);
    m.picture = QString::fromLatin1(picture);
    m.dates = ReportDates::Always;
    m.label = selectorsLabel;
    return m;
}

QList<QPair<QString, QVariant>> tillRange(const ReportFrame &frame)
{
    return {variable("开始日期", dayText(frame.filter.from)),
            variable("结束日期", dayText(frame.filter.to))};
}

} // namespace

const QStringList &TillCostColumns()
{
    static const QStringList columns{QStringLiteral("进价"), QStringLiteral("进货金额"),
                                     QStringLiteral("销售利润")};
    return columns;
}

const ReportMember &TillGoodsSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = tillMember("TXposprotjfrm", "POS商品销售汇总统计报表", "A-14.bmp");
        m.monthAtOpen = true;
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
                        kTillCategories,
                        {},
                        61}};
        m.columns = {
            column("商品编号", "商品编号"),
            column("商品类别", "商品类别"),
            column("品名", "商品名称", ReportFooter::Count, "销售商品(项)=0"),
            column("销售总量", "销售总量", ReportFooter::Sum, "0.##", kReportQuantity),
            column("单位", "单位"),
            column("平均销售价格", "平均销售价格", ReportFooter::None, "", kReportMoney),
            column("总销售金额", "销售总额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("进货平均价", "进货均价", ReportFooter::None, "", kReportMoney),
            column("总进价", "总进价", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售利润", "销售利润", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.totals = {total("v1", "销售总额：", "总销售金额", "￥0.00"),
                    total("v2", "进货总额：", "总进价", "￥0.00"),
                    total("v3", "利润总额：", "销售利润", "￥0.00")};
        m.band = QStringLiteral("POS销售商品数据汇总{label}");
        m.exportTitle = QStringLiteral("POS销售商品数据汇总");
        m.print.templateName = QStringLiteral("POS销售明细小票");
        m.print.dataName = QStringLiteral("POS销售明细");
        m.print.needsRows = true;
        m.print.caption = QStringLiteral("销售报表打印-小票机");
        m.print.design = true;
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            const QString goods = r.contains(r.filter.choice(0) == 0 ? QStringLiteral("t.类别")
                                                                     : QStringLiteral("t.品名"),
                                             r.filter.text(0), true);
            // The till lines' daily totals (销售pos日汇总) of the range and branch. The list walks
            // the goods in its order, each summing its own daily totals, so a page of goods
            // reads only theirs. The averages are plain averages over the lines, as the till has
            // always shown (the sums rounded divide as decimals on SQLite, whose whole-number
            // sums would divide as integers).
            const QString days =
                r.dates(QStringLiteral("d.日期"), true) + r.branch(QStringLiteral("d.shopid"));
            const auto sum = [&days](const QString &figure) {
                return QStringLiteral("(select %1 from 销售pos日汇总 d where "
                                      "d.商品编号=t.商品编号%2)")
                    .arg(figure, days);
            };
            const QString listed = QStringLiteral(" from 商品资料 t where exists (select 1 from "
                                                  "销售pos日汇总 d where d.商品编号=t.商品编号") +
                                   days + u')' + goods;
            query.select = QStringLiteral("select t.商品编号,t.品名,t.单位,t.类别 as 商品类别,") +
                           sum(QStringLiteral("round(round(sum(d.商品价格),4)/sum(d.行数),4)")) +
                           QStringLiteral(" as 平均销售价格,") +
                           sum(QStringLiteral("round(round(sum(d.进价),4)/sum(d.行数),4)")) +
                           QStringLiteral(" as 进货平均价,") + sum(QStringLiteral("sum(d.数量)")) +
                           QStringLiteral(" as 销售总量,") +
                           sum(QStringLiteral("sum(d.进货金额)")) + QStringLiteral(" as 总进价,") +
                           sum(QStringLiteral("sum(d.销售金额)")) +
                           QStringLiteral(" as 总销售金额,") +
                           sum(QStringLiteral("sum(d.销售金额)-sum(d.进货金额)")) +
                           QStringLiteral(" as 销售利润") + listed;
            // Over every branch with no goods typed, the footers count the listed goods from the
            // range's daily totals read from the day index alone (ix_till_day_totals_day carries
            // the goods), the goods found by key in key order, and take the sums from the branches'
            // daily totals (销售pos店日汇总, a row per day and branch) as one row without a name:
            // grouping a year of the goods' daily totals by goods cost several times the count, and
            // a probe per goods along the goods' daily totals read most of their key for a month.
            // Every goods sold is listed, since goods with till lines have flow rows and cannot be
            // deleted. For one branch, or a typed goods, the footers sum the listed goods' daily
            // totals, a row per goods, through the day index: one branch's share of the range
            // costs less than a probe per goods.
            if (r.filter.text(0).isEmpty() && r.branchId == 0)
                query.totals = QStringLiteral("select t.品名,null as 销售总量,null as 总进价,null "
                                              "as 总销售金额,null as 销售利润 from 商品资料 t "
                                              "where t.商品编号 in (select d.商品编号 from "
                                              "销售pos日汇总 d where 1=1") +
                               days + u')' + goods +
                               QStringLiteral(" union all select null,sum(d.数量),sum(d.进货金额),"
                                              "sum(d.销售金额),sum(d.销售金额)-sum(d.进货金额) "
                                              "from 销售pos店日汇总 d where 1=1") +
                               days;
            else
                query.totals =
                    QStringLiteral("select t.品名,sum(d.数量) as 销售总量,sum(d.进货金额) as "
                                   "总进价,sum(d.销售金额) as 总销售金额,sum(d.销售金额)-sum(d."
                                   "进货金额) as 销售利润 from 商品资料 t join 销售pos日汇总 d on "
                                   "d.商品编号=t.商品编号") +
                    days + goods + QStringLiteral(" group by t.商品编号,t.品名");
            query.params = r.params;
            query.order = {QStringLiteral("商品类别"), QStringLiteral("品名"),
                           QStringLiteral("商品编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars{variable("查询内容", frame.filter.text(0))};
            vars << tillRange(frame) << variable("销售总额", frame.totalText(0))
                 << variable("进货总额", frame.totalText(1))
                 << variable("利润总额", frame.totalText(2));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &TillReceiptsReport()
{
    static const ReportMember member = [] {
        ReportMember m = tillMember("TXposlsfrm", "前台流水业务报表", "A-12.bmp");
        m.selectors = {{QStringLiteral("cb1"),
                        {QStringLiteral("收款员工"), QStringLiteral("收款机号"),
                         QStringLiteral("客户名称"), QStringLiteral("VIP卡号")},
                        kTillOperators,
                        {},
                        62,
                        2}};
        m.columns = {
            column("流水号", "流水号"),
            column("销售单号", "销售单号"),
            column("销售日期", "销售日期"),
            column("销售客户", "销售客户"),
            column("销售总额", "销售总额", ReportFooter::Sum, "￥0.00"),
            column("折扣比例", "折扣比例"),
            column("折扣金额", "折扣金额", ReportFooter::Sum, "￥0.00"),
            column("实收金额", "实收金额", ReportFooter::Sum, "￥0.00"),
            column("机号", "机号"),
            hiddenColumn("结算"),
            column("收款员工", "收款员工"),
        };
        m.totals = {total("v1", "销售总额：", "销售总额", "￥0.00"),
                    total("v2", "折扣金额：", "折扣金额", "￥0.00"),
                    total("v3", "实收金额：", "实收金额", "￥0.00")};
        // A till or card number must be given.
        m.refusal = [](const ReportFilter &f) {
            return (f.choice(0) == 1 || f.choice(0) == 3) && f.text(0).isEmpty()
                       ? QStringLiteral("请输入查询内容然后再执行查询~！")
                       : QString();
        };
        m.openField = QStringLiteral("销售单号");
        m.band = QStringLiteral("POS销售数据流水{label}");
        m.exportTitle = QStringLiteral("POS销售数据流水");
        m.print = {QStringLiteral("POS销售数据流水"), QStringLiteral("POS销售")};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            const QString text = r.filter.text(0);
            QString where = r.dates(QStringLiteral("m.销售日期"), true);
            where += r.branch(QStringLiteral("m.shopid"));
            switch (r.filter.choice(0)) {
            case 0:
                where += r.contains(QStringLiteral("t.操作员"), text);
                break;
            case 1:
                where += r.equals(QStringLiteral("m.机号"), text, true);
                break;
            case 2:
                where += r.contains(QStringLiteral("n.名称"), text);
                break;
            default:
                where += r.equals(QStringLiteral("n.卡号"), text, true);
            }
            // Every receipt counts: one whose customer or cashier is gone shows no name.
            query.select =
                QStringLiteral(
                    "select m.*,coalesce(n.名称,'') as 销售客户,coalesce(t.操作员,'') "
                    "as 收款员工 from 销售pos主表 m left join Zorvik_客户资料 n on "
                    "n.编号=m.客户编号 left join 操作员 t on t.编号=m.收款员 where 1=1") +
                where;
            query.params = r.params;
            query.order = {QStringLiteral("销售日期"), QStringLiteral("流水号")};
            query.descending = true;
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "POS销售数据流水报表");
            vars << variable("销售总额", frame.totalNumberText(0))
                 << variable("扣折金额", frame.totalNumberText(1))
                 << variable("实收金额", frame.totalNumberText(2));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &TillLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = tillMember("Tposmxfrm", "POS业务明细报表", "A-13.bmp");
        m.queryAtOpen = false;
        m.selectors = {
            {QStringLiteral("f2"),
             {QStringLiteral("VIP卡号"), QStringLiteral("客户名称"), QStringLiteral("销售人员")},
             {},
             {},
             0},
            {QStringLiteral("f1"),
             {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
             kTillCategories,
             {},
             0}};
        m.ticks = {QStringLiteral("显示进价利润")};
        m.columns = {
            hiddenColumn("自动编号"),
            column("单号", "单号"),
            column("销售日期", "销售日期"),
            column("客户名称", "客户名称"),
            column("商品名字", "商品名字", ReportFooter::Count, "销售商品(项)=0"),
            column("数量", "数量", ReportFooter::Sum, "0.##"),
            column("商品单位", "单位"),
            column("商品价格", "商品价格"),
            column("销售金额", "销售金额", ReportFooter::Sum, "￥0.00"),
            column("收款人员", "收款人员"),
            column("VIP号", "VIP号"),
            column("联系电话", "联系电话"),
            rightColumn(TillCostRight, column("进价", "进价")),
            rightColumn(TillCostRight, column("进货金额", "进货金额", ReportFooter::Sum, "￥0.00")),
            rightColumn(TillCostRight, column("销售利润", "销售利润", ReportFooter::Sum, "￥0.00")),
        };
        m.totals = {total("v1", "销售：", "销售金额", "￥0.00"),
                    total("v2", "进货：", "进货金额", "￥0.00"),
                    total("v3", "利润：", "销售利润", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("POS销售明细数据查询{label}");
        m.exportTitle = QStringLiteral("POS销售明细数据查询");
        m.print = {QStringLiteral("Pos销售明细表"), QStringLiteral("POS销售明细")};
        m.hiddenColumns = [](const ReportFilter &f) {
            return f.ticked(0) ? QStringList() : TillCostColumns();
        };
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            const QString text = r.filter.text(0);
            QString where = r.dates(QStringLiteral("销售日期"), true);
            where += r.branch(QStringLiteral("shopid"));
            if (r.filter.choice(0) == 0)
                where += r.equals(QStringLiteral("VIP号"), text, true);
            else
                where += r.contains(r.filter.choice(0) == 2 ? QStringLiteral("收款人员")
                                                            : QStringLiteral("客户名称"),
                                    text);
            where += r.contains(r.filter.choice(1) == 0 ? QStringLiteral("商品类别")
                                                        : QStringLiteral("商品名字"),
                                r.filter.text(1));
            query.select = QStringLiteral("select * from 销售POS明细视图 where 1=1") + where;
            // Unfiltered by name, the footers read the range's daily totals per branch
            // (销售pos店日汇总, a row per day and branch) instead of every line of the range:
            // their line count counts the listed lines (each has a 商品名字, '' for goods gone),
            // and 销售金额 − 进货金额 is the sum of the view's 销售利润, the lines' amounts being
            // whole cents. A text filters by a line's or its sale's names: the listed rows then.
            if (text.isEmpty() && r.filter.text(1).isEmpty()) {
                query.totals =
                    QStringLiteral("select d.行数 as 商品名字,d.数量,d.销售金额,d.进货金额,"
                                   "d.销售金额-d.进货金额 as 销售利润 from "
                                   "销售pos店日汇总 d where 1=1") +
                    r.dates(QStringLiteral("d.日期"), true) + r.branch(QStringLiteral("d.shopid"));
                query.totalsCounted = true;
            }
            query.params = r.params;
            query.order = {QStringLiteral("销售日期"), QStringLiteral("单号"),
                           QStringLiteral("自动编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            QList<QPair<QString, QVariant>> vars{
                variable("单据标题", frame.session().CompanyName + QStringLiteral("POS销售明细")),
                variable("查询类型1", choiceText(frame, 0)),
                variable("查询内容1", f.text(0)),
                variable("查询类型2", choiceText(frame, 1)),
                variable("查询内容2", f.text(1)),
                variable("销售总额", frame.totalText(0))};
            if (!frame.withholds(QStringLiteral("进货金额")))
                vars << variable("进货总额", frame.totalText(1))
                     << variable("利润总额", frame.totalText(2));
            return vars << tillRange(frame);
        };
        return m;
    }();
    return member;
}
