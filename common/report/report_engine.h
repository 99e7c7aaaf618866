#pragma once

#include "common/report/report_source.h"
#include "common/report/report_template.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class ReportPager;

// What a template is printed with: data items by data name (the line dataset first, so a
// band that names no dataset reads it) and variables by name.
struct ReportData {
    struct Item {
        QString name;
        ReportSourcePtr source;
    };
    QList<Item> items;
    QList<QPair<QString, QVariant>> variables;
    QString folder; // pictures named by templates are read from here only

    const ReportSource *source(const QString &name) const; // empty name: the first item
    QVariant variable(const QString &name) const;
};

// Told the page being drawn (pageCount 0 while laying out); false cancels the run.
using ReportProgress = std::function<bool(int page, int pageCount)>;

// A template laid out on pages: everything placed in millimetres inside the margins.
struct PlacedElement {
    enum Kind { Text, Line, Box, Image };
    Kind kind = Text;
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment align;
    bool border = false;
    double penWidth = 0.2;
    QImage image;
};

struct ReportLayout {
    QPageLayout pageLayout;
    QList<QList<PlacedElement>> pages;
    bool cancelled = false;
    // The first value that could not be read as its field's type (the pages show the mark in
    // its place), or why reading the data failed. Such a layout is not printed.
    QString problem;
};

// Every page at once (a ReportPager lays them out one at a time). Never throws: data that fails
// to be read ends the run with the problem.
ReportLayout LayoutReport(const ReportTemplate &report, const ReportData &data,
                          const ReportProgress &progress = {});

// Draws one page with the painter's origin at the top-left corner inside the margins.
void RenderPage(QPainter &painter, const QList<PlacedElement> &page);

// Sets the page layout on the device and lays out and prints one page after another; false
// when cancelled, when the device could not be painted on, or when the data could not be read
// or a page met a value that cannot be printed (the pager's problem): that page and the rest
// are not drawn.
bool RenderReport(ReportPager &pager, QPagedPaintDevice *device,
                  const ReportProgress &progress = {});

// A PDF file of the report. It is written beside the target and renamed when complete, so a
// cancelled or failed run, or one stopped by a value that cannot be printed (the error), leaves
// no half file (and an older file of that name stays).
bool WriteReportPdf(ReportPager &pager, const QString &path, const ReportProgress &progress = {},
                    QString *error = nullptr);

// One page as a picture for previews in the designer.
QImage RenderPageImage(ReportPager &pager, int page, double pixelsPerMm);

// A file named by a template, inside the report folder; empty when the name leaves it.
QString ReportFolderFile(const QString &folder, const QString &name);
