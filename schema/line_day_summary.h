#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;
struct PostingKind;

// Daily totals of a document kind's lines, kept by its posting: per the line columns of `keys`,
// day and branch, sums of line expressions and the number of lines. The sales bills' and the
// till's lines have them per goods (销售日汇总, 销售pos日汇总), so that a year's sums by goods
// read one narrow row per goods, day and branch instead of every line with its header; and,
// with the sales returns', per branch alone (no keys), so that a year's sums of every goods
// read one row per day and branch. A summary of the documents themselves (`ofHeaders`) sums
// header expressions per day and branch instead and counts the documents: the sales bills' and
// till sales' amounts due (销售单据日汇总, 销售pos单据日汇总), and per customer the sales bills'
// amounts (销售客户日汇总, in whole units of 1/10000).
struct LineDaySummary {
    QString table;
    QString dayColumn; // the header's date or moment the day is taken from
    QStringList keys; // line columns in the key before 日期 and shopid (商品编号 first, if any)
    QList<QPair<QString, QString>> sums; // summary column, expression over the line `l`
    bool ofHeaders = false; // sums over the header `h` alone, one per document; keys of it
    bool inUnits = false;   // sums kept as whole 1/10000 units (BIGINT columns), exact as they add
};

// Adds the lines of `number` to each of the kind's daily totals (sign 1) or takes them off (−1),
// in the kind's order of them, each as relative upserts in key order (the posting holds the
// goods' locks); a key left without lines loses its row. Runs in the posting's transaction, the
// lines and header still stored.
void AddLineDaySummaries(Database &db, const PostingKind &kind, const QString &number, int sign);
// Makes the daily totals of the tables named afresh from their kinds' lines: what an upgraded
// account set and a generated one start from.
void RebuildLineDaySummaries(Database &db, const QStringList &tables);
// The above for every daily total that a kind keeps.
void RebuildLineDaySummaries(Database &db);
