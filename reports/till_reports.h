#pragma once

#include "reports/report_frame.h"

// The till reports, members of the report frame, over 销售pos主表 and its lines. Their dates
// always apply as whole days (a sale's 销售日期 holds its time of day).
const ReportMember &TillGoodsSumReport(); // TXposprotjfrm
const ReportMember &TillReceiptsReport(); // TXposlsfrm
const ReportMember &TillLinesReport();    // Tposmxfrm

// The right that shows the till lines' cost and profit ("显示进价利润").
inline constexpr int TillCostRight = 11;
// The till lines' cost and profit, shown only while an operator with TillCostRight asks for
// them, and withheld from any other.
const QStringList &TillCostColumns();
