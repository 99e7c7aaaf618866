#pragma once

#include "schema/posting_kind.h"

// A sales order (销售订单主表 / 销售订单明细) as the postings see it: no stock and no open item,
// an approval row 90104 for 订单金额. Its lines carry the header's 客户订单号, and every save
// counts again what the sales bills naming that 客户订单号 delivered, so a rewritten order keeps
// each line's 完成数量 and 完成 and its own 完成. An order of which anything was delivered is
// not deleted.
const PostingKind &SalesOrderPosting();

// Refusal of deleting an order of which something was delivered.
inline const QString OrderDeliveredText = QStringLiteral("本订单已产生销售数据,不能删除~！");
// Refusal of a customer order number another order has.
inline const QString CustomerOrderTakenText = QStringLiteral("客户订单号已存在，请检查~！");
