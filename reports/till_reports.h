#pragma once

#include "reports/report_frame.h"

// The till reports, members of the report frame, over 销售pos主表 and its lines. Their dates
// always apply as whole days (a sale's 销售日期 holds its time of day).
const ReportMember &TillGoodsSumReport(); // TXposprotjfrm
const ReportMember &TillReceiptsReport(); // TXposlsfrm
const ReportMember &TillLinesReport();    // Tposmxfrm

// The till lines' cost and profit, shown only while an operator with right 11 asks for them.
const QStringList &TillCostColumns();
