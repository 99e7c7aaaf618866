#pragma once

#include "core/data/database.h"
#include "core/data/money.h"
#include "schema/posting_kind.h"

#include <QList>

// A till sale as the postings see it: its lines leave the header's 销售仓库 as flow type
// pos销售. It has no approval row and no open item: it is paid when it is stored.
PostingKind TillSaleKind();

// One stored line of a till sale.
struct TillLine {
    int goods = 0;
    int unit = 0; // 商品价格.编号
    Money quantity;
    Money price; // 商品价格: the unit's selling price
    Money cost;  // 进价: the goods' average cost when the line was entered
};

// Stores the lines under `number` in one statement, each with what the database derives for
// it: 进货金额 = 数量 × 进价 and 销售金额 = 数量 × 商品价格, rounded to cents.
void StoreTillLines(Database &db, const QString &number, const QList<TillLine> &lines);
