#include "schema/stock_value.h"

#include "core/data/transaction.h"
#include "schema/dashboard.h"
#include "schema/posting_rows.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A value in 1/10000 units, exact on SQLite's floating decimals too.
QString SqlInUnits(const QString &expression)
{
    return QStringLiteral("cast(round((%1)*10000) as bigint)").arg(expression);
}

// The figures of every branch from the rows of 库存明细视图.
QString standingStatement()
{
    const QString negative = QStringLiteral("(%1)").arg(QString::fromUtf8(StockAnomalyRows));
    return QStringLiteral("select shopid,%1,%2,count(distinct case when %3 then 商品编号 end),%4 "
                          "from 库存明细视图 group by shopid")
        .arg(SqlSumInUnits(QStringLiteral("数量*平均价")), SqlSumInUnits(QStringLiteral("数量")),
             negative,
             SqlSumInUnits(
                 QStringLiteral("case when %1 then 数量*平均价 else 0 end").arg(negative)));
}

QHash<int, StockStanding> readStandings(QSqlQuery rows)
{
    QHash<int, StockStanding> standings;
    while (rows.next())
        standings.insert(rows.value(0).toInt(),
                         {Money::fromUnits(rows.value(1).toLongLong()),
                          Money::fromUnits(rows.value(2).toLongLong()), rows.value(3).toInt(),
                          Money::fromUnits(rows.value(4).toLongLong())});
    return standings;
}

// Adds `change` to the kept row of branch `shopid` (made when missing).
void addToKept(Database &db, int shopid, const StockStanding &change)
{
    db.exec(
        QStringLiteral("insert into 库存金额汇总(shopid,库存金额,库存量,异常数,异常金额) values "
                       "(:s,:v,:q,:a,:av) on conflict (shopid) do update set "
                       "库存金额=round(库存金额汇总.库存金额+excluded.库存金额,4),"
                       "库存量=round(库存金额汇总.库存量+excluded.库存量,4),"
                       "异常数=库存金额汇总.异常数+excluded.异常数,"
                       "异常金额=round(库存金额汇总.异常金额+excluded.异常金额,4)"),
        {{QStringLiteral("s"), shopid},
         {QStringLiteral("v"), change.value.toSqlText()},
         {QStringLiteral("q"), change.quantity.toSqlText()},
         {QStringLiteral("a"), change.anomalies},
         {QStringLiteral("av"), change.anomalyValue.toSqlText()}});
}

// The differences collected in one transaction, added to the kept rows in branch order.
class StockValueStep : public CommitStep {
public:
    int rank() const override { return 2; } // after the warehouse flow totals
    void add(int shopid, const StockStanding &change) { m_changes[shopid] += change; }

    void run(Database &db) override
    {
        for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
            if (it.value() != StockStanding())
                addToKept(db, it.key(), it.value());
    }

private:
    QMap<int, StockStanding> m_changes;
};

} // namespace

StockStanding &StockStanding::operator+=(const StockStanding &other)
{
    value += other.value;
    quantity += other.quantity;
    anomalies += other.anomalies;
    anomalyValue += other.anomalyValue;
    return *this;
}

StockStanding &StockStanding::operator-=(const StockStanding &other)
{
    value -= other.value;
    quantity -= other.quantity;
    anomalies -= other.anomalies;
    anomalyValue -= other.anomalyValue;
    return *this;
}

QString SqlSumInUnits(const QString &expression)
{
    return QStringLiteral("cast(sum(%1) as bigint)").arg(SqlInUnits(expression));
}

QHash<int, StockStanding> MeasureStockStanding(Database &db, const QList<int> &goods)
{
    QList<int> keys = goods;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.isEmpty())
        return {};
    // Row by row from the goods' list, summed here: SQLite would build a temporary b-tree for the
    // list, the grouping and the distinct count, each with a page cache made and freed again,
    // and a save measures twice. Each row is rounded in SQL as the grouped statement rounds it.
    SqlParams params;
    const QString negative = QStringLiteral("(%1)").arg(QString::fromUtf8(StockAnomalyRows));
    QSqlQuery rows = db.exec(
        QStringLiteral("select v.shopid,v.商品编号,%1,%2,case when %3 then 1 else 0 end from %4 j "
                       "join 库存明细视图 v on v.商品编号=j.value")
            .arg(SqlInUnits(QStringLiteral("v.数量*v.平均价")),
                 SqlInUnits(QStringLiteral("v.数量")), negative,
                 PostingRows::inList(db.dialect(), keys, params)),
        params);
    QHash<int, StockStanding> standings;
    QHash<int, QSet<int>> anomalous;
    while (rows.next()) {
        const int shopid = rows.value(0).toInt();
        StockStanding &standing = standings[shopid];
        const Money value = Money::fromUnits(rows.value(2).toLongLong());
        standing.value += value;
        standing.quantity += Money::fromUnits(rows.value(3).toLongLong());
        if (rows.value(4).toInt() != 0) {
            standing.anomalyValue += value;
            anomalous[shopid].insert(rows.value(1).toInt());
        }
    }
    for (auto it = anomalous.cbegin(); it != anomalous.cend(); ++it)
        standings[it.key()].anomalies = int(it.value().size());
    return standings;
}

StockValueChange::StockValueChange(Database &db, const QList<int> &goods)
    : m_db(db)
    , m_goods(goods)
    , m_before(MeasureStockStanding(db, goods))
{
}

void StockValueChange::keep()
{
    StockValueStep &step = m_db.commitStep<StockValueStep>();
    const QHash<int, StockStanding> after = MeasureStockStanding(m_db, m_goods);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        step.add(it.key(), it.value());
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        StockStanding taken;
        taken -= it.value();
        step.add(it.key(), taken);
    }
    m_before = after;
}

QHash<int, StockStanding> ReadStockStanding(Database &db, int shopid)
{
    return readStandings(db.exec(
        QStringLiteral("select shopid,%1,%2,sum(异常数),%3 from 库存金额汇总 "
                       "where (:all=0 or shopid=:s) group by shopid")
            .arg(SqlSumInUnits(QStringLiteral("库存金额")), SqlSumInUnits(QStringLiteral("库存量")),
                 SqlSumInUnits(QStringLiteral("异常金额"))),
        {{QStringLiteral("all"), shopid}, {QStringLiteral("s"), shopid}}));
}

void RebuildStockValue(Database &db)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 库存金额汇总"));
    const QHash<int, StockStanding> standings = readStandings(db.exec(standingStatement()));
    for (auto it = standings.cbegin(); it != standings.cend(); ++it)
        addToKept(db, it.key(), it.value());
    transaction.commit();
}
