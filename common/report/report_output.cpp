#include "common/report/report_output.h"

#include "common/report/report_designer.h"
#include "common/report/report_preview.h"
#include "common/report/report_printer.h"
#include "common/report/report_progress_dialog.h"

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
        const std::unique_ptr<ReportPager> pages =
            Measured(report, Report::PageCheck::First, QStringLiteral("正在打印..."));
        return pages && PrintPages(*pages, withDialog);
    }

    // The preview lays out the pages as they come into view; one that meets a value that cannot
    // be printed ends it, and the operator is told.
    void preview(Report &report) override
    {
        const std::unique_ptr<ReportPager> pages =
            Measured(report, Report::PageCheck::AsDrawn, QStringLiteral("正在生成预览..."));
        if (!pages)
            return;
        ReportPreview dialog(*pages);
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
