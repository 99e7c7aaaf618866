/*
 * Prints a report's pages through RenderReport on a QPrinter, with a progress callback.
 */
#include "common/report/report_printer.h"

#include "common/report/report_pager.h"
#include "common/report/report_progress_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

bool PrintPages(ReportPager &pages, bool withDialog, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog, which works on this same printer and may change its settings.
    printer.setPageLayout(pages.pageLayout());
    if (withDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    ReportProgressDialog progress(QStringLiteral("正在打印..."), parent);
    return RenderReport(pages, &printer, progress.callback());
}
