/*
 * Follows one stock list through the places where a grid shows its values: cells, footers,
 * spreadsheet, web page and printed PDF. SetUp leaves the dataset closed; a test inserts its extra
 * rows first and then calls Open(), which loads them and sets up the footers. Export and
 * PrepareGridPrint both start from the grid's own model, so they work on what the grid shows.
 */
#include "common/grid/data_grid.h"

#include "tests/common/report/pdf_text.h"
#include "unzip.h"

#include "common/report/grid_print_widget.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns an empty text when the file cannot be opened, so a missing export shows up as a failed
// search in the caller.
QString FileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A stock list on a grid with sum footers: an identity key, money, a four-decimal and a
// two-decimal quantity.
class GridFieldValuesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        // applyTokens replaces @IDENTITY@ with the engine's own way to declare a self-numbering
        // key, so one statement serves all the engines.
        db->execDirect(db->dialect().applyTokens(
            QStringLiteral("CREATE TABLE 库存 (编号 @IDENTITY@, 名称 VARCHAR(20), "
                           "成本 NUMERIC(19,4), 数量 NUMERIC(18,4), 重量 NUMERIC(18,2))")));
        db->execDirect(QStringLiteral("INSERT INTO 库存 (名称, 成本, 数量, 重量) VALUES "
                                      "('纸', 1.5, 0.125, 2.5), ('笔', 2.25, 5, 1.25)"));
        dataset = std::make_unique<Dataset>(db);
        dataset->setSql(
            QStringLiteral("SELECT 编号, 名称, 成本, 数量, 重量 FROM 库存 ORDER BY 编号"));
        dataset->setUpdateTable(QStringLiteral("库存"));
        model = std::make_unique<DatasetModel>(dataset.get());
        grid = new DataGrid(&window);
        GridSettings settings;
        settings.FooterRowCount = 1;
        settings.CurrencyDraw = true;
        grid->setSettings(settings);
        grid->setModel(model.get());
        window.resize(700, 300);
        grid->resize(700, 300);
        window.show();
    }

    void Open()
    {
        dataset->open();
        // The columns are a copy and take effect through setColumns. This comes after the dataset
        // is open because columns 1 and 2 are addressed by position. The key is asked for a sum
        // too, on purpose: its footer must stay empty all the same.
        QList<GridColumn> columns = grid->columns();
        for (GridColumn &column : columns)
            column.footerType = FooterValueType::Sum;
        columns[1].footerType = FooterValueType::None;
        columns[2].IsCurrency = true; // the money column is drawn as a ledger cell
        grid->setColumns(columns);
    }

    QStringList Footers() const
    {
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            texts << grid->footerText(column);
        return texts;
    }

    QString Export(ExportKind kind, RecordedMessages &messages)
    {
        ExportInteraction interaction;
        interaction.messages = &messages;
        interaction.askFileName = [&](const ExportTarget &target) {
            return dir.filePath(QStringLiteral("库存.") + target.defaultExtension);
        };
        // The kind's number is what ExportGrid expects: 1 for the spreadsheet, 2 for the web page.
        // The result is the written path, empty on failure.
        return ExportGrid(*grid->model(), grid->exportColumns(), int(kind), QStringLiteral("库存"),
                          QStringLiteral("2024-1-15"), interaction);
    }

    void PrepareGridPrint(Report &report)
    {
        PrepareGridReport(
            report, grid->model(),
            GridViewOptions(grid, QStringLiteral("库存"), QStringLiteral("2024-1-15")));
    }

    QTemporaryDir dir;
    DatabasePtr db;
    std::unique_ptr<Dataset> dataset;
    std::unique_ptr<DatasetModel> model;
    QWidget window;
    DataGrid *grid = nullptr;
};

TEST_P(GridFieldValuesTest, QuantitiesKeepTheirScaleInFootersExportsAndPrint)
{
    Open();
    // The identity key is never totalled; sums keep their column's scale.
    EXPECT_EQ(Footers(), (QStringList{"", "", "3.75", "5.125", "3.75"}));

    RecordedMessages messages;
    const QString book = Export(ExportKind::Spreadsheet, messages);
    ASSERT_FALSE(book.isEmpty());
    const QString sheet = Unzip(book, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>0.125</v>")));
    const QString styles = Unzip(book, QStringLiteral("xl/styles.xml"));
    for (const char *format : {"0.00", "0.0000"})
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(format))) << format;

    const QString page = FileText(Export(ExportKind::WebPage, messages));
    // Money is filled up to two decimals, 1.50, while quantities drop their trailing zeros: 5 and
    // 2.5.
    for (const char *cell : {"1.50", "0.125", "5", "2.5"})
        EXPECT_TRUE(page.contains(QStringLiteral("<td align=\"right\">%1</td>").arg(cell))) << cell;
    // Only where the two files went is told: nothing failed.
    EXPECT_EQ(messages.shown.size(), 2);
    for (const QString &shown : std::as_const(messages.shown))
        EXPECT_TRUE(shown.startsWith(QStringLiteral("文件已保存到："))) << shown.toStdString();

    Report report(messages);
    PrepareGridPrint(report);
    const QString pdf = dir.filePath(QStringLiteral("库存.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    const QString printed = PdfText(pdf);
    for (const char *expected : {"0.125", "2.5", "5.125", "3.75"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
}

TEST_P(GridFieldValuesTest, AnAmountBeyondMoneysRangeIsMarkedAndStopsPrintAndExportWithOneMessage)
{
    // Valid in NUMERIC(19,4), but beyond what Money holds.
    db->execDirect(QStringLiteral("INSERT INTO 库存 (名称, 成本, 数量, 重量) VALUES "
                                  "('坏', 999999999999999.0000, 1, 1)"));
    Open();
    // Row 2, column 2 is 成本 in the third row: the cell shows the mark instead of a wrong amount.
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), UnreadableMark());
    EXPECT_FALSE(grid->grab().isNull()); // painting the ledger cells meets the value
    // One unreadable amount makes the whole sum unreadable rather than leaving a partial 3.75. The
    // other columns still add up: 5.125 + 1 and 3.75 + 1.
    EXPECT_EQ(Footers(), (QStringList{"", "", UnreadableMark(), "6.125", "4.75"}));

    for (const ExportKind kind : {ExportKind::Spreadsheet, ExportKind::WebPage}) {
        RecordedMessages messages;
        EXPECT_TRUE(Export(kind, messages).isEmpty());
        ASSERT_EQ(messages.shown.size(), 1);
        // The message names the row, counted from 1, and the column, so the operator can find the
        // value.
        EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("第3行“成本”的值“999999999999999")))
            << messages.shown[0].toStdString();
    }

    RecordedMessages messages;
    Report report(messages);
    PrepareGridPrint(report);
    const QString pdf = dir.filePath(QStringLiteral("库存.pdf"));
    QString error;
    EXPECT_FALSE(report.writePdf(pdf, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第3行“成本”"))) << error.toStdString();
    // The print path meets the same value. Between them, writePdf and printablePages must tell the
    // operator just once.
    EXPECT_FALSE(report.printablePages(Report::PageCheck::First));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(error));
    // Covers the two exports above as well, since they write to the same folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "nothing was written";
}

// Keeps an empty engine list from being reported as a failed suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GridFieldValuesTest);
INSTANTIATE_TEST_SUITE_P(Engines, GridFieldValuesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
