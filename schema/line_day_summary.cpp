#include "schema/line_day_summary.h"

#include "schema/posting_kind.h"

#include "core/data/database.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

namespace {

// The order of the rows an insert-select adds: a posting's in goods order, the order in which
// it holds the goods' locks; a rebuild's day after day, as the postings add them over time, so
// that a range of days lies on few pages.
enum class RowOrder { Goods, Days };

// The lines of the kind grouped by the summary's key, with their sums times `sign`: the rows
// an insert-select adds to the summary. `where` narrows the lines.
QString groupedLines(Database &db, const PostingKind &kind, const LineDaySummary &summary,
                     const QString &sign, const QString &where, RowOrder order)
{
    const QString day = db.dialect().addDays(QStringLiteral("h.") + SqlName(summary.dayColumn),
                                             QStringLiteral("0"));
    QStringList lineKeys{QStringLiteral("l.商品编号")};
    for (const QString &key : summary.keys)
        lineKeys << QStringLiteral("l.") + SqlName(key);
    QStringList sums;
    for (const auto &[column, expression] : summary.sums)
        sums << QStringLiteral("%1*round(sum(%2),4)").arg(sign, expression);
    const QString branch = QStringLiteral("h.") + SqlName(kind.branchColumn);
    const QString groups = lineKeys.join(u',') + u',' + day + u',' + branch;
    const QString ordered =
        order == RowOrder::Goods ? groups : day + u',' + branch + u',' + lineKeys.join(u',');
    return QStringLiteral("select %1,%2*count(*),%3 from %4 l join %5 h on h.%6=l.%7 where %8 "
                          "and h.%9 is not null group by %1 order by %10")
        .arg(groups, sign, sums.join(u','), SqlName(kind.lineTable), SqlName(kind.headerTable),
             SqlName(kind.numberColumn), SqlName(kind.lineNumberColumn), where,
             SqlName(summary.dayColumn), ordered);
}

QString summaryColumns(const LineDaySummary &summary)
{
    QStringList columns{QStringLiteral("商品编号")};
    for (const QString &key : summary.keys)
        columns << SqlName(key);
    columns << QStringLiteral("日期") << QStringLiteral("shopid") << QStringLiteral("行数");
    for (const auto &sum : summary.sums)
        columns << SqlName(sum.first);
    return columns.join(u',');
}

} // namespace

void AddLineDaySummary(Database &db, const PostingKind &kind, const QString &number, int sign)
{
    const LineDaySummary &summary = *kind.lineDaySummary;
    const QString table = SqlName(summary.table);
    QStringList keys{QStringLiteral("商品编号")};
    for (const QString &key : summary.keys)
        keys << SqlName(key);
    keys << QStringLiteral("日期") << QStringLiteral("shopid");
    // Rounded again so that SQLite's floating decimals do not drift from the exact sums.
    QStringList updates{QStringLiteral("行数=%1.行数+excluded.行数").arg(table)};
    for (const auto &sum : summary.sums)
        updates << QStringLiteral("%2=round(%1.%2+excluded.%2,4)").arg(table, SqlName(sum.first));
    const SqlParams params{{"n", number}};
    db.exec(QStringLiteral("insert into %1(%2) %3 on conflict (%4) do update set %5")
                .arg(table, summaryColumns(summary),
                     groupedLines(db, kind, summary, QString::number(sign),
                                  QStringLiteral("l.%1=:n").arg(SqlName(kind.lineNumberColumn)),
                                  RowOrder::Goods),
                     keys.join(u','), updates.join(u',')),
            params);
    if (sign < 0)
        db.exec(QStringLiteral("delete from %1 where 行数<=0 and 商品编号 in (select l.商品编号 "
                               "from %2 l where l.%3=:n)")
                    .arg(table, SqlName(kind.lineTable), SqlName(kind.lineNumberColumn)),
                params);
}

void RebuildLineDaySummary(Database &db, const PostingKind &kind)
{
    const LineDaySummary &summary = *kind.lineDaySummary;
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from ") + SqlName(summary.table));
    db.exec(QStringLiteral("insert into %1(%2) %3")
                .arg(SqlName(summary.table), summaryColumns(summary),
                     groupedLines(db, kind, summary, QStringLiteral("1"), QStringLiteral("1=1"),
                                  RowOrder::Days)));
    transaction.commit();
}

void RebuildLineDaySummaries(Database &db)
{
    for (const PostingKind &kind : PostingKinds())
        if (kind.lineDaySummary)
            RebuildLineDaySummary(db, kind);
}
