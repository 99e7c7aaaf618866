#include "schema/line_day_summary.h"

#include "schema/posting_kind.h"

#include "core/data/database.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

namespace {

// The order of the rows an insert-select adds: a posting's in key order (goods first), the
// order in which it holds the goods' locks; a rebuild's day after day, as the postings add them
// over time, so that a range of days lies on few pages.
enum class RowOrder { Keys, Days };

// The day of the header's date or moment.
QString headerDay(Database &db, const LineDaySummary &summary)
{
    return db.dialect().addDays(QStringLiteral("h.") + SqlName(summary.dayColumn),
                                QStringLiteral("0"));
}

// The lines (or headers) of the kind grouped by the summary's key, with their sums times
// `sign`: the rows an insert-select adds to the summary, of the document :n or of all.
QString groupedLines(Database &db, const PostingKind &kind, const LineDaySummary &summary,
                     const QString &sign, bool ofDocument, RowOrder order)
{
    const QString day = headerDay(db, summary);
    QStringList lineKeys;
    for (const QString &key : summary.keys)
        lineKeys << (summary.ofHeaders ? QStringLiteral("h.") : QStringLiteral("l.")) +
                        SqlName(key);
    QStringList sums;
    for (const auto &[column, expression] : summary.sums)
        sums << (summary.inUnits ? QStringLiteral("%1*sum(cast(round(%2*10000) as bigint))")
                                 : QStringLiteral("%1*round(sum(%2),4)"))
                    .arg(sign, expression);
    const QStringList dayAndBranch{day, QStringLiteral("h.") + SqlName(kind.branchColumn)};
    const QString groups = (lineKeys + dayAndBranch).join(u',');
    const QString ordered = order == RowOrder::Keys ? groups : (dayAndBranch + lineKeys).join(u',');
    const QString header = SqlName(kind.headerTable), number = SqlName(kind.numberColumn);
    const QString source = summary.ofHeaders ? header + QStringLiteral(" h")
                                             : QStringLiteral("%1 l join %2 h on h.%3=l.%4")
                                                   .arg(SqlName(kind.lineTable), header, number,
                                                        SqlName(kind.lineNumberColumn));
    const QString where = !ofDocument ? QStringLiteral("1=1")
                          : summary.ofHeaders
                              ? QStringLiteral("h.%1=:n").arg(number)
                              : QStringLiteral("l.%1=:n").arg(SqlName(kind.lineNumberColumn));
    return QStringLiteral("select %1,%2*count(*),%3 from %4 where %5 and h.%6 is not null "
                          "group by %1 order by %7")
        .arg(groups, sign, sums.join(u','), source, where, SqlName(summary.dayColumn), ordered);
}

QStringList keyColumns(const LineDaySummary &summary)
{
    QStringList columns;
    for (const QString &key : summary.keys)
        columns << SqlName(key);
    return columns << QStringLiteral("日期") << QStringLiteral("shopid");
}

QString summaryColumns(const LineDaySummary &summary)
{
    QStringList columns = keyColumns(summary) << QStringLiteral("行数");
    for (const auto &sum : summary.sums)
        columns << SqlName(sum.first);
    return columns.join(u',');
}

// The rows of the summary that the lines of :n may have left without lines: those of the
// lines' goods (the first key column), or of the header's day, branch and keys.
QString keysOfDocument(Database &db, const PostingKind &kind, const LineDaySummary &summary)
{
    if (!summary.ofHeaders && !summary.keys.isEmpty()) {
        const QString first = SqlName(summary.keys.first());
        return QStringLiteral("%1 in (select l.%1 from %2 l where l.%3=:n)")
            .arg(first, SqlName(kind.lineTable), SqlName(kind.lineNumberColumn));
    }
    const QString header = QStringLiteral("from %1 h where h.%2=:n")
                               .arg(SqlName(kind.headerTable), SqlName(kind.numberColumn));
    QString keys = QStringLiteral("日期 in (select %1 %2) and shopid in (select h.%3 %2)")
                       .arg(headerDay(db, summary), header, SqlName(kind.branchColumn));
    for (const QString &key : summary.keys)
        keys += QStringLiteral(" and %1 in (select h.%1 %2)").arg(SqlName(key), header);
    return keys;
}

void addLines(Database &db, const PostingKind &kind, const LineDaySummary &summary,
              const QString &number, int sign)
{
    const QString table = SqlName(summary.table);
    // Rounded again so that SQLite's floating decimals do not drift from the exact sums; whole
    // units add up exactly.
    QStringList updates{QStringLiteral("行数=%1.行数+excluded.行数").arg(table)};
    for (const auto &sum : summary.sums)
        updates << (summary.inUnits ? QStringLiteral("%2=%1.%2+excluded.%2")
                                    : QStringLiteral("%2=round(%1.%2+excluded.%2,4)"))
                       .arg(table, SqlName(sum.first));
    const SqlParams params{{"n", number}};
    db.exec(QStringLiteral("insert into %1(%2) %3 on conflict (%4) do update set %5")
                .arg(table, summaryColumns(summary),
                     groupedLines(db, kind, summary, QString::number(sign), true, RowOrder::Keys),
                     keyColumns(summary).join(u','), updates.join(u',')),
            params);
    if (sign < 0)
        db.exec(QStringLiteral("delete from %1 where 行数<=0 and %2")
                    .arg(table, keysOfDocument(db, kind, summary)),
                params);
}

void rebuild(Database &db, const PostingKind &kind, const LineDaySummary &summary)
{
    db.exec(QStringLiteral("delete from ") + SqlName(summary.table));
    db.exec(QStringLiteral("insert into %1(%2) %3")
                .arg(SqlName(summary.table), summaryColumns(summary),
                     groupedLines(db, kind, summary, QStringLiteral("1"), false, RowOrder::Days)));
}

} // namespace

void AddLineDaySummaries(Database &db, const PostingKind &kind, const QString &number, int sign)
{
    for (const LineDaySummary &summary : kind.lineDaySummaries)
        addLines(db, kind, summary, number, sign);
}

void RebuildLineDaySummaries(Database &db, const QStringList &tables)
{
    Transaction transaction(db);
    for (const PostingKind &kind : PostingKinds())
        for (const LineDaySummary &summary : kind.lineDaySummaries)
            if (tables.contains(summary.table))
                rebuild(db, kind, summary);
    transaction.commit();
}

void RebuildLineDaySummaries(Database &db)
{
    QStringList tables;
    for (const PostingKind &kind : PostingKinds())
        for (const LineDaySummary &summary : kind.lineDaySummaries)
            tables << summary.table;
    RebuildLineDaySummaries(db, tables);
}
