#include "schema/flow_day_summary.h"

#include "schema/batch_insert.h"
#include "schema/posting_rows.h"

#include "core/data/transaction.h"

#include <QSet>

#include <algorithm>

namespace {

const QStringList kSumColumns{QStringLiteral("进数量"), QStringLiteral("出数量"),
                              QStringLiteral("进金额"), QStringLiteral("出金额"),
                              QStringLiteral("变动金额")};

// The upsert's tail that adds a new row's totals to the kept ones of `table`, rounded again so
// that SQLite's floating decimals do not drift from the exact sums.
QString addedOnConflict(const QString &table, const QString &key)
{
    QStringList sums;
    for (const QString &column : kSumColumns)
        sums << QStringLiteral("%1=round(%2.%1+excluded.%1,4)").arg(column, table);
    return QStringLiteral(" on conflict (%1) do update set %2,行数=%3.行数+excluded.行数")
        .arg(key, sums.join(u','), table);
}

QVariantList totalsValues(const FlowDaySummary::Totals &t)
{
    return {t.in.toSqlText(),        t.out.toSqlText(),    t.inAmount.toSqlText(),
            t.outAmount.toSqlText(), t.change.toSqlText(), t.rows};
}

// Whether a change moves nothing: a rewrite that takes back and posts again the same rows.
bool movesNothing(const FlowDaySummary::Totals &t)
{
    return t.rows == 0 && t.in == Money() && t.out == Money() && t.inAmount == Money() &&
           t.outAmount == Money() && t.change == Money();
}

// Whether a change written may leave a key without rows: one that gained rows holds one at
// least, and one that moves nothing is not written.
template <typename TotalsByKey> bool mayEmptyKeys(const TotalsByKey &totals)
{
    return std::any_of(totals.cbegin(), totals.cend(), [](const FlowDaySummary::Totals &change) {
        return change.rows <= 0 && !movesNothing(change);
    });
}

// The per-goods totals of one transaction's flow rows, added when it commits: a rewrite takes
// its document's rows back and posts them again in one transaction, and the two net out here, so
// the lines it left as they were write no total at all. The goods are locked for the whole
// transaction, so holding their rows back to the commit makes no one wait longer.
class GoodsDayStep : public CommitStep {
public:
    using Key = std::tuple<int, QDate, int, QString>; // goods, day, warehouse, type

    int rank() const override { return 0; } // before the warehouse totals

    void add(const Key &key, const FlowDaySummary::Totals &totals) { m_totals[key] += totals; }

    void run(Database &db) override
    {
        QList<QVariantList> rows;
        QList<int> goods;
        QSet<QDate> days;
        for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
            if (movesNothing(it.value()))
                continue;
            const auto &[id, day, warehouse, type] = it.key();
            rows.append(QVariantList{day, warehouse, id, type} + totalsValues(it.value()));
            if (goods.isEmpty() || goods.last() != id)
                goods << id;
            days << day;
        }
        if (rows.isEmpty())
            return;
        InsertRows(db, QStringLiteral("商品流通日汇总"),
                   QStringList{QStringLiteral("日期"), QStringLiteral("进出仓"),
                               QStringLiteral("商品编号"), QStringLiteral("类型")} +
                       kSumColumns + QStringList{QStringLiteral("行数")},
                   rows,
                   addedOnConflict(QStringLiteral("商品流通日汇总"),
                                   QStringLiteral("日期,进出仓,商品编号,类型")));
        if (!mayEmptyKeys(m_totals))
            return;
        SqlParams params;
        QStringList dayParams;
        for (const QDate &day : std::as_const(days)) {
            const QString name = QStringLiteral("d%1").arg(dayParams.size());
            dayParams << u':' + name;
            params.insert(name, day);
        }
        db.exec(QStringLiteral("delete from 商品流通日汇总 where 行数<=0 and 日期 in (") +
                    dayParams.join(u',') + QStringLiteral(") and 商品编号 in ") +
                    PostingRows::inList(db.dialect(), goods, params),
                params);
    }

private:
    QMap<Key, FlowDaySummary::Totals> m_totals;
};

// The warehouse totals of one transaction's flow rows, added when it commits in key order: the
// rows are shared by every posting of a warehouse and day, so they are locked last and only for
// the commit, and two savers take them in the same order.
class WarehouseDayStep : public CommitStep {
public:
    using Key = std::tuple<QDate, int, QString>; // day, warehouse, type

    int rank() const override { return 1; } // before the branches' stock standing

    void add(const Key &key, const FlowDaySummary::Totals &totals) { m_totals[key] += totals; }

    void run(Database &db) override
    {
        QList<QVariantList> rows;
        SqlParams params;
        QStringList emptied;
        for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
            if (movesNothing(it.value()))
                continue;
            const auto &[day, warehouse, type] = it.key();
            rows.append(QVariantList{day, warehouse, type} + totalsValues(it.value()));
            const QString n = QString::number(emptied.size());
            emptied << QStringLiteral("(日期=:d%1 and 进出仓=:w%1 and 类型=:t%1)").arg(n);
            params.insert(QStringLiteral("d") + n, day);
            params.insert(QStringLiteral("w") + n, warehouse);
            params.insert(QStringLiteral("t") + n, type);
        }
        if (rows.isEmpty())
            return;
        InsertRows(
            db, QStringLiteral("商品流通仓日汇总"),
            QStringList{QStringLiteral("日期"), QStringLiteral("进出仓"), QStringLiteral("类型")} +
                kSumColumns + QStringList{QStringLiteral("行数")},
            rows,
            addedOnConflict(QStringLiteral("商品流通仓日汇总"),
                            QStringLiteral("日期,进出仓,类型")));
        if (!mayEmptyKeys(m_totals))
            return;
        db.exec(QStringLiteral("delete from 商品流通仓日汇总 where 行数<=0 and (") +
                    emptied.join(QStringLiteral(" or ")) + u')',
                params);
    }

private:
    QMap<Key, FlowDaySummary::Totals> m_totals;
};

} // namespace

FlowDaySummary::Totals &FlowDaySummary::Totals::operator+=(const Totals &other)
{
    in += other.in;
    out += other.out;
    inAmount += other.inAmount;
    outAmount += other.outAmount;
    change += other.change;
    rows += other.rows;
    return *this;
}

void FlowDaySummary::add(int goods, const QDate &day, int warehouse, const QString &type, Money in,
                         Money out, Money price, int sign)
{
    if (!day.isValid())
        return; // an undated row belongs to no day
    Totals &totals = m_totals[{goods, day, warehouse, type}];
    totals.in += in * sign;
    totals.out += out * sign;
    totals.inAmount += in.times(price) * sign;
    totals.outAmount += out.times(price) * sign;
    totals.change += (in - out).times(price) * sign;
    totals.rows += sign;
}

void FlowDaySummary::write(Database &db) const
{
    if (m_totals.isEmpty())
        return;
    GoodsDayStep &goodsDays = db.commitStep<GoodsDayStep>();
    WarehouseDayStep &warehouseDays = db.commitStep<WarehouseDayStep>();
    for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
        const auto &[id, day, warehouse, type] = it.key();
        goodsDays.add(it.key(), it.value());
        warehouseDays.add({day, warehouse, type}, it.value());
    }
}

void RebuildFlowDaySummary(Database &db)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 商品流通日汇总"));
    // The date no days after the flow's moment: its day, the time dropped. The rows go in
    // day after day, as the postings add them over time, so that a range of days lies on few
    // pages (PostgreSQL keeps a table's rows in the order they came).
    const QString day = db.dialect().addDays(QStringLiteral("日期"), QStringLiteral("0"));
    db.exec(QStringLiteral(
                "insert into 商品流通日汇总(日期,进出仓,商品编号,类型,进数量,出数量,进金额,出金额,"
                "变动金额,行数) select %1,进出仓,商品编号,类型,round(sum(进数量),4),"
                "round(sum(出数量),4),round(sum(round(进数量*价格,4)),4),"
                "round(sum(round(出数量*价格,4)),4),round(sum(round((进数量-出数量)*价格,4)),4),"
                "count(*) from 商品流通表 where 日期 is not null group by %1,进出仓,商品编号,类型 "
                "order by %1,进出仓,商品编号,类型")
                .arg(day));
    // A set upgraded through the daily totals' step gets the warehouse totals' table later.
    if (db.handle().tables().contains(QStringLiteral("商品流通仓日汇总"), Qt::CaseInsensitive))
        RebuildFlowWarehouseDays(db);
    transaction.commit();
}

void RebuildFlowWarehouseDays(Database &db)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 商品流通仓日汇总"));
    db.exec(
        QStringLiteral("insert into 商品流通仓日汇总(日期,进出仓,类型,进数量,出数量,进金额,出金额,"
                       "变动金额,行数) select 日期,进出仓,类型,round(sum(进数量),4),"
                       "round(sum(出数量),4),round(sum(进金额),4),round(sum(出金额),4),"
                       "round(sum(变动金额),4),sum(行数) from 商品流通日汇总 group by 日期,"
                       "进出仓,类型 order by 日期,进出仓,类型"));
    transaction.commit();
}
