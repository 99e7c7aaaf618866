#pragma once

#include "reports/report_frame.h"

// The receivable and payable reports, members of the report frame. The open-item reports show
// each unsettled item's settled amount and balance signed from their side (the customer's
// receivables and the supplier's payables count positive); the settlement reports list the
// receipts or payments of a date range, their party taken by the settlement's direction.
const ReportMember &CustomerDebtReport();     // TYxswskfrm
const ReportMember &SupplierDebtReport();     // TYjhwffrm
const ReportMember &CustomerReceiptsReport(); // TYkfjzfkmxfrm
const ReportMember &SupplierPaymentsReport(); // TYgysfkmxfrm
