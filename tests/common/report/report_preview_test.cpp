/*
 * Tests the report preview at three levels. PreviewPages is plain arithmetic: from page count,
 * page size, view size and zoom come the scale, the scroll position, the current page and the
 * visible pages. PreviewPageImages keeps a few drawn pages and asks its callback for the others.
 * ReportPreview, a dialog over a ReportPager, is driven through child widgets found by object
 * name, and the rows read from the counting source tell which pages it laid out. Page indexes
 * count from 0; the page number box counts from 1.
 */
#include "common/report/report_preview.h"

#include "paged_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Named one by one: the tests of this folder are compiled as one unit, where other files have
// helpers of these names.
using paged_rows::CountingSource;
using paged_rows::dataOf;
using paged_rows::detail;
using paged_rows::lines;
using paged_rows::numberedRows;
using paged_rows::squarePage;

// Ten 100 mm square pages on a screen of 4 pixels a millimetre: fitting the width of a
// 424-pixel view draws them 400 pixels square, 412 pixels apart.
PreviewPages tenPages(QSize viewport = {424, 300})
{
    // 424 less a gap of 12 on each side leaves 400 pixels for 100 mm, which is the same 4 pixels a
    // millimetre that the Percent zoom takes as 100.
    PreviewPages pages(10, {100, 100}, 4);
    pages.setViewport(viewport);
    return pages;
}

struct Step {
    // One of next, previous, first and last, or "to N" with N a page index.
    const char *action;
    int page; // after it
};

TEST(PreviewPages, NavigationStaysWithinThePages)
{
    PreviewPages pages = tenPages();
    // The steps run on one PreviewPages, so each expected page depends on the steps before it.
    // Moves past either end stop there: previous from 0 stays at 0, "to -3" gives 0 and "to 42"
    // gives 9.
    const QList<Step> steps = {{"next", 1},  {"previous", 0}, {"previous", 0}, {"last", 9},
                               {"next", 9},  {"to -3", 0},    {"to 42", 9},    {"to 4", 4},
                               {"first", 0}, {"to 9", 9}};
    for (const Step &step : steps) {
        // Whatever is not a named move is taken as "to N"; mid(3) drops the word and its space and
        // leaves the number, sign included.
        const QString action = QString::fromLatin1(step.action);
        if (action == QLatin1String("next"))
            pages.next();
        else if (action == QLatin1String("previous"))
            pages.previous();
        else if (action == QLatin1String("first"))
            pages.first();
        else if (action == QLatin1String("last"))
            pages.last();
        else
            pages.goToPage(action.mid(3).toInt());
        EXPECT_EQ(pages.currentPage(), step.page) << step.action;
        EXPECT_EQ(pages.atFirst(), step.page == 0) << step.action;
        EXPECT_EQ(pages.atLast(), step.page == 9) << step.action;
        EXPECT_TRUE(pages.visiblePages().contains(step.page)) << step.action;
    }
}

struct ZoomCase {
    const char *name;
    PreviewPages::Zoom zoom;
    int percent;
    QSize viewport;
    double pixelsPerMm;
};

class PreviewZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(PreviewZoom, ScalesThePagesToTheView)
{
    const ZoomCase &zoom = GetParam();
    PreviewPages pages = tenPages(zoom.viewport);
    // Leaves page 0 before the zoom changes, since page 0 would stay current even if zooming reset
    // the scroll.
    pages.goToPage(5);
    pages.setZoom(zoom.zoom, zoom.percent);
    EXPECT_DOUBLE_EQ(pages.pixelsPerMm(), zoom.pixelsPerMm);
    const int side = qRound(100 * zoom.pixelsPerMm);
    EXPECT_EQ(pages.pageSize(), QSize(side, side));
    // One gap, then each page followed by a gap: at 50 percent that is 12 + 10 * (200 + 12) = 2132
    // pixels.
    EXPECT_EQ(pages.contentHeight(), PreviewPages::gap + 10 * (side + PreviewPages::gap));
    EXPECT_EQ(pages.currentPage(), 5) << "the page stays where the operator was";
    // value(0) gives 0 for an empty list, so having no visible page fails the check instead of
    // reading out of range.
    EXPECT_EQ(pages.visiblePages().value(0), 5);
}

// FitPage takes the smaller of two scales. In 424 by 300 the height decides, (300 - 24) / 100 =
// 2.76 against 4.0 across; in 224 by 600 the width does, (224 - 24) / 100 = 2.0 against 5.76.
// Percent multiplies the screen's 4 pixels a millimetre, so 50 gives 2.0 and 200 gives 8.0.
INSTANTIATE_TEST_SUITE_P(
    Zooms, PreviewZoom,
    ::testing::Values(
        ZoomCase{"fit_width", PreviewPages::Zoom::FitWidth, 100, {424, 300}, 4.0},
        ZoomCase{"fit_page_by_height", PreviewPages::Zoom::FitPage, 100, {424, 300}, 2.76},
        ZoomCase{"fit_page_by_width", PreviewPages::Zoom::FitPage, 100, {224, 600}, 2.0},
        ZoomCase{"half", PreviewPages::Zoom::Percent, 50, {424, 300}, 2.0},
        ZoomCase{"double", PreviewPages::Zoom::Percent, 200, {424, 300}, 8.0}),
    [](const auto &info) { return std::string(info.param.name); });

struct VisibleCase {
    const char *name;
    PreviewPages::Zoom zoom;
    int percent;
    QSize viewport;
    int page;
    QList<int> visible;
};

class PreviewVisible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(PreviewVisible, OnlyThePagesInViewAreShown)
{
    const VisibleCase &visible = GetParam();
    PreviewPages pages = tenPages(visible.viewport);
    pages.setZoom(visible.zoom, visible.percent);
    pages.goToPage(visible.page);
    EXPECT_EQ(pages.visiblePages(), visible.visible);
    // The current page need not be the first visible one: at the end of the scroll it is page 9
    // while page 8 still shows above it.
    EXPECT_EQ(pages.currentPage(), visible.page);
}

// At 50 percent the pages lie at 12 to 212 and 224 to 424, so a view of 424 shows two and the
// third starts at 436. At full width the content is 12 + 10 * 412 = 4132 pixels high, so a
// 600-pixel view at its end starts at 3532, where page 8, reaching down to 3708, is still partly
// in view.
INSTANTIATE_TEST_SUITE_P(
    Views, PreviewVisible,
    ::testing::Values(
        VisibleCase{"whole_page", PreviewPages::Zoom::FitPage, 100, {424, 424}, 3, {3}},
        VisibleCase{"small_pages", PreviewPages::Zoom::Percent, 50, {424, 424}, 0, {0, 1}},
        VisibleCase{"last_page_below_the_end_of_the_scroll",
                    PreviewPages::Zoom::FitWidth,
                    100,
                    {424, 600},
                    9,
                    {8, 9}},
        VisibleCase{"wide_page", PreviewPages::Zoom::Percent, 200, {424, 300}, 2, {2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PreviewPages, TheCurrentPageFollowsTheScroll)
{
    PreviewPages pages = tenPages({424, 600});
    pages.last();
    const int bottom = pages.scroll();
    EXPECT_EQ(bottom, pages.maxScroll());
    // The request is held to maxScroll(), so the position does not change and neither does the
    // page.
    pages.setScroll(bottom + 100);
    EXPECT_EQ(pages.currentPage(), 9) << "a scroll that stays put keeps the page gone to";
    // The current page changes at half a slot of 412 pixels: 1236 + 205 still belongs to page 3,
    // one pixel more to page 4.
    pages.setScroll(3 * 412 + 205);
    EXPECT_EQ(pages.currentPage(), 3);
    pages.setScroll(3 * 412 + 206);
    EXPECT_EQ(pages.currentPage(), 4) << "half of the page's slot has gone past the top";
    pages.setScroll(-50);
    EXPECT_EQ(pages.scroll(), 0);
    EXPECT_EQ(pages.currentPage(), 0);
}

TEST(PreviewPageImages, DrawsAPageOnceAndKeepsOnlyTheLastFew)
{
    // Declared before images, whose callback holds a reference to it.
    QList<std::pair<int, double>> drawn;
    PreviewPageImages images(
        [&drawn](int page, double scale) {
            drawn.append({page, scale});
            return QImage(1, 1, QImage::Format_RGB32);
        },
        3);
    // With room for three, showing page 0 again makes page 1 the oldest, so page 3 pushes page 1
    // out and the last request draws it anew. Dropping the page drawn first instead would have
    // kept page 1 and given four drawings.
    for (int page : {0, 1, 0, 2, 3, 1})
        images.image(page, 1);
    EXPECT_EQ(drawn, (QList<std::pair<int, double>>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 1}}))
        << "page 1, the least recently shown, made room for page 3";
    EXPECT_EQ(images.size(), 3);
    // Page 2 is still held, so this draws nothing. The request at scale 2 is the sixth drawing and
    // drops the images of the old scale, leaving one.
    images.image(2, 1);
    images.image(2, 2);
    EXPECT_EQ(drawn.size(), 6) << "another scale draws the page again";
    EXPECT_EQ(images.size(), 1);
}

// The preview of 100 pages of six rows: the rows read tell which pages were laid out.
class PreviewWindow : public ::testing::Test {
protected:
    void show(ReportPreview &preview)
    {
        preview.resize(700, 600);
        preview.show();
        QApplication::processEvents();
        // grab() renders the widget into a pixmap, so the pages in view are painted even if no
        // paint event has arrived yet.
        preview.grab();
    }
    void click(ReportPreview &preview, const char *name)
    {
        // The button is found by its object name, so the names given in the dialog are part of
        // what these tests rely on.
        preview.findChild<QToolButton *>(QString::fromLatin1(name))->click();
        preview.grab();
    }
    static QSet<int> rowsOfPages(std::initializer_list<int> pages)
    {
        QSet<int> rows;
        for (int page : pages)
            for (int row = page * 6; row < page * 6 + 6; ++row)
                rows.insert(row);
        return rows;
    }

    // Shared with data, so rows read through a pager show up in rowsRead here. It has to stand
    // before data, which is built from it.
    std::shared_ptr<CountingSource> source = lines(numberedRows(600));
    ReportTemplate report = squarePage({detail()});
    ReportData data = dataOf(source);
};

TEST_F(PreviewWindow, LaysOutOnlyThePagesShown)
{
    // The pager comes first so that it outlives the preview built on it.
    ReportPager pager(report, data);
    ReportPreview preview(pager);
    show(preview);
    EXPECT_EQ(source->rowsRead, rowsOfPages({0})) << "the first page, at once";

    click(preview, "next");
    EXPECT_EQ(preview.pages().currentPage(), 1);
    click(preview, "last");
    EXPECT_EQ(preview.pages().currentPage(), 99);
    auto *number = preview.findChild<QSpinBox *>(QStringLiteral("pageNumber"));
    EXPECT_EQ(number->value(), 100);
    EXPECT_FALSE(preview.findChild<QToolButton *>(QStringLiteral("next"))->isEnabled());
    number->setValue(42);
    preview.grab();
    EXPECT_EQ(preview.pages().currentPage(), 41);
    // Jumping to the end and back to page 42 lays out none of the pages passed over: four pages,
    // 24 rows.
    EXPECT_EQ(source->rowsRead, rowsOfPages({0, 1, 99, 41}));

    preview.findChild<QComboBox *>(QStringLiteral("zoom"))->setCurrentText(QStringLiteral("50%"));
    preview.grab();
    const QList<int> shown = preview.pages().visiblePages();
    EXPECT_GT(shown.size(), 1);
    EXPECT_EQ(shown.first(), 41);
    // Fewer than 150 rows means fewer than 25 pages, which leaves room for whatever a 50 percent
    // view shows without tying the test to an exact count.
    EXPECT_LT(source->rowsRead.size(), 600 / 4) << "still far from every page";
}

TEST_F(PreviewWindow, APageThatCannotBePrintedClosesIt)
{
    QList<QVariantList> rows = numberedRows(600);
    // Row index 2 is on the first page, so the failure comes as soon as the window paints.
    rows[2][0] = QStringLiteral("三");
    data = dataOf(lines(rows));
    ReportPager pager(report, data);
    ReportPreview preview(pager);
    show(preview);
    // show() ends with grab(), so anything that painting queued still needs a round of events to
    // run.
    QApplication::processEvents();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Rejected);
    EXPECT_TRUE(pager.problem().contains(QStringLiteral("第3行“编号”的值“三”")))
        << pager.problem().toStdString();
}

} // namespace
