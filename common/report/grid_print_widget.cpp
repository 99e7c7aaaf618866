/*
 * Takes a table view, a bare model or a whole control to the preview, the printer or a PDF file.
 * Each action creates a Report of its own, fills it through PrepareGridReport or PrepareFormReport
 * and then runs it.
 */
#include "common/report/grid_print_widget.h"

#include "common/report/report_progress_dialog.h"
#include "common/routines/save_folder.h"
#include "common/routines/standard_messages.h"
#include "common/ui/qt_messages.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>

GridPrintOptions GridViewOptions(const QTableView *grid, const QString &title,
                                 const QString &todayText)
{
    GridPrintOptions options;
    options.title = title;
    options.todayText = todayText;
    const QHeaderView *header = grid->horizontalHeader();
    // Visual positions follow the screen, while the options need model columns: of three columns,
    // with 2 dragged to the front and 1 hidden, the result is 2, 0. Columns and widths are
    // appended together, so their counts match, as columnWeights requires.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        options.columns << column;
        options.columnWidths << header->sectionSize(column);
    }
    return options;
}

void PreviewGrid(QTableView *grid, const QString &title, const QString &todayText)
{
    PreviewGrid(grid, GridViewOptions(grid, title, todayText));
}

void PreviewGrid(QTableView *grid, const GridPrintOptions &options)
{
    // Declared before the report that is given it, so that it is destroyed after it.
    QtMessages messages(grid);
    Report report(messages);
    PrepareGridReport(report, grid->model(), options);
    report.preview();
}

void PreviewGrid(QAbstractItemModel *model, const QString &title, const QString &todayText,
                 QWidget *parent)
{
    QtMessages messages(parent);
    Report report(messages);
    // Without a view there are no screen widths, so the columns share the page by content.
    GridPrintOptions options;
    options.title = title;
    options.todayText = todayText;
    PrepareGridReport(report, model, options);
    report.preview();
}

void PreviewForm(QWidget *control, const QString &title)
{
    QtMessages messages(control);
    Report report(messages);
    PrepareFormReport(report, control->grab().toImage(), title);
    report.preview();
}

bool PrintGrid(QTableView *grid, const QString &title, const QString &todayText, bool withDialog)
{
    QtMessages messages(grid);
    Report report(messages);
    PrepareGridReport(report, grid->model(), GridViewOptions(grid, title, todayText));
    return report.print(withDialog);
}

bool SaveGridPdf(QTableView *grid, const QString &title, const QString &todayText, QString path)
{
    // Giving up the dialog ends here, before a report is built. Only a folder picked in the dialog
    // is remembered, not that of a path passed in.
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(
            grid, QStringLiteral("保存为PDF文件"),
            QDir(SaveDialogFolder())
                .filePath(GridTitleText(title, todayText) + QStringLiteral(".pdf")),
            QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty())
            return false;
        RememberSaveFolder(path);
    }
    QtMessages messages(grid);
    Report report(messages);
    PrepareGridReport(report, grid->model(), GridViewOptions(grid, title, todayText));
    ReportProgressDialog progress(QStringLiteral("正在生成PDF文件..."), grid);
    QString error;
    if (report.writePdf(path, progress.callback(), &error)) {
        MsgFileSaved(messages, path);
        return true;
    }
    // A cancelled run ends without a message; it is recognised by this exact error text.
    if (error != QStringLiteral("已取消"))
        messages.ShowInfo(QStringLiteral("PDF文件保存失败: ") + error);
    return false;
}
