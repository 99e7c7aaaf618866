#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QHash>
#include <QList>
#include <QString>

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

// "cast(sum(cast(round((expression)*10000) as bigint)) as bigint)": a sum in 1/10000 units, exact
// on SQLite's floating decimals too.
QString SqlSumInUnits(const QString &expression);

// The standing per branch of the stock rows of `goods` as they stand in this transaction.
QHash<int, StockStanding> MeasureStockStanding(Database &db, const QList<int> &goods);

// Brackets a change of the stock rows or average cost of some goods: made before the change
// (the goods locked), its keep() after it adds the difference to the kept rows at commit.
class StockValueChange {
public:
    StockValueChange(Database &db, const QList<int> &goods);
    void keep();

private:
    Database &m_db;
    QList<int> m_goods;
    QHash<int, StockStanding> m_before;
};

// The kept standing of every branch (or of `shopid` alone), as the rows hold it.
QHash<int, StockStanding> ReadStockStanding(Database &db, int shopid = 0);

// Makes the kept rows afresh from the stock rows: what an upgraded account set starts from, and
// the repair after a change outside the postings (a warehouse moved to another branch, average
// costs set by hand).
void RebuildStockValue(Database &db);
