#include "reports/stock_reports.h"
#include "reports/member_parts.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "schema/posting_kind.h"

namespace {

// The goods-flow rows with their goods and warehouse, the amounts as expressions rounded per
// row: the change decides on which side the unit price is shown. The goods' names come from
// their index by key and name: a long range looks up most goods, each a page of the goods' rows
// scattered over the file, where the index holds them in under a quarter of the pages.
QString flowSelect(const Dialect &dialect, const QString &where)
{
    return QStringLiteral(
               "select m.编号,m.单号,m.日期,m.类型,m.进出仓,t.仓库名字 as 变动仓库,m.商品编号,"
               "n.品名 as 商品名称,m.进数量,m.出数量,m.价格,m.进数量-m.出数量 as 变动数量,"
               "case when m.进数量-m.出数量>0 then m.价格 end as 进金额,"
               "case when m.进数量-m.出数量<0 then m.价格 end as 出金额,"
               "round((m.进数量-m.出数量)*m.价格,4) as 变动金额,"
               "round(m.出数量*m.价格,4) as 出总金额,round(m.进数量*m.价格,4) as 进总金额,"
               "t.shopid from 商品流通表 m join 商品资料 n") +
           dialect.indexedBy(QStringLiteral("ix_goods_key_name")) +
           QStringLiteral(" on n.商品编号=m.商品编号 join 仓库资料 t on t.仓库编号=m.进出仓 "
                          "where 1=1") +
           where;
}

// The same footers from the flow's totals under the flow rows' names, so that the statement's
// conditions (whole days, warehouse, branch, flow type) read them as they read the rows: the
// daily totals per goods (商品流通日汇总) where the goods are chosen, else the totals per
// warehouse and day of every goods together (商品流通仓日汇总), a few rows a day however many
// goods move.
QString flowTotalsSelect(const QString &where, bool perGoods)
{
    // The goods are chosen by key (goodsNamed): no goods row is read.
    return QStringLiteral("select m.进数量-m.出数量 as 变动数量,m.变动金额,m.出数量,m.进数量,"
                          "m.出金额 as 出总金额,m.进金额 as 进总金额 from %1 m join 仓库资料 t on "
                          "t.仓库编号=m.进出仓 where 1=1")
               .arg(perGoods ? QStringLiteral("商品流通日汇总")
                             : QStringLiteral("商品流通仓日汇总")) +
           where;
}

// A range of at most this many days is short: its daily totals of every goods are read whole
// rather than sought goods by goods.
constexpr int ShortRangeDays = 31;

// Newest first, each document's rows together under its moment: the order the member's groups
// (日期, 单号) come in, so that a grouped list is read page by page along the date index.
const QStringList kFlowOrder{QStringLiteral("日期"), QStringLiteral("单号"),
                             QStringLiteral("编号")};

// The goods filter of the stock summaries: by category or by name, present while empty too.
QString goodsFilter(ReportRequest &request, int selector, const QString &alias)
{
    const QString column =
        request.filter.choice(selector) == 0 ? QStringLiteral("类别") : QStringLiteral("品名");
    return request.contains(alias + column, request.filter.text(selector), true);
}

// The stock summaries read the holdings (仓库库存 h) and the goods (商品资料 g) themselves
// rather than grouping 库存明细视图: a goods' holdings are found by its key, so a page of goods
// in the list's order needs only their holdings, not every holding grouped and sorted. Footers
// walk the goods in key order with each one's holdings from the index by goods, which carries
// the quantity: one pass, no sorting, each goods read once.
//
// The warehouse and disabled tests hold for most rows, and an index on them (SQLite even builds
// one on the fly) would give up the order the list or the footers' pass walks in: the
// warehouse test carries a unary plus so that it chooses none. The disabled test is written as a
// negation, which no engine takes to an index and PostgreSQL weighs by the column's statistics
// as 停用=0 (with a plus it counted on very few enabled goods and hashed every holding with the
// goods before the first row of a page).

// A holding's conditions: not zero unless ticked, in a warehouse of the window's branch whose
// name holds the typed text (left out while empty).
QString holdingWhere(ReportRequest &request)
{
    QString where = request.filter.ticked(0) ? QString() : QStringLiteral(" and h.数量<>0");
    return where +
           QStringLiteral(" and +h.仓库编号 in (select k.仓库编号 from 仓库资料 k where 1=1%1)")
               .arg(request.contains(QStringLiteral("k.仓库名字"), request.filter.text(0)) +
                    request.branch(QStringLiteral("k.shopid")));
}

// A goods' conditions: category or name (present while empty too), disabled goods unless
// ticked.
QString goodsWhere(ReportRequest &request)
{
    return goodsFilter(request, 1, QStringLiteral("g.")) +
           (request.filter.ticked(1) ? QString() : QStringLiteral(" and not g.停用<>0"));
}

// Whether the kept stock (分仓库存汇总, 商品库存汇总) gives the figures: no goods chosen by
// category or name, so every goods of the holdings counts.
bool keptStockServes(const ReportRequest &request)
{
    return request.filter.text(1).isEmpty();
}

// The kept count of the holdings the filter lists: those with stock, or all while zero is ticked.
QString keptCount(const ReportRequest &request, const QString &alias)
{
    return alias + (request.filter.ticked(0) ? QStringLiteral("行数") : QStringLiteral("有货数"));
}

// The footers of the goods with stock in any warehouse, a row per goods from its kept stock;
// joined to the goods where they are chosen by category or name.
QString keptGoods(ReportRequest &request)
{
    const QString where =
        QStringLiteral(" where %1>0").arg(keptCount(request, QStringLiteral("s.")));
    if (!keptStockServes(request))
        return QStringLiteral("select g.品名,s.库存金额 as 商品总额 from 商品资料 g join "
                              "商品库存汇总 s on s.商品编号=g.商品编号") +
               where + goodsWhere(request);
    return QStringLiteral("select s.商品编号 as 品名,s.库存金额 as 商品总额 from 商品库存汇总 s") +
           where + (request.filter.ticked(1) ? QString() : QStringLiteral(" and s.停用=0"));
}

// The kept stock of the warehouses the holdings' conditions choose (name, branch), a row per
// warehouse and disabled flag, the disabled goods' rows only while ticked.
QString keptWarehouses(ReportRequest &request, const QString &columns)
{
    return QStringLiteral("select %1 from 分仓库存汇总 s join 仓库资料 w on w.仓库编号=s.仓库编号 "
                          "where 1=1%2%3%4")
        .arg(columns, request.contains(QStringLiteral("w.仓库名字"), request.filter.text(0)),
             request.branch(QStringLiteral("w.shopid")),
             request.filter.ticked(1) ? QString() : QStringLiteral(" and s.停用=0"));
}

// Each goods with its holdings, the goods in key order: the footers' one pass.
const QString kGoodsHoldings =
    QStringLiteral("from 商品资料 g cross join 仓库库存 h where h.商品编号=g.商品编号");

QList<ReportSelector> holdingsSelectors(int finderCaller)
{
    ReportSelector warehouse{
        QStringLiteral("f1"),
        {QStringLiteral("仓库名称")},
        QStringLiteral("select 仓库名字 from 仓库资料{branchWhere} order by 仓库名字"),
        {},
        0};
    ReportSelector goods{QStringLiteral("f2"),
                         {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
                         QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                         {},
                         finderCaller};
    return {warehouse, goods};
}

const QStringList kHoldingTicks{QStringLiteral("包括库存为零"), QStringLiteral("包括停用")};

// The goods' own columns joined to a holding: unit, prices, average cost.
const QString kGoodsColumns = QStringLiteral(
    "g.单位,g.报价 as 销售价,g.贵宾价,g.平均价,g.进价 as 最新进价,g.一级价,g.二级价");

// The page print of the flow and per-warehouse reports: letter paper, half-inch margins.
ReportPage letterPage(bool landscape)
{
    ReportPage page;
    page.size = QStringLiteral("Letter");
    page.landscape = landscape;
    page.margins = {12.7, 12.7, 12.7, 12.7};
    return page;
}

} // namespace

void TrackGoodsFlow(ReportFrame &frame, DataModule &dm, int goods, int warehouse)
{
    // Disabled goods too: the name is read from the goods master, not the lookup.
    frame.filter.texts[0] =
        dm.Connection1()
            ->scalar(QStringLiteral("select 品名 from 商品资料 where 商品编号=:g"), {{"g", goods}})
            .toString();
    frame.filter.texts[1] = warehouse == 0
                                ? QString()
                                : dm.Connection1()
                                      ->scalar(QStringLiteral("select 仓库名字 from 仓库资料 where "
                                                              "仓库编号=:w"),
                                               {{"w", warehouse}})
                                      .toString();
    frame.filter.texts[2].clear();
    ReportQuery query;
    QString where = QStringLiteral(" and m.商品编号=:goods");
    query.params.insert(QStringLiteral("goods"), goods);
    if (warehouse != 0) {
        where += QStringLiteral(" and m.进出仓=:warehouse");
        query.params.insert(QStringLiteral("warehouse"), warehouse);
    }
    query.select = flowSelect(dm.Connection1()->dialect(), where);
    query.order = kFlowOrder;
    query.descending = true;
    query.cap = 500;
    frame.Show(query);
}

const ReportMember &GoodsFlowReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkcldhw");
        m.caption = QStringLiteral("商品库存变动明细表-商品流通明细表");
        m.picture = QStringLiteral("A-35.bmp");
        m.dates = ReportDates::Always;
        QStringList flowTypes;
        for (const FlowType &type : FlowTypes())
            flowTypes << type.word;
        m.selectors = {
            {QStringLiteral("f1"), {QStringLiteral("商品名称")}, {}, {}, 0},
            {QStringLiteral("f2"),
             {QStringLiteral("仓库")},
             QStringLiteral("select 仓库名字 from 仓库资料{branchWhere} order by 仓库名字"),
             {},
             0},
            {QStringLiteral("f3"), {QStringLiteral("变动类型")}, {}, flowTypes, 0},
        };
        m.columns = {
            column("日期", "日期", ReportFooter::None, "", kReportDate),
            column("单号", "单号"),
            column("变动仓库", "变动仓库"),
            column("类型", "变动类型"),
            column("商品名称", "商品名称"),
            column("变动数量", "变动数量", ReportFooter::Sum, "0.##", kReportQuantity),
            column("价格", "价格"),
            column("变动金额", "变动金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("出数量", "出数量", ReportFooter::Sum, "0.##"),
            column("出金额", "出金额", ReportFooter::None, "", kReportMoney),
            column("进数量", "进数量", ReportFooter::Sum, "0.##"),
            column("进金额", "进金额", ReportFooter::None, "", kReportMoney),
            column("出总金额", "出总金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("进总金额", "进总金额", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.groups = {QStringLiteral("日期"), QStringLiteral("单号")};
        m.totals = {total("m1", "变动数量：", "变动数量", "0.##"),
                    total("m2", "变动总金额：", "变动金额", "￥0.00"),
                    total("m3", "进仓总量：", "进数量", "0.##"),
                    total("m4", "出仓总量：", "出数量", "0.##"),
                    total("m5", "进仓金额：", "进总金额", "￥0.00"),
                    total("m6", "出仓金额：", "出总金额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("仓库库存变动明细表{label}");
        m.exportTitle = QStringLiteral("仓库库存变动明细分析");
        m.note = QStringLiteral("本报表可以跟踪每一种产品的流向明细记录");
        m.print = {QStringLiteral("商品流动明细表"), QStringLiteral("商品流动明细"),
                   PrintMode::Preview};
        m.pagePrint = letterPage(true);
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            QString where = r.dates(QStringLiteral("m.日期"), true);
            where += r.branch(QStringLiteral("t.shopid"));
            where += r.contains(QStringLiteral("t.仓库名字"), r.filter.text(1), true);
            where += r.contains(QStringLiteral("m.类型"), r.filter.text(2), true);
            // A typed name finds its goods first, then their daily totals by goods. Their rows
            // come by goods too, unless the name finds many goods: then a page is found sooner
            // walking the range newest first (the rows lie in date order), each row tested
            // against the goods. So are the daily totals of a range of a month or less: a
            // month of every goods' totals lies together and costs less than a seek per goods.
            const QString goods = r.filter.text(0);
            if (goods.isEmpty()) {
                query.select = flowSelect(
                    r.dialect, where + r.contains(QStringLiteral("n.品名"), goods, true));
                query.totals = flowTotalsSelect(where, false);
            } else {
                const bool manyGoods = r.namesManyGoods(goods);
                const bool shortRange = r.filter.from.daysTo(r.filter.to) < ShortRangeDays;
                query.select =
                    flowSelect(r.dialect, where + r.goodsNamed(QStringLiteral("m.商品编号"), goods,
                                                               manyGoods));
                query.totals =
                    flowTotalsSelect(where + r.goodsNamed(QStringLiteral("m.商品编号"), goods,
                                                          manyGoods && shortRange),
                                     true);
            }
            query.params = r.params;
            query.order = kFlowOrder;
            query.descending = true;
            return query;
        };
        m.label = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            return QStringLiteral(
                       "【商品名称=%1】【仓库=%2】【变动类型=%3】【开始日期：%4-结束日期：%5】")
                .arg(f.text(0), f.text(1), f.text(2), dayText(f.from), dayText(f.to));
        };
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            QList<QPair<QString, QVariant>> vars = titled(frame, "仓库库存变动明细表");
            vars << qMakePair(QStringLiteral("查询商品"), QVariant(orAll(f.text(0), "所有商品")))
                 << qMakePair(QStringLiteral("查询仓库"), QVariant(orAll(f.text(1), "所有仓库")))
                 << qMakePair(QStringLiteral("变动类型"),
                              QVariant(orAll(f.text(2), "所有变动类型")))
                 << qMakePair(QStringLiteral("开始日期"), QVariant(dayText(f.from)))
                 << qMakePair(QStringLiteral("结束日期"), QVariant(dayText(f.to)));
            const char *names[] = {"变动总数量", "变动总金额", "总进数量",
                                   "总出数量",   "总进金额",   "总出金额"};
            for (int box = 0; box < 6; ++box)
                vars << qMakePair(QString::fromUtf8(names[box]), QVariant(frame.totalText(box)));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &StockSummaryReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkchzfrm");
        m.caption = QStringLiteral("库存商品汇总分析");
        m.picture = QStringLiteral("A-32.bmp");
        m.dates = ReportDates::None;
        m.selectors = holdingsSelectors(63);
        m.ticks = kHoldingTicks;
        m.columns = {
            column("商品编号", "商品编号"),
            column("类别", "类别"),
            column("品名", "品名", ReportFooter::Count, "商品种类= 0 项"),
            column("库存总数量", "库存总数量", ReportFooter::None, "", kReportQuantity),
            column("单位", "单位"),
            column("商品总额", "商品总额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("销售价", "销售价"),
            column("贵宾价", "贵宾价"),
            column("平均价", "成本均价"),
            column("最新进价", "最新进价"),
            column("一级价", "一级价", ReportFooter::None, "", std::nullopt),
            column("二级价", "二级价", ReportFooter::None, "", std::nullopt),
        };
        m.columns[10].hidden = m.columns[11].hidden = true;
        m.totals = {total("m1", "商品种类(项)：", "品名", "0"),
                    total("m2", "库存金额：", "商品总额", "￥0.00")};
        m.band = QStringLiteral("仓库商品汇总分析{label}");
        m.exportTitle = QStringLiteral("仓库库存汇总分析");
        m.print = {QStringLiteral("库存汇总表"), QStringLiteral("仓库库存汇总"),
                   PrintMode::WithDialog};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            const QString holdings = holdingWhere(r);
            const QString goods = goodsWhere(r);
            // A goods' holdings summed by its key, so that a page of goods reads only theirs.
            const QString held =
                QStringLiteral("(select sum(h.数量) from 仓库库存 h where h.商品编号=g.商品编号%1)")
                    .arg(holdings);
            query.select =
                QStringLiteral("select g.商品编号,g.类别,g.品名,%1 as 库存总数量,round(%1*g.平均价,"
                               "4) as 商品总额,%2 from 商品资料 g where exists (select 1 from "
                               "仓库库存 h where h.商品编号=g.商品编号%3)%4")
                    .arg(held, kGoodsColumns, holdings, goods);
            // The footers of every warehouse's stock from each goods' kept stock; of some
            // warehouses in one pass over the goods and their holdings. A row per goods.
            query.totals =
                r.filter.text(0).isEmpty() && r.branchId == 0
                    ? keptGoods(r)
                    : QStringLiteral("select g.品名,round(sum(h.数量)*g.平均价,4) as 商品总额 "
                                     "%1%2%3 group by g.商品编号")
                          .arg(kGoodsHoldings, holdings, goods);
            query.params = r.params;
            query.order = {QStringLiteral("类别"), QStringLiteral("品名"),
                           QStringLiteral("商品编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "仓库库存汇总报表");
            vars << qMakePair(QStringLiteral("商品总额"), QVariant(frame.totalText(1)))
                 << qMakePair(QStringLiteral("商品总类"), QVariant(frame.totalText(0)));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &StockByWarehouseReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkcmxfrm");
        m.caption = QStringLiteral("库存商品分仓明细报表");
        m.picture = QStringLiteral("A-33.bmp");
        m.dates = ReportDates::None;
        m.selectors = holdingsSelectors(64);
        m.ticks = kHoldingTicks;
        m.columns = {
            column("所属仓库", "所属仓库"),
            column("商品编号", "商品编号"),
            column("类别", "类别"),
            column("品名", "品名", ReportFooter::Count, "商品种类= 0 项"),
            column("单位", "单位"),
            column("库存总数量", "库存总数量", ReportFooter::Sum, "0.##", kReportQuantity),
            column("平均价", "平均价"),
            column("商品总额", "商品总额", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.groups = {QStringLiteral("所属仓库")};
        m.summaries = {
            {QStringLiteral("（商品种类= 0.## 项）"), QStringLiteral("商品编号"),
             ReportFooter::Count},
            {QStringLiteral("库存总额=￥0.00"), QStringLiteral("商品总额"), ReportFooter::Sum}};
        m.totals = {total("m1", "商品种类(项)：", "品名", "0"),
                    total("m2", "库存总量：", "库存总数量", "0.##"),
                    total("m3", "库存金额：", "商品总额", "￥0.00")};
        m.band = QStringLiteral("仓库商品分仓明细分析{label}");
        m.exportTitle = QStringLiteral("仓库商品分仓明细分析");
        m.print = {QStringLiteral("库存分仓明细表"), QStringLiteral("库存分仓明细"),
                   PrintMode::WithDialog};
        m.pagePrint = letterPage(false);
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            // A holding is one row of a goods in a warehouse: no grouping. The rows are walked
            // warehouse by warehouse in name order (ix_warehouse_name), each one's goods in list
            // order, each goods' holding found by its key: a page reads only its rows.
            const QString holdings = holdingWhere(r);
            const QString goods = goodsWhere(r);
            query.select =
                QStringLiteral("select w.仓库名字 as 所属仓库,w.仓库编号,g.商品编号,g.类别,g.品名,"
                               "h.数量 as 库存总数量,round(h.数量*g.平均价,4) as 商品总额,g.单位,"
                               "g.平均价 from 仓库资料 w cross join 商品资料 g cross join 仓库库存 "
                               "h where h.商品编号=g.商品编号 and h.仓库编号=w.仓库编号") +
                holdings + goods;
            // Footers and group rows from the warehouses' kept stock where it serves.
            if (keptStockServes(r)) {
                const QString count = keptCount(r, QStringLiteral("s."));
                query.totals = keptWarehouses(
                    r, QStringLiteral("w.仓库名字 as 所属仓库,%1 as 品名,%1 as 商品编号,s.库存量 "
                                      "as 库存总数量,s.库存金额 as 商品总额")
                           .arg(count));
                query.totalsCounted = true;
                query.totalsGroups = {QStringLiteral("所属仓库")};
            } else {
                query.totals = QStringLiteral("select g.品名,h.数量 as 库存总数量,round(h.数量*"
                                              "g.平均价,4) as 商品总额 ") +
                               kGoodsHoldings + holdings + goods;
            }
            query.params = r.params;
            query.order = {QStringLiteral("所属仓库"), QStringLiteral("仓库编号"),
                           QStringLiteral("类别"), QStringLiteral("品名"),
                           QStringLiteral("商品编号")};
            // A later page goes on along the goods' category index within its warehouse.
            query.heldKeys = 2;
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "库存分仓明细报表");
            vars << qMakePair(QStringLiteral("商品种类"), QVariant(frame.totalText(0)))
                 << qMakePair(QStringLiteral("商品总量"), QVariant(frame.totalText(1)))
                 << qMakePair(QStringLiteral("库存金额"), QVariant(frame.totalText(2)));
            return vars;
        };
        return m;
    }();
    return member;
}

const ReportMember &StockAlarmReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkcbjhzfrm");
        m.caption = QStringLiteral("库存商品报警汇总表");
        m.picture = QStringLiteral("A-36.bmp");
        m.dates = ReportDates::None;
        // The goods master is shared by every branch: no branch choice.
        m.branchButton = false;
        m.groupPanel = false;
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("商品类别"), QStringLiteral("商品名称")},
                        QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                        {},
                        65}};
        m.ticks = {QStringLiteral("包括停用")};
        m.options = {QStringLiteral("全部商品"), QStringLiteral("上限"), QStringLiteral("下限")};
        m.columns = {
            column("停用", "停用"),
            column("商品编号", "商品编号"),
            column("类别", "类别"),
            column("品名", "品名", ReportFooter::Count, "商品统计种类= 0 项"),
            column("现有库存", "现有库存"),
            column("单位", "单位"),
            column("上限", "上限"),
            column("下限", "下限"),
            column("进价", "进价"),
        };
        m.totals = {total("m1", "商品种类(项)：", "品名", "0")};
        m.band = QStringLiteral("仓库商品汇总分析{label}");
        m.exportTitle = QStringLiteral("库存报警明细");
        m.print = {QStringLiteral("库存报警明细表"), QStringLiteral("库存报警数据"),
                   PrintMode::WithDialog, QStringLiteral("标题")};
        m.hiddenColumns = [](const ReportFilter &f) {
            if (f.option == 1)
                return QStringList{QStringLiteral("下限")};
            if (f.option == 2)
                return QStringList{QStringLiteral("上限")};
            return QStringList{};
        };
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            QString where = goodsFilter(r, 0, QString());
            if (r.filter.option == 1)
                where += QStringLiteral(" and 现有库存>上限 and 上限<>0");
            else if (r.filter.option == 2)
                where += QStringLiteral(" and 现有库存<下限 and 下限<>0");
            if (!r.filter.ticked(0))
                where += QStringLiteral(" and 停用=0");
            query.select =
                QStringLiteral("select 停用,商品编号,条码助记,条形码,类别,品名,上限,下限,"
                               "进价,现有库存,单位 from 商品资料 where 1=1") +
                where;
            query.params = r.params;
            query.order = {QStringLiteral("类别"), QStringLiteral("品名"),
                           QStringLiteral("商品编号")};
            return query;
        };
        m.label = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            const char *scopes[] = {"全部商品", "超上限商品", "超下限商品"};
            return QStringLiteral("【查询内容：%1】【%2=%3】【%4】")
                .arg(QString::fromUtf8(scopes[qBound(0, f.option, 2)]),
                     frame.member().selectors[0].choices.value(f.choice(0)), f.text(0),
                     f.ticked(0) ? QStringLiteral("包括停用商品")
                                 : QStringLiteral("不包括停用商品"));
        };
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            const char *kinds[] = {"上限+下限查询", "上限查询", "下限查询"};
            return QList<QPair<QString, QVariant>>{
                {QStringLiteral("查询类别"), orAll(f.text(0), "所有商品")},
                {QStringLiteral("报警类别"), QString::fromUtf8(kinds[qBound(0, f.option, 2)])},
                {QStringLiteral("标题"),
                 frame.session().CompanyName + QStringLiteral("货存报警明细表")},
                {QStringLiteral("查询内容"), frame.queryLabel()}};
        };
        return m;
    }();
    return member;
}

const ReportMember &WarehouseStockReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYfckchzfrm");
        m.caption = QStringLiteral("分仓库存汇总报表");
        m.picture = QStringLiteral("A-34.bmp");
        m.dates = ReportDates::None;
        m.selectors = holdingsSelectors(0);
        m.ticks = kHoldingTicks;
        m.columns = {
            column("仓库编号", "仓库编号"),
            column("仓库名字", "仓库名字"),
            column("商品种类", "商品种类", ReportFooter::Sum, "商品种类=0.##",
                   FieldType{FieldType::Kind::Integer, 0}),
            column("库存金额", "库存金额", ReportFooter::Sum, "合共库存金额=￥0.00", kReportMoney),
        };
        m.totals = {total("m1", "商品种类(项)：", "商品种类", "0"),
                    total("m2", "库存金额：", "库存金额", "￥0.00")};
        m.openField.clear();
        m.band = QStringLiteral("分仓库存汇总分析{label}");
        m.exportTitle = QStringLiteral("分仓库存汇总分析");
        m.print = {QStringLiteral("分仓库存汇总表"), QStringLiteral("分仓库存汇总"),
                   PrintMode::WithDialog};
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            // The warehouses' kept stock where it serves; else the holdings grouped by the
            // warehouse's key alone, its name joined to the groups.
            const QString count = keptCount(r, QStringLiteral("s."));
            query.select =
                keptStockServes(r)
                    ? keptWarehouses(r, QStringLiteral("w.仓库编号,w.仓库名字,sum(%1) as 商品种类,"
                                                       "sum(s.库存金额) as 库存金额")
                                            .arg(count)) +
                          QStringLiteral(" group by w.仓库编号,w.仓库名字 having sum(%1)>0")
                              .arg(count)
                    : QStringLiteral(
                          "select w.仓库编号,w.仓库名字,s.商品种类,s.库存金额 from (select "
                          "h.仓库编号,count(g.品名) as 商品种类,sum(round(h.数量*g.平均价,4)) "
                          "as 库存金额 from 仓库库存 h join 商品资料 g on "
                          "g.商品编号=h.商品编号 where 1=1%1%2 group by h.仓库编号) s join "
                          "仓库资料 w on w.仓库编号=s.仓库编号")
                          .arg(holdingWhere(r), goodsWhere(r));
            query.params = r.params;
            query.order = {QStringLiteral("仓库名字"), QStringLiteral("仓库编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            QList<QPair<QString, QVariant>> vars = titled(frame, "分仓库存汇总报表");
            vars << qMakePair(QStringLiteral("库存总额"), QVariant(frame.totalText(1)))
                 << qMakePair(QStringLiteral("商品种类"), QVariant(frame.totalText(0)));
            return vars;
        };
        return m;
    }();
    return member;
}
