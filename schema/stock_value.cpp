/*
 * Keeps running totals of stock per branch, per warehouse with disabled flag, and per goods, so
 * that they can be read without adding up the stock rows. A change is bracketed by two measures of
 * the goods concerned: the goods' own rows are written at once, while the differences of branches
 * and warehouses gather in a commit step shared by the transaction. Measuring and rebuilding read
 * the same row layout through the same summing class, so both round alike. A rebuild empties the
 * chosen tables and fills them from the whole stock view.
 */
#include "schema/stock_value.h"

#include "core/data/transaction.h"
#include "schema/batch_insert.h"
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
    // 1.2345 becomes 12345. Rounding before the cast matters: a product stored as 12344.999999
    // would otherwise lose a unit. The inner brackets keep an expression such as a+b whole.
    return QStringLiteral("cast(round((%1)*10000) as bigint)").arg(expression);
}

// Expects the columns shopid, value, quantity, anomaly count and anomaly value, with the amounts
// in units. The query must give one row a branch, since a second one would replace the first.
QHash<int, StockStanding> readStandings(const Database &db, QSqlQuery rows)
{
    QHash<int, StockStanding> standings;
    while (db.next(rows))
        standings.insert(rows.value(0).toInt(),
                         {Money::fromUnits(rows.value(1).toLongLong()),
                          Money::fromUnits(rows.value(2).toLongLong()), rows.value(3).toInt(),
                          Money::fromUnits(rows.value(4).toLongLong())});
    return standings;
}

// Adds `change` to the kept row of branch `shopid` (made when missing).
void addToKept(Database &db, int shopid, const StockStanding &change)
{
    // The addition happens in the database, on the row as it stands then, so a change committed by
    // another transaction in the meantime is kept. A kept 100 with a change of -25.5 becomes 74.5;
    // rounding to four decimals stops floating remainders from piling up.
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

// heldValues() gives its values in this order; change the two together.
const QStringList kHeldColumns{QStringLiteral("有货数"), QStringLiteral("行数"),
                               QStringLiteral("库存量"), QStringLiteral("库存金额")};

QVariantList heldValues(const HeldStock &held)
{
    return {held.held, held.rows, held.quantity.toSqlText(), held.value.toSqlText()};
}

// Adds each warehouse's change to its kept rows (made when missing).
void addToKeptWarehouses(Database &db, const QMap<std::pair<int, int>, HeldStock> &changes)
{
    QList<QVariantList> rows;
    // A warehouse whose changes cancel out is skipped, so its kept row is neither written nor
    // locked.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        if (it.value() != HeldStock())
            rows.append(QVariantList{it.key().first, it.key().second} + heldValues(it.value()));
    InsertRows(db, QStringLiteral("分仓库存汇总"),
               QStringList{QStringLiteral("仓库编号"), QStringLiteral("停用")} + kHeldColumns, rows,
               QStringLiteral(" on conflict (仓库编号,停用) do update set "
                              "有货数=分仓库存汇总.有货数+excluded.有货数,"
                              "行数=分仓库存汇总.行数+excluded.行数,"
                              "库存量=round(分仓库存汇总.库存量+excluded.库存量,4),"
                              "库存金额=round(分仓库存汇总.库存金额+excluded.库存金额,4)"));
}

// Sets the kept rows of the goods to what they hold now.
void writeKeptGoods(Database &db, const QMap<int, GoodsStock> &goods)
{
    // Unlike the branch and warehouse rows these are replaced, not added to, so the caller must
    // pass complete figures for each goods.
    QList<QVariantList> rows;
    for (auto it = goods.cbegin(); it != goods.cend(); ++it)
        rows.append(QVariantList{it.key(), it.value().disabled} + heldValues(it.value().stock));
    InsertRows(db, QStringLiteral("商品库存汇总"),
               QStringList{QStringLiteral("商品编号"), QStringLiteral("停用")} + kHeldColumns, rows,
               QStringLiteral(" on conflict (商品编号) do update set 停用=excluded.停用,"
                              "有货数=excluded.有货数,行数=excluded.行数,库存量=excluded.库存量,"
                              "库存金额=excluded.库存金额"));
}

// The differences collected in one transaction, added to the kept rows in branch and warehouse
// order.
class StockValueStep : public CommitStep {
public:
    int rank() const override { return 2; } // after the warehouse flow totals
    // Several changes in one transaction add up here, so each branch is written at most once. The
    // ordered map makes transactions take the branch rows in the same sequence, which keeps two of
    // them from waiting on each other.
    void add(int shopid, const StockStanding &change) { m_changes[shopid] += change; }
    void add(const std::pair<int, int> &warehouse, const HeldStock &change)
    {
        m_warehouses[warehouse] += change;
    }

    void run(Database &db) override
    {
        for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
            if (it.value() != StockStanding())
                addToKept(db, it.key(), it.value());
        addToKeptWarehouses(db, m_warehouses);
    }

private:
    QMap<int, StockStanding> m_changes;
    QMap<std::pair<int, int>, HeldStock> m_warehouses;
};

// Every stock row of the warehouses, read as the measure reads a goods' rows: shopid, goods,
// value and quantity in units, the anomaly test, warehouse, disabled flag, the stock test, the
// goods' average cost.
QString measuredRows(const QString &source, const QString &joined)
{
    // The brackets keep an `or` inside the condition from spilling into the surrounding test.
    const QString negative = QStringLiteral("(%1)").arg(QString::fromUtf8(StockAnomalyRows));
    // `source` goes before the view and has to end in a join, `joined` holds its condition; with
    // both empty the whole view is read. MeasuredSum reads the columns by position, so their order
    // is fixed.
    return QStringLiteral("select v.shopid,v.商品编号,%1,%2,case when %3 then 1 else 0 end,"
                          "v.仓库编号,case when v.停用<>0 then 1 else 0 end,case when v.数量<>0 "
                          "then 1 else 0 end,v.平均价 from %4 库存明细视图 v%5")
        .arg(SqlInUnits(QStringLiteral("v.数量*v.平均价")), SqlInUnits(QStringLiteral("v.数量")),
             negative, source, joined);
}

// Sums the rows of measuredRows(), one at a time; `column(i)` is the row's column i.
class MeasuredSum {
public:
    // A template, so that it takes a row of an open query as well as one already fetched into a
    // list.
    template <class Column> void add(const Column &column)
    {
        const int shopid = column(0).toInt();
        const int goods = column(1).toInt();
        const Money value = Money::fromUnits(column(2).toLongLong());
        const Money quantity = Money::fromUnits(column(3).toLongLong());
        StockStanding &standing = m_measure.branches[shopid];
        standing.value += value;
        standing.quantity += quantity;
        if (column(4).toInt() != 0) {
            standing.anomalyValue += value;
            // A set, because the anomaly count is of goods, not rows: goods below zero in two
            // warehouses of a branch count once, though the value of both rows is added.
            m_anomalous[shopid].insert(goods);
        }
        const int held = column(7).toInt();
        const int disabled = column(6).toInt();
        m_measure.warehouses[{column(5).toInt(), disabled}] += HeldStock{held, 1, quantity, value};
        GoodsStock &goodsStock = m_measure.goods[goods];
        goodsStock.disabled = disabled;
        // The value is left at zero here, since take() works it out from the total quantity.
        goodsStock.stock += HeldStock{held, 1, quantity, Money()};
        m_averages.insert(goods, Money::fromSql(column(8)));
    }

    // Finishes the figures that need all rows, then moves the result out, so the object is spent
    // afterwards.
    StockMeasure take()
    {
        for (auto it = m_anomalous.cbegin(); it != m_anomalous.cend(); ++it)
            m_measure.branches[it.key()].anomalies = int(it.value().size());
        // Rounding once can differ from the sum of rounded rows. Two rows of 0.2 at 0.3333 give
        // 0.0667 each, 0.1334 together, in the branch and warehouse totals, but 0.4 × 0.3333 gives
        // 0.1333 here.
        for (auto it = m_measure.goods.begin(); it != m_measure.goods.end(); ++it)
            it->stock.value = it->stock.quantity.times(m_averages.value(it.key()));
        return std::move(m_measure);
    }

private:
    StockMeasure m_measure;
    QHash<int, QSet<int>> m_anomalous;
    QHash<int, Money> m_averages;
};

bool hasTable(Database &db, const QString &table)
{
    return db.handle().tables().contains(table, Qt::CaseInsensitive);
}

// Makes the kept rows of the branches and of the warehouses and goods afresh from every stock row.
void rebuildKept(Database &db, bool branches, bool held)
{
    // Emptying and refilling share one transaction, so a failure between them does not leave the
    // totals empty.
    Transaction transaction(db);
    MeasuredSum sum;
    QSqlQuery rows = db.exec(measuredRows({}, {}));
    while (db.next(rows))
        sum.add([&rows](int column) { return rows.value(column); });
    const StockMeasure measure = sum.take();
    if (branches) {
        // Once the table is empty, adding to the kept rows is the same as setting them.
        db.exec(QStringLiteral("delete from 库存金额汇总"));
        for (auto it = measure.branches.cbegin(); it != measure.branches.cend(); ++it)
            addToKept(db, it.key(), it.value());
    }
    if (held) {
        db.exec(QStringLiteral("delete from 分仓库存汇总"));
        db.exec(QStringLiteral("delete from 商品库存汇总"));
        addToKeptWarehouses(db, measure.warehouses);
        writeKeptGoods(db, measure.goods);
    }
    transaction.commit();
}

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

// Each row is rounded to whole units before the sum, so the sum runs over integers. The outer cast
// brings the result back to bigint where a database widens it.
QString SqlSumInUnits(const QString &expression)
{
    return QStringLiteral("cast(sum(%1) as bigint)").arg(SqlInUnits(expression));
}

HeldStock &HeldStock::operator+=(const HeldStock &other)
{
    held += other.held;
    rows += other.rows;
    quantity += other.quantity;
    value += other.value;
    return *this;
}

HeldStock &HeldStock::operator-=(const HeldStock &other)
{
    held -= other.held;
    rows -= other.rows;
    quantity -= other.quantity;
    value -= other.value;
    return *this;
}

StockMeasure MeasureStock(Database &db, const QList<int> &goods)
{
    // Sorted and freed of duplicates: {5,3,5} becomes {3,5}. A repeated number would match its
    // stock rows twice in the join and double their figures.
    QList<int> keys = goods;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.isEmpty())
        return {};
    // Row by row from the goods' list, summed here: SQLite would build a temporary b-tree for the
    // list, the grouping and the distinct count, each with a page cache made and freed again,
    // and a save measures twice. Each row is rounded in SQL as the grouped statement rounds it.
    SqlParams params;
    MeasuredSum sum;
    for (const QVariantList &row :
         db.rows(measuredRows(PostingRows::inList(db.dialect(), keys, params) +
                                  QStringLiteral(" j join"),
                              QStringLiteral(" on v.商品编号=j.value")),
                 params))
        sum.add([&row](int column) { return row.at(column); });
    StockMeasure measure = sum.take();
    // The lookup creates a zero entry. When the last stock row of a goods is deleted, this entry
    // lets keep() see the change and set the kept row to zero; without it the old figures would
    // stay.
    for (int id : keys)
        measure.goods[id]; // a goods without stock rows holds nothing
    return measure;
}

QHash<int, StockStanding> MeasureStockStanding(Database &db, const QList<int> &goods)
{
    // Runs the full measure and hands on the branch part.
    return MeasureStock(db, goods).branches;
}

void LockGoodsForStock(Database &db, int goods)
{
    // The result is not used; the statement is run for its row lock, which lasts until the
    // transaction ends.
    db.exec(QStringLiteral("select 商品编号 from 商品资料 where 商品编号=:g") +
                db.dialect().forUpdate(),
            {{QStringLiteral("g"), goods}});
}

// The first measure is taken right here, so the object has to be made before the rows change. It
// holds a reference to the database, which must outlive it.
StockValueChange::StockValueChange(Database &db, const QList<int> &goods)
    : m_db(db)
    , m_goods(goods)
    , m_before(MeasureStock(db, goods))
{
}

void StockValueChange::keep()
{
    StockValueStep &step = m_db.commitStep<StockValueStep>();
    const StockMeasure after = MeasureStock(m_db, m_goods);
    // The new standing goes in as a plus and the old one as a minus: a branch that went from 100
    // to 80 gets +80 and -100, together -20. Two passes also cover a branch found in just one of
    // the measures.
    for (auto it = after.branches.cbegin(); it != after.branches.cend(); ++it)
        step.add(it.key(), it.value());
    for (auto it = m_before.branches.cbegin(); it != m_before.branches.cend(); ++it) {
        StockStanding taken;
        // Subtracting from a fresh zero standing gives the negative of the old one.
        taken -= it.value();
        step.add(it.key(), taken);
    }
    for (auto it = after.warehouses.cbegin(); it != after.warehouses.cend(); ++it)
        step.add(it.key(), it.value());
    // When goods become disabled, their stock moves between two keys of the same warehouse: the
    // minus falls on flag 0 and the plus on flag 1.
    for (auto it = m_before.warehouses.cbegin(); it != m_before.warehouses.cend(); ++it) {
        HeldStock taken;
        taken -= it.value();
        step.add(it.key(), taken);
    }
    // The goods are locked: their own rows are written now, where they changed.
    QMap<int, GoodsStock> changed;
    // Goods missing from the first measure compare with an empty entry, so they are written only
    // if they now hold something or are disabled.
    for (auto it = after.goods.cbegin(); it != after.goods.cend(); ++it)
        if (it.value() != m_before.goods.value(it.key()))
            changed.insert(it.key(), it.value());
    writeKeptGoods(m_db, changed);
    // The new measure becomes the starting point, so another change followed by a second keep()
    // adds just its own difference.
    m_before = after;
}

QHash<int, StockStanding> ReadStockStanding(Database &db, int shopid)
{
    // The number is bound twice: as :all it switches the filter off when 0, as :s it picks the
    // branch. A branch without a kept row is missing from the result.
    return readStandings(
        db, db.exec(QStringLiteral("select shopid,%1,%2,sum(异常数),%3 from 库存金额汇总 "
                                   "where (:all=0 or shopid=:s) group by shopid")
                        .arg(SqlSumInUnits(QStringLiteral("库存金额")),
                             SqlSumInUnits(QStringLiteral("库存量")),
                             SqlSumInUnits(QStringLiteral("异常金额"))),
                    {{QStringLiteral("all"), shopid}, {QStringLiteral("s"), shopid}}));
}

QMap<std::pair<int, int>, HeldStock> ReadWarehouseStock(Database &db)
{
    QMap<std::pair<int, int>, HeldStock> kept;
    // The key is the warehouse with its disabled flag, so a warehouse can appear twice. Amounts
    // are read in units to avoid floating remainders.
    QSqlQuery rows = db.exec(
        QStringLiteral("select 仓库编号,停用,有货数,行数,%1,%2 from 分仓库存汇总")
            .arg(SqlInUnits(QStringLiteral("库存量")), SqlInUnits(QStringLiteral("库存金额"))));
    while (db.next(rows))
        kept.insert({rows.value(0).toInt(), rows.value(1).toInt()},
                    {rows.value(2).toInt(), rows.value(3).toInt(),
                     Money::fromUnits(rows.value(4).toLongLong()),
                     Money::fromUnits(rows.value(5).toLongLong())});
    return kept;
}

QMap<int, GoodsStock> ReadGoodsStock(Database &db)
{
    QMap<int, GoodsStock> kept;
    // The kept value is returned as stored, without working it out again from quantity and average
    // cost.
    QSqlQuery rows = db.exec(
        QStringLiteral("select 商品编号,停用,有货数,行数,%1,%2 from 商品库存汇总")
            .arg(SqlInUnits(QStringLiteral("库存量")), SqlInUnits(QStringLiteral("库存金额"))));
    while (db.next(rows))
        kept.insert(rows.value(0).toInt(), {rows.value(1).toInt(),
                                            {rows.value(2).toInt(), rows.value(3).toInt(),
                                             Money::fromUnits(rows.value(4).toLongLong()),
                                             Money::fromUnits(rows.value(5).toLongLong())}});
    return kept;
}

void RebuildStockValue(Database &db)
{
    // A set upgraded through the branches' step gets the warehouses' and goods' tables later.
    rebuildKept(db, true, hasTable(db, QStringLiteral("分仓库存汇总")));
}

void RebuildHeldStock(Database &db)
{
    // The branch totals stay as they are. The warehouse and goods tables must exist, as nothing
    // checks for them on this path.
    rebuildKept(db, false, true);
}
