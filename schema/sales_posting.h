#pragma once

#include "schema/posting_kind.h"

// A sales bill (销售主表 / 销售明细) as the postings see it: goods out of 销售仓库 (flow
// 销售出仓, main units), an approval row 90105 and a receivable from the customer for
// 实收金额, due 收款期限 days after 销售日期.
const PostingKind &SalesBillPosting();
