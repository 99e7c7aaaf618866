/*
 * Draws laid-out pages on a printer, a PDF file or an image, and holds the lookups of data,
 * variables and report folder files. ReportPager does the layout and hands out pages of elements
 * placed in millimetres; RenderPage() draws them for every kind of device, scaling by its
 * resolution. The pager may meet a problem only when a page is laid out, so its problem is read
 * again after pages are fetched, not just at the start.
 */
#include "common/report/report_engine.h"

#include "common/report/cell_text.h"
#include "common/report/report_pager.h"

#include "common/routines/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

const ReportSource *ReportData::source(const QString &name) const
{
    // An empty data name means the first item, so the order in which items were added matters.
    if (name.isEmpty())
        return items.isEmpty() ? nullptr : items.first().source.get();
    for (const Item &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return item.source.get();
    return nullptr;
}

QVariant ReportData::variable(const QString &name) const
{
    for (const auto &[key, value] : variables)
        if (key == name)
            return value;
    return {};
}

QString ReportFolderFile(const QString &folder, const QString &name)
{
    // A backslash separates folders on Windows and is a plain character elsewhere; refusing it
    // gives the same answer on both.
    if (folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name) ||
        name.contains(QLatin1Char('\\')))
        return {};
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // Cleaning has resolved any ".." by now: "../x.png" in /a/reports has become /a/x.png and is
    // refused. The slash after the root keeps out a neighbour such as /a/reports2.
    if (!path.startsWith(root + QLatin1Char('/')))
        return {};
    // A link inside the folder must not lead out of it either.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; such a path is still returned,
    // and the caller has to cope with the missing file.
    if (!real.isEmpty() && !real.startsWith(realRoot + QLatin1Char('/')))
        return {};
    return path;
}

ReportLayout LayoutReport(const ReportTemplate &report, const ReportData &data,
                          const ReportProgress &progress)
{
    ReportPager pager(report, data, progress);
    ReportLayout layout;
    layout.pageLayout = pager.pageLayout();
    layout.cancelled = pager.cancelled();
    for (int page = 0; page < pager.pageCount(); ++page)
        layout.pages.append(pager.page(page));
    // Read after the loop, because laying out a page may be what meets the problem.
    layout.problem = pager.problem();
    return layout;
}

void RenderPage(QPainter &painter, const QList<PlacedElement> &page)
{
    const QPaintDevice *device = painter.device();
    // Converts millimetres to device pixels through 25.4 mm to the inch: at 600 dpi, 10 mm becomes
    // about 236 pixels.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto px = [sx, sy](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    QFont current;
    bool haveFont = false;
    painter.setBrush(Qt::NoBrush);
    for (const PlacedElement &element : page) {
        const QRectF rect = px(element.rect);
        // A line is never thinner than one pixel: 0.1 mm at 96 dpi would come to about 0.38.
        if (element.kind != PlacedElement::Image)
            painter.setPen(QPen(Qt::black, std::max(1.0, element.penWidth * sx)));
        switch (element.kind) {
        case PlacedElement::Line:
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case PlacedElement::Box:
            painter.drawRect(rect);
            break;
        case PlacedElement::Image:
            if (!element.image.isNull()) {
                // Fitted and centred without distortion: a 200 x 100 image in a 50 x 50 cell is
                // drawn 50 x 25, with 12.5 free above and below.
                const QSizeF size =
                    QSizeF(element.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                const QRectF target(rect.topLeft() + QPointF((rect.width() - size.width()) / 2,
                                                             (rect.height() - size.height()) / 2),
                                    size);
                painter.drawImage(target, element.image);
            }
            break;
        case PlacedElement::Text:
            if (element.border)
                painter.drawRect(rect);
            if (!element.text.isEmpty()) {
                // The font is set only when it changes. The flag covers the first text, whose font
                // may equal the default in `current` while the painter holds another.
                if (!haveFont || !(current == element.font)) {
                    painter.setFont(element.font);
                    current = element.font;
                    haveFont = true;
                }
                // The pager fitted the text in its cell as a printer measures it; a screen's
                // pixels may make it a hair wider, which must not cut its last digit.
                const double pad = CellTextPadding * sx;
                painter.drawText(rect.adjusted(pad, 0, -pad, 0),
                                 int(element.align) | Qt::TextDontClip, element.text);
            }
            break;
        }
    }
}

namespace {

// Qt's PDF engine (behind printers too) takes two 10 MB buffers to compress each page. By its
// own thresholds the C library gives them back to the system after every page and maps them
// again for the next, which took most of a long print's time; kept in the heap they are reused.
void KeepPageBuffersInHeap()
{
#ifdef __GLIBC__
    // The static local makes this happen once per process. The limits are 32 MB and 64 MB, so a 10
    // MB buffer stays below the first and two of them below the second.
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

bool RenderReport(ReportPager &pager, QPagedPaintDevice *device, const ReportProgress &progress)
{
    if (!pager.problem().isEmpty())
        return false;
    KeepPageBuffersInHeap();
    // Set before painting begins, so that the first page already has the template's paper and
    // margins.
    device->setPageLayout(pager.pageLayout());
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const int count = pager.pageCount();
    for (int index = 0; index < count; ++index) {
        if (progress && !progress(index + 1, count)) {
            painter.end();
            return false;
        }
        const QList<PlacedElement> page = pager.page(index);
        // A page that meets a value that cannot be printed is not drawn, and neither is the
        // rest; the caller drops what was drawn before it.
        if (!pager.problem().isEmpty()) {
            painter.end();
            return false;
        }
        // begin() has opened the first page already, so three pages need only two calls.
        if (index > 0)
            device->newPage();
        RenderPage(painter, page);
    }
    return painter.end();
}

bool WriteReportPdf(ReportPager &pager, const QString &path, const ReportProgress &progress,
                    QString *error)
{
    return WriteWholeFile(
        path,
        [&](const QString &temporaryPath, QString *failure) {
            // The printer is local to the lambda, so it is destroyed before WriteWholeFile() gets
            // the result.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temporaryPath);
            printer.setCreator(QStringLiteral("QOLN"));
            if (RenderReport(pager, &printer, progress))
                return true;
            if (failure)
                *failure = pager.problem().isEmpty() ? QStringLiteral("已取消") : pager.problem();
            return false;
        },
        error);
}

QImage RenderPageImage(ReportPager &pager, int page, double pixelsPerMm)
{
    const QRectF paper = pager.pageLayout().fullRect(QPageLayout::Millimeter);
    QImage image((paper.size() * pixelsPerMm).toSize(), QImage::Format_RGB32);
    // RenderPage() takes its scale from the device, so the image has to carry the matching
    // resolution: 3 pixels per mm is 3000 dots per metre, about 76 dpi.
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    image.fill(Qt::white);
    // A page number out of range gives blank paper of the right size, not a null image.
    if (page < 0 || page >= pager.pageCount())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMarginsF margins = pager.pageLayout().margins(QPageLayout::Millimeter);
    // The pager's positions start at the corner inside the margins, the image's at the edge of the
    // paper.
    painter.translate(margins.left() * pixelsPerMm, margins.top() * pixelsPerMm);
    RenderPage(painter, pager.page(page));
    return image;
}
