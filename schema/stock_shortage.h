#pragma once

#include "schema/posting_kind.h"

class Database;

// The refusal of a document that takes out more than its warehouse holds.
inline const QString StockShortText =
    QStringLiteral("本仓库存不足，禁止出库，请先检查是否进仓~!如要负数库存出仓请设置系统基本参数");
// The same refusal naming the goods that ran short, on a line of its own.
QString StockShortTextOf(const QString &goodsName);

// Inside the saving transaction, after the postings moved the stock (and locked the goods, so
// every other document committed meanwhile counts): throws DbError with StockShortTextOf the
// first goods (by number) of the document `number` of `kind` that its warehouse now holds below
// zero. Every goods of the lines is checked alike: loose goods linked to a pack (关联商品) have a
// stock of their own that no posting fills from the pack.
void RefuseStockShortage(Database &db, const PostingKind &kind, const QString &number);
