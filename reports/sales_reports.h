#pragma once

#include "reports/report_frame.h"

// The sales reports, members of the report frame with the sales windows' conventions: two
// selector pairs, dates always applied (detail lists from today, summaries from the month's
// first day), the long query label and the variables 查询类型1/查询内容1/查询类型2/查询内容2.
const ReportMember &GoodsSalesLinesReport();  // Tkfspxsmxfrm
const ReportMember &SalesBillsReport();       // TYkfxshmxfrm
const ReportMember &SalesReturnLinesReport(); // TYspxsmxfrm
const ReportMember &SalesSettlementReport();  // TYsxmlhzfrm
const ReportMember &SalesProfitLinesReport(); // Tckxslrmsbfrm

// The summaries; profit is taken on the goods' current 平均价 or the bills' 销售成本.
const ReportMember &GoodsSalesSumReport();     // TYspxshzfrm
const ReportMember &CustomerSalesSumReport();  // TYkfxshzbfrm
const ReportMember &SalesmanSalesSumReport();  // TYwrxshzfrm
const ReportMember &WarehouseSalesSumReport(); // TYckxshzfrm
