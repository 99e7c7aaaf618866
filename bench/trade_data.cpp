/*
 * Fills a database with the trade of a chain of five branches: cashiers, sales, returns, till
 * sales, orders, purchases and supplier returns. One TradeSpread is handed from step to step and
 * changed in between, so the order of the steps decides which settings each one sees.
 */
#include "bench/goods_data.h"

#include <QDate>

#include <cmath>

void fillChainTrade(Database &db, double scale)
{
    // Never below 1, so a tiny scale still leaves a row in each step: 40000 at 0.00001 rounds to 0
    // and becomes 1.
    const auto scaled = [scale](int count) { return std::max(1, int(std::lround(count * scale))); };
    constexpr int kBranches = 5, kCashiersPerBranch = 4, kCashierBase = 2000;
    // Cashiers 2001 to 2020, dealt to the branches in turn: index 7 is number 2008 in branch 3.
    // The spread gets the same base and count below, so that till sales name cashiers who exist.
    insertGeneratedRows(db, QStringLiteral("操作员"), {"编号", "操作员", "shopid"},
                        kBranches * kCashiersPerBranch, [](int index) {
                            return QVariantList{kCashierBase + 1 + index,
                                                QStringLiteral("收银员%1").arg(index + 1),
                                                1 + index % kBranches};
                        });
    TradeSpread spread;
    spread.branches = kBranches;
    spread.warehousesPerBranch = 3;
    spread.firstDay = QDate(2022, 1, 1);
    spread.days = int(spread.firstDay.daysTo(QDate(2026, 12, 31))) + 1;
    // fillEmployees' 500 employees in service, employee n in branch 1 + (n − 1) % 5.
    spread.salesmenPerBranch = 100;
    spread.cashierBase = kCashierBase;
    spread.cashiersPerBranch = kCashiersPerBranch;
    spread.partners = 100000;
    spread.discountEvery = 10;
    timedFillStep("sales bills",
                  [&] { fillSalesBills(db, scaled(333334), 3, kChainGoods, 20240611, spread); });
    timedFillStep("sales returns", [&db] { fillSalesReturns(db, 50); });
    // Set only after the sales bills are written, so their customers stay within the spread's
    // partners.
    spread.absentCustomerEvery = 50;
    timedFillStep("till sales",
                  [&] { fillTillSales(db, scaled(1000000), 3, kChainGoods, 20240612, spread); });
    timedFillStep("sales orders",
                  [&] { fillSalesOrders(db, scaled(60000), 5, kChainGoods, 20240613, spread); });
    spread.partners = 20000;
    timedFillStep("purchases", [&] {
        fillPurchases(db, scaled(40000), scaled(300000), kChainGoods, 20240614, spread);
    });
    // Supplier 1 delivers a hundred receipts' goods, about a thousand.
    db.exec(QStringLiteral("update 进货主表 set 进货商编号=1 where 流水号 % 300 = 0"));
    // A supplier return of the first line of every twentieth receipt, numbered after it.
    db.exec(QStringLiteral(
        "insert into 进货退货主表(单号,编号,退货日期,输入日期,仓号,经手人,操作员,金额,shopid) "
        "select 'R'||substr(进货单号,2),进货商编号,进货日期,进货日期,仓库编号,0,'基准',进货金额,"
        "shopid from 进货主表 where 流水号 % 20 = 0"));
    // Uses the same number expression and the same % 20 filter as the heads above, so each line
    // finds its head. The smallest 自动编号 picks the receipt's first line, and 商品备注 keeps the number
    // of the receipt it came from.
    db.exec(QStringLiteral(
        "insert into 进货退货明细(单号,商品编号,单位编号,数量,商品价格,商品备注) "
        "select 'R'||substr(h.进货单号,2),l.商品编号,l.单位编号,l.数量,l.商品价格,h.进货单号 "
        "from 进货主表 h join 进货明细 l on l.单号=h.进货单号 where h.流水号 % 20 = 0 and "
        "l.自动编号=(select min(x.自动编号) from 进货明细 x where x.单号=h.进货单号)"));
}
