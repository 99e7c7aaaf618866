#include "common/report/cell_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace {

// Texts are measured as a printer lays them out, at 1200 dots an inch. A screen puts glyphs on
// its coarser pixels, which made the same text up to about 1.5% wider: so much more is kept
// spare, and the text is drawn unclipped besides.
constexpr double printerDpi = 1200;
constexpr double spare = 1.03;
// A smaller font than this share of the cell's own is harder to read than two lines.
constexpr double smallestShare = 2.0 / 3.0;
// The smallest font a wrapped text is tried in, and the steps down to it, points.
constexpr double smallestWrappedSize = 3;
constexpr double sizeStep = 0.25;

const QPaintDevice *printerDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(printerDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

double toMm(double dots)
{
    return dots * 25.4 / printerDpi;
}

QFont sized(QFont font, double points)
{
    font.setPointSizeF(points);
    return font;
}

double lineHeight(const QFont &font)
{
    return toMm(QFontMetricsF(font, printerDevice()).lineSpacing());
}

// Whether text of `size` shows whole in `width` (inside the padding) and `height` (mm); a
// single line may stand taller than a low cell, as it always could.
bool fitsIn(const QSizeF &size, int lines, double width, double height)
{
    return size.width() * spare <= width && (lines == 1 || size.height() <= height + 1e-6);
}

// The text broken into lines no wider than `width` (mm): at word boundaries where it can, and
// inside a word (a bill number) wider than the line.
QStringList wrappedLines(const QString &text, const QFont &font, double width)
{
    QString paragraph = text;
    paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(paragraph, font, printerDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width / spare * printerDpi / 25.4);
        QString part = paragraph.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

// The largest font, down from `size`, in which the text fits on its lines as they are.
double unbrokenSize(const QString &text, const QFont &font, double size, int lines, double width,
                    double height)
{
    const QSizeF natural = CellTextSize(text, font);
    double points = size * width / (natural.width() * spare);
    if (lines > 1)
        points = std::min(points, size * height / natural.height());
    points = std::floor(std::min(points, size) * 20) / 20;
    while (points > 0.5 && !fitsIn(CellTextSize(text, sized(font, points)), lines, width, height))
        points -= 0.05;
    return std::max(points, 0.5);
}

// An unruled text item may grow; a ruled one keeps its lines.
bool mayGrow(const ReportItem &item)
{
    switch (item.kind) {
    case ItemKind::Text:
    case ItemKind::Field:
    case ItemKind::Variable:
    case ItemKind::Expression:
        return !item.border;
    default:
        return false;
    }
}

// Which way an unruled text item grows where its text is too wide: the way its alignment
// carries the text.
bool growsLeft(const ReportItem &item)
{
    return mayGrow(item) && (item.align & (Qt::AlignRight | Qt::AlignHCenter));
}

bool growsRight(const ReportItem &item)
{
    return mayGrow(item) && !(item.align & Qt::AlignRight);
}

} // namespace

QSizeF CellTextSize(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font, printerDevice());
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {toMm(width), toMm(metrics.lineSpacing()) * double(lines.size())};
}

CellRoom RoomBeside(const ReportBand &band, const ReportItem &item, double bodyWidth)
{
    if (!growsLeft(item) && !growsRight(item))
        return {};
    const QRectF &cell = item.rect;
    CellRoom room{std::max(0.0, cell.left()), std::max(0.0, bodyWidth - cell.right())};
    for (const ReportItem &other : band.items) {
        const QRectF &rect = other.rect;
        if (&other == &item || rect.top() >= cell.bottom() || rect.bottom() <= cell.top())
            continue;
        // A neighbour that may grow towards this item shares the gap between them.
        if (rect.right() <= cell.left() + 1e-6)
            room.left =
                std::min(room.left, (cell.left() - rect.right()) / (growsRight(other) ? 2 : 1));
        else if (rect.left() >= cell.right() - 1e-6)
            room.right =
                std::min(room.right, (rect.left() - cell.right()) / (growsLeft(other) ? 2 : 1));
    }
    return room;
}

void FitTextInCell(PlacedElement &element, CellRoom room)
{
    // Fonts are measured only where they can be drawn: a program without a GUI (a test of what
    // a layout holds) has neither.
    if (element.kind != PlacedElement::Text || element.text.isEmpty() ||
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const int lines = int(element.text.count(QLatin1Char('\n'))) + 1;
    const QSizeF natural = CellTextSize(element.text, element.font);
    const double height = element.rect.height();
    auto width = [&element] { return element.rect.width() - 2 * CellTextPadding; };
    if (fitsIn(natural, lines, width(), height))
        return;

    // Widening keeps the text where its alignment holds it: a left-aligned one grows to the
    // right, a right-aligned one to the left, a centred one both ways alike.
    const double missing = natural.width() * spare - width();
    if (missing > 0) {
        const Qt::Alignment horizontal = element.align & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignRight) {
            element.rect.setLeft(element.rect.left() - std::min(missing, room.left));
        } else if (horizontal & Qt::AlignHCenter) {
            const double grow = std::min({missing / 2, room.left, room.right});
            element.rect.adjust(-grow, 0, grow, 0);
        } else {
            element.rect.setRight(element.rect.right() + std::min(missing, room.right));
        }
        if (fitsIn(natural, lines, width(), height))
            return;
    }
    if (width() <= 0 || element.font.pointSizeF() <= 0)
        return;

    const double size = element.font.pointSizeF();
    const double shrunk = unbrokenSize(element.text, element.font, size, lines, width(), height);
    if (shrunk >= size * smallestShare) {
        element.font.setPointSizeF(shrunk);
        return;
    }
    // The largest size whose lines fit the cell's height, found by halving the steps between
    // the smallest size tried and the cell's own.
    QStringList wrapped;
    double wrappedSize = 0;
    int low = 0, high = int(std::floor((size - smallestWrappedSize) / sizeStep));
    while (low <= high) {
        const int middle = (low + high) / 2;
        const double points = smallestWrappedSize + middle * sizeStep;
        const QFont font = sized(element.font, points);
        const QStringList candidate = wrappedLines(element.text, font, width());
        if (double(candidate.size()) * lineHeight(font) <= height + 1e-6) {
            wrapped = candidate;
            wrappedSize = points;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // A cell too low for two lines keeps the text on its line, however small.
    if (wrappedSize <= shrunk) {
        element.font.setPointSizeF(shrunk);
        return;
    }
    element.font.setPointSizeF(wrappedSize);
    element.text = wrapped.join(QLatin1Char('\n'));
}
