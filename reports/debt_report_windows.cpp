/*
 * Ties each of four window classes to its report description from debt_reports.cpp; the
 * constructors only pass it on, and all behaviour comes from ReportFrameWindow working on that
 * description.
 */
#include "reports/debt_report_windows.h"
#include "reports/debt_reports.h"

TYxswskfrm::TYxswskfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, CustomerDebtReport(), parent)
{
}

TYjhwffrm::TYjhwffrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SupplierDebtReport(), parent)
{
}

TYkfjzfkmxfrm::TYkfjzfkmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, CustomerReceiptsReport(), parent)
{
}

TYgysfkmxfrm::TYgysfkmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SupplierPaymentsReport(), parent)
{
}
