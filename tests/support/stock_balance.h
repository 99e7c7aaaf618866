#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <gtest/gtest.h>

#include <map>

// Every warehouse stock equals the signed sum of its flow rows, and each goods' total the sum
// over its warehouses.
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
}
