/*
 * Shows the pages of a report in a scrolling view and sends them to the printer. Buttons, page
 * box, zoom box, scroll bar and resizing each change the page state in m_pages and then call
 * showState, which sets the controls from it and asks for a repaint. The repaint comes back
 * through PreviewView to paintPages, which takes the page images from m_images, and these are
 * rendered by the pager when needed. State thus flows one way, from m_pages to the widgets.
 */
#include "common/report/report_preview.h"

#include "common/report/report_pager.h"
#include "common/report/report_printer.h"
#include "common/report/report_progress_dialog.h"
#include "common/ui/form_helpers.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pages drawn and kept: those in view at the smaller scales and a few the operator went back
// from.
constexpr int keptPages = 8;

// At 96 dots per inch this is about 3.78 pixels per millimetre.
double screenPixelsPerMm(const QWidget *widget)
{
    return widget->logicalDpiX() / 25.4;
}

} // namespace

// Draws the pages in view on its viewport; the preview keeps where they stand.
class PreviewView : public QAbstractScrollArea {
public:
    explicit PreviewView(ReportPreview &preview)
        : m_preview(preview)
    {
        viewport()->setAutoFillBackground(false);
        // Always there, so fitting the width never makes it come and go.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().dark());
        m_preview.paintPages(painter, horizontalScrollBar()->value());
    }
    void resizeEvent(QResizeEvent *) override { m_preview.viewResized(viewport()->size()); }

private:
    ReportPreview &m_preview;
};

// The pager is held by reference, also by the image renderer, so it must outlive the dialog. The
// page count is taken once, here.
ReportPreview::ReportPreview(ReportPager &pager, QWidget *parent)
    : QDialog(parent)
    , m_pager(pager)
    , m_pages(pager.pageCount(), pager.pageLayout().fullRect(QPageLayout::Millimeter).size(),
              screenPixelsPerMm(this))
    , m_images([&pager](int page, double scale) { return RenderPageImage(pager, page, scale); },
               keptPages)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    layout->addLayout(tools);
    auto button = [this, tools](const char *name, const char *caption, auto action) {
        QToolButton *result = TextToolButton(name, caption);
        tools->addWidget(result);
        connect(result, &QToolButton::clicked, this, action);
        return result;
    };
    m_first = button("first", "首页", [this] { goToPage(0); });
    m_previous = button("previous", "上一页", [this] { goToPage(m_pages.currentPage() - 1); });
    m_next = button("next", "下一页", [this] { goToPage(m_pages.currentPage() + 1); });
    m_last = button("last", "末页", [this] { goToPage(m_pages.pageCount() - 1); });
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("第"), this));
    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    // The upper end is at least 1, so a report without pages still gives a valid range.
    m_pageNumber->setRange(1, std::max(1, m_pages.pageCount()));
    // The page changes when the number is entered, so typing 12 does not first go to page 1.
    m_pageNumber->setKeyboardTracking(false);
    m_pageNumber->setMinimumWidth(80);
    tools->addWidget(m_pageNumber);
    // Connected after setRange, which raises the box from 0 to 1: that signal would reach
    // showState before m_view exists.
    connect(m_pageNumber, &QSpinBox::valueChanged, this,
            [this](int number) { goToPage(number - 1); });
    tools->addWidget(new QLabel(QStringLiteral("页 / 共 %1 页").arg(m_pages.pageCount()), this));
    tools->addSpacing(12);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->addItem(QStringLiteral("适合页宽"));
    m_zoom->addItem(QStringLiteral("整页"));
    for (int percent : PreviewPages::percents())
        m_zoom->addItem(QStringLiteral("%1%").arg(percent));
    tools->addWidget(m_zoom);
    // Connected after filling, since the first item added changes the current index and chooseZoom
    // would run without a view.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportPreview::chooseZoom);
    tools->addSpacing(12);
    button("print", "打印", &ReportPreview::print);
    button("close", "关闭", &QDialog::reject);
    tools->addStretch();

    m_view = new PreviewView(*this);
    m_view->setObjectName(QStringLiteral("pages"));
    layout->addWidget(m_view, 1);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::scrolled);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_view->viewport(),
            qOverload<>(&QWidget::update));
    resize(1000, 760);
    showState();
}

ReportPreview::~ReportPreview() = default;

// A page that meets a value that cannot be printed closes the preview; nothing more is drawn.
void ReportPreview::paintPages(QPainter &painter, int horizontalScroll)
{
    // Images are rendered in device pixels and then marked with the ratio, so they keep their
    // logical size: at ratio 2 a page has twice the pixels each way in the same rect.
    const qreal ratio = m_view->viewport()->devicePixelRatioF();
    const double scale = m_pages.pixelsPerMm();
    for (int page : m_pages.visiblePages()) {
        if (m_closing)
            return;
        QImage image = m_images.image(page, scale * ratio);
        if (!m_pager.problem().isEmpty()) {
            // The close is queued because this runs inside a paint event; until it comes,
            // m_closing keeps further repaints from drawing pages.
            m_closing = true;
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        image.setDevicePixelRatio(ratio);
        const QRect rect = m_pages.pageRect(page, horizontalScroll);
        painter.drawImage(rect, image);
        painter.setPen(palette().shadow().color());
        // The frame lies one pixel outside the image: for an image over x 10 to 109 its sides are
        // drawn at 9 and 110.
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    }
}

void ReportPreview::goToPage(int page)
{
    m_pages.goToPage(page);
    showState();
}

void ReportPreview::chooseZoom(int index)
{
    // Follows the order the zoom box was filled in: two fitting modes, then the percents, so index
    // 2 is the first percent.
    if (index == 0)
        m_pages.setZoom(PreviewPages::Zoom::FitWidth);
    else if (index == 1)
        m_pages.setZoom(PreviewPages::Zoom::FitPage);
    else
        m_pages.setZoom(PreviewPages::Zoom::Percent, PreviewPages::percents().value(index - 2));
    showState();
}

void ReportPreview::viewResized(QSize size)
{
    m_pages.setViewport(size);
    showState();
}

void ReportPreview::scrolled(int y)
{
    m_pages.setScroll(y);
    showState();
}

// Sets the scroll bars, the page number and the buttons from the pages' state. Setting a range
// may move a scroll bar; that move is not the operator's and is undone by the value set last.
void ReportPreview::showState()
{
    QScrollBar *vertical = m_view->verticalScrollBar();
    QScrollBar *horizontal = m_view->horizontalScrollBar();
    // Without the blockers, setting the scroll bar would call scrolled and setting the number
    // would call goToPage, each leading back here. The horizontal bar needs none, as its signal
    // just repaints.
    const QSignalBlocker blockVertical(vertical);
    const QSignalBlocker blockNumber(m_pageNumber);
    const QSize viewport = m_pages.viewport();
    vertical->setRange(0, m_pages.maxScroll());
    vertical->setPageStep(viewport.height());
    vertical->setValue(m_pages.scroll());
    // Content 900 wide in a view of 700 scrolls up to 200; narrower content gives 0.
    horizontal->setRange(0, std::max(0, m_pages.contentWidth() - viewport.width()));
    horizontal->setPageStep(viewport.width());
    m_pageNumber->setValue(m_pages.currentPage() + 1);
    m_first->setEnabled(!m_pages.atFirst());
    m_previous->setEnabled(!m_pages.atFirst());
    m_next->setEnabled(!m_pages.atLast());
    m_last->setEnabled(!m_pages.atLast());
    m_view->viewport()->update();
}

// The same pages go to the printer: each is laid out once before the printer dialog, so one
// that cannot be printed closes the preview before any is sent.
void ReportPreview::print()
{
    {
        ReportProgressDialog progress(QStringLiteral("正在打印..."), this);
        if (!m_pager.checkPages(progress.callback()))
            return;
    }
    // The preview stays open when PrintPages returns false, so the operator can print again.
    if (!m_pager.problem().isEmpty())
        reject();
    else if (PrintPages(m_pager, true, this))
        accept();
}
