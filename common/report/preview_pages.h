#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <functional>

// Where the pages of a print preview stand and which of them are in view: the pages one under
// another with a gap around each, scaled by the zoom. Positions are pixels from the top of the
// first gap. The current page is the one the operator went to, or, after a scroll, the one whose
// slot holds the line half a slot below the top of the view.
class PreviewPages {
public:
    enum class Zoom { FitWidth, FitPage, Percent };
    // The percentages offered besides fitting the page; 100 is the paper's size on the screen.
    static const QList<int> &percents();
    static constexpr int gap = 12;

    // `paperMm` is the whole sheet; `screenPixelsPerMm` the screen's scale at 100 %.
    PreviewPages(int pageCount, QSizeF paperMm, double screenPixelsPerMm);

    int pageCount() const { return m_pageCount; }
    // From 0; 0 when there are no pages.
    int currentPage() const { return m_current; }

    void setViewport(QSize size);
    QSize viewport() const { return m_viewport; }

    // Keeps the current page at the top of the view.
    void setZoom(Zoom zoom, int percent = 100);
    Zoom zoom() const { return m_zoom; }
    int percent() const { return m_percent; }
    // The scale the pages are drawn at.
    double pixelsPerMm() const;
    QSize pageSize() const;

    int contentWidth() const;
    int contentHeight() const;
    int pageTop(int page) const;
    // Where the page is drawn in the view, with the view's scroll positions.
    QRect pageRect(int page, int horizontalScroll) const;

    int scroll() const { return m_scroll; }
    int maxScroll() const;
    // A scroll by the operator: the current page follows it. A value equal to the scroll the
    // navigation set changes nothing, so going to the last page keeps it current even where the
    // view cannot scroll that far.
    void setScroll(int y);

    // Clamped to the pages; scrolls the page's gap to the top of the view.
    void goToPage(int page);
    void first() { goToPage(0); }
    void previous() { goToPage(m_current - 1); }
    void next() { goToPage(m_current + 1); }
    void last() { goToPage(m_pageCount - 1); }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= m_pageCount - 1; }

    // The pages any part of which is in the view, first to last; none when there are no pages.
    QList<int> visiblePages() const;

private:
    int slot() const { return pageSize().height() + gap; }
    int pageAt(int y) const;

    int m_pageCount;
    QSizeF m_paper;
    double m_screenScale;
    QSize m_viewport{800, 600};
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
    int m_current = 0;
    int m_scroll = 0;
};

// The last few pages drawn for a preview, by page at one scale: a page is drawn when it is first
// asked for, and a change of scale forgets the others. Holds `capacity` images at most.
class PreviewPageImages {
public:
    using Draw = std::function<QImage(int page, double pixelsPerMm)>;
    PreviewPageImages(Draw draw, int capacity);

    QImage image(int page, double pixelsPerMm);
    int size() const { return int(m_images.size()); }

private:
    struct Entry {
        int page;
        QImage image;
    };
    Draw m_draw;
    int m_capacity;
    double m_scale = 0;
    QList<Entry> m_images; // the most recently asked last
};
