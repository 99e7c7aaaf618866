#include "core/report/report_output.h"

#include "core/report/report_designer.h"
#include "core/report/report_progress_dialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// The progress window of the measuring is gone before a dialog opens: left open it would come
// up over that dialog after its delay and, modal itself, keep the operator out of it.
std::unique_ptr<ReportPager> Measured(Report &report, Report::PageCheck check, const QString &label)
{
    ReportProgressDialog progress(label);
    return report.printablePages(check, progress.callback());
}

class WindowReportOutput : public ReportOutput {
public:
    bool print(Report &report, bool withDialog) override
    {
        const QString label = QStringLiteral("正在打印...");
        const std::unique_ptr<ReportPager> pages =
            Measured(report, Report::PageCheck::First, label);
        if (!pages)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(pages->pageLayout());
        if (withDialog) {
            QPrintDialog dialog(&printer);
            if (dialog.exec() != QDialog::Accepted)
                return false;
        }
        ReportProgressDialog progress(label);
        return RenderReport(*pages, &printer, progress.callback());
    }

    // The preview draws the pages as it lays them out; one that meets a value that cannot be
    // printed ends it, and the operator is told.
    void preview(Report &report) override
    {
        const std::unique_ptr<ReportPager> pages =
            Measured(report, Report::PageCheck::AsDrawn, QStringLiteral("正在生成预览..."));
        if (!pages)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(pages->pageLayout());
        QPrintPreviewDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("打印预览"));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&pages, &dialog](QPrinter *target) {
                             if (!RenderReport(*pages, target) && !pages->problem().isEmpty())
                                 QMetaObject::invokeMethod(&dialog, &QDialog::reject,
                                                           Qt::QueuedConnection);
                         });
        dialog.resize(1000, 760);
        dialog.exec();
        report.toldProblem(pages->problem());
    }

    void design(Report &report) override
    {
        ReportDesigner designer(report);
        designer.exec();
    }
};

} // namespace

std::unique_ptr<ReportOutput> MakeWindowReportOutput()
{
    return std::make_unique<WindowReportOutput>();
}
