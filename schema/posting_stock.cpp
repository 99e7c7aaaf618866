/*
 * Posts stock movements, takes them back by document number, and sets a warehouse to its counted
 * quantities. Each of these jobs opens a transaction, locks the goods rows, works out new stock
 * and average cost in memory, and writes the results before it commits. Changes per goods and
 * warehouse gather in a sorted map for moveStock, while writeGoods stores the totals held in the
 * GoodsState hash. A count moves the stock itself and then hands addMovements rows that only
 * record it.
 */
#include "schema/posting_service.h"

#include "schema/batch_insert.h"
#include "schema/flow_day_summary.h"
#include "schema/posting_rows.h"
#include "schema/stock_value.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <optional>

// The stock side of the postings: goods locks, stock rows, flow rows and applying a count.

using PostingRows::inList;
using PostingRows::updateRows;

namespace {

// Rounds half away from zero: 7 ÷ 2 gives 4 and -7 ÷ 2 gives -4. The divisor must not be zero;
// blended's callers pass a positive one.
int64_t divideRounded(__int128 value, int64_t divisor)
{
    __int128 quotient = value / divisor;
    __int128 rest = value % divisor;
    if (rest < 0)
        rest = -rest;
    // The step's direction comes from the operands, since a quotient truncated to 0 has lost its
    // sign: -1 ÷ 2 has to become -1. The divisor is widened before it is negated so that the
    // smallest int64_t fits.
    if (2 * rest >= (divisor < 0 ? -__int128(divisor) : __int128(divisor)))
        quotient += (value < 0) != (divisor < 0) ? -1 : 1;
    return static_cast<int64_t>(quotient);
}

// Q·A ± q·p over Q ± q: the average of two stocks of known value.
Money blended(Money stock, Money average, Money quantity, Money price, int sign, Money rest)
{
    // Each product carries the scale twice, and dividing by the units of the remaining quantity
    // takes one off again. 10 at 2.00 plus 5 at 3.50 is 37.50 over 15, so 2.50.
    const __int128 value = __int128(stock.units()) * average.units() +
                           sign * __int128(quantity.units()) * price.units();
    // Taking back more value than the stock carries would give a negative average, so the old one
    // stays: 10 at 1.00 less 5 at 3.00 keeps 1.00.
    if (value < 0)
        return average;
    return Money::fromUnits(divideRounded(value, rest.units()));
}

} // namespace

QHash<int, PostingService::GoodsState> PostingService::lockGoods(QList<int> goods)
{
    std::sort(goods.begin(), goods.end());
    // std::unique drops only neighbouring duplicates, so this relies on the sort above.
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
    QHash<int, GoodsState> states;
    if (goods.isEmpty())
        return states;
    // Every saver locks the goods rows it moves in goods order before it touches their stock
    // rows, so two savers of the same goods queue instead of losing an update or deadlocking.
    SqlParams params;
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("select 商品编号,现有库存,平均价 from 商品资料 where 商品编号 in ") +
            inList(m_db.dialect(), goods, params) + QStringLiteral(" order by 商品编号") +
            m_db.dialect().forUpdate(),
        params);
    for (const QVariantList &row : rows)
        states.insert(row.at(0).toInt(), {Money::fromSql(row.at(1)), Money::fromSql(row.at(2))});
    return states;
}

// Writes absolute totals, not differences. They are right only if the states were read by
// lockGoods in the same transaction and its locks are still held.
void PostingService::writeGoods(const QHash<int, GoodsState> &goods)
{
    QList<int> keys = goods.keys();
    std::sort(keys.begin(), keys.end());
    QList<QVariantList> rows;
    for (int id : keys) {
        const GoodsState &state = goods[id];
        // Goods that were locked but only had recorded rows are left out.
        if (state.changed)
            rows.append({id, state.stock.toSqlText(), state.average.toSqlText()});
    }
    updateRows(m_db, QStringLiteral("商品资料"), QStringLiteral("商品编号"),
               {QStringLiteral("现有库存"), QStringLiteral("平均价")}, rows);
}

// The changes are signed and keyed by goods, then warehouse, so several lines of one goods become
// a single row and the upsert meets each key once.
void PostingService::moveStock(const QMap<std::pair<int, int>, Money> &changes)
{
    QList<QVariantList> rows;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Lines that cancel out, such as +5 and -5, touch no stock row and create none.
        if (!it.value().isZero())
            rows.append({it.key().first, it.key().second, it.value().toSqlText()});
    }
    // A new key starts with the change as its quantity, and an existing row has it added: 12 held
    // and a change of -3 leave 9. A null quantity counts as 0.
    InsertRows(m_db, QStringLiteral("仓库库存"),
               {QStringLiteral("商品编号"), QStringLiteral("仓库编号"), QStringLiteral("数量")},
               rows,
               QStringLiteral(" on conflict (商品编号,仓库编号) do update set "
                              "数量=coalesce(仓库库存.数量,0)+excluded.数量"));
}

// The lines are worked in list order on a running state, so a later line of the same goods sees
// the stock and average the earlier ones left.
void PostingService::addMovements(const QString &number, const QDateTime &moment,
                                  const QList<Movement> &movements)
{
    Transaction transaction(m_db);
    QList<int> goods;
    for (const Movement &movement : movements)
        goods << movement.goods;
    QHash<int, GoodsState> states = lockGoods(goods);
    // Recorded rows alone (a count's) move neither stock nor cost: there is nothing to measure.
    const bool movesValue =
        std::any_of(movements.cbegin(), movements.cend(), [](const Movement &movement) {
            // An unknown type counts as moving value here; the loop below refuses it.
            const FlowType *type = FindFlowType(movement.flowType);
            return !type || type->direction != StockDirection::Recorded ||
                   (type->costBearing && movement.in > Money());
        });
    std::optional<StockValueChange> value;
    // Set up after the goods are locked and before any stock is written; keep() follows once the
    // stock and goods rows are in place.
    if (movesValue)
        value.emplace(m_db, states.keys());
    QMap<std::pair<int, int>, Money> stockChanges;
    QList<QVariantList> flowRows;
    FlowDaySummary summary;
    for (const Movement &movement : movements) {
        const FlowType *type = FindFlowType(movement.flowType);
        if (!type)
            throw DbError(QStringLiteral("“%1”不是商品流通类型").arg(movement.flowType));
        GoodsState &state = states[movement.goods];
        // A recorded row keeps the price its writer gives (a count: the line's cost).
        Money price = type->direction == StockDirection::Recorded ? movement.price : state.average;
        if (type->costBearing && movement.in > Money()) {
            price = movement.price;
            // Blends with the stock as it was before this line, so it must run before the stock is
            // raised below. With zero or negative stock the old average has nothing to weigh, and
            // the incoming price replaces it.
            state.average = state.stock > Money() ? blended(state.stock, state.average, movement.in,
                                                            price, 1, state.stock + movement.in)
                                                  : price;
            state.changed = true;
        }
        if (type->direction != StockDirection::Recorded) {
            const Money change = movement.in - movement.out;
            state.stock += change;
            state.changed = true;
            stockChanges[{movement.goods, movement.warehouse}] += change;
        }
        // The price used is stored with the row because removeFlows needs it to take a
        // cost-bearing receipt out of the average again.
        flowRows.append({number, movement.goods, moment, movement.flowType, movement.warehouse,
                         movement.in.toSqlText(), movement.out.toSqlText(), price.toSqlText()});
        summary.add(movement.goods, moment.date(), movement.warehouse, movement.flowType,
                    movement.in, movement.out, price, 1);
    }
    InsertRows(m_db, QStringLiteral("商品流通表"),
               {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("日期"),
                QStringLiteral("类型"), QStringLiteral("进出仓"), QStringLiteral("进数量"),
                QStringLiteral("出数量"), QStringLiteral("价格")},
               flowRows);
    summary.write(m_db);
    moveStock(stockChanges);
    writeGoods(states);
    if (value)
        value->keep();
    transaction.commit();
}

// Works from the stored flow rows alone, so the document's own lines may already have changed. A
// type that is no longer known still has its quantity reversed, but leaves the average as it is.
void PostingService::removeFlows(const QString &number)
{
    Transaction transaction(m_db);
    struct Row {
        int goods, warehouse;
        Money in, out, price;
        QString type;
        QDate day;
    };
    QList<Row> flows;
    QList<int> goods;
    const QList<QVariantList> rows =
        m_db.rows(QStringLiteral("select 商品编号,进出仓,进数量,出数量,价格,类型,日期 "
                                 "from 商品流通表 where 单号=:n order by 编号 desc"),
                  {{"n", number}});
    FlowDaySummary summary;
    for (const QVariantList &row : rows) {
        flows.append({row.at(0).toInt(), row.at(1).toInt(), Money::fromSql(row.at(2)),
                      Money::fromSql(row.at(3)), Money::fromSql(row.at(4)), row.at(5).toString(),
                      row.at(6).toDateTime().date()});
        goods << flows.last().goods;
        const Row &flow = flows.last();
        // The same values addMovements added, with a count of -1, so the day's sums cancel.
        // Recorded rows are included, though the loop below skips them.
        summary.add(flow.goods, flow.day, flow.warehouse, flow.type, flow.in, flow.out, flow.price,
                    -1);
    }
    if (flows.isEmpty()) {
        transaction.commit();
        return;
    }
    QHash<int, GoodsState> states = lockGoods(goods);
    StockValueChange value(m_db, states.keys());
    QMap<std::pair<int, int>, Money> stockChanges;
    // Taken back newest first, the reverse of how they were posted.
    for (const Row &flow : flows) {
        const FlowType *type = FindFlowType(flow.type);
        if (type && type->direction == StockDirection::Recorded)
            continue;
        GoodsState &state = states[flow.goods];
        if (type && type->costBearing && flow.in > Money()) {
            // Undoes the blend: 15 at 2.50 less 5 at 3.50 leaves 10 at 2.00. If nothing remains
            // there is no quantity to divide by, and the average stays.
            const Money rest = state.stock - flow.in;
            if (rest > Money())
                state.average = blended(state.stock, state.average, flow.in, flow.price, -1, rest);
        }
        const Money change = flow.out - flow.in;
        state.stock += change;
        state.changed = true;
        stockChanges[{flow.goods, flow.warehouse}] += change;
    }
    m_db.exec(QStringLiteral("delete from 商品流通表 where 单号=:n"), {{"n", number}});
    summary.write(m_db);
    moveStock(stockChanges);
    writeGoods(states);
    value.keep();
    transaction.commit();
}

// Sets the warehouse's stock to the counted quantities and returns the summed value of the
// differences at each line's cost, negative for a loss.
Money PostingService::applyCount(const QString &number, const QDateTime &moment)
{
    Transaction transaction(m_db);
    const int warehouse =
        m_db.scalar(QStringLiteral("select 盘点仓库 from 仓库盘点主表 where 盘点单号=:n"),
                    {{"n", number}})
            .toInt();
    struct Line {
        QVariant key;
        int goods;
        Money counted, cost, recorded;
    };
    QList<Line> lines;
    QList<int> goods;
    QSqlQuery rows = m_db.exec(QStringLiteral("select 自动编号,商品编号,数量,平均价,现存数量 from "
                                              "仓库盘点明细 where 单号=:n order by 自动编号"),
                               {{"n", number}});
    while (m_db.next(rows)) {
        lines.append({rows.value(0), rows.value(1).toInt(), Money::fromSql(rows.value(2)),
                      Money::fromSql(rows.value(3)), Money::fromSql(rows.value(4))});
        goods << lines.last().goods;
    }
    rows.finish();
    QHash<int, GoodsState> states = lockGoods(goods);
    StockValueChange value(m_db, states.keys());
    // Under the goods locks no other saver changes these stock rows until the commit.
    QHash<int, Money> stock;
    if (!states.isEmpty()) {
        SqlParams params{{QStringLiteral("w"), warehouse}};
        QSqlQuery held = m_db.exec(QStringLiteral("select 商品编号,数量 from 仓库库存 where "
                                                  "仓库编号=:w and 商品编号 in ") +
                                       inList(m_db.dialect(), states.keys(), params),
                                   params);
        while (m_db.next(held))
            stock.insert(held.value(0).toInt(), Money::fromSql(held.value(1)));
    }
    QList<QVariantList> missing;
    // Counted goods without a stock row here get one at zero. moveStock would not create it for a
    // line counted as 0, because that change is zero.
    for (int id : states.keys())
        if (!stock.contains(id))
            missing.append({id, warehouse, QStringLiteral("0")});
    InsertRows(m_db, QStringLiteral("仓库库存"),
               {QStringLiteral("商品编号"), QStringLiteral("仓库编号"), QStringLiteral("数量")},
               missing, QStringLiteral(" on conflict (商品编号,仓库编号) do nothing"));
    QMap<std::pair<int, int>, Money> stockChanges;
    QList<Movement> movements;
    QList<QVariantList> lineRows;
    Money difference;
    for (const Line &line : lines) {
        const Money before = stock.value(line.goods);
        const Money change = line.counted - before;
        // A second line for the same goods is measured against the first: with 10 held, lines of 8
        // and 9 change the stock by -2 and +1 and leave 9.
        stock[line.goods] = line.counted;
        difference += change.times(line.cost);
        // The counted quantity goes in and the former one out, so the row's balance is the change.
        // Its type has to be a recorded one, or addMovements would apply the change a second time.
        movements.append(
            {line.goods, warehouse, line.counted, before, line.cost, QStringLiteral("仓库盘点")});
        // Most lines of a count match the stock: they change no row.
        if (!change.isZero()) {
            stockChanges[{line.goods, warehouse}] += change;
            GoodsState &state = states[line.goods];
            state.stock += change;
            state.changed = true;
        }
        // The line's 现存数量 is corrected where the stock found under the lock differs from the
        // figure saved with the count.
        if (before != line.recorded)
            lineRows.append({line.key, before.toSqlText()});
    }
    // Written before addMovements, which locks and reads the same goods rows again.
    moveStock(stockChanges);
    writeGoods(states);
    value.keep(); // before the count's flow rows, which keep their own
    addMovements(number, moment, movements);
    updateRows(m_db, QStringLiteral("仓库盘点明细"), QStringLiteral("自动编号"),
               {QStringLiteral("现存数量")}, lineRows);
    for (const char *update : {"update 仓库盘点主表 set 盈亏金额=:a where 盘点单号=:n",
                               "update 财_审核 set 金额=:a where 单号=:n"})
        m_db.exec(QString::fromUtf8(update), {{"a", difference.toSqlText()}, {"n", number}});
    transaction.commit();
    return difference;
}
