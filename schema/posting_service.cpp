#include "schema/posting_service.h"

#include "schema/batch_insert.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

int64_t divideRounded(__int128 value, int64_t divisor)
{
    __int128 quotient = value / divisor;
    __int128 rest = value % divisor;
    if (rest < 0)
        rest = -rest;
    if (2 * rest >= (divisor < 0 ? -__int128(divisor) : __int128(divisor)))
        quotient += (value < 0) != (divisor < 0) ? -1 : 1;
    return static_cast<int64_t>(quotient);
}

// Q·A ± q·p over Q ± q: the average of two stocks of known value.
Money blended(Money stock, Money average, Money quantity, Money price, int sign, Money rest)
{
    const __int128 value = __int128(stock.units()) * average.units() +
                           sign * __int128(quantity.units()) * price.units();
    if (value < 0)
        return average;
    return Money::fromUnits(divideRounded(value, rest.units()));
}

// A unit's 比例 that cannot convert (missing, zero or negative) counts as the main unit.
Money ratioOf(const QVariant &value)
{
    const Money ratio = Money::fromSql(value);
    return ratio > Money() ? ratio : Money::fromInt(1);
}

QString inList(const QList<int> &values, SqlParams &params)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":in%1").arg(i);
        params.insert(QStringLiteral("in%1").arg(i), values[i]);
    }
    return u'(' + names.join(u',') + u')';
}

// Numbers into columns of many rows of `table`: each row is its integer key (`key`) and a value
// per column (exact numbers as text). PostgreSQL gets one statement per few hundred rows instead
// of a round trip per row. SQLite has no round trips, and its plan for a joined list of values
// builds a temporary table on disk: there one prepared statement runs once per row.
void updateRows(Database &db, const QString &table, const QString &key, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    if (db.engine() == Engine::SQLite) {
        QStringList assignments;
        for (qsizetype c = 0; c < columns.size(); ++c)
            assignments
                << QStringLiteral("%1=cast(:c%2 as numeric)").arg(SqlName(columns[c])).arg(c);
        QList<SqlParams> paramSets;
        for (const QVariantList &row : rows) {
            SqlParams params{{QStringLiteral("key"), row[0]}};
            for (qsizetype c = 1; c < row.size(); ++c)
                params.insert(QStringLiteral("c%1").arg(c - 1), row[c]);
            paramSets.append(params);
        }
        db.execEach(QStringLiteral("update %1 set %2 where %3=:key")
                        .arg(SqlName(table), assignments.join(u','), SqlName(key)),
                    paramSets);
        return;
    }
    constexpr qsizetype rowsPerStatement = 500;
    QStringList assignments;
    for (qsizetype c = 0; c < columns.size(); ++c)
        assignments
            << QStringLiteral("%1=cast(v.column%2 as numeric)").arg(SqlName(columns[c])).arg(c + 2);
    for (qsizetype first = 0; first < rows.size(); first += rowsPerStatement) {
        SqlParams params;
        QStringList tuples;
        for (qsizetype r = first; r < std::min(rows.size(), first + rowsPerStatement); ++r) {
            QStringList names;
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                const QString name = QStringLiteral("r%1c%2").arg(r).arg(c);
                names << u':' + name;
                params.insert(name, rows[r][c]);
            }
            tuples << u'(' + names.join(u',') + u')';
        }
        db.exec(QStringLiteral("update %1 set %2 from (values %3) as v where "
                               "%1.%4=cast(v.column1 as integer)")
                    .arg(SqlName(table), assignments.join(u','), tuples.join(u','), SqlName(key)),
                params);
    }
}

// The movement of a header's own goods: its quantity in main units, into or out of `warehouse`
// as the leg's flow type goes.
PostingService::Movement headerMovement(const QString &number, const PostingKind::HeaderLeg &leg,
                                        const std::function<QVariant(const QString &)> &value,
                                        int warehouse)
{
    const int goods = value(leg.goodsColumn).toInt();
    const Money quantity = Money::fromSql(value(leg.quantityColumn));
    if (goods <= 0 || quantity.isZero())
        throw DbError(QStringLiteral("单据%1没有%2或%3，不能进出库存")
                          .arg(number, leg.goodsColumn, leg.quantityColumn));
    if (warehouse <= 0)
        throw DbError(QStringLiteral("单据%1没有选择仓库，不能进出库存").arg(number));
    const FlowType *type = FindFlowType(leg.flowType);
    const bool incoming = type && type->direction == StockDirection::In;
    return {goods,
            warehouse,
            incoming ? quantity : Money(),
            incoming ? Money() : quantity,
            Money::fromSql(value(leg.priceColumn)),
            leg.flowType};
}

} // namespace

PostingService::PostingService(Database &db)
    : m_db(db)
{
}

QHash<int, PostingService::GoodsState> PostingService::lockGoods(QList<int> goods)
{
    std::sort(goods.begin(), goods.end());
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
    QHash<int, GoodsState> states;
    if (goods.isEmpty())
        return states;
    // Every saver locks the goods rows it moves in goods order before it touches their stock
    // rows, so two savers of the same goods queue instead of losing an update or deadlocking.
    SqlParams params;
    QSqlQuery rows = m_db.exec(
        QStringLiteral("select 商品编号,现有库存,平均价 from 商品资料 where 商品编号 in ") +
            inList(goods, params) + QStringLiteral(" order by 商品编号") +
            m_db.dialect().forUpdate(),
        params);
    while (rows.next())
        states.insert(rows.value(0).toInt(),
                      {Money::fromSql(rows.value(1)), Money::fromSql(rows.value(2))});
    return states;
}

void PostingService::writeGoods(const QHash<int, GoodsState> &goods)
{
    QList<int> keys = goods.keys();
    std::sort(keys.begin(), keys.end());
    QList<QVariantList> rows;
    for (int id : keys) {
        const GoodsState &state = goods[id];
        if (state.changed)
            rows.append({id, state.stock.toSqlText(), state.average.toSqlText()});
    }
    updateRows(m_db, QStringLiteral("商品资料"), QStringLiteral("商品编号"),
               {QStringLiteral("现有库存"), QStringLiteral("平均价")}, rows);
}

void PostingService::moveStock(const QMap<std::pair<int, int>, Money> &changes)
{
    QList<QVariantList> rows;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!it.value().isZero())
            rows.append({it.key().first, it.key().second, it.value().toSqlText()});
    }
    InsertRows(m_db, QStringLiteral("仓库库存"),
               {QStringLiteral("商品编号"), QStringLiteral("仓库编号"), QStringLiteral("数量")},
               rows,
               QStringLiteral(" on conflict (商品编号,仓库编号) do update set "
                              "数量=coalesce(仓库库存.数量,0)+excluded.数量"));
}

void PostingService::addMovements(const QString &number, const QDateTime &moment,
                                  const QList<Movement> &movements)
{
    Transaction transaction(m_db);
    QList<int> goods;
    for (const Movement &movement : movements)
        goods << movement.goods;
    QHash<int, GoodsState> states = lockGoods(goods);
    QMap<std::pair<int, int>, Money> stockChanges;
    QList<QVariantList> flowRows;
    for (const Movement &movement : movements) {
        const FlowType *type = FindFlowType(movement.flowType);
        if (!type)
            throw DbError(QStringLiteral("“%1”不是商品流通类型").arg(movement.flowType));
        GoodsState &state = states[movement.goods];
        // A recorded row keeps the price its writer gives (a count: the line's cost).
        Money price = type->direction == StockDirection::Recorded ? movement.price : state.average;
        if (type->costBearing && movement.in > Money()) {
            price = movement.price;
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
        flowRows.append({number, movement.goods, moment, movement.flowType, movement.warehouse,
                         movement.in.toSqlText(), movement.out.toSqlText(), price.toSqlText()});
    }
    InsertRows(m_db, QStringLiteral("商品流通表"),
               {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("日期"),
                QStringLiteral("类型"), QStringLiteral("进出仓"), QStringLiteral("进数量"),
                QStringLiteral("出数量"), QStringLiteral("价格")},
               flowRows);
    moveStock(stockChanges);
    writeGoods(states);
    transaction.commit();
}

void PostingService::removeFlows(const QString &number)
{
    Transaction transaction(m_db);
    struct Row {
        int goods, warehouse;
        Money in, out, price;
        QString type;
    };
    QList<Row> flows;
    QList<int> goods;
    QSqlQuery rows = m_db.exec(QStringLiteral("select 商品编号,进出仓,进数量,出数量,价格,类型 from "
                                              "商品流通表 where 单号=:n order by 编号 desc"),
                               {{"n", number}});
    while (rows.next()) {
        flows.append({rows.value(0).toInt(), rows.value(1).toInt(), Money::fromSql(rows.value(2)),
                      Money::fromSql(rows.value(3)), Money::fromSql(rows.value(4)),
                      rows.value(5).toString()});
        goods << flows.last().goods;
    }
    if (flows.isEmpty())
        return;
    QHash<int, GoodsState> states = lockGoods(goods);
    QMap<std::pair<int, int>, Money> stockChanges;
    // Taken back newest first, the reverse of how they were posted.
    for (const Row &flow : flows) {
        const FlowType *type = FindFlowType(flow.type);
        if (type && type->direction == StockDirection::Recorded)
            continue;
        GoodsState &state = states[flow.goods];
        if (type && type->costBearing && flow.in > Money()) {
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
    moveStock(stockChanges);
    writeGoods(states);
    transaction.commit();
}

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
        Money counted, cost, before;
    };
    QList<Line> lines;
    QList<int> goods;
    QSqlQuery rows = m_db.exec(QStringLiteral("select 自动编号,商品编号,数量,平均价 from "
                                              "仓库盘点明细 where 单号=:n order by 自动编号"),
                               {{"n", number}});
    while (rows.next()) {
        lines.append({rows.value(0), rows.value(1).toInt(), Money::fromSql(rows.value(2)),
                      Money::fromSql(rows.value(3)), Money()});
        goods << lines.last().goods;
    }
    rows.finish();
    QHash<int, GoodsState> states = lockGoods(goods);
    // Under the goods locks no other saver changes these stock rows until the commit.
    QList<QVariantList> missing;
    for (int id : states.keys())
        missing.append({id, warehouse, QStringLiteral("0")});
    InsertRows(m_db, QStringLiteral("仓库库存"),
               {QStringLiteral("商品编号"), QStringLiteral("仓库编号"), QStringLiteral("数量")},
               missing, QStringLiteral(" on conflict (商品编号,仓库编号) do nothing"));
    QHash<int, Money> stock;
    if (!states.isEmpty()) {
        SqlParams params{{QStringLiteral("w"), warehouse}};
        QSqlQuery held = m_db.exec(QStringLiteral("select 商品编号,数量 from 仓库库存 where "
                                                  "仓库编号=:w and 商品编号 in ") +
                                       inList(states.keys(), params),
                                   params);
        while (held.next())
            stock.insert(held.value(0).toInt(), Money::fromSql(held.value(1)));
    }
    QMap<std::pair<int, int>, Money> stockChanges;
    QList<Movement> movements;
    QList<QVariantList> lineRows;
    Money difference;
    for (Line &line : lines) {
        line.before = stock.value(line.goods);
        const Money change = line.counted - line.before;
        stock[line.goods] = line.counted;
        stockChanges[{line.goods, warehouse}] += change;
        GoodsState &state = states[line.goods];
        state.stock += change;
        state.changed = true;
        difference += change.times(line.cost);
        movements.append({line.goods, warehouse, line.counted, line.before, line.cost,
                          QStringLiteral("仓库盘点")});
        lineRows.append({line.key, line.before.toSqlText()});
    }
    moveStock(stockChanges);
    writeGoods(states);
    addMovements(number, moment, movements);
    updateRows(m_db, QStringLiteral("仓库盘点明细"), QStringLiteral("自动编号"),
               {QStringLiteral("现存数量")}, lineRows);
    for (const char *update : {"update 仓库盘点主表 set 盈亏金额=:a where 盘点单号=:n",
                               "update 财_审核 set 金额=:a where 单号=:n"})
        m_db.exec(QString::fromUtf8(update), {{"a", difference.toSqlText()}, {"n", number}});
    transaction.commit();
    return difference;
}

void PostingService::post(const PostingKind &kind, const QString &number, int operatorId)
{
    Transaction transaction(m_db);
    QStringList columns{SqlName(kind.dateColumn), SqlName(kind.branchColumn)};
    for (const QString &column :
         {kind.warehouseColumn, kind.counterLeg ? kind.counterLeg->warehouseColumn : QString(),
          kind.flowTypeChoice ? kind.flowTypeChoice->column : QString(),
          kind.headerLeg ? kind.headerLeg->goodsColumn : QString(),
          kind.headerLeg ? kind.headerLeg->quantityColumn : QString(),
          kind.headerLeg ? kind.headerLeg->priceColumn : QString(), kind.approvalAmountColumn,
          kind.discountColumn, kind.openItem ? kind.openItem->partnerColumn : QString(),
          kind.openItem ? kind.openItem->amountColumn : QString(),
          kind.openItem ? kind.openItem->termColumn : QString(),
          kind.openItem ? kind.openItem->dueDateColumn : QString(),
          kind.approvalByFlag ? kind.approvalByFlag->column : QString(),
          kind.approvalByFlag ? kind.approvalByFlag->set.amountColumn : QString(),
          kind.approvalByFlag ? kind.approvalByFlag->clear.amountColumn : QString()}) {
        if (!column.isEmpty() && !columns.contains(column, Qt::CaseInsensitive))
            columns << SqlName(column);
    }
    QSqlQuery headerRow = m_db.exec(
        QStringLiteral("select %1 from %2 where %3=:n")
            .arg(columns.join(u','), SqlName(kind.headerTable), SqlName(kind.numberColumn)),
        {{"n", number}});
    if (!headerRow.next())
        throw DbError(QStringLiteral("单据%1不存在，无法过账").arg(number));
    QVariantMap header;
    for (int i = 0; i < columns.size(); ++i)
        header.insert(columns[i].toLower(), headerRow.value(i));
    // PostgreSQL streams a result: it must be done with before the next statement runs.
    headerRow.finish();
    const auto headerValue = [&](const QString &column) { return header.value(column.toLower()); };
    const QDate date = headerValue(kind.dateColumn).toDate();

    struct Line {
        int goods;
        Money quantity, price, ratio;
    };
    QList<Line> lines;
    // A kind that posts nothing from its lines may keep them in columns of its own.
    if (!kind.totalColumn.isEmpty() || kind.movesStock() || kind.keepsBuyPrice) {
        QSqlQuery lineRows =
            m_db.exec(QStringLiteral(
                          "select l.商品编号,l.数量,l.商品价格,p.比例 from %1 l left join 商品价格 "
                          "p on p.编号=l.单位编号 where l.单号=:n order by l.商品编号")
                          .arg(SqlName(kind.lineTable)),
                      {{"n", number}});
        while (lineRows.next())
            lines.append({lineRows.value(0).toInt(), Money::fromSql(lineRows.value(1)),
                          Money::fromSql(lineRows.value(2)),
                          kind.convertUnits ? ratioOf(lineRows.value(3)) : Money::fromInt(1)});
    }

    if (!kind.totalColumn.isEmpty()) {
        Money total;
        for (const Line &line : lines)
            total += line.quantity.times(line.price);
        total = total.rounded(2);
        m_db.exec(QStringLiteral("update %1 set %2=:t where %3=:n")
                      .arg(SqlName(kind.headerTable), SqlName(kind.totalColumn),
                           SqlName(kind.numberColumn)),
                  {{"t", total.toSqlText()}, {"n", number}});
        header.insert(kind.totalColumn.toLower(), total.toSqlText());
    }

    if (kind.movesStock()) {
        QString flowType = kind.flowType;
        if (kind.flowTypeChoice) {
            const QString value = headerValue(kind.flowTypeChoice->column).toString().trimmed();
            flowType = kind.flowTypeChoice->types.value(value);
            if (flowType.isEmpty())
                throw DbError(QStringLiteral("单据%1的%2“%3”不能进出库存")
                                  .arg(number, kind.flowTypeChoice->column, value));
        }
        QList<PostingKind::CounterLeg> legs{{flowType, kind.warehouseColumn}};
        if (kind.counterLeg)
            legs << *kind.counterLeg;
        // The cost per main unit after the header's discount: price × (100 − d) ÷ (100 × ratio).
        const Money hundred = Money::fromInt(100);
        const Money discount = kind.discountColumn.isEmpty()
                                   ? Money()
                                   : Money::fromSql(headerValue(kind.discountColumn));
        QList<Movement> movements;
        for (const PostingKind::CounterLeg &leg : legs) {
            const int warehouse = headerValue(leg.warehouseColumn).toInt();
            // Stock of no warehouse would be found by no stock list and no stocktaking.
            if (warehouse <= 0 && !lines.isEmpty())
                throw DbError(QStringLiteral("单据%1没有选择仓库，不能进出库存").arg(number));
            const FlowType *type = FindFlowType(leg.flowType);
            const bool incoming = type && type->direction == StockDirection::In;
            for (const Line &line : lines) {
                const Money quantity = line.quantity.times(line.ratio);
                movements.append(
                    {line.goods, warehouse, incoming ? quantity : Money(),
                     incoming ? Money() : quantity,
                     line.price.times(hundred - discount).dividedBy(line.ratio.times(hundred)),
                     leg.flowType});
            }
        }
        if (kind.headerLeg)
            movements << headerMovement(number, *kind.headerLeg, headerValue,
                                        headerValue(kind.warehouseColumn).toInt());
        addMovements(number, QDateTime(date, QTime(0, 0)), movements);
    }

    const int branch = headerValue(kind.branchColumn).toInt();
    if (kind.writesApproval()) {
        PostingKind::ApprovalTerms terms{kind.title, kind.approvalCode, kind.approvalAmountColumn};
        if (kind.approvalByFlag)
            terms = headerValue(kind.approvalByFlag->column).toInt() != 0
                        ? kind.approvalByFlag->set
                        : kind.approvalByFlag->clear;
        WriteApprovalRow(m_db, {number, terms.code, date, terms.title,
                                terms.amountColumn.isEmpty()
                                    ? Money()
                                    : Money::fromSql(headerValue(terms.amountColumn)),
                                operatorId, branch});
    }

    if (kind.openItem) {
        const OpenItemRule &rule = *kind.openItem;
        const Money amount = Money::fromSql(headerValue(rule.amountColumn));
        const int partner = headerValue(rule.partnerColumn).toInt();
        const bool customer = rule.partner == OpenItemRule::Partner::Customer;
        const bool debit = rule.side == OpenItemRule::Side::Debit;
        m_db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:n"), {{"n", number}});
        const QVariant due = !rule.dueDateColumn.isEmpty()
                                 ? QVariant(headerValue(rule.dueDateColumn).toDate())
                             : rule.termColumn.isEmpty()
                                 ? QVariant()
                                 : QVariant(date.addDays(headerValue(rule.termColumn).toInt()));
        m_db.exec(
            QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,单位编号1,借款,贷款,"
                           "业务日期,期限日期,备注,shopid) values (:n,:c,:k,:u,:u1,:d,:cr,:date,"
                           ":due,:r,:s)"),
            {{"n", number},
             {"c", rule.code},
             {"k", rule.category},
             {"u", customer ? partner : -1},
             {"u1", customer ? -1 : partner},
             {"d", (debit ? amount : Money()).toSqlText()},
             {"cr", (debit ? Money() : amount).toSqlText()},
             {"date", date},
             {"due", due},
             {"r", kind.title.left(30)},
             {"s", branch}});
    }

    if (kind.keepsBuyPrice) {
        QList<int> goods;
        for (const Line &line : lines)
            goods << line.goods;
        updateBuyPrices(kind, goods);
    }
    if (kind.orderMatch)
        recomputeOrders(kind, ordersNamed(kind, number));
    if (kind.extraPosting)
        kind.extraPosting(m_db, number);
    transaction.commit();
}

void PostingService::removeLines(const PostingKind &kind, const QString &number)
{
    Transaction transaction(m_db);
    const QStringList orders = kind.orderMatch ? ordersNamed(kind, number) : QStringList();
    QList<int> goods;
    if (kind.keepsBuyPrice) {
        QSqlQuery rows =
            m_db.exec(QStringLiteral("select distinct 商品编号 from %1 where %2=:n")
                          .arg(SqlName(kind.lineTable), SqlName(kind.lineNumberColumn)),
                      {{"n", number}});
        while (rows.next())
            goods << rows.value(0).toInt();
    }
    if (kind.movesStock())
        removeFlows(number);
    if (kind.openItem)
        m_db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:n"), {{"n", number}});
    if (!kind.lineTable.isEmpty())
        m_db.exec(QStringLiteral("delete from %1 where %2=:n")
                      .arg(SqlName(kind.lineTable), SqlName(kind.lineNumberColumn)),
                  {{"n", number}});
    updateBuyPrices(kind, goods);
    recomputeOrders(kind, orders);
    transaction.commit();
}

void PostingService::removeDocument(const PostingKind &kind, const QString &number)
{
    Transaction transaction(m_db);
    if (kind.beforeDelete)
        kind.beforeDelete(m_db, number);
    removeLines(kind, number);
    if (kind.writesApproval())
        m_db.exec(QStringLiteral("delete from 财_审核 where 单号=:n"), {{"n", number}});
    transaction.commit();
}

QStringList PostingService::ordersNamed(const PostingKind &kind, const QString &number)
{
    QStringList orders;
    QSqlQuery rows =
        m_db.exec(QStringLiteral("select distinct %1 from %2 where 单号=:n")
                      .arg(SqlName(kind.orderMatch->lineOrderColumn), SqlName(kind.lineTable)),
                  {{"n", number}});
    while (rows.next()) {
        const QString order = rows.value(0).toString().trimmed();
        // Windows write "-" for a line that names no order.
        if (!order.isEmpty() && order != u"-")
            orders << order;
    }
    std::sort(orders.begin(), orders.end());
    return orders;
}

void PostingService::recomputeOrders(const PostingKind &kind, const QStringList &orders)
{
    if (!kind.orderMatch || orders.isEmpty())
        return;
    const OrderMatchRule &rule = *kind.orderMatch;
    // Every kind whose lines fill the same order lines counts, this one too.
    QList<const PostingKind *> sources{&kind};
    for (const PostingKind &other : PostingKinds()) {
        if (other.orderMatch && other.lineTable != kind.lineTable &&
            other.orderMatch->orderLineTable.compare(rule.orderLineTable, Qt::CaseInsensitive) == 0)
            sources << &other;
    }
    for (const QString &order : orders) {
        // The order's header is locked first, so that a change or delete of the order and a
        // saver against it follow each other; then its lines before the receipts are counted:
        // a saver that counts after another one's commit sees its lines.
        if (!rule.orderTable.isEmpty() &&
            !m_db.scalar(QStringLiteral("select 1 from %1 where %2=:o")
                                 .arg(SqlName(rule.orderTable), SqlName(rule.orderNumberColumn)) +
                             m_db.dialect().forUpdate(),
                         {{"o", order}})
                 .isValid())
            throw DbError(QStringLiteral("订单%1已不存在，请重新选择订单!").arg(order));
        struct OrderLine {
            QVariant key;
            int goods;
            Money quantity, ratio, done;
            int complete;
        };
        QList<OrderLine> orderLines;
        QSqlQuery rows = m_db.exec(
            QStringLiteral("select o.%1,o.商品编号,o.数量,(select p.比例 from 商品价格 p where "
                           "p.编号=o.单位编号),o.完成数量,o.完成 from %2 o where o.%3=:o order "
                           "by o.商品编号,o.%1")
                    .arg(SqlName(rule.orderLineKey), SqlName(rule.orderLineTable),
                         SqlName(rule.orderLineReferenceColumn)) +
                m_db.dialect().forUpdate(),
            {{"o", order}});
        while (rows.next())
            orderLines.append({rows.value(0), rows.value(1).toInt(), Money::fromSql(rows.value(2)),
                               ratioOf(rows.value(3)), Money::fromSql(rows.value(4)),
                               rows.value(5).toInt()});
        QHash<int, Money> received;
        for (const PostingKind *source : sources) {
            QSqlQuery lines = m_db.exec(
                QStringLiteral("select l.商品编号,l.数量,p.比例 from %1 l left join 商品价格 p on "
                               "p.编号=l.单位编号 where l.%2=:o")
                    .arg(SqlName(source->lineTable), SqlName(source->orderMatch->lineOrderColumn)),
                {{"o", order}});
            while (lines.next())
                received[lines.value(0).toInt()] +=
                    Money::fromSql(lines.value(1)).times(ratioOf(lines.value(2)));
        }
        QList<QVariantList> changed;
        for (int i = 0; i < orderLines.size(); ++i) {
            OrderLine &line = orderLines[i];
            const bool lastOfGoods =
                i + 1 == orderLines.size() || orderLines[i + 1].goods != line.goods;
            const Money wanted = line.quantity.times(line.ratio);
            Money &left = received[line.goods];
            Money given = lastOfGoods ? left : std::min(left, wanted);
            if (given < Money())
                given = Money();
            left -= given;
            const Money done = given.dividedBy(line.ratio);
            const int complete = wanted > Money() && given >= wanted ? 1 : 0;
            if (done == line.done && complete == line.complete)
                continue;
            changed.append({line.key, done.toSqlText(), complete});
        }
        updateRows(m_db, rule.orderLineTable, rule.orderLineKey,
                   {QStringLiteral("完成数量"), QStringLiteral("完成")}, changed);
        if (!rule.orderTable.isEmpty())
            m_db.exec(QStringLiteral("update %1 set 完成=case when exists (select 1 from %2 where "
                                     "%4=:o and 完成=0) then 0 else 1 end where %3=:o")
                          .arg(SqlName(rule.orderTable), SqlName(rule.orderLineTable),
                               SqlName(rule.orderNumberColumn),
                               SqlName(rule.orderLineReferenceColumn)),
                      {{"o", order}});
    }
}

void PostingService::updateBuyPrices(const PostingKind &kind, const QList<int> &goods)
{
    if (goods.isEmpty())
        return;
    SqlParams params;
    const QString ids = inList(goods, params);
    QSqlQuery newest = m_db.exec(
        QStringLiteral("select 商品编号,商品价格,比例 from (select l.商品编号,l.商品价格,p.比例,"
                       "row_number() over (partition by l.商品编号 order by h.%4 desc,l.自动编号 "
                       "desc) as place from %1 l inner join %2 h on h.%3=l.单号 left join 商品价格 "
                       "p on p.编号=l.单位编号 where l.商品编号 in %5) x where place=1")
            .arg(SqlName(kind.lineTable), SqlName(kind.headerTable), SqlName(kind.numberColumn),
                 SqlName(kind.dateColumn), ids),
        params);
    QList<QVariantList> rows;
    while (newest.next())
        rows.append(
            {newest.value(0).toInt(),
             Money::fromSql(newest.value(1)).dividedBy(ratioOf(newest.value(2))).toSqlText()});
    newest.finish();
    updateRows(m_db, QStringLiteral("商品资料"), QStringLiteral("商品编号"),
               {QStringLiteral("进价")}, rows);
}

int RestoreApprovalRows(Database &db, const PostingKind &kind)
{
    if (kind.approvalCode == 0)
        return 0;
    Transaction transaction(db);
    QSqlQuery made = db.exec(
        QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid,审核,"
                       "审核人) select h.%1,:code,h.%2,:title,%3,0,h.%4,0,0 from %5 h where not "
                       "exists (select 1 from 财_审核 a where a.单号=h.%1)")
            .arg(SqlName(kind.numberColumn), SqlName(kind.dateColumn),
                 kind.approvalAmountColumn.isEmpty()
                     ? QStringLiteral("0")
                     : QStringLiteral("h.") + SqlName(kind.approvalAmountColumn),
                 SqlName(kind.branchColumn), SqlName(kind.headerTable)),
        {{"code", kind.approvalCode}, {"title", SqlText(kind.title).left(50)}});
    const int rows = made.numRowsAffected();
    transaction.commit();
    return rows;
}

void WriteApprovalRow(Database &db, const ApprovalRow &row)
{
    const SqlParams values{{"a", row.number},
                           {"b", row.code},
                           {"c", row.date},
                           {"d", SqlText(row.text).left(50)},
                           {"e", row.amount.toSqlText()},
                           {"f", row.operatorId}};
    if (db.scalar(QStringLiteral("select 1 from 财_审核 where 单号=:a"), {{"a", row.number}})
            .isValid()) {
        db.exec(
            QStringLiteral("update 财_审核 set 业务编号=:b,业务时间=:c,说明=:d,金额=:e,操作员=:f "
                           "where 单号=:a"),
            values);
        return;
    }
    SqlParams insert = values;
    insert.insert(QStringLiteral("i"), row.branchId);
    db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid) "
                           "values (:a,:b,:c,:d,:e,:f,:i)"),
            insert);
}

void MoveAccountBalance(Database &db, int account, Money change)
{
    if (change.isZero())
        return;
    db.exec(QStringLiteral("update 财_账户 set 金额=金额+:d where 账户编号=:a"),
            {{"d", change.toSqlText()}, {"a", account}});
}

void RemoveCashFlow(Database &db, const QString &number)
{
    Transaction transaction(db);
    QSqlQuery rows =
        db.exec(QStringLiteral("select 账户,收入金额,支出金额 from 财_现金流量表 where 单号=:n"),
                {{"n", number}});
    QList<std::pair<int, Money>> changes;
    while (rows.next())
        changes.append(
            {rows.value(0).toInt(), Money::fromSql(rows.value(2)) - Money::fromSql(rows.value(1))});
    for (const auto &[account, change] : changes)
        MoveAccountBalance(db, account, change);
    db.exec(QStringLiteral("delete from 财_现金流量表 where 单号=:n"), {{"n", number}});
    transaction.commit();
}

bool MovePrepaymentBalance(Database &db, int customer, Money change)
{
    if (change >= Money())
        return db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款+:a where 编号=:k"),
                       {{"a", change.toSqlText()}, {"k", customer}})
                   .numRowsAffected() == 1;
    const Money taken = -change;
    return db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=预付款-:a "
                                  "where 编号=:k and 预付款>=:a"),
                   {{"a", taken.toSqlText()}, {"k", customer}})
               .numRowsAffected() == 1;
}
