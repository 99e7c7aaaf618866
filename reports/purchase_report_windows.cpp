/*
 * Binds six window classes to their report members. Each constructor passes the context, one
 * member and the parent on to ReportFrameWindow and adds nothing of its own, so a change to what a
 * report shows belongs in its member and not here.
 */
#include "reports/purchase_report_windows.h"
#include "reports/purchase_reports.h"

TYckxsmxfrm::TYckxsmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, PurchaseOrderListReport(), parent)
{
}

TYwrxsmxfrm::TYwrxsmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, PurchaseOrderLinesReport(), parent)
{
}

TYjhghshzfrm::TYjhghshzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SupplierPurchaseSumReport(), parent)
{
}

TYjhghsmxfrm::TYjhghsmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, PurchaseLinesReport(), parent)
{
}

Tspcghzbbfrm::Tspcghzbbfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, GoodsPurchaseSumReport(), parent)
{
}

Tghscgfxfrm::Tghscgfxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, PurchaseReceiptsReport(), parent)
{
}
