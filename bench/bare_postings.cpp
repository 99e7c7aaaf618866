/*
 * Writes what a document does to stock, approvals and open items as plain inserts, upserts and
 * updates. PostGoodsBare goes once over the movements to build its row lists and running totals,
 * then sends them table by table; the totals tables go through AddToKeptRows, which leaves the
 * adding to the database. EnteredLines supplies the lines of an entered document, and the two
 * Insert functions write one row each. Nothing here begins or commits a transaction, so the
 * statements stand or fall together only inside the caller's.
 */
#include "bench/bare_postings.h"

#include "core/data/dataset.h"
#include "schema/batch_insert.h"

QList<EnteredLine> EnteredLines(const Dataset &lines)
{
    // SaveEnteredDocument calls this before it cancels the frame, so the values are copied out
    // here and do not depend on the dataset afterwards. An empty dataset gives an empty list.
    QList<EnteredLine> entered;
    for (int row = 0; row < lines.recordCount(); ++row)
        entered.append({lines.valueAt(row, QStringLiteral("商品编号")).toInt(),
                        lines.valueAt(row, QStringLiteral("单位编号")).toInt(),
                        Money::fromSql(lines.valueAt(row, QStringLiteral("数量"))),
                        Money::fromSql(lines.valueAt(row, QStringLiteral("商品价格"))),
                        Money::fromSql(lines.valueAt(row, QStringLiteral("进价"))),
                        lines.valueAt(row, QStringLiteral("商品备注")).toString()});
    return entered;
}

void AddToKeptRows(Database &db, const QString &table, const QStringList &keys,
                   const QStringList &sums, const QList<QVariantList> &rows)
{
    // Each sum column becomes an assignment that adds the new value to the stored one: 数量 in 仓库库存
    // gives 数量=仓库库存.数量+excluded.数量, where excluded is the row that could not be inserted. The
    // table name tells the stored column from the excluded one.
    QStringList added;
    for (const QString &sum : sums)
        added << QStringLiteral("%1=%2.%1+excluded.%1").arg(sum, table);
    // The conflict clause needs a unique index or primary key on exactly these key columns, or the
    // database refuses the statement. The values of each row must follow the order of keys + sums.
    InsertRows(db, table, keys + sums, rows,
               QStringLiteral(" on conflict (%1) do update set %2")
                   .arg(keys.join(u','), added.join(u',')));
}

void PostGoodsBare(Database &db, const BareGoodsPosting &posting,
                   const QList<BareMovement> &movements)
{
    const QDate day = posting.moment.date();
    const QStringList daySums{QStringLiteral("进数量"),   QStringLiteral("出数量"),
                              QStringLiteral("进金额"),   QStringLiteral("出金额"),
                              QStringLiteral("变动金额"), QStringLiteral("行数")};
    QList<QVariantList> flowRows, dayRows, stockRows, keptGoodsRows;
    QList<SqlParams> goodsRows;
    Money quantityChange, valueChange, inAmount, outAmount;
    for (const BareMovement &movement : movements) {
        // A movement fills one side and leaves the other zero, so the change carries the sign: 3
        // units at 4 going out give in 0, out 3, change -3, amount 12 and changeAmount -12.
        const Money in = posting.incoming ? movement.quantity : Money();
        const Money out = posting.incoming ? Money() : movement.quantity;
        const Money change = in - out;
        const Money amount = movement.quantity.times(movement.price);
        const Money changeAmount = change.times(movement.price);
        quantityChange += change;
        valueChange += changeAmount;
        (posting.incoming ? inAmount : outAmount) += amount;
        flowRows.append({posting.number, movement.goods, posting.moment, posting.flowType,
                         posting.warehouse, in.toSqlText(), out.toSqlText(),
                         movement.price.toSqlText()});
        // Same order as the key columns and daySums below. The closing 1 counts the line, so
        // adding up 行数 gives the number of movements.
        dayRows.append({day, posting.warehouse, movement.goods, posting.flowType, in.toSqlText(),
                        out.toSqlText(), (posting.incoming ? amount : Money()).toSqlText(),
                        (posting.incoming ? Money() : amount).toSqlText(), changeAmount.toSqlText(),
                        1});
        stockRows.append({movement.goods, posting.warehouse, change.toSqlText()});
        keptGoodsRows.append({movement.goods, change.toSqlText(), changeAmount.toSqlText()});
        // :p is bound only when the update chosen below contains it, so both places must test
        // setsAverage alike.
        SqlParams goods{{"q", change.toSqlText()}, {"g", movement.goods}};
        if (posting.setsAverage)
            goods.insert(QStringLiteral("p"), movement.price.toSqlText());
        goodsRows.append(goods);
    }
    InsertRows(db, QStringLiteral("商品流通表"),
               {"单号", "商品编号", "日期", "类型", "进出仓", "进数量", "出数量", "价格"},
               flowRows);
    AddToKeptRows(db, QStringLiteral("商品流通日汇总"), {"日期", "进出仓", "商品编号", "类型"},
                  daySums, dayRows);
    // One row for the whole document. quantityChange is negative when goods go out and is negated
    // for 出数量: lines of 2 at 5 and 3 at 4 give quantityChange -5, written as 出数量 5, 出金额 22, 变动金额
    // -22 and 行数 2.
    AddToKeptRows(
        db, QStringLiteral("商品流通仓日汇总"), {"日期", "进出仓", "类型"}, daySums,
        {{day, posting.warehouse, posting.flowType,
          (posting.incoming ? quantityChange : Money()).toSqlText(),
          (posting.incoming ? Money() : -quantityChange).toSqlText(), inAmount.toSqlText(),
          outAmount.toSqlText(), valueChange.toSqlText(), int(movements.size())}});
    AddToKeptRows(db, QStringLiteral("仓库库存"), {"商品编号", "仓库编号"}, {"数量"}, stockRows);
    // The stock changes relative to its stored value, so goods that stand on several lines receive
    // each line's change.
    db.execEach(posting.setsAverage
                    ? QStringLiteral("update 商品资料 set 现有库存=现有库存+:q,平均价=:p where "
                                     "商品编号=:g")
                    : QStringLiteral("update 商品资料 set 现有库存=现有库存+:q where 商品编号=:g"),
                goodsRows);
    // The value comes before the quantity here, the reverse of the two calls below; names and
    // values must be swapped together.
    AddToKeptRows(db, QStringLiteral("库存金额汇总"), {"shopid"}, {"库存金额", "库存量"},
                  {{posting.branch, valueChange.toSqlText(), quantityChange.toSqlText()}});
    AddToKeptRows(db, QStringLiteral("商品库存汇总"), {"商品编号"}, {"库存量", "库存金额"},
                  keptGoodsRows);
    AddToKeptRows(db, QStringLiteral("分仓库存汇总"), {"仓库编号", "停用"}, {"库存量", "库存金额"},
                  {{posting.warehouse, 0, quantityChange.toSqlText(), valueChange.toSqlText()}});
}

void InsertApprovalBare(Database &db, const QString &number, int code, const QString &title,
                        const QDate &day, Money amount)
{
    // Operator 1000 and shopid 1 are fixed in the text, so the row belongs to branch 1 whatever
    // the document.
    db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,说明,金额,操作员,shopid) "
                           "values (:n,:c,:d,:s,:t,1000,1)"),
            {{"n", number}, {"c", code}, {"d", day}, {"s", title}, {"t", amount.toSqlText()}});
}

void InsertOpenItemBare(Database &db, const BareOpenItem &item)
{
    // Both party columns are bound every time: the one the caller leaves alone is written as its
    // default -1, not as null.
    db.exec(QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,单位编号1,借款,贷款,"
                           "业务日期,期限日期,shopid) values (:n,:c,:k,:u,:u1,:d,:cr,:day,:due,1)"),
            {{"n", item.number},
             {"c", item.code},
             {"k", item.category},
             {"u", item.customer},
             {"u1", item.supplier},
             {"d", item.debit.toSqlText()},
             {"cr", item.credit.toSqlText()},
             {"day", item.day},
             {"due", item.due}});
}
