#include "schema/flow_day_summary.h"

#include "schema/batch_insert.h"
#include "schema/posting_rows.h"

#include "core/data/transaction.h"

#include <QSet>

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
    QList<QVariantList> rows;
    QList<int> goods;
    QSet<QDate> days;
    for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
        const auto &[id, day, warehouse, type] = it.key();
        const Totals &t = it.value();
        rows.append({day, warehouse, id, type, t.in.toSqlText(), t.out.toSqlText(),
                     t.inAmount.toSqlText(), t.outAmount.toSqlText(), t.change.toSqlText(),
                     t.rows});
        if (goods.isEmpty() || goods.last() != id)
            goods << id;
        days << day;
    }
    // Rounded again so that SQLite's floating decimals do not drift from the exact sums.
    QString tail = QStringLiteral(" on conflict (日期,进出仓,商品编号,类型) do update set ");
    QStringList sums;
    for (const char *column : {"进数量", "出数量", "进金额", "出金额", "变动金额"})
        sums << QStringLiteral("%1=round(商品流通日汇总.%1+excluded.%1,4)")
                    .arg(QString::fromUtf8(column));
    tail += sums.join(u',') + QStringLiteral(",行数=商品流通日汇总.行数+excluded.行数");
    InsertRows(db, QStringLiteral("商品流通日汇总"),
               {QStringLiteral("日期"), QStringLiteral("进出仓"), QStringLiteral("商品编号"),
                QStringLiteral("类型"), QStringLiteral("进数量"), QStringLiteral("出数量"),
                QStringLiteral("进金额"), QStringLiteral("出金额"), QStringLiteral("变动金额"),
                QStringLiteral("行数")},
               rows, tail);
    SqlParams params;
    QStringList dayParams;
    for (const QDate &day : days) {
        const QString name = QStringLiteral("d%1").arg(dayParams.size());
        dayParams << u':' + name;
        params.insert(name, day);
    }
    db.exec(QStringLiteral("delete from 商品流通日汇总 where 行数<=0 and 日期 in (") +
                dayParams.join(u',') + QStringLiteral(") and 商品编号 in ") +
                PostingRows::inList(db.dialect(), goods, params),
            params);
}

void RebuildFlowDaySummary(Database &db)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 商品流通日汇总"));
    // The date no days after the flow's moment: its day, the time dropped.
    const QString day = db.dialect().addDays(QStringLiteral("日期"), QStringLiteral("0"));
    db.exec(QStringLiteral(
                "insert into 商品流通日汇总(日期,进出仓,商品编号,类型,进数量,出数量,进金额,出金额,"
                "变动金额,行数) select %1,进出仓,商品编号,类型,round(sum(进数量),4),"
                "round(sum(出数量),4),round(sum(round(进数量*价格,4)),4),"
                "round(sum(round(出数量*价格,4)),4),round(sum(round((进数量-出数量)*价格,4)),4),"
                "count(*) from 商品流通表 where 日期 is not null group by %1,进出仓,商品编号,类型")
                .arg(day));
    transaction.commit();
}
