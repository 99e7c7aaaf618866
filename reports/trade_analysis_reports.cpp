/*
 * Builds two analyses that draw on several kinds of document, each a ReportMember made on the
 * first call and shared from then on. A member holds its selectors, ticks and columns as data and
 * its behaviour as lambdas. For a run, fill turns the request's filter into one select whose rows
 * go to the member's work table, and statement then reads back, through runRows, the rows that
 * bear the run's key, so it finds nothing until that run has been filled. The request gathers the
 * bound values while the conditions are written, which is why a query takes r.params after its
 * text.
 */
#include "reports/trade_analysis_reports.h"
#include "reports/member_parts.h"

namespace {

// The quantity columns of the supplier goods analysis, in the grid's order.
const char *const kFlowSums[] = {"商品采购总量", "采购退货总量",   "商品出仓总量",
                                 "出仓退回总量", "供应商采购数量", "期间采购小计",
                                 "期间采购退货", "期间出仓小计",   "期间出仓退回"};

// The line sources of groupedSums. The lines go by x and a joined header by h, since groupedSums
// writes x.商品编号 and h.进货商编号 itself and its callers pass dates such as h.退货日期. A receipt's header
// is keyed by 进货单号, those of the two kinds of return by 单号.
const QString kReceiptLines = QStringLiteral("进货明细 x join 进货主表 h on h.进货单号=x.单号");
const QString kSupplierReturnLines =
    QStringLiteral("进货退货明细 x join 进货退货主表 h on h.单号=x.单号");
const QString kCustomerReturnLines =
    QStringLiteral("销售退货明细 x join 销售退货主表 h on h.单号=x.单号");
// The view carries its own 日期, so no header is joined. Without an h it cannot be summed by
// supplier.
const QString kOutgoing = QStringLiteral("商品出仓视图 x");

// The goods rows the analysis lists: each goods a supplier named by the filter delivered on
// the branch's receipts, its category or name holding the second text, enabled goods unless
// ticked. The suppliers are found by name first, then their receipts by supplier.
QString listedGoods(ReportRequest &r)
{
    // Conditions start with " and ", which holds because both the subquery and the outer select
    // open with where 1=1.
    QString where = QStringLiteral(" and h.进货商编号 in (select 编号 from 供货商资料 where 1=1") +
                    r.contains(QStringLiteral("名称"), r.filter.text(0)) + u')';
    where +=
        r.contains(r.filter.choice(1) == 0 ? QStringLiteral("g.类别") : QStringLiteral("g.品名"),
                   r.filter.text(1));
    if (!r.filter.ticked(0))
        where += QStringLiteral(" and g.停用=0");
    where += r.branch(QStringLiteral("h.shopid"));
    // distinct folds the receipt lines into one row per supplier and goods: goods on three
    // receipts of one supplier give one row, goods from two suppliers that match the name give
    // two. The numbers 供应商编号 and 商品编号 must stay in the select, as groupedSums joins on them.
    return QStringLiteral(
               "select distinct h.进货商编号 as 供应商编号,x.商品编号,"
               "s.名称 as 供应商名称,g.品名 as 商品品名,g.类别 as 商品类别 from "
               "进货主表 h join 进货明细 x on x.单号=h.进货单号 join 供货商资料 s on "
               "s.编号=h.进货商编号 join 商品资料 g on g.商品编号=x.商品编号 where 1=1") +
           where;
}

// The quantity of the lines `from` (alias x) of the listed goods l, per goods and, for the
// receipts `bySupplier`, per supplier too: 总量 over every date and, when `date` is given, 期间
// over the filter's days of it. Joined as `alias` to the goods rows l, so the analysis reads
// each kind of line once for all its goods rather than once per goods row.
QString groupedSums(ReportRequest &r, const QString &from, const char *column, const char *date,
                    bool bySupplier, const char *alias)
{
    const QString quantity = QStringLiteral("x.") + QString::fromUtf8(column);
    QString sums = QStringLiteral("sum(%1) as 总量").arg(quantity);
    // A line outside the days yields null, which sum skips. If no line falls within them 期间 is
    // null, and the coalesce in fill makes it 0. Without a date there is no 期间 column to read.
    if (date)
        sums += QStringLiteral(",sum(case when %1 then %2 end) as 期间")
                    .arg(r.dayRange(QString::fromUtf8(date)), quantity);
    const QString key =
        bySupplier ? QStringLiteral("x.商品编号,h.进货商编号") : QStringLiteral("x.商品编号");
    // In this text %1 stands for the join's alias, in the select below for the grouping key, so
    // each gets its arguments separately before they are put together.
    QString on = QStringLiteral("%1.商品编号=l.商品编号");
    if (bySupplier)
        on += QStringLiteral(" and %1.进货商编号=l.供应商编号");
    // The left join keeps goods that have no line of this kind. The on clause compares the very
    // columns grouped by, so a goods row meets at most one sum row and the joins cannot multiply
    // the list.
    return QStringLiteral(" left join (select %1,%2 from %3 where x.商品编号 in (select 商品编号 "
                          "from l) group by %1) %4 on ")
               .arg(key, sums, from, QString::fromUtf8(alias)) +
           on.arg(QString::fromUtf8(alias));
}

// The run's rows of a work table: its columns, the run's key bound.
ReportQuery runRows(ReportRequest &r, const ReportWorkTable &work, const QString &shown,
                    QStringList order)
{
    ReportQuery query;
    // The condition on 运行号 keeps the rows of other runs out of the result.
    query.select = QStringLiteral("select %1 from %2 k where 1=1").arg(shown, work.table) +
                   r.equals(QStringLiteral("k.运行号"), r.run);
    query.params = r.params;
    query.order = std::move(order);
    return query;
}

// The select list of a work table: with key 编号 and columns 商品编号, 商品类别 it gives
// "k.编号,k.商品编号,k.商品类别". The join only puts text between names, so the first k. stands in the
// pattern and the column list must not be empty. The key is passed separately because it is not
// among the columns fill supplies.
QString columnsOf(const ReportWorkTable &work, const char *key)
{
    return QStringLiteral("k.%1,k.").arg(QString::fromUtf8(key)) +
           work.columns.join(QStringLiteral(",k."));
}

} // namespace

const ReportMember &SupplierGoodsAnalysisReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("Tspcgxsfrm");
        m.caption = QStringLiteral("供应商采购销售分析统计报表");
        m.picture = QStringLiteral("A-18.bmp");
        m.dates = ReportDates::Always;
        m.monthAtOpen = true;
        m.queryAtOpen = false;
        // Positions count here: text(0) is the supplier, while choice(1) and text(1) belong to the
        // second selector, whose choice 0 searches 类别 and any other the goods name.
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("供应商名称")},
                        QStringLiteral("select 名称 from 供货商资料{branchWhere} order by 名称"),
                        {},
                        56},
                       {QStringLiteral("f3"),
                        {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
                        QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                        {},
                        57}};
        m.ticks = {QStringLiteral("包括停用")};
        m.columns = {hiddenColumn("商品类别"),
                     column("商品品名", "商品品名", ReportFooter::Count, "采购商品共=0项"),
                     column("现有库存", "现有库存", ReportFooter::None, "", kReportQuantity)};
        // The supplier's name goes in just before 供应商采购数量, so the four sums to its left, which
        // count all suppliers, stand apart from the first one that is this supplier's alone.
        // qstrcmp compares the text, where == would compare pointers.
        for (const char *field : kFlowSums) {
            if (qstrcmp(field, "供应商采购数量") == 0)
                m.columns << column("供应商名称", "供应商名称");
            m.columns << column(field, field, ReportFooter::Sum, "0.##", kReportQuantity);
        }
        // The grouping needs its column in the grid, though hidden, and the statement's rows
        // sorted by it first.
        m.groups = {QStringLiteral("商品类别")};
        m.totals = {total("m1", "合共商品（项）：", "商品品名", "0")};
        m.band = QStringLiteral("供应商采购销售分析{label}");
        m.exportTitle = QStringLiteral("供应商品采购销售分析");
        m.print = {QStringLiteral("供应商采购销售分析报表"), QStringLiteral("供应商采购销售分析"),
                   PrintMode::Preview};
        m.pagePrint = A4LandscapePage();
        // A returned text stops the query and is its message; an empty one lets it go on.
        m.refusal = [](const ReportFilter &f) {
            return f.text(0).isEmpty() ? QStringLiteral("请先选择供应商,本次查询取消~!")
                                       : QString();
        };
        ReportWorkTable work;
        work.table = QStringLiteral("商品采购分析");
        // These names and those of kFlowSums must all occur as column names in the select of fill.
        // A new quantity therefore needs an entry in kFlowSums, a coalesce in fill and a column in
        // the table.
        work.columns = QStringList{QStringLiteral("商品编号"),   QStringLiteral("商品类别"),
                                   QStringLiteral("商品品名"),   QStringLiteral("现有库存"),
                                   QStringLiteral("供应商编号"), QStringLiteral("供应商名称")};
        for (const char *field : kFlowSums)
            work.columns << QString::fromUtf8(field);
        // The goods rows and their nine sums in one insert-select: each kind of line summed
        // once, grouped over the listed goods, whatever their number.
        work.fill = [](ReportRequest &r) {
            // The goods rows l, listed once, and their sums.
            QString select =
                QStringLiteral("with l as (") + listedGoods(r) +
                QStringLiteral(
                    ") select l.*,g.现有库存,coalesce(a.总量,0) as 商品采购总量,"
                    "coalesce(b.总量,0) as 采购退货总量,coalesce(c.总量,0) as 商品出仓总量,"
                    "coalesce(d.总量,0) as 出仓退回总量,coalesce(s.总量,0) as 供应商采购数量,"
                    "coalesce(s.期间,0) as 期间采购小计,coalesce(b.期间,0) as 期间采购退货,"
                    "coalesce(c.期间,0) as 期间出仓小计,coalesce(d.期间,0) as 期间出仓退回 from l "
                    "left join 商品资料 g on g.商品编号=l.商品编号");
            // The alias passed last ties a join to the coalesce columns above. This one takes no
            // date because 期间采购小计 comes from s, not a.
            select += groupedSums(r, kReceiptLines, "数量", nullptr, false, "a");
            select += groupedSums(r, kSupplierReturnLines, "数量", "h.退货日期", false, "b");
            select += groupedSums(r, kOutgoing, "出数量", "x.日期", false, "c");
            select += groupedSums(r, kCustomerReturnLines, "数量", "h.退货日期", false, "d");
            // Only s is matched by supplier as well as goods. If 10 pieces came from supplier A, 4
            // of them within the dates, and 5 from B, A's row shows 商品采购总量 15, 供应商采购数量 10 and
            // 期间采购小计 4.
            select += groupedSums(r, kReceiptLines, "数量", "h.进货日期", true, "s");
            ReportQuery query;
            query.select = select;
            query.params = r.params;
            return query;
        };
        m.workTable = work;
        // The work table is captured by value, since the local one is gone once the member is
        // built. 编号 comes last in the order so that rows of equal category and name keep a fixed
        // sequence.
        m.statement = [work](ReportRequest &r) {
            return runRows(
                r, work, columnsOf(work, "编号"),
                {QStringLiteral("商品类别"), QStringLiteral("商品品名"), QStringLiteral("编号")});
        };
        m.label = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            // One arg call fills all four places in a single pass, so a % sign typed into a filter
            // text is not taken for a placeholder.
            return QStringLiteral("【供应商=%1】【%2=%3】【%4】")
                       .arg(f.text(0), choiceText(frame, 1), f.text(1),
                            f.ticked(0) ? QStringLiteral("包括停用商品")
                                        : QStringLiteral("不包括停用商品")) +
                   rangeLabel(f);
        };
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            return QList<QPair<QString, QVariant>>{
                variable("供应商名称", f.text(0)),
                variable("查询类别", choiceText(frame, 1)),
                variable("查询内容", f.text(1)),
                variable("查询商品", f.ticked(0) ? QStringLiteral("所有商品-包括停用")
                                                 : QStringLiteral("不包含停用商品")),
                variable("开始日期", dayText(f.from)),
                variable("结束日期", dayText(f.to)),
                variable("单据标题", QStringLiteral("供应商品采购销售分析报表"))};
        };
        return m;
    }();
    return member;
}

const ReportMember &SalesAndReturnsReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYxsndhzfrm");
        m.caption = QStringLiteral("商品销售、销售退货明细分析");
        m.picture = QStringLiteral("A-31.bmp");
        m.dates = ReportDates::Always;
        m.monthAtOpen = true;
        m.queryAtOpen = false;
        m.label = selectorsLabel;
        m.selectors = {
            {QStringLiteral("f1"),
             {QStringLiteral("客户名称"), QStringLiteral("业务仓库"), QStringLiteral("业务员")},
             {},
             {},
             84,
             0},
            {QStringLiteral("f2"),
             {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
             QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
             {},
             85}};
        // fill reads these by position: 0 sales, 1 returns, 2 service parts. The window finds the
        // third by its caption, so the two texts must stay alike.
        m.ticks = {QStringLiteral("销售明细数据"), QStringLiteral("退货明细数据"),
                   QStringLiteral("维护配件销售")};
        // The position is filter.option: 0 sets no condition, 1 asks for settled documents, 2 for
        // unsettled ones.
        m.options = {QStringLiteral("全部数据"), QStringLiteral("已结清款项"),
                     QStringLiteral("未结清款项")};
        m.columns = {
            column("业务员", "业务员"),
            hiddenColumn("行号"),
            column("类型", "类型"),
            column("业务单号", "业务单号"),
            column("业务日期", "业务日期", ReportFooter::None, "", kReportDate),
            column("客户名称", "客户名称"),
            column("商品类别", "商品类别"),
            column("商品名称", "商品名称", ReportFooter::Count, "发生业务= # 项"),
            column("仓库名称", "仓库名称"),
            column("数量", "数量", ReportFooter::Sum, "#.##", kReportQuantity),
            column("单位", "单位"),
            column("价格", "价格", ReportFooter::None, "", kReportMoney),
            column("折扣", "折扣"),
            column("业务金额", "业务金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("成本", "单件成本", ReportFooter::None, "", kReportMoney),
            column("总成本", "总成本", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("利润", "利润", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.summaries = {
            {QStringLiteral("（发生业务=#.##）"), QStringLiteral("行号"), ReportFooter::Count},
            {QStringLiteral("（商品总数量=#.00）"), QStringLiteral("数量")},
            {QStringLiteral("（汇总金额=￥0.00）"), QStringLiteral("业务金额")},
            {QStringLiteral("（成本总计=￥0.00）"), QStringLiteral("总成本")},
            {QStringLiteral("（利润总计=￥0.00）"), QStringLiteral("利润")}};
        // Each caption ends in one full-width colon, which printVariables cuts off to get the
        // variable's name. Changing a caption here renames that variable.
        m.totals = {total("m2", "业务发生（项）：", "商品名称", "#.##"),
                    total("m1", "商品交易总量：", "数量", "#.##"),
                    total("m3", "业务金额汇总：", "业务金额", "￥0.00"),
                    total("m4", "成本汇总：", "总成本", "￥0.00"),
                    total("m5", "利润汇总：", "利润", "￥0.00")};
        m.openField = QStringLiteral("业务单号");
        m.band = QStringLiteral("商品销售-销售退货明细数据汇总{label}");
        m.exportTitle = QStringLiteral("商品销售-商品退货明细数据分析");
        m.print = {QStringLiteral("商品销售退货明细"), QStringLiteral("退货销售明细")};
        ReportWorkTable work;
        work.table = QStringLiteral("退货销售明细");
        for (const char *field : {"类型", "行号", "业务单号", "业务日期", "客户编号", "客户名称",
                                  "商品编号", "商品类别", "商品名称", "仓库编号", "仓库名称",
                                  "业务员编号", "业务员", "数量", "单位", "价格", "折扣", "成本"})
            work.columns << QString::fromUtf8(field);
        // One insert-select per kind, which sets its 类型 and 折扣.
        work.fill = [](ReportRequest &r) {
            const QString text1 = r.filter.text(0), text2 = r.filter.text(1);
            // The choice indexes the three columns in filtered, so it is held within 0 to 2: -1
            // becomes 0 and 5 becomes 2.
            const int first = qBound(0, r.filter.choice(0), 2);
            // The settlement of a document is its receivable's or payable's (settled: 结算<>0).
            const auto settled = [&r](const QString &number) {
                if (r.filter.option == 0)
                    return QString();
                // A document without an entry in 财_借贷表 matches neither state, so it is listed only
                // under 全部数据.
                return QStringLiteral(" and %1 in (select 单号 from 财_借贷表 where 结算%2)")
                    .arg(number,
                         r.filter.option == 1 ? QStringLiteral("<>0") : QStringLiteral("=0"));
            };
            // A kind's select with the window's filters: its dates, the first text in the picked
            // one of its customer, warehouse and salesman columns, the second in its category or
            // name, the settlement state and the branch.
            struct KindColumns {
                // Filled by position in the braces below, so the order of these fields must not
                // change without them. Customer, warehouse and salesman follow the choices of the
                // first selector.
                const char *date, *customer, *warehouse, *salesman, *category, *name, *branch;
            };
            const auto filtered = [&](const QString &select, const KindColumns &c,
                                      const QString &settlement) {
                const char *texts[] = {c.customer, c.warehouse, c.salesman};
                return select + r.dates(QString::fromUtf8(c.date), true) +
                       r.contains(QString::fromUtf8(texts[first]), text1) +
                       r.contains(QString::fromUtf8(r.filter.choice(1) == 0 ? c.category : c.name),
                                  text2) +
                       settlement + r.branch(QString::fromUtf8(c.branch));
            };
            QStringList kinds;
            // 折扣 is stored as the percentage still to pay: a 折扣比例 of 10 gives 90, so 3 pieces at
            // 20 come to 3*20*90/100 = 54.
            if (r.filter.ticked(0))
                kinds << filtered(
                    QStringLiteral(
                        "select '商品销售' as 类型,n.自动编号 as 行号,m.销售单号 as 业务单号,"
                        "m.销售日期 as 业务日期,m.客户编号,m.客户名称,n.商品编号,n.商品类别,"
                        "n.商品名称,m.销售仓库 as 仓库编号,m.销售仓 as 仓库名称,"
                        "m.销售员 as 业务员编号,m.销售人员 as 业务员,n.数量,n.商品单位 as 单位,"
                        "n.商品价格 as 价格,100-m.折扣比例 as 折扣,n.进价 as 成本 from "
                        "销售主表视图 m join 销售明细视图 n on n.单号=m.销售单号 where 1=1"),
                    {"m.销售日期", "m.客户名称", "m.销售仓", "m.销售人员", "n.商品类别",
                     "n.商品名称", "m.shopid"},
                    settled(QStringLiteral("m.销售单号")));
            // The negated quantity makes amount, cost and profit negative too, so that plain sums
            // give the net. 2 pieces returned at price 20 and cost 12 count as -40, -24 and -16.
            // The 折扣 of 100 leaves the price whole.
            if (r.filter.ticked(1))
                kinds << filtered(
                    QStringLiteral(
                        "select '销售退货' as 类型,n.自动编号 as 行号,m.单号 as 业务单号,"
                        "m.退货日期 as 业务日期,m.编号 as 客户编号,m.客户名称,n.商品编号,"
                        "n.商品类别,n.品名 as 商品名称,m.仓号 as 仓库编号,"
                        "m.仓库名字 as 仓库名称,m.经手人 as 业务员编号,m.业务人员 as 业务员,"
                        "0-n.数量 as 数量,n.单位,"
                        "n.商品价格 as 价格,100 as 折扣,n.进价 as 成本 from 退货主表视图 m "
                        "join 商品退货明细视图 n on n.单号=m.单号 where 1=1"),
                    {"m.退货日期", "m.客户名称", "m.仓库名字", "m.业务人员", "n.商品类别", "n.品名",
                     "n.shopid"},
                    settled(QStringLiteral("m.单号")));
            // The parts lines of completed service bills, in the edition that offers them.
            if (r.filter.ticked(2) && r.session.EditionName == ServicePartsEditionName)
                kinds << filtered(
                    QStringLiteral(
                        "select '维修销售' as 类型,行号,单号 as 业务单号,"
                        "完成日期 as 业务日期,客户编号,客户名称,商品编号,类别 as 商品类别,"
                        "品名 as 商品名称,仓库编号,仓库名称,维护员ID as 业务员编号,"
                        "维护员 as 业务员,数量,单位,商品价格 as 价格,100 as 折扣,"
                        "进价 as 成本 from 维修配件详细视图 where 完成<>0"),
                    {"完成日期", "客户名称", "仓库名称", "维护员", "类别", "品名", "shopid"},
                    r.filter.option == 0   ? QString()
                    : r.filter.option == 1 ? QStringLiteral(" and 收款<>0")
                                           : QStringLiteral(" and 收款=0"));
            // With nothing ticked, or only the parts tick in an edition without them, the joined
            // text would be empty. This select keeps the statement valid with the same columns and
            // no row; the cast gives the null date its type.
            if (kinds.isEmpty())
                kinds << QStringLiteral(
                    "select '' as 类型,0 as 行号,'' as 业务单号,cast(null as date) as 业务日期,0 "
                    "as 客户编号,"
                    "'' as 客户名称,0 as 商品编号,'' as 商品类别,'' as 商品名称,0 as 仓库编号,"
                    "'' as 仓库名称,0 as 业务员编号,'' as 业务员,0 as 数量,'' as 单位,0 as 价格,"
                    "100 as 折扣,0 as 成本 where 1=0");
            ReportQuery query;
            // union all matches columns by position, so each kind must list its 18 columns in the
            // same sequence, and it keeps equal rows.
            query.select = kinds.join(QStringLiteral(" union all "));
            query.params = r.params;
            return query;
        };
        m.workTable = work;
        // Amount, total cost and profit are not stored but worked out on reading. Profit subtracts
        // the two rounded values, so it agrees with the figures shown beside it: 3 pieces at 20
        // with 折扣 90 and cost 12 give 54, 36 and 18. 行号 is taken from a different source for each
        // kind, hence 类型 before it in the order.
        m.statement = [work](ReportRequest &r) {
            return runRows(
                r, work,
                columnsOf(work, "自动编号") +
                    QStringLiteral(",round(k.数量*k.价格*k.折扣/100,4) as 业务金额,"
                                   "round(k.数量*k.成本,4) as 总成本,"
                                   "round(k.数量*k.价格*k.折扣/100,4)-round(k.数量*k.成本,4) "
                                   "as 利润"),
                {QStringLiteral("业务日期"), QStringLiteral("类型"), QStringLiteral("行号")});
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars;
            // chopped(1) drops the colon, so "成本汇总：" gives the variable 成本汇总. box indexes the
            // totals and their shown texts alike.
            for (int box = 0; box < frame.member().totals.size(); ++box)
                vars << qMakePair(frame.member().totals[box].caption.chopped(1),
                                  QVariant(frame.totalNumberText(box)));
            return salesVariables(frame, "商品销售退货明细", vars);
        };
        return m;
    }();
    return member;
}
