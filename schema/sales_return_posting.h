#pragma once

#include "schema/posting_kind.h"

// A sales return (销售退货主表 / 销售退货明细) as the postings see it: goods back into 仓号 (flow
// 销售退货, main units, at the average cost, which they leave alone), 金额 = the lines' total in
// cents, an approval row 90106 and a payable '贷' to the customer for 金额, due 付款期限 days
// after 退货日期.
const PostingKind &SalesReturnPosting();
