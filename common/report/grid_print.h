#pragma once

#include "common/report/report.h"

class QAbstractItemModel;

// Roles of a grid's group rows (rows that head a group instead of holding data): the group's
// level, 0 the outermost, and its text with the summary, as printed.
constexpr int GridGroupLevelRole = Qt::UserRole + 300;
constexpr int GridGroupTextRole = Qt::UserRole + 301;

// How a grid is printed: its title line and the columns the operator sees, in their order.
struct GridPrintOptions {
    QString title;                 // "%[Today]" is replaced by the day's text
    QString todayText;             // Session::TodayText
    QList<int> columns;            // model columns in display order; empty prints all
    QList<int> columnWidths;       // on screen, for proportions; empty shares the width by content
    std::optional<bool> landscape; // unset: landscape when the columns need it
    // The paper, orientation and margins a window asks for; the columns still share the page
    // width. Unset: A4 with 10 mm margins, the orientation as above.
    std::optional<ReportPage> page;
    QString band; // a caption line under the title; empty: none
    // Distances of the title and of the page number from the paper's edge, mm, inside the
    // page's margins; 0: the title and page number lie within the margins.
    double headerDistance = 0;
    double footerDistance = 0;
    // The columns' font is made smaller where they would not fit the page width legibly.
    bool shrinkToWidth = false;
    // Footer texts of the printed columns (as `columns`); empty: sums of money and quantity
    // columns. Group rows of the model print as group headings with their texts.
    QStringList footers;
};

QString GridTitleText(const QString &title, const QString &todayText);

// A generated layout: the title and the column captions on every page, one line per row
// (numbers right-aligned, each shown as its type shows it), sums of money and quantity columns
// at the end.
ReportTemplate GridReportTemplate(const ReportSource &source, const GridPrintOptions &options);

// Puts the generated layout and the model's rows into the report.
void PrepareGridReport(Report &report, const QAbstractItemModel *model,
                       const GridPrintOptions &options);

// A picture of a control (a whole form) on one page, scaled to the page width.
void PrepareFormReport(Report &report, const QImage &picture, const QString &title);
