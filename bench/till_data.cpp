/*
 * Builds the data the till benchmarks run on: a complete account set for each engine, and till
 * sales generated in bulk. tillAccountSet adds prices, goods flow, customers and barcodes to the
 * goods set's database, then a session and a DataModule on top. fillTillSales writes heads and
 * lines in two separate runs that meet only through the bill number, which both compute from the
 * sale's index.
 */
#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"

#include <QDate>
#include <QDateTime>

#include <map>
#include <random>

// The first call for an engine builds the set and later calls return that one, whatever sizes they
// pass. The slot is filled last, so a build that throws is not handed out as a finished set.
TillAccountSet &tillAccountSet(Engine engine, int goodsCount, int flowRows)
{
    static std::map<Engine, std::unique_ptr<TillAccountSet>> cache;
    auto &slot = cache[engine];
    if (slot)
        return *slot;
    auto set = std::make_unique<TillAccountSet>();
    // Pointed to, not owned: the rows below go into the goods set's own business database.
    set->goods = &goodsAccountSet(engine, goodsCount);
    Database &db = *set->goods->business;
    db.exec(QStringLiteral("insert into 商品价格(商品编号,单位,销售价,默认单位) "
                           "select 商品编号,单位,报价,1 from 商品资料"));
    // Members pay a price of their own, as a shop sets one.
    db.exec(QStringLiteral("update 商品资料 set 贵宾价=报价"));
    fillGoodsFlow(db, flowRows, goodsCount);
    db.exec(
        QStringLiteral("insert into Zorvik_客户资料(编号,名称,卡号) values (900001,'零售客户',0),"
                       "(900002,'会员',88)"));
    // Has to follow the bulk inserts: PostgreSQL plans from gathered statistics, and without fresh
    // ones it could choose plans meant for much smaller tables.
    if (engine == Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE"));
    // Takes goods in service whose number is a multiple of 997 (997, 1994, 2991), which spreads
    // them over the table. A barcode carried by two goods is left out, so each scan finds one
    // goods. At most 60 are kept, enough for a basket of 50.
    QSqlQuery barcodes =
        db.exec(QStringLiteral("select 条形码 from 商品资料 where 停用=0 and "
                               "商品编号 % 997 = 0 and 条形码 in (select 条形码 from 商品资料 "
                               "group by 条形码 having count(*)=1) "
                               "order by 商品编号 limit 60"));
    while (barcodes.next())
        set->barcodes << barcodes.value(0).toString();
    set->local = openNewSqliteFile();
    LocalSettingsFile::createScratchTables(*set->local);
    Session &session = set->session;
    // A set date in place of the computer's gives the sales the same business day whenever the
    // benchmark runs.
    session.setClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    session.CurrentOperatorId = 1000;
    session.OperatorName = QStringLiteral("系统管理员");
    session.MachineWarehouseId = 1;
    session.MachineBankId = 1;
    // The retail customer inserted above with card 0.
    session.MachineCustomerId = 900001;
    // The session is passed from inside the heap object, so moving the unique_ptr into the cache
    // later does not change its address.
    set->dm = std::make_unique<DataModule>(session, set->goods->business, set->local);
    // Releases the set from the exit hook and not during static destruction. The cache is static,
    // so the lambda needs to capture only the engine.
    atBenchExit([engine] { cache.erase(engine); });
    slot = std::move(set);
    return *slot;
}

// Till sales as a busy shop has them: numbers P + machine 01 + day + serial, spread evenly over
// the two years before July 2026 (or the spread's period), customers 1..1000 (as fillSalesBills
// makes them), cashier 1, lines with their amounts in cents as the till's posting writes them.
void fillTillSales(Database &db, int sales, int linesPerSale, int goodsCount, quint32 seed,
                   const TradeSpread &spread)
{
    // One generator serves heads and lines, the lines going on where the heads stopped, so
    // changing the rolls for a head changes the lines too. roll(5) gives 0 to 4.
    std::mt19937 dice(seed);
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    const QDate first(2024, 7, 1);
    // Both end days count, which makes 730 days.
    const int days = int(first.daysTo(QDate(2026, 6, 30))) + 1;
    const int customers = spread.partnerCount(1000);
    const auto dayOf = [&](int sale) { return spread.dayOf(first, days, sale, sales); };
    // Depends on the index alone and takes no roll, so the lines can compute it again. The serial
    // runs from 1000 to 9999 and sale 9000 gets 1000 again, so numbers stay unique only while
    // sales 9000 apart fall on different days.
    const auto numberOf = [&](int sale) {
        return QStringLiteral("P01") + dayOf(sale).toString(QStringLiteral("yyyyMMdd")) +
               QString::number(1000 + sale % 9000);
    };
    insertGeneratedRows(
        db, QStringLiteral("销售pos主表"),
        {"销售单号", "输入日期", "销售日期", "客户编号", "销售仓库", "销售总额", "实收金额",
         "收款员", "机号", "shopid"},
        sales, [&](int sale) {
            const QDate day = dayOf(sale);
            const QString amount = QString::number(10 + roll(500)) + QStringLiteral(".50");
            const QDateTime time(day, QTime(9 + roll(10), roll(60)));
            int customer = 1 + roll(customers);
            // Moves every n-th sale's customer past the generated range: with 1000 customers, 7
            // becomes 1007.
            if (spread.absentCustomerEvery > 0 && sale % spread.absentCustomerEvery == 0)
                customer += customers;
            const int cashier =
                spread.cashiersPerBranch > 0
                    ? spread.staffOf(spread.cashierBase, spread.cashiersPerBranch, sale)
                    : 1;
            return QVariantList{numberOf(sale),
                                day,
                                time,
                                customer,
                                spread.warehouseOf(sale),
                                amount,
                                amount,
                                cashier,
                                spread.branchOf(sale),
                                spread.branchOf(sale)};
        });
    insertGeneratedRows(
        db, QStringLiteral("销售pos明细"),
        {"单号", "商品编号", "数量", "单位编号", "商品价格", "进价", "销售金额", "进货金额"},
        sales * linesPerSale, [&](int line) {
            const int quantity = 1 + roll(5);
            const int price = 1 + roll(300);
            return QVariantList{
                numberOf(line / linesPerSale), 1 + roll(goodsCount), quantity, 0, price,
                QStringLiteral("1"),           quantity * price,     quantity};
        });
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"销售pos主表", "销售pos明细"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    }
}
