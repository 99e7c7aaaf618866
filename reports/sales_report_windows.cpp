/*
 * Each window here is only a constructor that passes its report's member, with the context and
 * parent, to ReportFrameWindow; behaviour is left to that base and to what the member describes. A
 * further report window needs a class like these and a function returning its member.
 */
#include "reports/sales_report_windows.h"
#include "reports/sales_reports.h"

// The member comes by reference from a function-local static, so every window of this class is
// given the same object.
Tkfspxsmxfrm::Tkfspxsmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, GoodsSalesLinesReport(), parent)
{
}

TYkfxshmxfrm::TYkfxshmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesBillsReport(), parent)
{
}

TYspxsmxfrm::TYspxsmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesReturnLinesReport(), parent)
{
}

TYsxmlhzfrm::TYsxmlhzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesSettlementReport(), parent)
{
}

Tckxslrmsbfrm::Tckxslrmsbfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesProfitLinesReport(), parent)
{
}

TYspxshzfrm::TYspxshzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, GoodsSalesSumReport(), parent)
{
}

TYkfxshzbfrm::TYkfxshzbfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, CustomerSalesSumReport(), parent)
{
}

TYwrxshzfrm::TYwrxshzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesmanSalesSumReport(), parent)
{
}

TYckxshzfrm::TYckxshzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, WarehouseSalesSumReport(), parent)
{
}
