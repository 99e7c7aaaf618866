/*
 * Checks how a grid's model becomes a printed report, at three stages: the template that
 * PrepareGridReport builds, the pages laid out from it, and the text read back from the PDF. The
 * tests share salesModel(), whose middle column holds a text that must not reach the paper when
 * that column is left out.
 */
#include "core/report/grid_print.h"

#include "pdf_text.h"

#include "core/data/money.h"
#include "tests/support/recorded_messages.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The model has no parent, so the caller owns it; the tests hold it in a unique_ptr.
QStandardItemModel *salesModel(int rows)
{
    auto *model = new QStandardItemModel(rows, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("商品名称"), QStringLiteral("内部备注"), QStringLiteral("销售金额")});
    for (int row = 0; row < rows; ++row) {
        model->setData(model->index(row, 0), QStringLiteral("商品%1").arg(row + 1));
        model->setData(model->index(row, 1), QStringLiteral("不打印"));
        // Units are ten-thousandths: the first three rows hold 1.2345, 2.4690 and 3.7035, which
        // print as 1.23, 2.47 and 3.70. Their exact sum is 7.4070, printed as 7.41, while adding
        // the rounded amounts would give 7.40.
        model->setData(model->index(row, 2),
                       QVariant::fromValue(Money::fromUnits(12345 * (row + 1))));
    }
    return model;
}

TEST(GridPrint, TitleLineTakesTheDay)
{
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
    // Model columns in printing order: money comes first, the name second, and column 1 is left
    // out. The detail items below follow this order.
    options.columns = {2, 0};
    PrepareGridReport(report, model.get(), options);

    const ReportBand &detail = report.layoutTemplate().bands[1];
    // An assertion rather than an expectation, because the next lines index both items.
    ASSERT_EQ(detail.items.size(), 2);
    EXPECT_TRUE(detail.items[0].align & Qt::AlignRight) << "money is right-aligned";
    EXPECT_TRUE(detail.items[1].align & Qt::AlignLeft);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    const QString text = PdfText(pdf);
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
    // Landscape Letter is 279.4 mm wide; less 12.7 mm on each side, 254 mm remain. The last cell
    // must end there, measured from the left margin.
    EXPECT_NEAR(cells.back().rect.right(), 279.4 - 2 * 12.7, 0.01);
}

TEST(GridPrint, LongGridRunsOverPagesWithCaptionsOnEach)
{
    std::unique_ptr<QStandardItemModel> model(salesModel(200));
    RecordedMessages messages;
    Report report(messages);
    PrepareGridReport(report, model.get(), {});
    const ReportLayout layout = report.layout();
    // Several pages are needed, or the loop below would say nothing about repeated captions.
    ASSERT_GT(layout.pages.size(), 3);
    for (const auto &page : layout.pages) {
        const bool hasCaption = std::any_of(page.begin(), page.end(), [](const PlacedElement &e) {
            return e.text == QStringLiteral("销售金额");
        });
        EXPECT_TRUE(hasCaption);
    }
}

} // namespace
