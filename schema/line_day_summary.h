#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;
struct PostingKind;

// Daily totals of a document kind's lines, kept by its posting: per goods (and the line columns
// of `keys`), day and branch, sums of line expressions and the number of lines. The sales
// bills' goods (销售日汇总) and the till's (销售pos日汇总) have them, so that a year's sums by
// goods read one narrow row per goods, day and branch instead of every line with its header.
struct LineDaySummary {
    QString table;
    QString dayColumn; // the header's date or moment the day is taken from
    QStringList keys;  // line columns after 商品编号 in the key (before 日期 and shopid)
    QList<QPair<QString, QString>> sums; // summary column, expression over the line `l`
};

// Adds the lines of `number` to the kind's daily totals (sign 1) or takes them off (−1), as
// relative upserts in goods order (the posting holds the goods' locks); a key left without
// lines loses its row. Runs in the posting's transaction, the lines still stored.
void AddLineDaySummary(Database &db, const PostingKind &kind, const QString &number, int sign);
// Makes the kind's daily totals afresh from its lines: what an upgraded account set and a
// generated one start from.
void RebuildLineDaySummary(Database &db, const PostingKind &kind);
// The two above for every kind that keeps daily line totals.
void RebuildLineDaySummaries(Database &db);
