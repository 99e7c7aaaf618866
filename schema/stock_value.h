#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// The stock standing of each branch (库存金额汇总), over the stock rows of its warehouses: the
// value Σ 数量 × 平均价 (each row rounded to four decimals), the quantity Σ 数量, the goods with
// a negative row (the dashboard's stock anomalies) and the value of those rows. Kept in the
// saving transaction by the one routine that moves stock or average cost: it measures the goods
// it is about to change, changes them, and measures them again; the difference per branch is
// added to the kept rows when the transaction commits (a CommitStep, so the branch rows are
// locked last and briefly).
struct StockStanding {
    Money value;
    Money quantity;
    int anomalies = 0;
    Money anomalyValue;

    StockStanding &operator+=(const StockStanding &other);
    StockStanding &operator-=(const StockStanding &other);
    bool operator==(const StockStanding &) const = default;
};

// What some stock rows hold: the rows with stock (数量<>0), all rows, Σ 数量 and Σ 数量 × 平均价
// (each row rounded to four decimals).
struct HeldStock {
    int held = 0;
    int rows = 0;
    Money quantity;
    Money value;

    HeldStock &operator+=(const HeldStock &other);
    HeldStock &operator-=(const HeldStock &other);
    bool operator==(const HeldStock &) const = default;
};

// A goods' stock rows: the goods disabled or not, and what they hold, the value Σ 数量 × 平均价
// rounded once.
struct GoodsStock {
    int disabled = 0;
    HeldStock stock;
    bool operator==(const GoodsStock &) const = default;
};

// The stock rows of some goods in the warehouses, measured as the kept rows hold them: per
// branch (库存金额汇总), per warehouse and disabled flag 0 or 1 (分仓库存汇总), per goods
// (商品库存汇总).
struct StockMeasure {
    QHash<int, StockStanding> branches;
    QMap<std::pair<int, int>, HeldStock> warehouses;
    QMap<int, GoodsStock> goods;
};

// "cast(sum(cast(round((expression)*10000) as bigint)) as bigint)": a sum in 1/10000 units, exact
// on SQLite's floating decimals too.
QString SqlSumInUnits(const QString &expression);

// The stock rows of `goods` as they stand in this transaction.
StockMeasure MeasureStock(Database &db, const QList<int> &goods);
// Their standing per branch.
QHash<int, StockStanding> MeasureStockStanding(Database &db, const QList<int> &goods);

// Locks the goods' master row for a change of its stock rows outside the postings, as the
// postings lock the goods they move, so that two measures of the same goods queue.
void LockGoodsForStock(Database &db, int goods);

// Brackets a change of the stock rows, average cost or disabled flag of some goods: made before
// the change (the goods locked), its keep() after it writes the goods' kept rows and adds the
// difference to the branches' and warehouses' at commit.
class StockValueChange {
public:
    StockValueChange(Database &db, const QList<int> &goods);
    void keep();

private:
    Database &m_db;
    QList<int> m_goods;
    StockMeasure m_before;
};

// The kept standing of every branch (or of `shopid` alone), as the rows hold it.
QHash<int, StockStanding> ReadStockStanding(Database &db, int shopid = 0);
// The kept stock of every warehouse and disabled flag, and of every goods.
QMap<std::pair<int, int>, HeldStock> ReadWarehouseStock(Database &db);
QMap<int, GoodsStock> ReadGoodsStock(Database &db);

// Makes the kept rows afresh from the stock rows: what an upgraded account set starts from, and
// the repair after a change outside the postings (a warehouse moved to another branch, average
// costs set by hand). The warehouses' and goods' rows too where the set has their tables.
void RebuildStockValue(Database &db);
// Makes the warehouses' and goods' kept rows afresh.
void RebuildHeldStock(Database &db);
