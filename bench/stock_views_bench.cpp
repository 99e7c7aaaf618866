#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/process_memory.h"

#include "core/data/db_error.h"

#include <QDate>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <set>

// The views the reports read over the trade documents and the goods flow, each queried the way
// its reader queries it: one month, one branch, the first screen of rows (50). The account set:
// 100,000 goods (QOLN_BENCH_VIEW_GOODS), QOLN_BENCH_SALES_BILLS sales bills of three lines (default
// 333,334: a million lines) with as many flow rows, a return of every 50th line, as many till sales
// of three lines as bills, a tenth as many sales orders of five lines, and purchase orders and
// receipt lines likewise. Every row is in branch 1, so the branch condition narrows nothing: the
// worst case.

namespace {

// QOLN_BENCH_VIEW_GOODS goods, default 100,000 (a smaller catalogue fills far faster on a busy
// PostgreSQL server; the views' month and branch conditions do not depend on it).
int goodsCount()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_VIEW_GOODS");
    return wanted > 0 ? wanted : 100000;
}
constexpr int kFirstScreen = 50;

int billCount()
{
    return benchSalesBills(333334);
}

GoodsAccountSet &viewSet(Engine engine)
{
    static std::set<Engine> filled;
    GoodsAccountSet &set = salesAccountSet(engine, billCount(), goodsCount());
    if (filled.insert(engine).second) {
        Database &db = *set.business;
        fillSalesReturns(db, 50);
        fillTillSales(db, billCount(), 3, goodsCount());
        fillSalesOrders(db, billCount() / 10, 5, goodsCount());
        fillPurchases(db, billCount() / 10, billCount() * 3, goodsCount());
        db.exec(
            QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,业务日期,shopid) "
                           "select 销售单号,'借',客户编号,实收金额,销售日期,shopid from 销售主表"));
        insertGeneratedRows(db, QStringLiteral("供货商资料"), {"编号", "名称"}, 50, [](int index) {
            return QVariantList{index + 1, QStringLiteral("供应商%1").arg(index + 1)};
        });
        if (engine == Engine::PostgreSQL)
            db.execDirect(QStringLiteral("ANALYZE"));
    }
    return set;
}

// A reader's statement over the last month of its data, branch 1 (:s). A list is read as the
// report frame reads it: its first page, an outer select over the statement in `order`.
struct ViewQuery {
    const char *statement;
    QDate from, to;
    const char *order = nullptr;
};

void BM_ReadView(benchmark::State &state, Engine engine, ViewQuery query)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        Database &db = *viewSet(engine).business;
        const QString statement =
            query.order
                ? QStringLiteral("select * from (%1) r order by %2 limit %3")
                      .arg(QString::fromUtf8(query.statement), QString::fromUtf8(query.order))
                      .arg(kFirstScreen)
                : QString::fromUtf8(query.statement);
        SqlParams params;
        if (statement.contains(QStringLiteral(":a")))
            params = {{"a", query.from}, {"b", query.to}};
        if (statement.contains(QStringLiteral(":s")))
            params.insert(QStringLiteral("s"), 1);
        const long memoryBefore = residentKilobytes();
        int rows = 0;
        for (auto _ : state) {
            QSqlQuery result = db.exec(statement, params);
            rows = 0;
            while (rows < kFirstScreen && result.next())
                ++rows;
            result.finish();
        }
        state.counters["rows"] = rows;
        state.counters["memory_kB"] = double(residentKilobytes() - memoryBefore);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

const QDate kSalesFrom(2026, 6, 1), kSalesTo(2026, 6, 30);
// Purchases run over the two years from June 2022.
const QDate kPurchaseFrom(2024, 5, 1), kPurchaseTo(2024, 5, 31);

const ViewQuery kSalesLines{
    "select m.客户名称,m.销售仓 as 销售仓库, m.实收金额, m.折扣比例,n.* from 销售主表视图 m,"
    "销售明细视图 n where (m.销售日期 between :a and :b) and m.销售单号=n.单号 and m.shopid=:s",
    kSalesFrom, kSalesTo, "r.销售日期,r.自动编号"};
const ViewQuery kGoodsSalesSummary{
    "select m.商品编号,m.商品单位,m.商品名称,m.商品类别,sum(m.数量)as 销售数量,"
    "sum(m.数量 * m.商品价格) as 销售金额 from 销售明细视图 m,销售主表视图 n where (n.销售日期 "
    "between :a and :b) and n.销售单号=m.单号 and n.shopid=:s group by m.商品单位,m.商品编号,"
    "m.商品名称,m.商品类别",
    kSalesFrom, kSalesTo, "r.商品类别,r.商品名称,r.商品编号,r.商品单位"};
const ViewQuery kSalesProfit{
    "select sum(销售利润) as ss from 销售明细视图 where 销售日期 between :a and :b", kSalesFrom,
    kSalesTo};
const ViewQuery kBillsWithSettlement{
    "select * from 销售明细收款视图 where (销售日期 between :a and :b)", kSalesFrom, kSalesTo,
    "r.流水号"};
const ViewQuery kTillLines{
    "select * from 销售POS明细视图 where (销售日期 between :a and :b) and shopid=:s", kSalesFrom,
    kSalesTo, "r.销售日期,r.单号,r.自动编号"};
const ViewQuery kTillProfit{
    "select sum(销售利润) as ss from 销售POS明细视图 where 销售日期 between :a and :b", kSalesFrom,
    kSalesTo};
const ViewQuery kReturnLines{
    "select * from 商品退货明细视图 where (退货日期 between :a and :b) and shopid=:s", kSalesFrom,
    kSalesTo, "r.退货日期,r.单号,r.自动编号"};
const ViewQuery kReturnProfit{
    "select sum(退货利润) as ss from 退货明细视图 where 退货日期 between :a and :b", kSalesFrom,
    kSalesTo};
const ViewQuery kSalesAndReturns{
    "select m.单号,m.退货日期,m.编号,m.客户名称,n.商品编号,n.商品类别,n.品名,m.仓号,m.仓库名字,"
    "m.经手人,m.业务人员,(0-n.数量) as 数量,n.单位,n.商品价格,n.进价 from 退货主表视图 m,"
    "商品退货明细视图 n where (m.退货日期 between :a and :b) and n.shopid=:s and m.单号=n.单号",
    kSalesFrom, kSalesTo};
const ViewQuery kOpenSalesOrderLines{
    "select * from 销售订单明细视图 where 完成=0 and 终止=0 and shopid=:s", {}, {}, "r.自动编号"};
const ViewQuery kSalesOrderLines{
    "select * from 销售订单明细视图 where (交货日期 between :a and :b) and 完成=0 and shopid=:s",
    kSalesFrom, kSalesTo, "r.交货日期,r.单号,r.自动编号"};
const ViewQuery kOpenPurchaseOrderLines{
    "select * from 进货订单明细分析视图 where 完成=0 and 订单终止=0 and shopid=:s",
    {},
    {},
    "r.交货日期,r.单号,r.自动编号"};
const ViewQuery kPurchaseOrderLines{
    "select * from 进货订单明细分析视图 where (交货日期 between :a and :b) and 供应商名称 like "
    "'%供应商1%' and shopid=:s",
    kPurchaseFrom, kPurchaseTo, "r.交货日期,r.单号,r.自动编号"};
const ViewQuery kSupplierGoods{"select 供应商编号,商品编号,名称,品名,类别 from "
                               "供应商商品采购汇总视图 where 名称 like '%供应商1%' "
                               "and 类别 like '%%' and 停用=0 and shopid=:s",
                               {},
                               {},
                               "r.类别,r.品名,r.供应商编号,r.商品编号"};
const ViewQuery kGoodsOutInPeriod{
    "select sum(出数量) as 总量 from 商品出仓视图 where 商品编号=4711 and (日期 between :a and :b)",
    kSalesFrom, kSalesTo};

#define QOLN_VIEW_BENCH(name, engineName, engine, query)                                           \
    BENCHMARK_CAPTURE(BM_ReadView, name##_##engineName, engine, query)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3)

#define QOLN_VIEW_BENCHES(engineName, engine)                                                      \
    QOLN_VIEW_BENCH(SalesLines, engineName, engine, kSalesLines);                                  \
    QOLN_VIEW_BENCH(GoodsSalesSummary, engineName, engine, kGoodsSalesSummary);                    \
    QOLN_VIEW_BENCH(SalesProfit, engineName, engine, kSalesProfit);                                \
    QOLN_VIEW_BENCH(BillsWithSettlement, engineName, engine, kBillsWithSettlement);                \
    QOLN_VIEW_BENCH(TillLines, engineName, engine, kTillLines);                                    \
    QOLN_VIEW_BENCH(TillProfit, engineName, engine, kTillProfit);                                  \
    QOLN_VIEW_BENCH(ReturnLines, engineName, engine, kReturnLines);                                \
    QOLN_VIEW_BENCH(ReturnProfit, engineName, engine, kReturnProfit);                              \
    QOLN_VIEW_BENCH(SalesAndReturns, engineName, engine, kSalesAndReturns);                        \
    QOLN_VIEW_BENCH(OpenSalesOrderLines, engineName, engine, kOpenSalesOrderLines);                \
    QOLN_VIEW_BENCH(SalesOrderLines, engineName, engine, kSalesOrderLines);                        \
    QOLN_VIEW_BENCH(OpenPurchaseOrderLines, engineName, engine, kOpenPurchaseOrderLines);          \
    QOLN_VIEW_BENCH(PurchaseOrderLines, engineName, engine, kPurchaseOrderLines);                  \
    QOLN_VIEW_BENCH(SupplierGoods, engineName, engine, kSupplierGoods);                            \
    QOLN_VIEW_BENCH(GoodsOutInPeriod, engineName, engine, kGoodsOutInPeriod)

QOLN_VIEW_BENCHES(SQLite, Engine::SQLite);
QOLN_VIEW_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
