#pragma once

#include "reports/report_frame.h"

// The pieces the sales report members share: their filter lists and selectors, the member with
// the sales windows' conventions, the bill filters and the total boxes as print variables.

// The filter lists. Customers are typed (or found through the finder): their register is far
// too long for a list.
extern const QString kSalesWarehouses;
extern const QString kSalesCategories;

ReportSelector goodsSelector(int finderCaller);
ReportSelector billSelector();
ReportSelector warehouseSelector();
ReportMember salesMember(const char *windowClass, const char *caption, const char *picture,
                         bool monthAtOpen);
// The total boxes' figures as plain number texts under the names given, in the boxes' order.
QList<QPair<QString, QVariant>> boxNumbers(const ReportFrame &frame, QStringList names);
// The bill filters of the header view (alias with its dot, or empty): customer by part or
// salesman exactly, and the warehouse exactly.
QString billFilters(ReportRequest &r, const QString &alias);
// The same filters on a sales bill's own keys (销售主表, alias with its dot): the customers,
// salesmen and warehouses the texts name, so that the bills are read without their names.
QString billKeyFilters(ReportRequest &r, const QString &alias);
// " and <the range> and <the branch>" of a list of sales lines (bill m, line view n) read in
// the lines' date order: on the line view's own bill columns, so that the first page is read in
// date order from the bills' date index instead of sorting every line of the range.
QString salesLinesInRange(ReportRequest &r);
ReportQuery salesQuery(ReportRequest &r, const QString &select, QStringList order,
                       bool descending = false);
// The footers' source of a list of sales lines (bill m, line n) whose two filter texts are
// empty: the lines and their bills themselves over the range and branch, `columns` selected,
// without the views' name look-ups that cost a year's footers several times the sums. Empty
// while a text filters, so the footers read the listed rows.
QString salesLineTotals(ReportRequest &r, const QString &columns);
