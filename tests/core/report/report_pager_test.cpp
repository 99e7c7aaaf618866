/*
 * Checks where ReportPager breaks pages, what it reads to do so, and how a bad value ends a PDF.
 * The helpers build small templates whose bands are all 10 mm high, so expected pages can be
 * worked out by counting six bands to a page. Pages are compared as lists of texts, or of texts
 * with their places, in the order the pager returns the elements. A source that records the rows
 * it is asked for shows that measuring and laying out are separate steps.
 */
#include "core/report/report_pager.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A square page with a 80 mm body: a 10 mm page header and footer leave room for six 10 mm
// bands.
ReportTemplate squarePage(QList<ReportBand> bands)
{
    ReportTemplate report;
    report.page.size = QStringLiteral("custom");
    report.page.customSize = {100, 100};
    ReportItem number;
    number.rect = {0, 0, 40, 10};
    // The total stands on the first page too, so the page count must be known before any page is
    // laid out.
    number.text = QStringLiteral("第${页码}页/共${总页数}页");
    ReportItem footer = number;
    footer.text = QStringLiteral("页脚");
    // The list was passed by value, so framing it with header and footer leaves the caller's bands
    // as they were.
    bands.prepend({BandKind::PageHeader, 10, {}, {}, false, {number}});
    bands.append({BandKind::PageFooter, 10, {}, {}, false, {footer}});
    report.bands = bands;
    return report;
}

ReportItem item(ItemKind kind, const QString &field)
{
    ReportItem result;
    result.kind = kind;
    result.rect = {0, 0, 40, 10};
    result.field = field;
    return result;
}

ReportBand detail()
{
    return {BandKind::Detail, 10, {}, {}, false, {item(ItemKind::Field, QStringLiteral("编号"))}};
}

// Numbered rows, four to a category: 1-4 "A", 5-8 "B" and so on.
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    // Integer division forms the groups: row 4 gives 3 / 4 = 0, an A, and row 5 gives 4 / 4 = 1, a
    // B. Past row 104 the characters leave A to Z, which matters only to a test that prints 类别.
    for (int i = 1; i <= count; ++i)
        rows.append({i, QString(QChar(u'A' + (i - 1) / 4))});
    return rows;
}

// Counts the rows read, so a test sees what laying out a page reads.
class CountingSource : public TableSource {
public:
    using TableSource::TableSource;
    QVariant value(int row, int field) const override
    {
        // Rows are zero-based here, so the row numbered 247 is recorded as 246.
        rowsRead.insert(row);
        return TableSource::value(row, field);
    }
    // Mutable because value() is const; a set, so reading several fields of a row records it once.
    mutable QSet<int> rowsRead;
};

// Returned as the concrete type, so a test can keep it and look at rowsRead after handing it to
// dataOf().
std::shared_ptr<CountingSource> lines(QList<QVariantList> rows)
{
    return std::make_shared<CountingSource>(
        QStringList{QStringLiteral("编号"), QStringLiteral("类别")}, std::move(rows),
        QList<FieldType>{{FieldType::Kind::Integer, 0}, {}});
}

ReportData dataOf(ReportSourcePtr source)
{
    ReportData data;
    data.items = {{QStringLiteral("明细"), std::move(source)}};
    return data;
}

QStringList texts(const QList<PlacedElement> &page)
{
    QStringList result;
    for (const PlacedElement &element : page)
        result << element.text;
    return result;
}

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
};

// Header and footer both group by 类别, so a change of its value closes one group and opens the
// next.
ReportBand groupBand(BandKind kind, ItemKind itemKind, const QString &field)
{
    return {kind, 10, {}, QStringLiteral("类别"), false, {item(itemKind, field)}};
}

// Without items of its own the band takes its columns from the source, and a heading row appears
// on each page.
ReportBand autoColumns()
{
    ReportBand band = detail();
    band.autoColumns = true;
    band.items.clear();
    return band;
}

const QList<PagingCase> &pagingCases()
{
    // Twenty rows at six a page fill three pages and leave 19 and 20 for the fourth. A group of
    // four rows with its header and footer takes exactly six bands, one page; the footers add up
    // to 1+2+3+4 = 10 and 5+6+7+8 = 26. The repeated heading uses one band, leaving five rows a
    // page: 12 rows need three pages.
    static const QList<PagingCase> cases = {
        {"header_and_footer",
         {detail()},
         20,
         4,
         {"第1页/共4页", "1", "2", "3", "4", "5", "6", "页脚"},
         {"第4页/共4页", "19", "20", "页脚"}},
        {"groups",
         {groupBand(BandKind::GroupHeader, ItemKind::Field, QStringLiteral("类别")), detail(),
          groupBand(BandKind::GroupFooter, ItemKind::Expression, QStringLiteral("编号"))},
         8,
         2,
         {"第1页/共2页", "A", "1", "2", "3", "4", "10", "页脚"},
         {"第2页/共2页", "B", "5", "6", "7", "8", "26", "页脚"}},
        {"repeated_heading",
         {autoColumns()},
         12,
         3,
         {"第1页/共3页", "编号", "类别", "1", "A", "2", "A", "3", "A", "4", "A", "5", "B", "页脚"},
         {"第3页/共3页", "编号", "类别", "11", "C", "12", "C", "页脚"}},
    };
    return cases;
}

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
    // Going backwards means that no page can rely on an earlier one having been asked for first.
    for (int page = pager.pageCount() - 1; page >= 0; --page)
        EXPECT_EQ(placed(pager.page(page)), placed(whole.pages[page])) << "page " << page + 1;
    // One past the last page gives an empty page, not an error.
    EXPECT_TRUE(pager.page(pager.pageCount()).isEmpty());
}

// GoogleTest accepts only letters, digits and underscores in these names, so a new case must keep
// to them.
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
    // Page index 41 follows 41 * 6 = 246 rows, so it starts with number 247.
    EXPECT_EQ(texts(pager.page(41)),
              (QStringList{"第42页/共100页", "247", "248", "249", "250", "251", "252", "页脚"}));
    EXPECT_EQ(source->rowsRead, (QSet<int>{246, 247, 248, 249, 250, 251}));
}

TEST(ReportPager, AValueThatCannotBePrintedStopsThePdfAtItsPageAndWritesNoFile)
{
    QList<QVariantList> rows = numberedRows(30);
    // Index 27 is row 28, which falls on the fifth and last page with rows 25 to 30.
    rows[27][0] = QStringLiteral("二十八");
    const ReportTemplate report = squarePage({detail()});
    const ReportData data = dataOf(lines(rows));
    ReportPager pager(report, data);
    ASSERT_EQ(pager.pageCount(), 5);
    EXPECT_TRUE(pager.problem().isEmpty()) << "nothing is read before the pages are";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.pdf"));
    QString error;
    // Four good pages come before the bad value, and still no file may remain. The message counts
    // rows from 1.
    EXPECT_FALSE(WriteReportPdf(pager, path, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第28行“编号”的值“二十八”"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
