/*
 * Describes six purchase reports to the report frame as ReportMember values: filter boxes,
 * columns, totals, print names and the lambdas that write their SQL. The frame hands a new
 * ReportRequest to openStatement or statement; the fragments bind their values into its params,
 * and the query copies those params once its text is complete. The frame then wraps the select as
 * r, sorts it by the names in query.order and works out the footers, which the total boxes and
 * print variables read afterwards. Selector positions, total positions and output column names
 * therefore have to agree within a member.
 */
#include "reports/purchase_reports.h"
#include "reports/member_parts.h"

#include "common/routines/session.h"

namespace {

// The frame replaces {branchWhere} with the session's branch filter when it reads the list.
// kCategories has no such mark, so it offers the categories of every branch.
const QString kSuppliers = QStringLiteral("select 名称 from 供货商资料{branchWhere} order by 名称");
const QString kWarehouses =
    QStringLiteral("select 仓库名字 from 仓库资料{branchWhere} order by 仓库名字");
const QString kCategories = QStringLiteral("select distinct 类别 from 商品资料 order by 类别");

QList<QPair<QString, QVariant>> ranged(const ReportFrame &frame, const char *title)
{
    // The title variables come first and the two dates are appended, so a template printed through
    // here can name 开始日期 and 结束日期 besides what titled() gives.
    QList<QPair<QString, QVariant>> vars = titled(frame, title);
    vars << variable("开始日期", dayText(frame.filter.from))
         << variable("结束日期", dayText(frame.filter.to));
    return vars;
}

// The receipt reports' supplier or clerk (exact) and warehouse (exact) filters.
QString receiptFilters(ReportRequest &r)
{
    // Choice 0 searches for the text anywhere in the supplier's name; any other choice wants the
    // clerk's name in full. An empty box adds no condition, because contains() and equals() both
    // return nothing for empty text.
    QString where = r.filter.choice(0) == 0
                        ? r.contains(QStringLiteral("供货商名称"), r.filter.text(0))
                        : r.equals(QStringLiteral("收货员"), r.filter.text(0));
    return where + r.equals(QStringLiteral("收货仓库"), r.filter.text(1)) +
           r.branch(QStringLiteral("shopid"));
}

QList<ReportSelector> receiptSelectors()
{
    // Positions matter here: receiptFilters reads f1 as text(0) and f2 as text(1), and tests f1's
    // choices by their index. Reordering the boxes or the choices means changing the filters with
    // them.
    return {{QStringLiteral("f1"),
             {QStringLiteral("供应商名称"), QStringLiteral("业务员")},
             kSuppliers,
             {},
             0},
            {QStringLiteral("f2"), {QStringLiteral("进仓仓库")}, kWarehouses, {}, 0}};
}

// The receipt-line reports' supplier, warehouse or clerk and goods filters on 进货详细资料视图.
QString lineFilters(ReportRequest &r)
{
    // The entries stand in the order of the choices in lineSelectors. qBound keeps the index
    // inside the array: a choice of -1 reads 名称 and a choice of 5 reads 业务员.
    const char *first[] = {"名称", "仓库名称", "业务员"};
    const char *goods[] = {"类别", "品名"};
    // C++ does not fix which of these calls binds first. That does no harm, since each fragment
    // carries the parameter name it was given, and names are numbered by the growing size of
    // params.
    return r.branch(QStringLiteral("shopid")) +
           r.contains(QString::fromUtf8(first[qBound(0, r.filter.choice(0), 2)]),
                      r.filter.text(0)) +
           r.contains(QString::fromUtf8(goods[qBound(0, r.filter.choice(1), 1)]), r.filter.text(1));
}

QList<ReportSelector> lineSelectors()
{
    // The first box's three choices and the second box's two are indexes into the column arrays of
    // lineFilters, so both places change together.
    return {{QStringLiteral("f1"),
             {QStringLiteral("供应商名称"), QStringLiteral("进仓仓库"), QStringLiteral("业务员")},
             kSuppliers,
             {},
             0},
            {QStringLiteral("f2"),
             {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
             kCategories,
             {},
             0}};
}

ReportMember purchaseMember(const char *windowClass, const char *caption, const char *picture)
{
    // Picture and class names are plain ASCII and the captions are Chinese, hence fromLatin1 for
    // the former and fromUtf8 for the latter.
    ReportMember m;
    m.windowClass = QString::fromLatin1(windowClass);
    m.caption = QString::fromUtf8(caption);
    m.picture = QString::fromLatin1(picture);
    // With Always the frame refuses a range whose start lies after its end, without asking for a
    // dated tick. monthAtOpen then makes the range start at the month's first day; without it an
    // Always member would open on the current date alone.
    m.dates = ReportDates::Always;
    m.monthAtOpen = true;
    m.label = selectorsLabel;
    return m;
}

// The order header list of 进货订单主表 m with the supplier's name and the overdue flag.
QString purchaseOrders(ReportRequest &r, const QString &where)
{
    // The left join keeps an order whose supplier is not found, and coalesce gives it an empty
    // name instead of null. The count footer skips nulls, so without the coalesce such an order
    // would be missing from the count. "where 1=1" lets `where` be empty or begin with " and".
    return QStringLiteral("select m.*,coalesce(n.名称,'') as 供应商名称,") +
           OverdueColumn(r, QStringLiteral("m.交货日期")) +
           QStringLiteral(" as 过期 from 进货订单主表 m left join 供货商资料 n on "
                          "n.编号=m.客户 where 1=1") +
           where;
}

// The order lines: 进货订单明细 l of 进货订单主表 h with the columns of 进货订单明细分析视图. They
// are read header first: SQLite keeps the tables of a cross join in their order, so a list in
// due-date order walks the headers' due-date index and each header's lines and its page stops
// after its rows, the names looked up for those rows only. (Through the view SQLite read line
// first and sorted every line of the list before its first page.) `joined` goes between the
// tables and the where clause.
QString orderLineTables(const QString &joined = {})
{
    // The join condition sits in the where clause, so the text already ends in one and callers
    // append only " and ..." conditions.
    return QStringLiteral(" from 进货订单主表 h cross join 进货订单明细 l") + joined +
           QStringLiteral(" where l.单号=h.订单号");
}

// The window's branch on the header, with a unary plus: an index by branch would give up the
// walk in the list's order (and a range's date index).
QString orderBranch(ReportRequest &r)
{
    return r.branch(QStringLiteral("+h.shopid"));
}

// A line's open quantity, its amount and its open amount, rounded as the view's readers round.
const QString kOrderLineAmounts =
    QStringLiteral("l.数量-l.完成数量 as 未完成数量,round(l.数量*l.商品价格,4) as 商品总额,"
                   "round((l.数量-l.完成数量)*l.商品价格,4) as 未完成金额");

// The lines with their open quantity and amounts and the overdue flag; `where` conditions h and l.
QString purchaseOrderLines(ReportRequest &r, const QString &where)
{
    // Supplier and unit fall back to an empty text when nothing matches, while 现有库存 stays null for
    // a line whose goods record is not found. For a line of 10 at 2.50 with 4 done, the amounts
    // are 6 open, 25 in total and 15 still open.
    return QStringLiteral(
               "select l.自动编号,l.单号,l.商品编号,l.单位编号,l.商品价格,l.数量,l.完成,l.完成数量,"
               "h.客户 as 供应商编号,h.开单日期,h.交货日期,h.订单金额,h.开单人 as 制单人,"
               "h.完成 as 订单完成,h.终止 as 订单终止,h.shopid,"
               "coalesce((select s.名称 from 供货商资料 s where s.编号=h.客户),'') as 供应商名称,"
               "coalesce(g.品名,'') as 商品名称,coalesce(g.类别,'') as 商品类别,g.现有库存,"
               "coalesce((select u.单位 from 商品价格 u where u.编号=l.单位编号),'') as 单位,") +
           kOrderLineAmounts + u',' + OverdueColumn(r, QStringLiteral("h.交货日期")) +
           QStringLiteral(" as 过期") +
           orderLineTables(QStringLiteral(" left join 商品资料 g on g.商品编号=l.商品编号")) +
           where;
}

// These are output names of the select, not table columns: the frame sorts an outer select by
// r.交货日期 and so on. Renaming an alias in purchaseOrderLines breaks the sort.
const QStringList kOrderLineOrder{QStringLiteral("交货日期"), QStringLiteral("单号"),
                                  QStringLiteral("自动编号")};

// The lines' query under `where`: its footers from the lines' figures alone, with no name
// looked up (every line counts: its goods name is never null).
ReportQuery orderLinesQuery(ReportRequest &r, const QString &where)
{
    ReportQuery query;
    // This call binds :today as a side effect, so the params may be copied only after it. The
    // values inside `where` were bound by the caller before.
    query.select = purchaseOrderLines(r, where);
    // The frame reads this text only when the first page does not hold the whole list; otherwise
    // it adds up the loaded rows. Both ways must give the same figures, so every column with a
    // footer has to appear here under the same name. The constant 1 stands in for the goods name,
    // which is counted and not shown.
    query.totals = QStringLiteral("select 1 as 商品名称,l.数量,l.完成数量,") + kOrderLineAmounts +
                   orderLineTables() + where;
    query.params = r.params;
    query.order = kOrderLineOrder;
    return query;
}

// Every open line (neither done nor its order stopped) of the window's branch, of any date.
ReportQuery openPurchaseLines(ReportRequest &r)
{
    // The branch value is bound while this argument is built, before orderLinesQuery copies the
    // params. No date condition is added, so the window's range has no effect on these lines.
    return orderLinesQuery(r, QStringLiteral(" and l.完成=0 and h.终止=0") + orderBranch(r));
}

} // namespace

const QStringList &OrderStates()
{
    // The position in this list is the state number that OrderStateWhere switches on and that
    // filter.option holds, so a new state needs a case there and the order must not change.
    static const QStringList states{QStringLiteral("未完成"), QStringLiteral("已完成"),
                                    QStringLiteral("已终止"), QStringLiteral("全部订单")};
    return states;
}

QString OrderStateWhere(int state, const QString &done, const QString &stopped)
{
    // Each state tests a single flag, so the states overlap: an order stopped before it was done
    // is found under 0 and under 2. State 3 and any number outside the list add no condition. For
    // example, state 2 with h.终止 as `stopped` gives " and h.终止<>0".
    switch (state) {
    case 0:
        return QStringLiteral(" and %1=0").arg(done);
    case 1:
        return QStringLiteral(" and %1<>0").arg(done);
    case 2:
        return QStringLiteral(" and %1<>0").arg(stopped);
    default:
        return {};
    }
}

QString OverdueColumn(ReportRequest &request, const QString &due)
{
    // The value goes in under the fixed name today, so whoever calls this must copy request.params
    // afterwards. It is the session's date, not the database's clock.
    request.params.insert(QStringLiteral("today"), request.session.CurrentDate);
    // The comparison is strict, so an order due today is not yet overdue. A null due date makes
    // the comparison null, which falls to the else branch and gives 0.
    return QStringLiteral("case when %1<:today then 1 else 0 end").arg(due);
}

ReportMember OrderListMember(const OrderListShape &shape)
{
    // The lambdas below live as long as the member, while `shape` may be a temporary that ends
    // with the call. Whatever they need is therefore copied into QStrings or captured by value,
    // never held through `shape`.
    ReportMember m = purchaseMember(shape.windowClass, shape.caption, shape.picture);
    const QString order = QString::fromUtf8(shape.order);
    const QString list = order + QStringLiteral("一览");
    m.selectors = {shape.party};
    m.options = OrderStates();
    m.columns = shape.columns;
    // Box 0 is the count and box 1 the amount, the indexes printVariables uses. A box shows the
    // footer figure of its column, so shape.columns must give the party column a count footer and
    // 订单金额 a sum footer.
    m.totals = {total(shape.countBox, "合共单据（笔）：", shape.partyColumn, "0"),
                total(shape.amountBox, "订单总额：", "订单金额", "￥0.00")};
    m.openField = QStringLiteral("订单号");
    m.redWhenPositive = QStringLiteral("过期");
    m.band = list + QStringLiteral("{label}");
    m.exportTitle = list + u'表';
    m.print = {list + u'表', order + QStringLiteral("明细")};
    // 流水号 settles the order among headers due on the same day. Both names are output columns of
    // the headers select.
    const QStringList sorted{QStringLiteral("交货日期"), QStringLiteral("流水号")};
    // The headers under `where`; unless a party's name filters them, the footers are read from
    // the headers alone, no name looked up (the party's name is never null: every order counts).
    const auto ordersQuery = [headers = shape.headers, sorted,
                              counted = QString::fromUtf8(shape.partyColumn),
                              table = QString::fromUtf8(shape.headerTable)](
                                 ReportRequest &r, const QString &where, bool named) {
        ReportQuery query;
        // headers() may bind values of its own, as purchaseOrders does with :today, so it has to
        // run before r.params is copied.
        query.select = headers(r, where);
        // `named` must be true whenever `where` mentions the party table n: the totals text reads
        // only m, and a condition on n would make it fail. Left empty, the totals make the frame
        // work out the footers from the full select instead.
        if (!named)
            query.totals = QStringLiteral("select 1 as %1,m.订单金额 from %2 m where 1=1")
                               .arg(counted, table) +
                           where;
        query.params = r.params;
        query.order = sorted;
        return query;
    };
    // The branch with a unary plus: the open orders walk the due-date index in the list's order,
    // a range the date index, rather than the index by branch and state.
    m.openStatement = [ordersQuery](ReportRequest &r) -> std::optional<ReportQuery> {
        // Only m is named in these conditions, so the short totals text can be used. No date
        // limits the list: an open order of any age is shown.
        return ordersQuery(
            r, QStringLiteral(" and m.完成=0") + r.branch(QStringLiteral("+m.shopid")), false);
    };
    m.statement = [ordersQuery](ReportRequest &r) {
        // The `true` applies the range although no dated tick is set. It falls on the order date,
        // while the list itself is sorted by due date.
        QString where = r.dates(QStringLiteral("m.开单日期"), true);
        where += r.branch(QStringLiteral("+m.shopid"));
        where +=
            OrderStateWhere(r.filter.option, QStringLiteral("m.完成"), QStringLiteral("m.终止"));
        where += r.contains(QStringLiteral("n.名称"), r.filter.text(0));
        // The flag rests on the same emptiness test that contains() makes, so it is true exactly
        // when a condition on n.名称 was added.
        return ordersQuery(r, where, !r.filter.text(0).isEmpty());
    };
    const QString partyLabel = QString::fromUtf8(shape.partyLabel);
    m.label = [partyLabel](const ReportFrame &frame) {
        // Passing all texts to one arg() call fills the marks in a single pass, so a "%2" typed
        // into the party box is shown as typed and not replaced by the state.
        return QStringLiteral("【%1=%2】【状态=%3】")
                   .arg(partyLabel, frame.filter.text(0),
                        OrderStates().value(frame.filter.option)) +
               rangeLabel(frame.filter);
    };
    const QString partyVariable = QString::fromUtf8(shape.partyVariable);
    // ranged() takes a char pointer, so the UTF-8 bytes are kept in a QByteArray that the lambda
    // owns; a pointer into a temporary would be dead by the time a print is made.
    const QByteArray title = (list + u'表').toUtf8();
    m.printVariables = [partyVariable, title](const ReportFrame &frame) {
        QList<QPair<QString, QVariant>> vars = ranged(frame, title.constData());
        vars << qMakePair(partyVariable, QVariant(frame.filter.text(0)))
             << variable("订单状态", OrderStates().value(frame.filter.option))
             << variable("单据数量", frame.totalText(0))
             << variable("合计金额", frame.totalText(1));
        return vars;
    };
    return m;
}

const ReportMember &PurchaseOrderListReport()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The shape is filled by position, and several neighbours are plain strings that the
    // compiler cannot tell apart: the first 供应商名称 is the template variable, the one after the
    // columns is the counted column.
    static const ReportMember member = OrderListMember({
        "TYckxsmxfrm",
        "采购订单一览报表",
        "A-16.bmp",
        "采购订单",
        {QStringLiteral("f1"), {QStringLiteral("供应商")}, kSuppliers, {}, 58},
        "供应商",
        "供应商名称",
        {
            column("流水号", "流水号"),
            column("订单号", "订单号"),
            column("供应商名称", "供应商名称", ReportFooter::Count, "单据共=0笔"),
            column("开单日期", "制单日期", ReportFooter::None, "", kReportDate),
            column("交货日期", "交货日期", ReportFooter::None, "", kReportDate),
            column("订单金额", "订单金额", ReportFooter::Sum, "合计=￥0.00"),
            column("开单人", "开单人"),
            column("完成", "完成"),
            column("终止", "终止"),
            column("付款方式", "付款方式"),
            column("备注", "备注"),
            hiddenColumn("过期"),
        },
        "供应商名称",
        "m1",
        "m2",
        purchaseOrders,
        "进货订单主表",
    });
    return member;
}

const ReportMember &PurchaseOrderLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = purchaseMember("TYwrxsmxfrm", "采购订单明细分析报表", "A-1.bmp");
        // The first choice lists every open line and ignores the other choices.
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("所有未完成"), QStringLiteral("供应商名称")},
                        kSuppliers,
                        {},
                        60}};
        m.options = OrderStates();
        // A tick starts unset, so the range applies to the due date until the user ticks this box.
        m.ticks = {QStringLiteral("按开单日期")};
        m.columns = {
            hiddenColumn("自动编号"),
            column("单号", "单号"),
            column("订单金额", "订单金额"),
            column("交货日期", "交货日期", ReportFooter::None, "", kReportDate),
            column("开单日期", "开单日期", ReportFooter::None, "", kReportDate),
            column("供应商名称", "供应商名称"),
            column("商品类别", "商品类别"),
            column("商品名称", "商品名称", ReportFooter::Count, "采购订单商品=#项"),
            column("数量", "数量", ReportFooter::Sum, "#.##"),
            column("完成数量", "完成数量", ReportFooter::Sum, "#.##"),
            column("未完成数量", "未完成数量", ReportFooter::Sum, "#.##", kReportQuantity),
            column("未完成金额", "未完成金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("现有库存", "机构总库存"),
            column("单位", "单位"),
            column("商品价格", "商品价格"),
            column("商品总额", "商品总额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("订单终止", "终止"),
            column("完成", "完成"),
            column("制单人", "制单人"),
            column("过期", "过期"),
        };
        // The query names no totalsGroups, so the summary of a group is read from the full select.
        // That is why 单位编号 can be counted here though it is neither a grid column nor part of the
        // totals text.
        m.summaries = {
            {QStringLiteral("采购商品=#项"), QStringLiteral("单位编号"), ReportFooter::Count},
            {QStringLiteral("采购商品数量=#.##"), QStringLiteral("数量")},
            {QStringLiteral("已完成数量=#.##"), QStringLiteral("完成数量")},
            {QStringLiteral("未完成数量=#.##"), QStringLiteral("未完成数量")},
            {QStringLiteral("采购总金额=#.##"), QStringLiteral("商品总额")}};
        // Both boxes take their figures from the sum footers above, and printVariables addresses
        // them as 0 and 1.
        m.totals = {total("m1", "订单总额：", "商品总额", "￥0.00"),
                    total("m2", "未完成金额：", "未完成金额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.redWhenPositive = QStringLiteral("过期");
        m.band = QStringLiteral("-");
        m.exportTitle = QStringLiteral("采购订单明细分析");
        m.print = {QStringLiteral("采购订单明细表"), QStringLiteral("采购订单明细")};
        m.pagePrint = A4LandscapePage();
        // Its menu command opens it on every open line; other openers show their own rows.
        m.openStatement = [](ReportRequest &r) -> std::optional<ReportQuery> {
            // Without a query the frame's Open runs nothing and leaves the grid to whoever opened
            // the window. Rerun then goes through Query, since no opening list was shown.
            if (r.session.FormMode != -1)
                return std::nullopt;
            return openPurchaseLines(r);
        };
        m.statement = [](ReportRequest &r) {
            // The dates are ignored here, yet the frame checks them before it calls this lambda,
            // so a start after the end is still refused.
            if (r.filter.choice(0) == 0)
                return openPurchaseLines(r);
            const QString day =
                r.filter.ticked(0) ? QStringLiteral("h.开单日期") : QStringLiteral("h.交货日期");
            // The conditions may name only h and l, because orderLinesQuery puts the same text
            // behind the totals, which join neither suppliers nor goods. The supplier's name is
            // therefore tested through a subselect on h.客户.
            QString where = r.dates(day, true);
            // The supplier's name as the view gives it: a text finds no order without one.
            if (!r.filter.text(0).isEmpty())
                where +=
                    QStringLiteral(" and h.客户 in (select s.编号 from 供货商资料 s where 1=1") +
                    r.contains(QStringLiteral("s.名称"), r.filter.text(0)) + u')';
            where += OrderStateWhere(r.filter.option, QStringLiteral("l.完成"),
                                     QStringLiteral("h.终止"));
            where += orderBranch(r);
            // Done is the line's own flag and stopped is its order's. Of an order with one
            // finished and one open line, 已完成 lists just the finished line, while 已终止 lists both
            // once the order is stopped.
            return orderLinesQuery(r, where);
        };
        m.label = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            // This follows the test in the statement: under the first choice supplier, state and
            // dates play no part, so the label leaves them out.
            if (f.choice(0) == 0)
                return QStringLiteral("【所有未完成采购明细数据】");
            return QStringLiteral("【供应商=%1】【状态=%2】【%3】")
                       .arg(f.text(0), OrderStates().value(f.option),
                            f.ticked(0) ? QStringLiteral("开单日期") : QStringLiteral("交货日期")) +
                   rangeLabel(f);
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "采购订单明细报表");
            // totalNumberText drops the box's mask, so the template receives a number without the
            // ￥ sign. If the column is withheld from the user the text is empty.
            vars << variable("订单金额", frame.totalNumberText(0))
                 << variable("未完成金额", frame.totalNumberText(1));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &SupplierPurchaseSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = purchaseMember("TYjhghshzfrm", "供货商采购汇总分析", "A-20.bmp");
        m.selectors = receiptSelectors();
        m.columns = {
            column("进货商编号", "供应商编号"),
            column("供货商名称", "供应商名称"),
            column("收货仓库", "进仓仓库"),
            column("进货总额", "采购总额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("折扣金额", "折扣金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("应付金额", "应付金额", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.totals = {total("m1", "采购金额：", "进货总额", "￥0.00"),
                    total("m2", "折扣金额：", "折扣金额", "￥0.00"),
                    total("m3", "实付金额：", "应付金额", "￥0.00")};
        m.band = QStringLiteral("采购数据汇总分析{label}");
        m.exportTitle = QStringLiteral("采购数据汇总分析");
        m.print = {QStringLiteral("采购数据汇总分析"), QStringLiteral("采购数据汇总")};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            // The conditions go between "where 1=1" and the group by, so they pick receipts before
            // these are summed. There is no totals text: where the first page is not the whole
            // list, the frame sums the grouped rows, which gives the same sums as the receipts.
            query.select =
                QStringLiteral("select 进货商编号,供货商名称,收货仓库,sum(进货金额) as 进货总额,"
                               "sum(折扣金额) as 折扣金额,sum(应付金额) as 应付金额 from "
                               "进货主表视图 where 1=1") +
                r.dates(QStringLiteral("进货日期"), true) + receiptFilters(r) +
                QStringLiteral(" group by 进货商编号,供货商名称,收货仓库");
            query.params = r.params;
            // These are the three grouping columns, and each row is one combination of them, so no
            // two rows tie in the sort.
            query.order = {QStringLiteral("供货商名称"), QStringLiteral("进货商编号"),
                           QStringLiteral("收货仓库")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = ranged(frame, "采购数据汇总分析报表");
            // The indexes follow m.totals: 0 purchase amount, 1 discount, 2 payable. A box
            // inserted there shifts them.
            vars << variable("采购金额", frame.totalText(0))
                 << variable("折扣金额", frame.totalText(1))
                 << variable("实付金额", frame.totalText(2));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &PurchaseLinesReport()
{
    static const ReportMember member = [] {
        ReportMember m = purchaseMember("TYjhghsmxfrm", "商品采购数据明细分析", "A-18.bmp");
        m.selectors = lineSelectors();
        // 数量 carries a count footer, not a sum, so it gives the number of lines that have a
        // quantity: 5, 2 and null make 2.
        m.columns = {
            column("名称", "供应商"),
            column("单号", "单号"),
            column("进货日期", "进货日期", ReportFooter::None, "", kReportDate),
            column("类别", "类别"),
            column("品名", "品名"),
            column("数量", "数量", ReportFooter::Count, "0"),
            column("单位", "单位"),
            column("商品价格", "商品价格"),
            column("小计", "小计", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("业务员", "业务员"),
            column("仓库名称", "进仓仓库"),
        };
        m.totals = {total("m1", "发生业务(笔)：", "数量", "0"),
                    total("m2", "采购总额：", "小计", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("采购商品明细数据分析{label}");
        m.exportTitle = QStringLiteral("采购商品明细数据分析");
        m.print = {QStringLiteral("采购商品明细数据"), QStringLiteral("进货明细"),
                   PrintMode::WithDialog, QStringLiteral("标题")};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            // Each subtotal is rounded to four places before the footer adds them up: 3 at 1.23456
            // is 3.70368 and counts as 3.7037.
            query.select = QStringLiteral("select v.*,round(v.数量*v.商品价格,4) as 小计 from "
                                          "进货详细资料视图 v where 1=1") +
                           r.dates(QStringLiteral("v.进货日期"), true) + lineFilters(r);
            query.params = r.params;
            // 自动编号 is no grid column; it reaches the sort through v.* and orders the lines of one
            // day.
            query.order = {QStringLiteral("进货日期"), QStringLiteral("自动编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            return QList<QPair<QString, QVariant>>{
                variable("标题",
                         frame.session().CompanyName + QStringLiteral("采购商品明细数据分析")),
                variable("查询内容", frame.queryLabel()),
                variable("开始日期", dayText(frame.filter.from)),
                variable("结束日期", dayText(frame.filter.to)),
                variable("供货商名称", frame.filter.text(0)),
                variable("商品总额", frame.totalText(1)),
                variable("业务总计", frame.totalText(0))};
        };
        return m;
    }();
    return member;
}

const ReportMember &GoodsPurchaseSumReport()
{
    static const ReportMember member = [] {
        ReportMember m = purchaseMember("Tspcghzbbfrm", "商品采购数据汇总报分析", "A-21.bmp");
        m.selectors = lineSelectors();
        // The average has no footer, since adding up averages of different goods gives no usable
        // figure.
        m.columns = {
            column("商品编号", "商品编号"),
            column("类别", "类别"),
            column("品名", "品名", ReportFooter::Count, "查询商品共= 0 项"),
            column("采购数量", "采购数量", ReportFooter::Sum, "0.##", kReportQuantity),
            column("商品单位", "商品单位"),
            column("采购金额", "采购金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("采购平均价", "采购平均价", ReportFooter::None, "", kReportMoney),
        };
        m.totals = {total("m1", "采购数量：", "采购数量", "0.##"),
                    total("m2", "采购金额：", "采购金额", "￥0.00")};
        m.band = QStringLiteral("采购商品数据汇总分析{label}");
        m.exportTitle = QStringLiteral("采购商品数据汇总分析");
        m.print = {QStringLiteral("采购商品数据汇总"), QStringLiteral("进货汇总")};
        m.statement = [](ReportRequest &r) {
            // The inner select sums per goods item, and the outer one divides the two sums, so the
            // average is weighted by quantity. Purchases of 10 at 2.00 and 5 at 2.60 give 15 and
            // 33.00, an average of 2.20, where the plain mean of the prices would be 2.30.
            ReportQuery query;
            // An average over a summed quantity of 0 stays empty.
            query.select =
                QStringLiteral(
                    "select s.*,case when s.采购数量<>0 then round(s.采购金额/s.采购数量,4) end "
                    "as 采购平均价,(select g.单位 from 商品资料 g where g.商品编号=s.商品编号) "
                    "as 商品单位 from (select v.商品编号,v.品名,v.类别,sum(v.数量) as 采购数量,"
                    "sum(round(v.数量*v.商品价格,4)) as 采购金额 from 进货详细资料视图 v "
                    "where 1=1") +
                r.dates(QStringLiteral("v.进货日期"), true) + lineFilters(r) +
                QStringLiteral(" group by v.商品编号,v.品名,v.类别) s");
            query.params = r.params;
            // 商品编号 comes last to separate goods that share a category and a name.
            query.order = {QStringLiteral("类别"), QStringLiteral("品名"),
                           QStringLiteral("商品编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "采购商品数据汇总分析");
            vars << variable("采购数量", frame.totalText(0))
                 << variable("采购金额", frame.totalText(1));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &PurchaseReceiptsReport()
{
    static const ReportMember member = [] {
        ReportMember m = purchaseMember("Tghscgfxfrm", "采购明细数据分析", "A-17.bmp");
        m.selectors = receiptSelectors();
        m.columns = {
            column("流水号", "流水号"),
            column("订单编号", "订单编号"),
            column("进货单号", "采购单号"),
            column("进货日期", "采购日期", ReportFooter::None, "", kReportDate),
            column("供货商名称", "供货商名称", ReportFooter::Count, "业务共计= 0 笔"),
            column("收货仓库", "进仓仓库"),
            column("进货金额", "采购金额", ReportFooter::Sum, "￥0.00"),
            column("折扣比例", "折扣"),
            column("折扣金额", "折扣金额", ReportFooter::Sum, "￥0.00"),
            column("应付金额", "应付金额", ReportFooter::Sum, "￥0.00"),
            column("付款期限", "付款期限"),
            column("收货员", "采购员"),
            column("进货备注", "采购备注"),
        };
        // The boxes repeat the sum footers of the three amount columns, in the order in which
        // printVariables reads them.
        m.totals = {total("m1", "采购金额：", "进货金额", "￥0.00"),
                    total("m2", "折扣金额：", "折扣金额", "￥0.00"),
                    total("m3", "实付金额：", "应付金额", "￥0.00")};
        m.openField = QStringLiteral("进货单号");
        m.band = QStringLiteral("采购明细数据分析{label}");
        m.exportTitle = QStringLiteral("采购明细数据分析");
        m.print = {QStringLiteral("采购明细数据分析"), QStringLiteral("采购明细分析")};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            // The view's columns pass through unchanged, so the grid, the sort and the
            // double-click on 进货单号 all depend on the names the view gives them.
            query.select = QStringLiteral("select * from 进货主表视图 where 1=1") +
                           r.dates(QStringLiteral("进货日期"), true) + receiptFilters(r);
            query.params = r.params;
            // 流水号 orders the receipts of one day among themselves.
            query.order = {QStringLiteral("进货日期"), QStringLiteral("流水号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = ranged(frame, "采购明细数据分析报表");
            vars << variable("采购金额", frame.totalText(0))
                 << variable("折扣金额", frame.totalText(1))
                 << variable("实付金额", frame.totalText(2));
            return vars;
        };
        return m;
    }();
    return member;
}
