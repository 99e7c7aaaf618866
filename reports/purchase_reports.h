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

// What the purchase and sales order header lists differ in; the rest of their member is one.
struct OrderListShape {
    const char *windowClass;
    const char *caption;
    const char *picture;
    const char *order;      // 采购订单 / 销售订单: the titles, band, template and data name
    ReportSelector party;   // the supplier or customer box
    const char *partyLabel; // its name in the query label
    const char *partyVariable;   // its template variable
    QList<ReportColumn> columns; // the party column counts, 订单金额 sums, 过期 hidden
    const char *partyColumn;     // the counted column
    const char *countBox;        // the total boxes of the count and of the amount
    const char *amountBox;
    // The headers m with the party's name and 过期, under the where clause.
    std::function<QString(ReportRequest &, const QString &)> headers;
    const char *headerTable; // 进货订单主表 / 销售订单主表: the footers read its rows alone
};
// An order header list: open orders at open, 查询 by order date, branch, state and party name,
// overdue rows red, the order number opened by a double-click.
ReportMember OrderListMember(const OrderListShape &shape);
