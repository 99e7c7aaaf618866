#include "core/report/report_output.h"

#include "core/report/report_designer.h"
#include "core/report/report_progress_dialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// The progress window of the layout is gone before a dialog opens: left open it would come up
// over that dialog after its delay and, modal itself, keep the operator out of it.
std::optional<ReportLayout> LaidOut(Report &report, const QString &label)
{
    ReportProgressDialog progress(label);
    return report.printableLayout(progress.callback());
}

class WindowReportOutput : public ReportOutput {
public:
    bool print(Report &report, bool withDialog) override
    {
        const QString label = QStringLiteral("正在打印...");
        const std::optional<ReportLayout> layout = LaidOut(report, label);
        if (!layout)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout->pageLayout);
        if (withDialog) {
            QPrintDialog dialog(&printer);
            if (dialog.exec() != QDialog::Accepted)
                return false;
        }
        ReportProgressDialog progress(label);
        return RenderReport(*layout, &printer, progress.callback());
    }

    void preview(Report &report) override
    {
        const std::optional<ReportLayout> layout =
            LaidOut(report, QStringLiteral("正在生成预览..."));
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
