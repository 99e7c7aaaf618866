/*
 * Gathers the trade menus' report members into one fixed array of pointers, made on the first call
 * and shared by later callers.
 */
#pragma once

#include "reports/purchase_reports.h"
#include "reports/sales_order_reports.h"
#include "reports/sales_reports.h"
#include "reports/till_reports.h"
#include "reports/trade_analysis_reports.h"

#include <array>

// Every report of the purchase, sales order, till and sales menus.
inline constexpr int kTradeReportCount = 22;
inline const std::array<const ReportMember *, kTradeReportCount> &TradeReportMembers()
{
    // The count must match the list: a surplus entry does not compile, but a missing one leaves a
    // null pointer at the end. The pointers stay valid because the functions return references to
    // objects that outlive the call.
    static const std::array<const ReportMember *, kTradeReportCount> members{
        &PurchaseOrderListReport(), &PurchaseOrderLinesReport(), &SupplierPurchaseSumReport(),
        &PurchaseLinesReport(),     &GoodsPurchaseSumReport(),   &PurchaseReceiptsReport(),
        &SalesOrderListReport(),    &SalesOrderLinesReport(),    &TillGoodsSumReport(),
        &TillReceiptsReport(),      &TillLinesReport(),          &GoodsSalesLinesReport(),
        &SalesBillsReport(),        &SalesReturnLinesReport(),   &SalesSettlementReport(),
        &SalesProfitLinesReport(),  &GoodsSalesSumReport(),      &CustomerSalesSumReport(),
        &SalesmanSalesSumReport(),  &WarehouseSalesSumReport(),  &SupplierGoodsAnalysisReport(),
        &SalesAndReturnsReport()};
    return members;
}
