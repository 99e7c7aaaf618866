/*
 * Carries a stored document into the tables that depend on it, and takes those effects back when
 * its lines go. Posting reads the header once into a map, loads the lines if the kind needs them,
 * and then writes total, stock movements, approval, open item, buy prices, order completion and
 * day summaries, as far as the kind asks for each. Removal first notes which orders and goods the
 * lines touch, because those can no longer be read once the lines are deleted. Order completion
 * and buy prices are worked out again from the lines stored at that moment, so both directions
 * share the same code for them. Each public step holds a transaction that is committed at its end,
 * and a failed check throws before that commit.
 */
#include "schema/posting_service.h"

#include "schema/batch_insert.h"
#include "schema/posting_rows.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>

using PostingRows::inList;
using PostingRows::updateRows;

namespace {

// A unit's 比例 that cannot convert (missing, zero or negative) counts as the main unit.
Money ratioOf(const QVariant &value)
{
    // The result is above zero in every case, which the divisions by a ratio further down rely on.
    // A 比例 of 12 stays 12; 0 becomes 1.
    const Money ratio = Money::fromSql(value);
    return ratio > Money() ? ratio : Money::fromInt(1);
}

// The movement of a header's own goods: its quantity in main units, into or out of `warehouse`
// as the leg's flow type goes.
PostingService::Movement headerMovement(const QString &number, const PostingKind::HeaderLeg &leg,
                                        const std::function<QVariant(const QString &)> &value,
                                        int warehouse)
{
    // Header goods are named by the document itself, so missing goods or a zero quantity stop the
    // posting instead of being skipped. The quantity is taken as main units, without a ratio.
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

// Keeps a reference only: the database must outlive the service.
PostingService::PostingService(Database &db)
    : m_db(db)
{
}

void PostingService::post(const PostingKind &kind, const QString &number, int operatorId)
{
    Transaction transaction(m_db);
    // Collects the header columns this kind uses, so that one select reads them all. An empty name
    // means the kind does not use that setting. The same column may serve two settings, for
    // instance the approval and the open item amount, and is then selected once.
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
    const QVariantList headerRow = m_db.firstRow(
        QStringLiteral("select %1 from %2 where %3=:n")
            .arg(columns.join(u','), SqlName(kind.headerTable), SqlName(kind.numberColumn)),
        {{"n", number}});
    if (headerRow.isEmpty())
        throw DbError(QStringLiteral("单据%1不存在，无法过账").arg(number));
    // Keyed in lower case, because the kind's settings may spell one column in different cases.
    // The lambda below reads this map by reference, so a value replaced later is seen by every
    // lookup after it. An empty or unknown name gives an invalid value, which reads as 0 or as
    // empty text.
    QVariantMap header;
    for (int i = 0; i < columns.size(); ++i)
        header.insert(columns[i].toLower(), headerRow.value(i));
    const auto headerValue = [&](const QString &column) { return header.value(column.toLower()); };
    const QDate date = headerValue(kind.dateColumn).toDate();

    // Quantity and price are in the line's own unit; ratio is how many main units one of that unit
    // holds. A kind that does not convert units gets ratio 1 on each line, which leaves both
    // figures as stored.
    struct Line {
        int goods;
        Money quantity, price, ratio;
    };
    QList<Line> lines;
    // A kind that posts nothing from its lines may keep them in columns of its own.
    if (!kind.totalColumn.isEmpty() || kind.movesStock() || kind.keepsBuyPrice) {
        const QList<QVariantList> lineRows =
            m_db.rows(QStringLiteral(
                          "select l.商品编号,l.数量,l.商品价格,p.比例 from %1 l left join 商品价格 "
                          "p on p.编号=l.单位编号 where l.单号=:n order by l.商品编号")
                          .arg(SqlName(kind.lineTable)),
                      {{"n", number}});
        for (const QVariantList &row : lineRows)
            lines.append({row.at(0).toInt(), Money::fromSql(row.at(1)), Money::fromSql(row.at(2)),
                          kind.convertUnits ? ratioOf(row.at(3)) : Money::fromInt(1)});
    }

    // Rounded once, after the sum: three lines of 1 × 0.333 add up to 0.999 and store 1.00, where
    // rounding each line would give 0.99. The total uses the lines' own units and prices, before
    // any header discount.
    if (!kind.totalColumn.isEmpty()) {
        Money total;
        for (const Line &line : lines)
            total += line.quantity.times(line.price);
        total = total.rounded(2);
        m_db.exec(QStringLiteral("update %1 set %2=:t where %3=:n")
                      .arg(SqlName(kind.headerTable), SqlName(kind.totalColumn),
                           SqlName(kind.numberColumn)),
                  {{"t", total.toSqlText()}, {"n", number}});
        // The header was read before the total was written, so the map still holds the old figure.
        // Without this, an approval or open item that takes its amount from the total column would
        // post the old total.
        header.insert(kind.totalColumn.toLower(), total.toSqlText());
    }

    if (kind.movesStock()) {
        // A kind has either one fixed flow type or one chosen by the value of a header column. A
        // value the kind does not list gives an empty type and stops the posting before any stock
        // is moved.
        QString flowType = kind.flowType;
        if (kind.flowTypeChoice) {
            const QString value = headerValue(kind.flowTypeChoice->column).toString().trimmed();
            flowType = kind.flowTypeChoice->types.value(value);
            if (flowType.isEmpty())
                throw DbError(QStringLiteral("单据%1的%2“%3”不能进出库存")
                                  .arg(number, kind.flowTypeChoice->column, value));
        }
        // With a counter leg every line is moved twice, each time with the flow type and warehouse
        // of its leg. That is how one document can take goods out of one warehouse and put them
        // into another.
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
            // A movement fills either `in` or `out`, and the other stays zero. Only a type found
            // with direction In counts as incoming; anything else is written as outgoing.
            const FlowType *type = FindFlowType(leg.flowType);
            const bool incoming = type && type->direction == StockDirection::In;
            for (const Line &line : lines) {
                // Two cartons of 6 at 12 each with discount 10 move 2 × 6 = 12 main units at 12 ×
                // 90 ÷ 600 = 1.8. The value stays the same in either unit: 12 × 1.8 = 2 × 12 × 0.9
                // = 21.6.
                const Money quantity = line.quantity.times(line.ratio);
                movements.append(
                    {line.goods, warehouse, incoming ? quantity : Money(),
                     incoming ? Money() : quantity,
                     line.price.times(hundred - discount).dividedBy(line.ratio.times(hundred)),
                     leg.flowType});
            }
        }
        // The header's own goods use the kind's main warehouse, not the counter leg's, and are
        // added once after all the lines.
        if (kind.headerLeg)
            movements << headerMovement(number, *kind.headerLeg, headerValue,
                                        headerValue(kind.warehouseColumn).toInt());
        // All legs go in one call, dated at midnight of the document's date, so the flow rows
        // carry the business day and not the time of saving.
        addMovements(number, QDateTime(date, QTime(0, 0)), movements);
    }

    const int branch = headerValue(kind.branchColumn).toInt();
    if (kind.writesApproval()) {
        // The kind's own terms apply unless a flag column picks between two sets: a non-zero flag
        // takes `set`, zero or empty takes `clear`. Terms without an amount column write an amount
        // of zero.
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
        // Deleted before it is inserted, so posting a number again leaves one open item instead of
        // a second debt.
        m_db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:n"), {{"n", number}});
        // The due date is taken from its own column if the rule names one, otherwise from the
        // document's date plus the term in days, so a term of 30 falls thirty days later. With
        // neither column it stays null.
        const QVariant due = !rule.dueDateColumn.isEmpty()
                                 ? QVariant(headerValue(rule.dueDateColumn).toDate())
                             : rule.termColumn.isEmpty()
                                 ? QVariant()
                                 : QVariant(date.addDays(headerValue(rule.termColumn).toInt()));
        // The partner goes into one of two columns by its side, a customer into 单位编号 and any other
        // into 单位编号1, with -1 in the unused one. The amount likewise goes to either 借款 or 贷款, and
        // the other gets zero.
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

    // The lines are already stored, so the search for the newest price takes this document into
    // account. One dated earlier than another purchase of the same goods therefore does not
    // replace the later price.
    if (kind.keepsBuyPrice) {
        QList<int> goods;
        for (const Line &line : lines)
            goods << line.goods;
        updateBuyPrices(kind, goods);
    }
    // Covers just the orders that the lines name now. Orders named only by earlier lines are
    // recounted by removeLines when those lines are deleted.
    if (kind.orderMatch)
        recomputeOrders(kind, ordersNamed(kind, number));
    // The sign 1 adds the lines to the day summaries; removeLines passes -1 for the same lines.
    // The two calls must stay paired, or the summaries drift from the lines.
    AddLineDaySummaries(m_db, kind, number, 1);
    if (kind.extraPosting)
        kind.extraPosting(m_db, number);
    transaction.commit();
}

void PostingService::removeLines(const PostingKind &kind, const QString &number)
{
    Transaction transaction(m_db);
    // Read while the lines still exist: after the delete below nothing tells which orders and
    // goods have to be worked out again.
    const QStringList orders = kind.orderMatch ? ordersNamed(kind, number) : QStringList();
    QList<int> goods;
    if (kind.keepsBuyPrice) {
        const QList<QVariantList> rows =
            m_db.rows(QStringLiteral("select distinct 商品编号 from %1 where %2=:n")
                          .arg(SqlName(kind.lineTable), SqlName(kind.lineNumberColumn)),
                      {{"n", number}});
        for (const QVariantList &row : rows)
            goods << row[0].toInt();
    }
    if (kind.movesStock())
        removeFlows(number);
    if (kind.openItem)
        m_db.exec(QStringLiteral("delete from 财_借贷表 where 单号=:n"), {{"n", number}});
    // Must come before the delete, while the lines to be taken back are still stored.
    AddLineDaySummaries(m_db, kind, number, -1);
    if (!kind.lineTable.isEmpty())
        m_db.exec(QStringLiteral("delete from %1 where %2=:n")
                      .arg(SqlName(kind.lineTable), SqlName(kind.lineNumberColumn)),
                  {{"n", number}});
    // These run after the delete, so that the removed lines no longer count. Both return at once
    // when there is nothing to do, so kinds without buy prices or order matching need no test
    // here. Goods left without any line of this kind are not found by the price query and keep the
    // 进价 they have.
    updateBuyPrices(kind, goods);
    recomputeOrders(kind, orders);
    transaction.commit();
}

void PostingService::removeDocument(const PostingKind &kind, const QString &number)
{
    Transaction transaction(m_db);
    // The hook runs first, while the document's lines and postings are all still in place.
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
    // On a kept statement: every save of the kind asks it.
    const QList<QVariantList> rows =
        m_db.rows(QStringLiteral("select distinct %1 from %2 where 单号=:n")
                      .arg(SqlName(kind.orderMatch->lineOrderColumn), SqlName(kind.lineTable)),
                  {{"n", number}});
    for (const QVariantList &row : rows) {
        const QString order = row[0].toString().trimmed();
        // Windows write "-" for a line that names no order.
        if (!order.isEmpty() && order != u"-")
            orders << order;
    }
    // recomputeOrders locks the orders one after another in this sequence. With one fixed order,
    // two savers that share several orders wait for each other instead of each holding a lock the
    // other needs.
    std::sort(orders.begin(), orders.end());
    return orders;
}

// Counts everything received from the stored lines instead of adding a difference, so running it
// twice gives the same result, and it serves after a save and after a delete alike.
void PostingService::recomputeOrders(const PostingKind &kind, const QStringList &orders)
{
    if (!kind.orderMatch || orders.isEmpty())
        return;
    const OrderMatchRule &rule = *kind.orderMatch;
    // Every kind whose lines fill the same order lines counts, this one too.
    QList<const PostingKind *> sources{&kind};
    // Kinds that share this kind's line table are passed over: the query on that table already
    // reads their lines, and a second one would count them double.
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
        // Sorting by goods puts the lines of the same goods next to each other, which the sharing
        // below needs, and the key makes the sequence repeatable. The ratio comes from a subquery
        // because PostgreSQL refuses "for update" on the nullable side of an outer join.
        QSqlQuery rows = m_db.exec(
            QStringLiteral("select o.%1,o.商品编号,o.数量,(select p.比例 from 商品价格 p where "
                           "p.编号=o.单位编号),o.完成数量,o.完成 from %2 o where o.%3=:o order "
                           "by o.商品编号,o.%1")
                    .arg(SqlName(rule.orderLineKey), SqlName(rule.orderLineTable),
                         SqlName(rule.orderLineReferenceColumn)) +
                m_db.dialect().forUpdate(),
            {{"o", order}});
        while (m_db.next(rows))
            orderLines.append({rows.value(0), rows.value(1).toInt(), Money::fromSql(rows.value(2)),
                               ratioOf(rows.value(3)), Money::fromSql(rows.value(4)),
                               rows.value(5).toInt()});
        // Received quantity per goods in main units, summed over all sources, so receipts in
        // cartons and in pieces add up.
        QHash<int, Money> received;
        for (const PostingKind *source : sources) {
            QSqlQuery lines = m_db.exec(
                QStringLiteral("select l.商品编号,l.数量,p.比例 from %1 l left join 商品价格 p on "
                               "p.编号=l.单位编号 where l.%2=:o")
                    .arg(SqlName(source->lineTable), SqlName(source->orderMatch->lineOrderColumn)),
                {{"o", order}});
            while (m_db.next(lines))
                received[lines.value(0).toInt()] +=
                    Money::fromSql(lines.value(1)).times(ratioOf(lines.value(2)));
        }
        // Shares what was received among the order lines of the same goods, in sequence. Lines of
        // 10 and 5 with 12 received get 10 and 2, so only the first is complete. With 18 received
        // they get 10 and 8: the last line takes whatever is left, so a surplus shows there. Goods
        // received but not on the order change nothing.
        QList<QVariantList> changed;
        for (int i = 0; i < orderLines.size(); ++i) {
            OrderLine &line = orderLines[i];
            const bool lastOfGoods =
                i + 1 == orderLines.size() || orderLines[i + 1].goods != line.goods;
            const Money wanted = line.quantity.times(line.ratio);
            Money &left = received[line.goods];
            Money given = lastOfGoods ? left : std::min(left, wanted);
            // A negative sum, as when returns outweigh receipts, counts as nothing received.
            if (given < Money())
                given = Money();
            left -= given;
            // Stored in the line's own unit: 15 main units at ratio 6 are 2.5. Completion compares
            // main units instead, so rounding in this division cannot affect it. A line that wants
            // nothing is never complete.
            const Money done = given.dividedBy(line.ratio);
            const int complete = wanted > Money() && given >= wanted ? 1 : 0;
            // Lines whose figures already match are left out of the update.
            if (done == line.done && complete == line.complete)
                continue;
            changed.append({line.key, done.toSqlText(), complete});
        }
        updateRows(m_db, rule.orderLineTable, rule.orderLineKey,
                   {QStringLiteral("完成数量"), QStringLiteral("完成")}, changed);
        // Runs after the lines are updated, because it reads their new 完成. One open line keeps the
        // order open; an order without lines counts as complete.
        if (!rule.orderTable.isEmpty())
            m_db.exec(QStringLiteral("update %1 set 完成=case when exists (select 1 from %2 where "
                                     "%4=:o and 完成=0) then 0 else 1 end where %3=:o")
                          .arg(SqlName(rule.orderTable), SqlName(rule.orderLineTable),
                               SqlName(rule.orderNumberColumn),
                               SqlName(rule.orderLineReferenceColumn)),
                      {{"o", order}});
    }
}

// The join through the header limits the check to the document's own warehouse, so a shortage of
// the same goods elsewhere is not reported.
std::optional<QString> ShortStockGoods(Database &db, const PostingKind &kind, const QString &number)
{
    const QVariant name = db.scalar(
        QStringLiteral("select g.品名 from 仓库库存 s inner join 商品资料 g on "
                       "g.商品编号=s.商品编号 inner join %1 h on h.%2=s.仓库编号 where h.%3=:n and "
                       "s.数量<0 and s.商品编号 in (select 商品编号 from %4 where %5=:n) order by "
                       "s.商品编号 limit 1")
            .arg(SqlName(kind.headerTable), SqlName(kind.warehouseColumn),
                 SqlName(kind.numberColumn), SqlName(kind.lineTable),
                 SqlName(kind.lineNumberColumn)),
        {{"n", number}});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

void PostingService::updateBuyPrices(const PostingKind &kind, const QList<int> &goods)
{
    if (goods.isEmpty())
        return;
    SqlParams params;
    const QString ids = inList(m_db.dialect(), goods, params);
    // Numbers each goods' lines from the latest document date down, with the higher 自动编号 first on
    // the same date, and keeps place 1. That gives one row per goods, even if `goods` names it
    // twice.
    QSqlQuery newest = m_db.exec(
        QStringLiteral("select 商品编号,商品价格,比例 from (select l.商品编号,l.商品价格,p.比例,"
                       "row_number() over (partition by l.商品编号 order by h.%4 desc,l.自动编号 "
                       "desc) as place from %1 l inner join %2 h on h.%3=l.单号 left join 商品价格 "
                       "p on p.编号=l.单位编号 where l.商品编号 in %5) x where place=1")
            .arg(SqlName(kind.lineTable), SqlName(kind.headerTable), SqlName(kind.numberColumn),
                 SqlName(kind.dateColumn), ids),
        params);
    QList<QVariantList> rows;
    // 进价 is per main unit: a carton of 6 bought at 12 gives 2. The header's discount is not taken
    // off here.
    while (m_db.next(newest))
        rows.append(
            {newest.value(0).toInt(),
             Money::fromSql(newest.value(1)).dividedBy(ratioOf(newest.value(2))).toSqlText()});
    // The rows are already copied, so the select is closed before the update starts.
    newest.finish();
    updateRows(m_db, QStringLiteral("商品资料"), QStringLiteral("商品编号"),
               {QStringLiteral("进价")}, rows);
}
