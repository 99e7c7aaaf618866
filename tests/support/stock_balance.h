#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "schema/stock_value.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

// The daily flow totals equal the flow rows grouped by day, warehouse, goods and flow type:
// quantities, the rows' amounts each rounded to four decimals, and the number of rows; the
// warehouse totals equal them grouped by day, warehouse and flow type.
inline void expectDaySummaryFollowsFlows(Database &db)
{
    using Key = std::tuple<int, QDate, int, QString>;
    std::map<Key, QStringList> flows, summary;
    const auto add = [](QStringList &sums, const QList<Money> &values) {
        if (sums.isEmpty())
            sums = QStringList(values.size(), QStringLiteral("0.0000"));
        for (int i = 0; i < values.size(); ++i)
            sums[i] = (*Money::parse(sums[i]) + values[i]).toString(4);
    };
    QSqlQuery flowRows = db.exec(
        QStringLiteral("select 商品编号,日期,进出仓,类型,进数量,出数量,价格 from 商品流通表"));
    while (flowRows.next()) {
        const Money in = Money::fromSql(flowRows.value(4)), out = Money::fromSql(flowRows.value(5)),
                    price = Money::fromSql(flowRows.value(6));
        add(flows[{flowRows.value(0).toInt(), flowRows.value(1).toDateTime().date(),
                   flowRows.value(2).toInt(), flowRows.value(3).toString()}],
            {in, out, in.times(price), out.times(price), (in - out).times(price),
             Money::fromUnits(10000)});
    }
    QSqlQuery summaryRows =
        db.exec(QStringLiteral("select 商品编号,日期,进出仓,类型,进数量,出数量,进金额,出金额,"
                               "变动金额,行数 from 商品流通日汇总"));
    while (summaryRows.next()) {
        QList<Money> values;
        for (int column = 4; column < 9; ++column)
            values << Money::fromSql(summaryRows.value(column));
        values << Money::fromUnits(summaryRows.value(9).toLongLong() * 10000);
        add(summary[{summaryRows.value(0).toInt(), summaryRows.value(1).toDate(),
                     summaryRows.value(2).toInt(), summaryRows.value(3).toString()}],
            values);
    }
    EXPECT_EQ(summary, flows);
    using WarehouseKey = std::tuple<QDate, int, QString>;
    std::map<WarehouseKey, QStringList> flowsByWarehouse, warehouseDays;
    for (const auto &[key, sums] : flows) {
        QList<Money> values;
        for (const QString &sum : sums)
            values << *Money::parse(sum);
        add(flowsByWarehouse[{std::get<1>(key), std::get<2>(key), std::get<3>(key)}], values);
    }
    QSqlQuery warehouseRows =
        db.exec(QStringLiteral("select 日期,进出仓,类型,进数量,出数量,进金额,出金额,变动金额,"
                               "行数 from 商品流通仓日汇总"));
    while (warehouseRows.next()) {
        QList<Money> values;
        for (int column = 3; column < 8; ++column)
            values << Money::fromSql(warehouseRows.value(column));
        values << Money::fromUnits(warehouseRows.value(8).toLongLong() * 10000);
        add(warehouseDays[{warehouseRows.value(0).toDate(), warehouseRows.value(1).toInt(),
                           warehouseRows.value(2).toString()}],
            values);
    }
    EXPECT_EQ(warehouseDays, flowsByWarehouse);
}

// The stock standing kept per branch, without the rows of zeros a branch whose stock is all gone
// may keep.
inline QHash<int, StockStanding> heldStockStanding(Database &db)
{
    QHash<int, StockStanding> held;
    const QHash<int, StockStanding> kept = ReadStockStanding(db);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (it.value() != StockStanding())
            held.insert(it.key(), it.value());
    return held;
}

// The stock standing kept per branch equals the one measured from the stock rows and the goods'
// average costs (a branch missing on either side stands at zero).
inline void expectStockValueFollowsStock(Database &db)
{
    QList<int> goods;
    QSqlQuery goodsRows = db.exec(QStringLiteral("select 商品编号 from 商品资料"));
    while (goodsRows.next())
        goods << goodsRows.value(0).toInt();
    const QHash<int, StockStanding> kept = ReadStockStanding(db);
    const QHash<int, StockStanding> measured = MeasureStockStanding(db, goods);
    const QList<int> branches = kept.keys() + measured.keys();
    for (int branch : branches) {
        const StockStanding held = kept.value(branch), counted = measured.value(branch);
        EXPECT_EQ(held.value.toString(4), counted.value.toString(4)) << "branch " << branch;
        EXPECT_EQ(held.quantity.toString(4), counted.quantity.toString(4)) << "branch " << branch;
        EXPECT_EQ(held.anomalies, counted.anomalies) << "branch " << branch;
        EXPECT_EQ(held.anomalyValue.toString(4), counted.anomalyValue.toString(4))
            << "branch " << branch;
    }
    // The warehouses' and goods' kept stock equals the measured, rows left at zero aside.
    const StockMeasure all = MeasureStock(db, goods);
    const auto held = [](auto kept, auto stockOf) {
        for (auto it = kept.begin(); it != kept.end();)
            it = stockOf(it.value()) == HeldStock() ? kept.erase(it) : std::next(it);
        return kept;
    };
    const auto itself = [](const HeldStock &stock) { return stock; };
    const auto goodsStock = [](const GoodsStock &goods) { return goods.stock; };
    EXPECT_EQ(held(ReadWarehouseStock(db), itself), held(all.warehouses, itself));
    EXPECT_EQ(held(ReadGoodsStock(db), goodsStock), held(all.goods, goodsStock));
}

// Every warehouse stock equals the signed sum of its flow rows, and each goods' total the sum
// over its warehouses; the daily flow totals and the branches' stock standing follow too.
inline void expectStockFollowsFlows(Database &db)
{
    std::map<std::pair<int, int>, Money> flows, stock;
    QSqlQuery flowRows =
        db.exec(QStringLiteral("select 商品编号,进出仓,进数量,出数量 from 商品流通表"));
    while (flowRows.next())
        flows[{flowRows.value(0).toInt(), flowRows.value(1).toInt()}] +=
            Money::fromSql(flowRows.value(2)) - Money::fromSql(flowRows.value(3));
    std::map<int, Money> totals;
    QSqlQuery stockRows = db.exec(QStringLiteral("select 商品编号,仓库编号,数量 from 仓库库存"));
    while (stockRows.next()) {
        const Money quantity = Money::fromSql(stockRows.value(2));
        stock[{stockRows.value(0).toInt(), stockRows.value(1).toInt()}] = quantity;
        totals[stockRows.value(0).toInt()] += quantity;
    }
    for (const auto &[key, sum] : flows)
        EXPECT_EQ(stock[key].toString(4), sum.toString(4))
            << "goods " << key.first << " warehouse " << key.second;
    for (const auto &[key, quantity] : stock)
        EXPECT_EQ(quantity.toString(4), flows[key].toString(4))
            << "goods " << key.first << " warehouse " << key.second;
    QSqlQuery goodsRows = db.exec(QStringLiteral("select 商品编号,现有库存 from 商品资料"));
    while (goodsRows.next())
        EXPECT_EQ(Money::fromSql(goodsRows.value(1)).toString(4),
                  totals[goodsRows.value(0).toInt()].toString(4))
            << "goods " << goodsRows.value(0).toInt();
    expectDaySummaryFollowsFlows(db);
    expectStockValueFollowsStock(db);
}
