/*
 * Turns item models into printable reports and checks them at two levels: the template that
 * PrepareGridReport builds, and the text read back from the PDF written from it. A test fills a
 * model, sets the options, prepares the report, and then inspects bands, pages or extracted text.
 * Preparation has to come first, since the template, the layout and the PDF all depend on it. The
 * PDF tests also need the pdftotext program.
 */
#include "common/report/grid_print.h"

#include "pdf_text.h"

#include "core/data/money.h"
#include "tests/support/recorded_messages.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The caller owns the model. Amounts are multiples of 12345 units, with four decimals to the unit
// of currency, so row 1 is 1.2345 and printing has to round it.
QStandardItemModel *salesModel(int rows)
{
    auto *model = new QStandardItemModel(rows, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("商品名称"), QStringLiteral("内部备注"), QStringLiteral("销售金额")});
    for (int row = 0; row < rows; ++row) {
        model->setData(model->index(row, 0), QStringLiteral("商品%1").arg(row + 1));
        model->setData(model->index(row, 1), QStringLiteral("不打印"));
        model->setData(model->index(row, 2),
                       QVariant::fromValue(Money::fromUnits(12345 * (row + 1))));
    }
    return model;
}

TEST(GridPrint, TitleLineTakesTheDay)
{
    // The placeholder is replaced by the text passed in, not by the clock, so the result does not
    // change from day to day.
    EXPECT_EQ(GridTitleText(QStringLiteral("销售明细 %[Today]"), QStringLiteral("2024-1-15")),
              QStringLiteral("销售明细 2024-1-15"));
}

TEST(GridPrint, PdfShowsVisibleCaptionsAndMoneyWithTwoDecimals)
{
    std::unique_ptr<QStandardItemModel> model(salesModel(3));
    RecordedMessages messages;
    Report report(messages);
    GridPrintOptions options;
    options.title = QStringLiteral("销售明细 %[Today]");
    options.todayText = QStringLiteral("2024-1-15");
    // Gives both choice and order: the amount (2) prints first, the name (0) second, and column 1
    // is left out. That is why items[0] below is the money cell.
    options.columns = {2, 0};
    PrepareGridReport(report, model.get(), options);

    const ReportBand &detail = report.layoutTemplate().bands[1];
    ASSERT_EQ(detail.items.size(), 2);
    EXPECT_TRUE(detail.items[0].align & Qt::AlignRight) << "money is right-aligned";
    EXPECT_TRUE(detail.items[1].align & Qt::AlignLeft);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    const QString text = PdfText(pdf);
    // The amounts 1.2345, 2.4690 and 3.7035 print as 1.23, 2.47 and 3.70. Their total is 7.4070,
    // printed as 7.41, while adding the rounded figures would give 7.40: the sum is taken before
    // rounding.
    for (const char *expected : {"销售明细 2024-1-15", "商品名称", "销售金额", "商品1", "商品3",
                                 "1.23", "2.47", "3.70", "7.41", "记录数：", "3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("不打印"))) << "hidden columns are not printed";
    EXPECT_FALSE(text.contains(QStringLiteral("内部备注")));
}

TEST(GridPrint, AWindowsPageTakesItsPaperAndMarginsAndTheColumnsShareItsWidth)
{
    std::unique_ptr<QStandardItemModel> model(salesModel(3));
    RecordedMessages messages;
    Report report(messages);
    GridPrintOptions options;
    ReportPage letter;
    letter.size = QStringLiteral("Letter");
    letter.landscape = true;
    letter.margins = {12.7, 12.7, 12.7, 12.7};
    options.page = letter;
    PrepareGridReport(report, model.get(), options);
    const ReportTemplate &layout = report.layoutTemplate();
    EXPECT_EQ(layout.page, letter);
    const QList<ReportItem> &cells = layout.bands[1].items;
    ASSERT_FALSE(cells.isEmpty());
    // Letter on its side is 279.4 mm wide, which leaves 254 mm between the margins. Cells are
    // measured from the left margin, so the last one must end at 254.
    EXPECT_NEAR(cells.back().rect.right(), 279.4 - 2 * 12.7, 0.01);
}

TEST(GridPrint, LongGridRunsOverPagesWithCaptionsOnEach)
{
    std::unique_ptr<QStandardItemModel> model(salesModel(200));
    RecordedMessages messages;
    Report report(messages);
    PrepareGridReport(report, model.get(), {});
    const ReportLayout layout = report.layout();
    // Several pages are needed for the loop below to prove that the captions repeat; one page
    // would pass without showing it.
    ASSERT_GT(layout.pages.size(), 3);
    for (const auto &page : layout.pages) {
        const bool hasCaption = std::any_of(page.begin(), page.end(), [](const PlacedElement &e) {
            return e.text == QStringLiteral("销售金额");
        });
        EXPECT_TRUE(hasCaption);
    }
}

// Rows of a grid grouped by category: each group row heads its rows and carries its text.
QStandardItemModel *groupedModel()
{
    auto *model = new QStandardItemModel(0, 2);
    model->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("销售金额")});
    // A group row is marked by its roles: the level, here 0, and the text to print as its heading.
    // The empty second item keeps the row as wide as the others.
    const auto group = [model](const char *text) {
        auto *heading = new QStandardItem(QString::fromUtf8(text));
        heading->setData(0, GridGroupLevelRole);
        heading->setData(QString::fromUtf8(text), GridGroupTextRole);
        model->appendRow({heading, new QStandardItem});
    };
    const auto row = [model](const char *name, qint64 units) {
        auto *amount = new QStandardItem;
        // QStandardItem keeps one value for the edit and display roles, so the amount is stored as
        // Money and can be read through either.
        amount->setData(QVariant::fromValue(Money::fromUnits(units)), Qt::EditRole);
        model->appendRow({new QStandardItem(QString::fromUtf8(name)), amount});
    };
    // Order matters: a group row heads the rows appended after it, up to the next group row.
    group("类别: 五金  (业务= 2 项)");
    row("螺丝", 10000);
    row("螺母", 20000);
    group("类别: 杂项  (业务= 1 项)");
    row("垫片", 30000);
    return model;
}

// A page print of a grouped report: the band caption under the title, each group's heading
// with its summary above its rows, the grid's own footers, the title and page number moved
// towards the paper's edge while the rows keep the margins.
TEST(GridPrint, GroupedRowsPrintUnderTheirGroupHeadingsWithTheGridsFooters)
{
    std::unique_ptr<QStandardItemModel> model(groupedModel());
    RecordedMessages messages;
    Report report(messages);
    GridPrintOptions options;
    options.title = QStringLiteral("库存汇总");
    options.band = QStringLiteral("【商品名称=】库存分析【所有机构】");
    ReportPage letter;
    letter.size = QStringLiteral("Letter");
    letter.margins = {12.7, 12.7, 12.7, 12.7};
    options.page = letter;
    // These distances replace the top and bottom page margins, so 12.7 becomes 6.35 in the
    // template checked below.
    options.headerDistance = options.footerDistance = 6.35;
    options.footers = {QStringLiteral("业务= 3 项"), QStringLiteral("￥6.00")};
    PrepareGridReport(report, model.get(), options);

    const ReportTemplate &layout = report.layoutTemplate();
    EXPECT_DOUBLE_EQ(layout.page.margins.top(), 6.35);
    EXPECT_DOUBLE_EQ(layout.page.margins.bottom(), 6.35);
    EXPECT_EQ(layout.page.size, QStringLiteral("Letter"));
    ASSERT_TRUE(std::any_of(layout.bands.begin(), layout.bands.end(),
                            [](const ReportBand &b) { return b.kind == BandKind::GroupHeader; }));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grouped.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    const QString text = PdfText(pdf);
    // Each heading is looked for in two pieces, so the test does not depend on how many spaces the
    // extracted text keeps between them.
    for (const char *expected :
         {"库存汇总", "【商品名称=】库存分析【所有机构】", "类别: 五金", "(业务= 2 项)",
          "类别: 杂项", "(业务= 1 项)", "螺丝", "垫片", "业务= 3 项", "￥6.00", "记录数："})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // Finding the texts does not prove their order. These two checks put the first heading above
    // its first row and the second heading below the last row of the first group.
    EXPECT_LT(text.indexOf(QStringLiteral("五金")), text.indexOf(QStringLiteral("螺丝")));
    EXPECT_LT(text.indexOf(QStringLiteral("螺母")), text.indexOf(QStringLiteral("杂项")));
}

// Columns too many for the page are printed in a smaller font; a grid that fits keeps its own.
TEST(GridPrint, ShrinksTheFontOnlyWhereTheColumnsNeedIt)
{
    const struct {
        int columns;
        bool smaller;
    } cases[] = {{3, false}, {40, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        QStandardItemModel model(2, c.columns);
        for (int column = 0; column < c.columns; ++column)
            model.setHeaderData(column, Qt::Horizontal,
                                QStringLiteral("很长的一个列标题%1").arg(column));
        RecordedMessages messages;
        Report report(messages);
        GridPrintOptions options;
        // Shrinking has to be asked for, and the upright page leaves less width for the 40
        // columns.
        options.shrinkToWidth = true;
        options.landscape = false;
        PrepareGridReport(report, &model, options);
        // Compares two truth values, so it fails both when the wide grid keeps 9 points and when
        // the narrow one drops below it.
        EXPECT_EQ(report.layoutTemplate().font.size < 9, c.smaller);
    }
}

} // namespace
