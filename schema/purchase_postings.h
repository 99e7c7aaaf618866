#pragma once

#include "schema/posting_kind.h"

// What purchase orders, receipts and returns post (rows of PostingKinds()).
//
// An order moves nothing; its saves recount what the receipts against it received, and it
// cannot be deleted once anything was received. A receipt moves its lines into 仓库编号 at
// their cost after the header's discount, keeps 商品资料.进价 at the newest receipt line's price
// per main unit, owes the supplier 进货金额 (also written to 应付金额) and fills the order lines it
// names, with the order's own 完成. A return takes its lines out of 仓号 and leaves a return
// debt of 金额 on the supplier.
const PostingKind &PurchaseOrderPosting();
const PostingKind &PurchaseReceiptPosting();
const PostingKind &PurchaseReturnPosting();

// Refusal of deleting an order of which something was received.
inline const QString OrderReceivedText = QStringLiteral("订单已有进货记录,不能删除!");
