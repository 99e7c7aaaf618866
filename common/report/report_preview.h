#pragma once

#include "common/report/preview_pages.h"

#include <QDialog>

class QComboBox;
class QSpinBox;
class QToolButton;
class ReportPager;
class PreviewView;

// The print preview of measured pages ("打印预览"): a page is laid out and drawn when it comes
// into view, so the first shows at once however long the report, and only the last few drawn
// are kept. It pages by buttons, the page number box and scrolling, zooms, and prints the same
// pages after the printer dialog. A page that meets a value that cannot be printed closes it
// (rejected); the pager's problem tells why.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(ReportPager &pager, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreviewPages &pages() const { return m_pages; }

private:
    friend class PreviewView;
    void paintPages(QPainter &painter, int horizontalScroll);
    void goToPage(int page);
    void chooseZoom(int index);
    void viewResized(QSize size);
    void scrolled(int y);
    void showState();
    void print();

    ReportPager &m_pager;
    PreviewPages m_pages;
    PreviewPageImages m_images;
    bool m_closing = false;
    PreviewView *m_view = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QComboBox *m_zoom = nullptr;
};
