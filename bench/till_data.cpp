#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/app/local_settings.h"

#include <map>

TillAccountSet &tillAccountSet(Engine engine, int goodsCount, int flowRows)
{
    static std::map<Engine, std::unique_ptr<TillAccountSet>> cache;
    auto &slot = cache[engine];
    if (slot)
        return *slot;
    auto set = std::make_unique<TillAccountSet>();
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
    if (engine == Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE"));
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
    session.setClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    session.CurrentOperatorId = 1000;
    session.OperatorName = QStringLiteral("系统管理员");
    session.MachineWarehouseId = 1;
    session.MachineBankId = 1;
    session.MachineCustomerId = 900001;
    set->dm = std::make_unique<DataModule>(session, set->goods->business, set->local);
    atBenchExit([engine] { cache.erase(engine); });
    slot = std::move(set);
    return *slot;
}
