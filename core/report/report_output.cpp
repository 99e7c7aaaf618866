#include "core/report/report_output.h"

#include "core/report/report_designer.h"
#include "core/report/report_progress_dialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class WindowReportOutput : public ReportOutput {
public:
    bool print(Report &report, bool withDialog) override
    {
        ReportProgressDialog progress(QStringLiteral("正在打印..."));
        const std::optional<ReportLayout> layout = report.printableLayout(progress.callback());
        if (!layout)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout->pageLayout);
        if (withDialog) {
            QPrintDialog dialog(&printer);
            if (dialog.exec() != QDialog::Accepted)
                return false;
        }
        return RenderReport(*layout, &printer, progress.callback());
    }

    void preview(Report &report) override
    {
        ReportProgressDialog progress(QStringLiteral("正在生成预览..."));
        const std::optional<ReportLayout> layout = report.printableLayout(progress.callback());
        if (!layout)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout->pageLayout);
        QPrintPreviewDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("打印预览"));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&layout](QPrinter *target) { RenderReport(*layout, target); });
        dialog.resize(1000, 760);
        dialog.exec();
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
