/*
 * Checks where ReportPager breaks a list into pages and how little of the list it reads to do so.
 * Each PagingCase runs through three PagerPaging tests: against page texts written out by hand,
 * against LayoutReport with the pages taken from last to first, and against the same rows served
 * by PagedList, which reads on demand. The remaining tests look at what was read, through rowsRead
 * or held, and at a value that fails while a PDF is written. Page indexes count from 0, while the
 * printed page numbers and 编号 count from 1.
 */
#include "paged_rows.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Named one by one: the tests of this folder are compiled as one unit, where other files have
// helpers of these names.
using paged_rows::CountingSource;
using paged_rows::dataOf;
using paged_rows::detail;
using paged_rows::item;
using paged_rows::lines;
using paged_rows::numberedRows;
using paged_rows::squarePage;
using paged_rows::texts;

// Text and place of every element, to compare layouts.
QStringList placed(const QList<PlacedElement> &page)
{
    QStringList result;
    for (const PlacedElement &element : page)
        result << QStringLiteral("%1 %2,%3 %4x%5")
                      .arg(element.text)
                      .arg(element.rect.x())
                      .arg(element.rect.y())
                      .arg(element.rect.width())
                      .arg(element.rect.height());
    return result;
}

struct PagingCase {
    const char *name;
    QList<ReportBand> bands;
    int rows;
    int pages;
    QStringList firstPage;
    QStringList lastPage;
    bool grouped; // the page breaks follow the group field's values
};

// Both group bands break on 类别; field is just what the band prints. In the groups case the header
// prints 类别 itself and the footer adds up 编号, so rows 1 to 4 give 10 and rows 5 to 8 give 26.
ReportBand groupBand(BandKind kind, ItemKind itemKind, const QString &field)
{
    return {kind, 10, {}, QStringLiteral("类别"), false, {item(itemKind, field)}};
}

// With its items cleared, the band takes its columns from the fields of the data, which is why the
// repeated_heading case prints 编号 and 类别 above its rows.
ReportBand autoColumns()
{
    ReportBand band = detail();
    band.autoColumns = true;
    band.items.clear();
    return band;
}

const QList<PagingCase> &pagingCases()
{
    // A page holds six bands between its header and footer, so twenty rows break as 6, 6, 6 and 2.
    // A group of four rows with its own header and footer fills a page by itself. A repeated
    // heading takes one of the six places, so twelve rows break as 5, 5 and 2.
    static const QList<PagingCase> cases = {
        {"header_and_footer",
         {detail()},
         20,
         4,
         {"第1页/共4页", "1", "2", "3", "4", "5", "6", "页脚"},
         {"第4页/共4页", "19", "20", "页脚"},
         false},
        {"groups",
         {groupBand(BandKind::GroupHeader, ItemKind::Field, QStringLiteral("类别")), detail(),
          groupBand(BandKind::GroupFooter, ItemKind::Expression, QStringLiteral("编号"))},
         8,
         2,
         {"第1页/共2页", "A", "1", "2", "3", "4", "10", "页脚"},
         {"第2页/共2页", "B", "5", "6", "7", "8", "26", "页脚"},
         true},
        {"repeated_heading",
         {autoColumns()},
         12,
         3,
         {"第1页/共3页", "编号", "类别", "1", "A", "2", "A", "3", "A", "4", "A", "5", "B", "页脚"},
         {"第3页/共3页", "编号", "类别", "11", "C", "12", "C", "页脚"},
         false},
    };
    return cases;
}

// A list read page by page, four rows a page, whose rows were counted: a row asked for is read
// with the pages before it, unless every row was read first.
class PagedList : public TableSource {
public:
    explicit PagedList(QList<QVariantList> rows)
        : TableSource({QStringLiteral("编号"), QStringLiteral("类别")}, std::move(rows),
                      {{FieldType::Kind::Integer, 0}, {}})
    {
    }
    QVariant value(int row, int field) const override
    {
        // Rounds the row up to the end of its block of four, capped at the row count: row 11 gives
        // (11 / 4 + 1) * 4 = 12, and in a list of 10 rows row 9 gives 10. The outer maximum keeps
        // held from shrinking when an earlier row is asked for later.
        held = std::max(held, std::min(rowCount(), (row / 4 + 1) * 4));
        return TableSource::value(row, field);
    }
    // Leaves the callback uncalled and reports success at once; the tests need just the fact that
    // a whole read was asked for.
    bool readAll(const std::function<bool(int)> &) const override
    {
        readWhole = true;
        held = rowCount();
        return true;
    }
    bool readsOnDemand() const override { return true; }

    // Mutable because value() and readAll() are const and still have to record what was read.
    mutable int held = 0;
    mutable bool readWhole = false;
};

class PagerPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PagerPaging, PagesBreakWhereTheBandsFillThePage)
{
    const PagingCase &paging = GetParam();
    const ReportTemplate report = squarePage(paging.bands);
    const ReportData data = dataOf(lines(numberedRows(paging.rows)));
    ReportPager pager(report, data);
    ASSERT_EQ(pager.pageCount(), paging.pages);
    EXPECT_EQ(texts(pager.page(0)), paging.firstPage);
    EXPECT_EQ(texts(pager.page(paging.pages - 1)), paging.lastPage);
    EXPECT_TRUE(pager.problem().isEmpty());
}

TEST_P(PagerPaging, PagesAskedOutOfOrderAreThoseOfTheWholeLayout)
{
    const PagingCase &paging = GetParam();
    const ReportTemplate report = squarePage(paging.bands);
    const ReportData data = dataOf(lines(numberedRows(paging.rows)));
    const ReportLayout whole = LayoutReport(report, data);
    ReportPager pager(report, data);
    ASSERT_EQ(pager.pageCount(), whole.pages.size());
    // Goes from the last page back, so a page cannot lean on state left behind by laying out the
    // one before it.
    for (int page = pager.pageCount() - 1; page >= 0; --page)
        EXPECT_EQ(placed(pager.page(page)), placed(whole.pages[page])) << "page " << page + 1;
    // The index just past the last page gives an empty page.
    EXPECT_TRUE(pager.page(pager.pageCount()).isEmpty());
}

TEST_P(PagerPaging, AListReadOnDemandGivesThePagesOfTheListReadWhole)
{
    const PagingCase &paging = GetParam();
    const ReportTemplate report = squarePage(paging.bands);
    const ReportLayout whole = LayoutReport(report, dataOf(lines(numberedRows(paging.rows))));
    const auto list = std::make_shared<PagedList>(numberedRows(paging.rows));
    const ReportData data = dataOf(list);
    ReportPager pager(report, data);
    // Checked before pageCount() or page() is called, so a whole read can come just from
    // constructing the pager.
    EXPECT_EQ(list->readWhole, paging.grouped) << "read first only to find where groups change";
    ASSERT_EQ(pager.pageCount(), whole.pages.size());
    for (int page = 0; page < pager.pageCount(); ++page)
        EXPECT_EQ(placed(pager.page(page)), placed(whole.pages[page])) << "page " << page + 1;
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, PagerPaging, ::testing::ValuesIn(pagingCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReportPager, MeasuringReadsNoRowAndAPageReadsOnlyItsOwn)
{
    const auto source = lines(numberedRows(600));
    const ReportTemplate report = squarePage({detail()});
    const ReportData data = dataOf(source);
    ReportPager pager(report, data);
    EXPECT_EQ(pager.pageCount(), 100);
    EXPECT_TRUE(source->rowsRead.isEmpty());
    // Index 41 starts at row 41 * 6 = 246, whose 编号 is 247. The set checked below holds row
    // indexes, so it runs one lower than the printed numbers.
    EXPECT_EQ(texts(pager.page(41)),
              (QStringList{"第42页/共100页", "247", "248", "249", "250", "251", "252", "页脚"}));
    EXPECT_EQ(source->rowsRead, (QSet<int>{246, 247, 248, 249, 250, 251}));
}

TEST(ReportPager, AListReadOnDemandIsReadUpToThePageLaidOut)
{
    const auto list = std::make_shared<PagedList>(numberedRows(600));
    const ReportTemplate report = squarePage({detail()});
    const ReportData data = dataOf(list);
    ReportPager pager(report, data);
    EXPECT_EQ(pager.pageCount(), 100);
    EXPECT_EQ(list->held, 0);
    EXPECT_EQ(texts(pager.page(1)),
              (QStringList{"第2页/共100页", "7", "8", "9", "10", "11", "12", "页脚"}));
    // Page index 1 needs rows 6 to 11, and row 11 lies in the third block of four, hence 12 rather
    // than the whole 600.
    EXPECT_EQ(list->held, 12);
}

TEST(ReportPager, AValueThatCannotBePrintedStopsThePdfAtItsPageAndWritesNoFile)
{
    QList<QVariantList> rows = numberedRows(30);
    // Text where 编号 should be an integer. Row index 27 falls on the last of the five pages (27 / 6
    // = 4), so the failure comes after four good pages, and still no partial file may remain.
    rows[27][0] = QStringLiteral("二十八");
    const ReportTemplate report = squarePage({detail()});
    const ReportData data = dataOf(lines(rows));
    ReportPager pager(report, data);
    ASSERT_EQ(pager.pageCount(), 5);
    EXPECT_TRUE(pager.problem().isEmpty()) << "nothing is read before the pages are";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.pdf"));
    QString error;
    EXPECT_FALSE(WriteReportPdf(pager, path, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第28行“编号”的值“二十八”"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
