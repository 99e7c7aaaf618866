#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

class Dataset;

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// The rows a document's save posts, written with plain bound statements and nothing read
// first: the least a save of the same rows can cost, the yardstick of the save benchmarks. The
// caller opens the transaction and writes the header, lines and log itself.

// Adds each row's sums to the kept row of its keys, made when missing: `rows` hold the keys'
// values, then the sums'.
void AddToKeptRows(Database &db, const QString &table, const QStringList &keys,
                   const QStringList &sums, const QList<QVariantList> &rows);

// A document line as a window entered it: 商品编号, 单位编号, 数量, 商品价格, 进价 (the cost per
// line unit) and 商品备注, read from its lines dataset.
struct EnteredLine {
    int goods = 0;
    int unit = 0;
    Money quantity, price, cost;
    QString remark;
};
QList<EnteredLine> EnteredLines(const Dataset &lines);

// One line's goods movement at `price` per main unit.
struct BareMovement {
    int goods;
    Money quantity;
    Money price;
};

// What a document moves: every line into (`incoming`) or out of `warehouse` of `branch` as
// `flowType`. An incoming cost-bearing movement sets the goods' average cost to its price.
struct BareGoodsPosting {
    QString number;
    QDateTime moment;
    QString flowType;
    int warehouse = 1;
    int branch = 1;
    bool incoming = false;
    bool setsAverage = false;
};

// The goods side: flow rows, their daily totals by goods and by warehouse, warehouse stock,
// the goods' stock (and average), and the branch's stock value.
void PostGoodsBare(Database &db, const BareGoodsPosting &posting,
                   const QList<BareMovement> &movements);

// The open approval row of a document.
void InsertApprovalBare(Database &db, const QString &number, int code, const QString &title,
                        const QDate &day, Money amount);

// The open item a document leaves with a customer (单位编号) or a supplier (单位编号1).
struct BareOpenItem {
    QString number;
    int code = 0;
    QString category; // '借', '贷' or '退'
    int customer = -1;
    int supplier = -1;
    Money debit, credit;
    QDate day;
    QVariant due; // 期限日期, null: none
};
void InsertOpenItemBare(Database &db, const BareOpenItem &item);
