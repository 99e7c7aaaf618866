#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <tuple>

// The daily totals of the goods flow (商品流通日汇总): per day, warehouse, goods and flow type
// the quantities in and out, the sums of the rows' amounts (each rounded to four decimals as
// the goods-flow report rounds them) and the number of rows. Only the postings write it, when
// the transaction that writes or takes back the flow rows commits, so it always equals the flow
// rows grouped. The changes of the whole transaction are netted first: a rewrite takes its rows
// back and posts them again, and the lines it left as they were write nothing.
//
// Beside them the same totals per day, warehouse and flow type, every goods together
// (商品流通仓日汇总): a year of them is a few rows per warehouse and day however many goods move,
// so a report totals a long range over every goods from them. Those rows are shared by every
// posting of the warehouse that day, so they are added when the transaction commits, in key
// order, and held only for the commit.
class FlowDaySummary {
public:
    // One flow row written (sign 1) or taken back (sign −1).
    void add(int goods, const QDate &day, int warehouse, const QString &type, Money in, Money out,
             Money price, int sign);
    // Hands the collected changes to the transaction. At its commit they are added to the
    // summary rows, relative to what they hold, in goods order (the goods stay locked until
    // then), keys left without flow rows are removed, and the warehouse totals follow.
    void write(Database &db) const;

    struct Totals {
        Money in, out, inAmount, outAmount, change;
        int rows = 0;
        Totals &operator+=(const Totals &other);
    };

private:
    using Key = std::tuple<int, QDate, int, QString>; // goods, day, warehouse, type
    QMap<Key, Totals> m_totals;
};

// Makes the summary afresh from the flow rows: what an upgraded account set starts from. The
// warehouse totals are made afresh too where the set has their table.
void RebuildFlowDaySummary(Database &db);

// Makes the warehouse totals afresh from the daily totals.
void RebuildFlowWarehouseDays(Database &db);
