#pragma once

#include "reports/report_frame.h"

// The sales order reports, members of the report frame, the sales twins of the purchase order
// reports: dates always apply from the month's first day; an order due before today is overdue.
const ReportMember &SalesOrderListReport();  // TYxsdjhzfrm
const ReportMember &SalesOrderLinesReport(); // TGzlcfrm
