#pragma once

#include "reports/report_frame.h"

// The stock reports, members of the report frame. Names, units, prices and average costs come
// from the statements (disabled goods too); a holding is valued at 数量 × the goods' current
// 平均价, rounded to four decimals per row.
const ReportMember &GoodsFlowReport();        // TYkcldhw
const ReportMember &StockSummaryReport();     // TYkchzfrm
const ReportMember &StockByWarehouseReport(); // TYkcmxfrm
const ReportMember &StockAlarmReport();       // TYkcbjhzfrm
const ReportMember &WarehouseStockReport();   // TYfckchzfrm

class DataModule;

// The goods register's drill-down into the goods flow: the goods' name and the warehouse's into
// the goods and warehouse filters, then the newest 500 flow rows of the goods, in the warehouse
// or (0) in every one.
void TrackGoodsFlow(ReportFrame &frame, DataModule &dm, int goods, int warehouse);
