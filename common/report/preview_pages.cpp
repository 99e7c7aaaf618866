/*
 * Works out where the pages of a print preview lie and which of them show, and keeps the drawn
 * images of recently used pages. The scale follows from zoom, viewport and paper, the page size
 * from the scale, and the positions from the page size. A pixel offset therefore loses its meaning
 * when viewport or zoom changes, and both setters go back to the top of the current page.
 */
#include "common/report/preview_pages.h"

#include <QRect>

#include <algorithm>
#include <limits>

namespace {

// A scroll range is an int: the pages stop there, far past any real print at these scales.
int clampedPixels(qint64 pixels)
{
    return int(std::min<qint64>(pixels, std::numeric_limits<int>::max() / 2));
}

} // namespace

const QList<int> &PreviewPages::percents()
{
    static const QList<int> values = {50, 75, 100, 150, 200};
    return values;
}

PreviewPages::PreviewPages(int pageCount, QSizeF paperMm, double screenPixelsPerMm)
    : m_pageCount(std::max(pageCount, 0))
    , m_paper(paperMm)
    , m_screenScale(screenPixelsPerMm)
{
}

void PreviewPages::setViewport(QSize size)
{
    m_viewport = size;
    goToPage(m_current);
}

void PreviewPages::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = std::clamp(percent, 10, 400);
    goToPage(m_current);
}

double PreviewPages::pixelsPerMm() const
{
    const double fitWidth = (m_viewport.width() - 2 * gap) / m_paper.width();
    double scale = m_screenScale * m_percent / 100;
    if (m_zoom == Zoom::FitWidth)
        scale = fitWidth;
    else if (m_zoom == Zoom::FitPage)
        scale = std::min(fitWidth, (m_viewport.height() - 2 * gap) / m_paper.height());
    // A viewport no wider than its two gaps gives a fit scale of zero or less; the floor keeps the
    // scale positive.
    return std::max(scale, 0.1);
}

QSize PreviewPages::pageSize() const
{
    const double scale = pixelsPerMm();
    return {std::max(1, qRound(m_paper.width() * scale)),
            std::max(1, qRound(m_paper.height() * scale))};
}

int PreviewPages::contentWidth() const
{
    return pageSize().width() + 2 * gap;
}

int PreviewPages::contentHeight() const
{
    return clampedPixels(gap + qint64(m_pageCount) * slot());
}

int PreviewPages::pageTop(int page) const
{
    return clampedPixels(gap + qint64(page) * slot());
}

QRect PreviewPages::pageRect(int page, int horizontalScroll) const
{
    const QSize size = pageSize();
    // Pages that fit the width are centred and ignore the horizontal scroll.
    const int x = contentWidth() <= m_viewport.width() ? (m_viewport.width() - size.width()) / 2
                                                       : gap - horizontalScroll;
    return {QPoint(x, pageTop(page) - m_scroll), size};
}

int PreviewPages::maxScroll() const
{
    return std::max(0, contentHeight() - m_viewport.height());
}

void PreviewPages::setScroll(int y)
{
    y = std::clamp(y, 0, maxScroll());
    // Setting the same offset again keeps m_current: after goToPage to a last page that cannot
    // reach the top, working it out anew could name an earlier page.
    if (y == m_scroll)
        return;
    m_scroll = y;
    // The page half a slot below the top edge is current: with slots of 1000 pixels, offset 400 is
    // still page 0 and 600 is page 1.
    m_current = pageAt(y + slot() / 2);
}

void PreviewPages::goToPage(int page)
{
    m_current = std::clamp(page, 0, std::max(m_pageCount - 1, 0));
    m_scroll = std::clamp(pageTop(m_current) - gap, 0, maxScroll());
}

int PreviewPages::pageAt(int y) const
{
    return std::clamp(y / slot(), 0, std::max(m_pageCount - 1, 0));
}

QList<int> PreviewPages::visiblePages() const
{
    QList<int> pages;
    if (m_pageCount == 0)
        return pages;
    const QRect view(QPoint(0, 0), m_viewport);
    // pageAt counts the gap above a page as part of it, so the page at the lower edge may show
    // nothing but that gap; the intersection leaves it out.
    for (int page = pageAt(m_scroll); page <= pageAt(m_scroll + m_viewport.height()); ++page)
        if (pageRect(page, 0).intersects(view))
            pages << page;
    return pages;
}

// The capacity is at least 1 because image() returns the last entry after trimming the list.
PreviewPageImages::PreviewPageImages(Draw draw, int capacity)
    : m_draw(std::move(draw))
    , m_capacity(std::max(capacity, 1))
{
}

// The list runs from least to most recently used: with capacity 3 and pages 1, 2, 3 held, asking
// for 1 and then 4 drops 2. All images share one scale, so a new scale empties the list.
QImage PreviewPageImages::image(int page, double pixelsPerMm)
{
    if (pixelsPerMm != m_scale) {
        m_images.clear();
        m_scale = pixelsPerMm;
    }
    const auto found = std::find_if(m_images.begin(), m_images.end(),
                                    [page](const Entry &entry) { return entry.page == page; });
    if (found != m_images.end()) {
        // Copied first, since erasing invalidates found.
        Entry entry = *found;
        m_images.erase(found);
        m_images.append(entry);
        return entry.image;
    }
    m_images.append({page, m_draw(page, pixelsPerMm)});
    if (m_images.size() > m_capacity)
        m_images.removeFirst();
    return m_images.last().image;
}
