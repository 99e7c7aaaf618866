/*
 * Exports a small dataset to spreadsheets and web pages and reads the files back, by unzipping
 * single parts of the workbook or by searching the page's text. ExportGrid is the whole operator's
 * path: it asks for a file name, shows progress, tells the outcome and returns the written path,
 * empty when nothing was saved. ExportModelToFile is the step that writes to a given path and
 * returns a status. Both take the model and its columns, and the dataset must be open before they
 * run. Several tests list the temporary folder to prove that a stopped export leaves nothing
 * behind.
 */
#include "common/grid/grid_export.h"

#include "sheet_cells.h"
#include "unzip.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QIdentityProxyModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(Engine::SQLite);
        db->execDirect(QStringLiteral(
            "CREATE TABLE 货品 (编号 INTEGER, 名称 VARCHAR(20), 价格 NUMERIC(19,4))"));
        // The rows carry the awkward cases: markup characters in a name, a price with four
        // decimals, a null name and a negative price.
        db->execDirect(QStringLiteral("INSERT INTO 货品 VALUES (1, 'A<B & C', 1.5), "
                                      "(2, '橙子', 12.3456), (3, NULL, -3)"));
        dataset = std::make_unique<Dataset>(db);
        dataset->setSql(QStringLiteral("SELECT 编号, 名称, 价格 FROM 货品 ORDER BY 编号"));
        // Gives the field a label that differs from its name, so a header showing 品名 proves that
        // the label is what gets exported.
        dataset->setDisplayLabel(QStringLiteral("名称"), QStringLiteral("品名"));
        model = std::make_unique<DatasetModel>(dataset.get());
        dataset->open();
    }

    // Hidden files are listed as well, so a temporary file with a leading dot cannot go unnoticed.
    QStringList FilesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    DatabasePtr db;
    std::unique_ptr<Dataset> dataset;
    std::unique_ptr<DatasetModel> model;
};

TEST(ExportTarget, ProposesBaseNamePlusTodayWithTheKindsExtension)
{
    // Kind 1 is the spreadsheet and kind 2 the web page; another number, such as 3 below, gives no
    // target. The date follows the base name with nothing in between.
    const auto spreadsheet =
        ExportTargetFor(1, QStringLiteral("销售单"), QStringLiteral("2024-1-15"));
    ASSERT_TRUE(spreadsheet);
    EXPECT_EQ(spreadsheet->proposedFileName, QStringLiteral("销售单2024-1-15.xlsx"));
    EXPECT_EQ(spreadsheet->defaultExtension, QStringLiteral("xlsx"));
    const auto page = ExportTargetFor(2, QStringLiteral("销售单"), QStringLiteral("2024-1-15"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->proposedFileName, QStringLiteral("销售单2024-1-15.htm"));
    EXPECT_EQ(page->filter, QStringLiteral("HTML File (*.htm *.html)"));
    EXPECT_FALSE(ExportTargetFor(3, QStringLiteral("x"), QString()));
    // The default extension is added to a name that has none. A name that ends in .html keeps it,
    // though the default is htm.
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/t/a"), QStringLiteral("htm")),
              QStringLiteral("/t/a.htm"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/t/a.html"), QStringLiteral("htm")),
              QStringLiteral("/t/a.html"));
}

TEST_F(GridExportTest, SpreadsheetHoldsEveryRowWithNumbersAsNumbers)
{
    RecordedMessages messages;
    ExportInteraction interaction;
    interaction.messages = &messages;
    interaction.askFileName = [&](const ExportTarget &target) {
        EXPECT_EQ(target.proposedFileName, QStringLiteral("货品2024-1-15.xlsx"));
        // The answer has no extension, so the returned path below shows that ExportGrid adds .xlsx
        // itself.
        return dir.filePath(QStringLiteral("货品"));
    };
    const QString written = ExportGrid(*model, ExportColumnsOf(*model), 1, QStringLiteral("货品"),
                                       QStringLiteral("2024-1-15"), interaction);
    ASSERT_EQ(written, dir.filePath(QStringLiteral("货品.xlsx")));
    EXPECT_EQ(
        messages.shown,
        QStringList{QStringLiteral("文件已保存到：%1").arg(QDir::toNativeSeparators(written))});
    EXPECT_EQ(FilesIn(), QStringList{QStringLiteral("货品.xlsx")}); // no temporary file left
    // A saved export is for others to open too, not owner-only like the temporary file.
    EXPECT_TRUE(QFile::permissions(written) & QFileDevice::ReadOther);

    const QString sheet = Unzip(written, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = Unzip(written, QStringLiteral("xl/sharedStrings.xml"));
    // A text may stand in the sheet or in the shared strings, so both parts are searched together.
    const QString text = sheet + strings;
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 4); // header + all three rows
    EXPECT_TRUE(text.contains(QStringLiteral("品名")));
    EXPECT_TRUE(text.contains(QStringLiteral("A&lt;B &amp; C")));
    EXPECT_TRUE(text.contains(QStringLiteral("橙子")));
    // Row 1 is the header, so data row n stands in sheet row n + 1: C3 is the second row's price,
    // with all four decimals, and A2 the first row's number.
    const QMap<QString, QString> cells = SheetCells(sheet);
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("12.3456"));
    EXPECT_EQ(cells.value(QStringLiteral("C4")), QStringLiteral("-3"));
    EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("1"));
    // Money cells carry the two-decimal number format.
    const QString styles = Unzip(written, QStringLiteral("xl/styles.xml"));
    // The format governs what is displayed; the stored value stays 12.3456, as C3 shows.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.00\"")));
}

// A long list's sheet is tens of megabytes of XML: its parts are compressed at the fastest level,
// in about half the time of the default, and read back as written (above).
// The operator is told the outcome (saved or failed) only after the progress window is gone,
// an empty list's included, whose progress never reaches an end.
TEST_F(GridExportTest, TheProgressWindowIsGoneBeforeTheOutcomeIsTold)
{
    // Notes, at the moment each message is told, whether the progress window still exists. The
    // weak pointer watches it without keeping it alive.
    struct Watching : RecordedMessages {
        std::weak_ptr<int> progressWindow;
        QList<bool> progressShown;
        void Inform(const QString &text, const QString &caption) override
        {
            progressShown << !progressWindow.expired();
            RecordedMessages::Inform(text, caption);
        }
    } messages;
    ExportInteraction interaction;
    interaction.messages = &messages;
    // The returned callback holds the sole lasting reference to the window, so the weak pointer
    // expires as soon as the export lets go of the callback.
    interaction.startProgress = [&messages](qint64) -> ExportProgress {
        auto window = std::make_shared<int>();
        messages.progressWindow = window;
        return [window](qint64, qint64) { return true; };
    };
    const auto exportTo = [&](const QString &name) {
        // Captures name by reference, which holds because ExportGrid asks for it before exportTo
        // returns.
        interaction.askFileName = [&](const ExportTarget &) { return dir.filePath(name); };
        ExportGrid(*model, ExportColumnsOf(*model), 1, QStringLiteral("x"), QString(), interaction);
    };
    exportTo(QStringLiteral("all.xlsx"));
    db->execDirect(QStringLiteral("DELETE FROM 货品"));
    // Closed and opened again so that the dataset reads the emptied table; the rows it already
    // holds would be exported otherwise.
    dataset->close();
    dataset->open();
    exportTo(QStringLiteral("empty.xlsx"));
    exportTo(QStringLiteral("missing/folder/out.xlsx"));
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_TRUE(messages.shown[2].startsWith(QStringLiteral("导出失败")));
    // Three entries also show that the failure is told through Inform, just as the two saved files
    // are.
    EXPECT_EQ(messages.progressShown, QList<bool>({false, false, false}));
}

TEST_F(GridExportTest, SpreadsheetPartsAreCompressedAtTheFastestLevel)
{
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(
        ExportModelToFile(*model, ExportColumnsOf(*model), ExportKind::Spreadsheet, target).status,
        ExportStatus::Done);
    const QString listing = ZipListing(target);
    // The listing has one line per part. Defl:S is how unzip's listing marks deflate at its
    // fastest level.
    const QStringList sheet =
        listing.split(u'\n').filter(QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_EQ(sheet.size(), 1) << listing.toStdString();
    EXPECT_TRUE(sheet[0].contains(QStringLiteral("Defl:S"))) << sheet[0].toStdString();
}

TEST_F(GridExportTest, CancelledOrFailedExportLeavesNoFile)
{
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    for (const ExportKind kind : {ExportKind::Spreadsheet, ExportKind::WebPage}) {
        // The progress callback decides whether to go on: returning false cancels, here from its
        // first call.
        const ExportOutcome outcome = ExportModelToFile(
            *model, ExportColumnsOf(*model), kind, target, [](qint64, qint64) { return false; });
        EXPECT_EQ(outcome.status, ExportStatus::Cancelled);
        EXPECT_TRUE(FilesIn().isEmpty()) << FilesIn().join(QLatin1Char(',')).toStdString();
    }
    // Cancelling late (after the last row) still writes nothing.
    const ExportOutcome late =
        ExportModelToFile(*model, ExportColumnsOf(*model), ExportKind::Spreadsheet, target,
                          [](qint64 done, qint64 total) { return done < total; });
    EXPECT_EQ(late.status, ExportStatus::Cancelled);
    EXPECT_TRUE(FilesIn().isEmpty());

    RecordedMessages messages;
    ExportInteraction interaction;
    interaction.messages = &messages;
    interaction.askFileName = [&](const ExportTarget &) {
        return dir.filePath(QStringLiteral("missing/folder/out.htm"));
    };
    EXPECT_TRUE(
        ExportGrid(*model, ExportColumnsOf(*model), 2, QStringLiteral("x"), QString(), interaction)
            .isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
    // An empty name means that the operator chose no file: ExportGrid returns an empty path and
    // writes nothing.
    interaction.askFileName = [](const ExportTarget &) { return QString(); };
    EXPECT_TRUE(
        ExportGrid(*model, ExportColumnsOf(*model), 1, QStringLiteral("x"), QString(), interaction)
            .isEmpty());
    EXPECT_TRUE(FilesIn().isEmpty());
}

// An export into a folder that does not exist says so in Chinese words, whatever its kind.
TEST_F(GridExportTest, AFailedExportIsToldInChineseWords)
{
    const QString folder = dir.filePath(QStringLiteral("missing/folder"));
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // A fresh recorder for each kind, so the comparison below also proves that there was
        // exactly one message.
        RecordedMessages messages;
        ExportInteraction interaction;
        interaction.messages = &messages;
        interaction.askFileName = [&](const ExportTarget &target) {
            return folder + QStringLiteral("/out.") + target.defaultExtension;
        };
        EXPECT_TRUE(ExportGrid(*model, ExportColumnsOf(*model), kind, QStringLiteral("x"),
                               QString(), interaction)
                        .isEmpty());
        // The message names the folder in the platform's notation, not the file that was asked
        // for.
        EXPECT_EQ(messages.shown,
                  QStringList{QStringLiteral("导出失败：文件夹 %1 不存在，文件没有保存。"
                                             "请选择一个已有的文件夹。")
                                  .arg(QDir::toNativeSeparators(folder))});
    }
}

// Rows are handed to the sheet a few hundred at a time and written beside the reading: every row
// arrives in order, and a cancel while batches are still being written leaves no file.
TEST_F(GridExportTest, ALongSheetHoldsEveryRowInOrderAndACancelMidwayWritesNothing)
{
    constexpr int rows = 3210;
    db->execDirect(QStringLiteral("CREATE TABLE 长表 (序号 INTEGER, 名称 VARCHAR(20), 日期 DATE)"));
    // Counts i from 1 to 3210 in the database. The day is 10 + i % 20, so it runs from 10 to 29:
    // two digits and valid in March for every row. Row 3210 gets 2024-03-20.
    db->execDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                  "WHERE i<%1) INSERT INTO 长表 "
                                  "SELECT i, '第' || i || '行', '2024-03-' || (10 + i % 20) FROM n")
                       .arg(rows));
    Dataset list(db);
    list.setSql(QStringLiteral("SELECT 序号, 名称, 日期 FROM 长表 ORDER BY 序号"));
    DatasetModel listed(&list);
    list.open();
    const QString target = dir.filePath(QStringLiteral("长表.xlsx"));

    const ExportOutcome cancelled =
        ExportModelToFile(listed, ExportColumnsOf(listed), ExportKind::Spreadsheet, target,
                          [](qint64 done, qint64 total) { return total == 0 || done < 2500; });
    EXPECT_EQ(cancelled.status, ExportStatus::Cancelled);
    EXPECT_TRUE(FilesIn().isEmpty()) << FilesIn().join(QLatin1Char(',')).toStdString();

    // Written to the same path as the cancelled export, which must not stand in the way of a new
    // one.
    ASSERT_EQ(
        ExportModelToFile(listed, ExportColumnsOf(listed), ExportKind::Spreadsheet, target).status,
        ExportStatus::Done);
    const QString sheet = Unzip(target, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), rows + 1);
    // The cells are read from the sheet part alone, so the texts in column B must be stored in the
    // sheet itself. Data row 3210 is expected in sheet row 3211.
    const QMap<QString, QString> cells = SheetCells(sheet);
    for (int row = 1; row <= rows; ++row) {
        const QString place = QString::number(row + 1);
        EXPECT_EQ(cells.value(u'A' + place), QString::number(row)) << row;
        EXPECT_EQ(cells.value(u'B' + place), QStringLiteral("第%1行").arg(row)) << row;
        EXPECT_EQ(cells.value(u'C' + place), QStringLiteral("2024-03-%1").arg(10 + row % 20))
            << row;
    }
}

TEST_F(GridExportTest, WebPageEscapesTextAndDeclaresUtf8)
{
    const QString target = dir.filePath(QStringLiteral("out.htm"));
    ASSERT_EQ(
        ExportModelToFile(*model, ExportColumnsOf(*model), ExportKind::WebPage, target).status,
        ExportStatus::Done);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>A&lt;B &amp; C</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("A<B")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>品名</th>")));
    // The page shows money rounded to two decimals, 12.3456 as 12.35, whereas the spreadsheet
    // keeps the full value.
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">12.35</td>")));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 4);
}

// The dataset behind a grid is read directly; through a proxy the grid's roles are read. Both
// files must be the same: dates, money, texts and a display format alike.
TEST_F(GridExportTest, AGridReadStraightFromItsDatasetExportsWhatItsRolesShow)
{
    db->execDirect(QStringLiteral("CREATE TABLE 流水 (日期 DATETIME, 名称 VARCHAR(20), 金额 "
                                  "NUMERIC(19,4), 数量 INTEGER)"));
    db->execDirect(QStringLiteral("INSERT INTO 流水 VALUES ('2024-01-15 08:30:00', '纸', 1.5, 2), "
                                  "('2024-02-01', NULL, -3, NULL), (NULL, '笔', 12.3456, 7)"));
    Dataset flows(db);
    // No ORDER BY is needed: both models read the same open dataset, so they meet the rows in the
    // same order.
    flows.setSql(QStringLiteral("SELECT 日期, 名称, 金额, 数量 FROM 流水"));
    DatasetModel direct(&flows);
    flows.open();
    // Keeps rows, columns and data as they are, but is not a DatasetModel itself, so the export
    // has to go through the roles.
    QIdentityProxyModel proxy;
    proxy.setSourceModel(&direct);
    QList<ExportColumn> columns = ExportColumnsOf(direct);
    QList<ExportColumn> formatted = columns;
    // Single m and d are written without a leading zero: 2024-01-15 becomes 2024年1月15日.
    formatted[0].displayFormat = QStringLiteral("yyyy年m月d日");
    for (const ExportKind kind : {ExportKind::Spreadsheet, ExportKind::WebPage}) {
        for (const QList<ExportColumn> &exported : {columns, formatted}) {
            QStringList files;
            // The casts give both pointers one type, which the braced list needs. Inside this loop
            // the name model hides the fixture's member.
            for (const QAbstractItemModel *model :
                 {static_cast<const QAbstractItemModel *>(&direct),
                  static_cast<const QAbstractItemModel *>(&proxy)}) {
                // files.size() is 0 for the direct model and 1 for the proxy, so each gets a
                // folder of its own under the same file name. The extension .out shows that the
                // kind, not the name, decides the format.
                const QString folder = dir.filePath(QString::number(files.size()));
                ASSERT_TRUE(QDir().mkpath(folder));
                const QString path = folder + QStringLiteral("/流水.out");
                ASSERT_EQ(ExportModelToFile(*model, exported, kind, path).status,
                          ExportStatus::Done);
                if (kind == ExportKind::WebPage) {
                    QFile file(path);
                    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                    files << QString::fromUtf8(file.readAll());
                } else {
                    // The unpacked parts are compared rather than the archives, whose bytes may
                    // differ in stored times alone.
                    files << Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml")) +
                                 Unzip(path, QStringLiteral("xl/sharedStrings.xml"));
                }
            }
            EXPECT_EQ(files[0], files[1]);
            EXPECT_TRUE(files[0].contains(exported[0].displayFormat.isEmpty()
                                              ? QStringLiteral("2024-01-15 08:30:00")
                                              : QStringLiteral("2024年1月15日")))
                << files[0].toStdString();
            // Both folders go before the next combination, so a file from an earlier round cannot
            // pass for a new one.
            QDir(dir.filePath(QStringLiteral("0"))).removeRecursively();
            QDir(dir.filePath(QStringLiteral("1"))).removeRecursively();
        }
    }
}

} // namespace
