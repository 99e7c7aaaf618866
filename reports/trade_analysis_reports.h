#pragma once

#include "reports/report_frame.h"

// The analyses that join several kinds of document. Each is one read statement: nothing is
// written, so every operator sees exactly the rows of his own query and no saver waits.

// "供应商采购销售分析统计报表": per goods a supplier has supplied, what was bought, returned to
// suppliers, sent out and returned by customers, in total and within the dates, and what came
// from this supplier. Only the goods list follows the supplier and the branch; the sums count
// every supplier and branch, and the first five every date.
const ReportMember &SupplierGoodsAnalysisReport(); // Tspcgxsfrm

// "商品销售、销售退货明细分析": sales lines, sales-return lines (negative quantities) and, in the
// service-shop edition, the parts lines of completed service bills in one list with amount, cost
// and profit per line; the totals are the net of all.
const ReportMember &SalesAndReturnsReport(); // TYxsndhzfrm

// The edition whose combined list offers its third tick box, the service parts lines.
inline const QString ServicePartsEditionName = QStringLiteral("电脑公司特别版");
