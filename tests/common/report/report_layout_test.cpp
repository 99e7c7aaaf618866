/*
 * Covers the path from template and data to placed elements, then the designer that edits such
 * templates. The layout tests build bands by hand, pass them to LayoutReport with a small table
 * and compare what was placed. The designer tests work on a Report that shares its template with
 * the editor, the preview and the saved file, so an edit can be followed from one to the next.
 * They create real widgets and so need a running Qt application.
 */
#include "common/report/barcode.h"
#include "common/report/report.h"
#include "common/report/report_designer.h"

#include "tests/support/recorded_messages.h"

#include <QBuffer>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins the texts of all pages in the order they were placed and leaves out pictures, so a
// comparison shows order and content but not where a page ended.
QStringList texts(const ReportLayout &layout)
{
    QStringList result;
    for (const auto &page : layout.pages)
        for (const PlacedElement &element : page)
            if (element.kind == PlacedElement::Text)
                result << element.text;
    return result;
}

// The aggregate matters for the Expression items; the other kinds used here just take the value of
// the field.
ReportItem textItem(ItemKind kind, const QString &field, Aggregate aggregate = Aggregate::Sum)
{
    ReportItem item;
    item.kind = kind;
    item.rect = {0, 0, 40, 6};
    item.field = field;
    item.aggregate = aggregate;
    return item;
}

// Rows of one category stand next to each other, as the grouping expects: two of 纸 with 1 and 2,
// then one of 笔 with 4.
ReportSourcePtr stockLines()
{
    return std::make_shared<TableSource>(
        QStringList{QStringLiteral("类别"), QStringLiteral("数量")},
        QList<QVariantList>{
            {QStringLiteral("纸"), 1}, {QStringLiteral("纸"), 2}, {QStringLiteral("笔"), 4}});
}

TEST(ReportLayout, GroupBandsCarryTheirGroupsTotals)
{
    ReportTemplate report;
    ReportBand header{
        BandKind::GroupHeader,  6,     {},
        QStringLiteral("类别"), false, {textItem(ItemKind::Field, QStringLiteral("类别"))}};
    ReportBand detail{
        BandKind::Detail, 6, {}, {}, false, {textItem(ItemKind::Field, QStringLiteral("数量"))}};
    ReportBand footer{BandKind::GroupFooter,
                      6,
                      {},
                      QStringLiteral("类别"),
                      false,
                      {textItem(ItemKind::Expression, QStringLiteral("数量")),
                       textItem(ItemKind::Expression, QStringLiteral("数量"), Aggregate::Avg)}};
    // It names no group field, so its count runs over all three rows and not just the last group.
    ReportBand summary{BandKind::Summary,
                       6,
                       {},
                       {},
                       false,
                       {textItem(ItemKind::Expression, QStringLiteral("数量"), Aggregate::Count)}};
    report.bands = {header, detail, footer, summary};
    ReportData data;
    data.items = {{QStringLiteral("库存"), stockLines()}};
    // The first group gives its heading, rows 1 and 2, sum 3 and average 1.5. The second has the
    // single row 4, so its sum and average are both 4. The closing 3 is the row count.
    EXPECT_EQ(texts(LayoutReport(report, data)),
              (QStringList{"纸", "1", "2", "3", "1.5", "笔", "4", "4", "4", "3"}));
}

TEST(ReportLayout, PicturesComeFromBlobsWithAHeaderAndBarcodesFromZint)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "JPEG");
    const QByteArray blob = QByteArray("OLEHEADER") + jpeg; // older tools stored a header first

    ReportItem picture = textItem(ItemKind::Picture, QStringLiteral("照片"));
    ReportItem barcode = textItem(ItemKind::Barcode, QStringLiteral("条码"));
    ReportTemplate report;
    report.bands = {{BandKind::Detail, 20, {}, {}, false, {picture, barcode}}};
    ReportData data;
    data.items = {{QStringLiteral("商品"),
                   std::make_shared<TableSource>(
                       QStringList{QStringLiteral("照片"), QStringLiteral("条码")},
                       QList<QVariantList>{{blob, QStringLiteral("6901234567892")}})}};
    const ReportLayout layout = LayoutReport(report, data);
    ASSERT_EQ(layout.pages.size(), 1);
    ASSERT_EQ(layout.pages[0].size(), 2);
    // The 8 × 8 size proves that the picture was found behind the nine bytes put in front of it.
    EXPECT_EQ(layout.pages[0][0].image.size(), QSize(8, 8));
    EXPECT_FALSE(layout.pages[0][1].image.isNull());
    // A value the symbology cannot encode and an unknown symbology both give a null image, so a
    // caller has to check for one.
    EXPECT_TRUE(BarcodeImage(QStringLiteral("ean13"), QStringLiteral("not digits")).isNull());
    EXPECT_TRUE(BarcodeImage(QStringLiteral("unknown"), QStringLiteral("1")).isNull());
}

TEST(ReportDesigner, EditsShowInThePreviewAndAreSavedToTheTemplateFile)
{
    QTemporaryDir dir;
    ReportTemplate blank;
    blank.bands = {{BandKind::ReportHeader, 20, {}, {}, false, {}}};
    // The report is loaded from this file, so it must exist before load() is called;
    // saveTemplate() later writes to the same path.
    ASSERT_TRUE(SaveTemplateFile(blank, dir.filePath(QStringLiteral("标签.apt"))));
    RecordedMessages messages;
    Report report(messages);
    ASSERT_TRUE(report.load(dir.path(), QStringLiteral("标签")));
    report.setVariable(QStringLiteral("标题"), QStringLiteral("商品标签"));

    ReportDesigner designer(report);
    designer.refreshPreview();
    // Taken after a refresh, so that the later comparison is between two drawn previews and not
    // with an empty image.
    const QImage before = designer.previewImage();
    // Returns the position of the new item within band 0, which setProperty needs to address it.
    const int item = designer.editor().addItem(0, ItemKind::Variable);
    designer.editor().setProperty(0, item, QStringLiteral("variable"), QStringLiteral("标题"));
    designer.editor().setProperty(0, item, QStringLiteral("fontSize"), QStringLiteral("20"));
    designer.refreshPreview();
    EXPECT_NE(designer.previewImage(), before) << "the preview follows the edit";
    ASSERT_TRUE(designer.saveTemplate());

    // Reads the file again, so the checks below cover what was written and not what the designer
    // still holds in memory.
    const auto saved = LoadTemplateFile(dir.filePath(QStringLiteral("标签.apt")));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->bands[0].items.size(), 1);
    EXPECT_EQ(saved->bands[0].items[0].variable, QStringLiteral("标题"));
    EXPECT_EQ(
        messages.shown,
        QStringList{
            QStringLiteral("文件已保存到：%1").arg(QDir::toNativeSeparators(report.filePath()))});
}

// The designer opens within its screen, and could on the smallest screen supported (1024 × 768
// with a task bar and its own title bar).
TEST(ReportDesigner, OpensWithinTheScreen)
{
    RecordedMessages messages;
    Report report(messages);
    ReportDesigner designer(report);
    const QSize available = designer.screen()->availableGeometry().size();
    EXPECT_LE(designer.width(), available.width());
    EXPECT_LE(designer.height(), available.height());
    // The size hint is the smallest the contents allow, so this holds on a large test screen too:
    // at most 1008 × 688.
    EXPECT_LE(designer.minimumSizeHint().width(), 1024 - 16);
    EXPECT_LE(designer.minimumSizeHint().height(), 768 - 40 - 40);
}

} // namespace
