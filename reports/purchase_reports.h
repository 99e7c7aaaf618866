#pragma once

#include "reports/report_frame.h"

// The purchase reports, members of the report frame. Their date range always applies and starts
// on the month's first day; an order due before today is overdue (过期 = 1).
const ReportMember &PurchaseOrderListReport();   // TYckxsmxfrm
const ReportMember &PurchaseOrderLinesReport();  // TYwrxsmxfrm
const ReportMember &SupplierPurchaseSumReport(); // TYjhghshzfrm
const ReportMember &PurchaseLinesReport();       // TYjhghsmxfrm
const ReportMember &GoodsPurchaseSumReport();    // Tspcghzbbfrm
const ReportMember &PurchaseReceiptsReport();    // Tghscgfxfrm

// The order states of the order reports' radio buttons, in their order.
const QStringList &OrderStates();
// " and <done>=0", " and <done><>0", " and <stopped><>0" or nothing (全部订单) for the state.
QString OrderStateWhere(int state, const QString &done, const QString &stopped);
// "case when <due> before today then 1 else 0 end", today bound in the request.
QString OverdueColumn(ReportRequest &request, const QString &due);
