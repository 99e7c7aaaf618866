#include "common/grid/data_grid.h"
#include "common/grid/grid_export.h"
#include "common/grid/grid_filter_model.h"
#include "common/grid/group_rows_model.h"
#include "common/report/grid_print_widget.h"
#include "common/report/report.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"
#include "unzip.h"

#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int Figures = 2600; // rows with a quantity
constexpr int Empty = 26;     // rows without one
constexpr int Rows = Figures + Empty;
constexpr int PageSize = 100;

// The pages of a select from one table by its key 编号, counted in `statements` when given.
Dataset::PageQuery PagesByKey(const QString &select, int *statements = nullptr)
{
    return [select, statements](const QVariantList &after, int limit) {
        if (statements)
            ++*statements;
        Dataset::Page page;
        page.sql =
            QStringLiteral("%1%2 ORDER BY 编号 LIMIT %3")
                .arg(select, after.isEmpty() ? QString() : QStringLiteral(" WHERE 编号>:after0"))
                .arg(limit);
        if (!after.isEmpty())
            page.params.insert(QStringLiteral("after0"), after[0]);
        return page;
    };
}

// A list of 2,626 rows read 100 at a time by key, as the goods, customer and bill lists are. The
// quantities are 0..2599 in a shuffled order (7919 is prime to 2600); the last rows have none.
class PagedListTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral(
            "CREATE TABLE 清单 (编号 INTEGER PRIMARY KEY, 名称 VARCHAR(20), 数量 INTEGER)"));
        db->execDirect(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                "INSERT INTO 清单 SELECT i, 'N'||i, CASE WHEN i>%2 THEN NULL "
                "ELSE (i*7919) % %2 END FROM n")
                .arg(Rows)
                .arg(Figures));
        list = std::make_unique<Dataset>(db);
        openList();
        model = std::make_unique<DatasetModel>(list.get());
        grid = new DataGrid(&window);
        grid->setModel(model.get());
        window.resize(600, 300);
        grid->resize(600, 300);
    }

    void openList()
    {
        list->close();
        list->setPaging(
            PageSize, {QStringLiteral("编号")},
            PagesByKey(QStringLiteral("SELECT 编号, 名称, 数量 FROM 清单"), &statements));
        list->open();
    }

    // The quantities of every row, read to the end, in the list's current order.
    QList<QVariant> quantities()
    {
        list->fetchAll();
        QList<QVariant> values;
        for (int row = 0; row < list->recordCount(); ++row)
            values << list->valueAt(row, QStringLiteral("数量"));
        return values;
    }

    DatabasePtr db;
    int statements = 0; // the page statements the list asked for
    std::unique_ptr<Dataset> list;
    std::unique_ptr<DatasetModel> model;
    QWidget window;
    DataGrid *grid = nullptr;
    QTemporaryDir dir;
};

TEST_P(PagedListTest, AnExportWritesEveryRowOfTheListNotOnlyThePagesRead)
{
    ASSERT_EQ(grid->model()->rowCount(), PageSize);
    const QString path = dir.filePath(QStringLiteral("清单.htm"));
    bool readWithoutTotal = false;
    const ExportOutcome outcome =
        ExportModelToFile(*grid->model(), grid->exportColumns(), ExportKind::WebPage, path,
                          [&readWithoutTotal](qint64, qint64 total) {
                              readWithoutTotal = readWithoutTotal || total == 0;
                              return true;
                          });
    ASSERT_EQ(outcome.status, ExportStatus::Done) << outcome.error.toStdString();
    EXPECT_TRUE(readWithoutTotal) << "the rows read show on the progress";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), Rows + 1);
    EXPECT_TRUE(page.contains(QStringLiteral("<td>N%1</td>").arg(Rows)));
}

// The rows an export reads past the pages the list holds go straight to the file: the list keeps
// only its pages, and reads on after them later. The sheet holds the cells it held when the list
// was read whole first: dates, texts, quantities and amounts, empty cells left out.
TEST_P(PagedListTest, AnExportWritesTheRowsNotReadWithoutKeepingThemAndTheSameCells)
{
    db->execDirect(QStringLiteral("CREATE TABLE 流水 (编号 INTEGER PRIMARY KEY, 日期 DATE, "
                                  "名称 VARCHAR(20), 数量 NUMERIC(18,4), 金额 NUMERIC(19,4))"));
    constexpr int FlowRows = 1234;
    QList<SqlParams> rows;
    for (int i = 1; i <= FlowRows; ++i)
        rows << SqlParams{
            {QStringLiteral("k"), i},
            {QStringLiteral("d"), QDate(2024, 1, 1).addDays(i % 400)},
            {QStringLiteral("n"), i % 11 ? QStringLiteral("货品<%1>").arg(i % 37)
                                         : QVariant(QMetaType::fromType<QString>())},
            {QStringLiteral("q"), QStringLiteral("%1.%2").arg(i % 9).arg(i % 4 * 25)},
            {QStringLiteral("m"), i % 13 ? QStringLiteral("%1.0%2").arg(i - 600).arg(i % 10)
                                         : QVariant(QMetaType::fromType<QString>())}};
    db->execEach(QStringLiteral("INSERT INTO 流水 VALUES (:k, :d, :n, :q, :m)"), rows);
    // Texts past the first page that an engine's UTF-8 would not give as the grid shows them:
    // blank ones, one that begins with a byte order mark (which a QString drops), one with
    // characters beyond 16 bits and, on SQLite, bytes that are not UTF-8 and a text longer than
    // a cell holds.
    const QStringList texts{QStringLiteral("   "), QStringLiteral("\u3000\u3000"),
                            QStringLiteral(" 前导"), QStringLiteral("\ufeff标记"),
                            QStringLiteral("𠮷野家")};
    for (int i = 0; i < texts.size(); ++i)
        db->exec(QStringLiteral("UPDATE 流水 SET 名称=:n WHERE 编号=:k"),
                 {{QStringLiteral("n"), texts[i]}, {QStringLiteral("k"), 150 + i}});
    if (GetParam() == Engine::SQLite) {
        db->execDirect(
            QStringLiteral("UPDATE 流水 SET 名称=CAST(x'e8b4a7ff41' AS TEXT) WHERE 编号=160"));
        db->execDirect(QStringLiteral(
            "UPDATE 流水 SET 名称=replace(hex(zeroblob(20000)),'00','长') WHERE 编号=161"));
    }
    Dataset flows(db);
    flows.setPaging(PageSize, {QStringLiteral("编号")},
                    PagesByKey(QStringLiteral("SELECT * FROM 流水")));
    flows.open();
    grid->setModel(nullptr);
    DatasetModel flowModel(&flows);
    grid->setModel(&flowModel);
    const auto exported = [&](const QString &name) {
        const QString path = dir.filePath(name);
        const ExportOutcome outcome =
            ExportModelToFile(*grid->model(), grid->exportColumns(), ExportKind::Spreadsheet, path);
        EXPECT_EQ(outcome.status, ExportStatus::Done) << outcome.error.toStdString();
        // As stored: a text compares the bytes that are not UTF-8 as one replacement each.
        return UnzipBytes(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    };
    const QByteArray streamed = exported(QStringLiteral("streamed.xlsx"));
    EXPECT_EQ(flows.recordCount(), PageSize) << "the rows written were not kept";
    EXPECT_EQ(streamed.count("<row "), FlowRows + 1);
    flows.fetchMore();
    EXPECT_EQ(flows.valueAt(PageSize, QStringLiteral("编号")).toInt(), PageSize + 1);

    flows.fetchAll();
    ASSERT_EQ(flows.recordCount(), FlowRows);
    EXPECT_EQ(streamed, exported(QStringLiteral("whole.xlsx")));
    EXPECT_TRUE(streamed.contains("货品&lt;5"));
    EXPECT_TRUE(streamed.contains("𠮷野家"));
    EXPECT_TRUE(streamed.contains(">2025-02-03<"));
}

// The names of the rows a web page export holds, in its order.
QStringList ExportedNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    static const QRegularExpression name(QStringLiteral("<td>(N\\d+)</td>"));
    for (const QRegularExpressionMatch &match : name.globalMatch(QString::fromUtf8(file.readAll())))
        names << match.captured(1);
    return names;
}

// A grid that shows the list's rows one for one writes each page as it is read, so every row is
// written by the time the total is known; a filtered grid needs every row read before its own
// rows are known, writes them after the read, and only the rows it shows.
TEST_P(PagedListTest, AnExportWritesThePagesAsTheyAreReadUnlessTheGridFiltersThem)
{
    const QString path = dir.filePath(QStringLiteral("清单.htm"));
    // Whether rows were left to write once the read was done and the total known.
    const auto writesAfterTheRead = [&] {
        bool after = false;
        const ExportOutcome outcome =
            ExportModelToFile(*grid->model(), grid->exportColumns(), ExportKind::WebPage, path,
                              [&](qint64 done, qint64 total) {
                                  after = after || (total > 0 && done < total);
                                  return true;
                              });
        EXPECT_EQ(outcome.status, ExportStatus::Done) << outcome.error.toStdString();
        return after;
    };
    QStringList all;
    for (int row = 1; row <= Rows; ++row)
        all << QStringLiteral("N%1").arg(row);

    EXPECT_FALSE(writesAfterTheRead());
    EXPECT_EQ(ExportedNames(path), all);

    openList();
    auto *shown = qobject_cast<GridFilterModel *>(grid->model());
    ASSERT_NE(shown, nullptr);
    shown->setFilterText(1, QStringLiteral("26"));
    EXPECT_TRUE(writesAfterTheRead());
    EXPECT_EQ(ExportedNames(path), all.filter(QStringLiteral("26")));
}

TEST_P(PagedListTest, AnExportCancelledWhileTheRowsAreReadWritesNothing)
{
    const QString path = dir.filePath(QStringLiteral("清单.htm"));
    const ExportOutcome outcome =
        ExportModelToFile(*grid->model(), grid->exportColumns(), ExportKind::WebPage, path,
                          [](qint64 done, qint64) { return done < 3 * PageSize; });
    EXPECT_EQ(outcome.status, ExportStatus::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

// A statement that fails while its rows are read (a damaged page, a failing disk; here an
// overflow in the 1,500th row) fails the read and the export, rather than end the list there as
// if it had no more rows.
TEST_P(PagedListTest, AStatementThatFailsWhileItsRowsAreReadFailsTheReadAndTheExport)
{
    const QString failingQuantity = QStringLiteral(
        "abs(CASE WHEN 编号=1500 THEN -9223372036854775807-1 ELSE 数量 END) AS 数量");
    list->close();
    list->setPaging(
        PageSize, {QStringLiteral("编号")},
        PagesByKey(QStringLiteral("SELECT 编号, 名称, %1 FROM 清单").arg(failingQuantity)));
    list->open();
    for (const ExportKind kind : {ExportKind::Spreadsheet, ExportKind::WebPage}) {
        const QString path = dir.filePath(QStringLiteral("清单"));
        const ExportOutcome outcome =
            ExportModelToFile(*grid->model(), grid->exportColumns(), kind, path);
        EXPECT_EQ(outcome.status, ExportStatus::Failed);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("读取数据失败：")))
            << outcome.error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_THROW(list->fetchAll(), DbError);
    EXPECT_THROW(db->rows(QStringLiteral("SELECT %1 FROM 清单 ORDER BY 编号").arg(failingQuantity)),
                 DbError);
}

// A whole number beyond what an amount holds, as each engine hands it back: an integer column
// writes it, an amount column cannot read it and the export fails naming the cell, leaving no
// file.
TEST_P(PagedListTest, AWholeNumberBeyondAnAmountsRangeFailsTheExportOnlyInAnAmountColumn)
{
    db->execDirect(QStringLiteral(
        "CREATE TABLE 大数 (编号 INTEGER PRIMARY KEY, 件数 BIGINT, 价格 NUMERIC(19,4))"));
    db->execDirect(QStringLiteral("INSERT INTO 大数 VALUES (1, 9000000000000000000, 1.5)"));
    Dataset big(db);
    big.setSql(QStringLiteral("SELECT 编号, 件数, 价格 FROM 大数"));
    big.open();
    grid->setModel(nullptr);
    DatasetModel bigModel(&big);
    grid->setModel(&bigModel);
    const QString path = dir.filePath(QStringLiteral("大数.xlsx"));
    const auto exported = [&] {
        return ExportModelToFile(*grid->model(), grid->exportColumns(), ExportKind::Spreadsheet,
                                 path);
    };
    ASSERT_EQ(exported().status, ExportStatus::Done);
    EXPECT_TRUE(Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(QStringLiteral("<v>9e+18</v>")));

    QFile::remove(path);
    db->execDirect(QStringLiteral("UPDATE 大数 SET 价格=999999999999999"));
    big.close();
    big.open();
    const ExportOutcome outcome = exported();
    EXPECT_EQ(outcome.status, ExportStatus::Failed);
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("第1行“价格”的值“999999999999999")))
        << outcome.error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// Reading the rest of a list (to print or export it) runs one statement, not one per page; a
// read stopped part way goes on after the last row it read.
TEST_P(PagedListTest, TheRestOfTheListComesFromOneStatementAndAStoppedReadGoesOn)
{
    ASSERT_EQ(statements, 1);
    QList<int> told;
    EXPECT_FALSE(list->fetchAll([&told](int rowsRead) {
        told << rowsRead;
        return rowsRead < 3 * PageSize;
    }));
    EXPECT_EQ(told, (QList<int>{2 * PageSize, 3 * PageSize})) << "a page's worth at a time";
    EXPECT_EQ(list->recordCount(), 3 * PageSize);
    EXPECT_EQ(statements, 2);
    EXPECT_TRUE(list->canFetchMore());

    EXPECT_TRUE(list->fetchAll([](int) { return true; }));
    EXPECT_EQ(statements, 3);
    EXPECT_FALSE(list->canFetchMore());
    ASSERT_EQ(list->recordCount(), Rows);
    for (int row = 0; row < Rows; ++row)
        ASSERT_EQ(list->valueAt(row, QStringLiteral("编号")).toInt(), row + 1) << row;
}

TEST_P(PagedListTest, GridAndTemplatePrintsHoldEveryRow)
{
    RecordedMessages messages;
    Report report(messages);
    PrepareGridReport(report, grid->model(), GridViewOptions(grid, QStringLiteral("清单"), {}));
    const ReportLayout layout = report.layout();
    ASSERT_TRUE(layout.problem.isEmpty()) << layout.problem.toStdString();
    QSet<QString> texts;
    for (const QList<PlacedElement> &page : layout.pages)
        for (const PlacedElement &element : page)
            texts.insert(element.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("N%1").arg(Rows)));
    EXPECT_TRUE(texts.contains(QString::number(Rows))) << "the row count of the summary";

    openList();
    ASSERT_EQ(list->recordCount(), PageSize);
    report.reset();
    ReportTemplate plain;
    plain.bands = {{BandKind::Detail, 5, {}, {}, false, {}}};
    report.setTemplate(plain);
    report.setData(QStringLiteral("清单"), list.get());
    EXPECT_TRUE(report.layout().problem.isEmpty());
    EXPECT_EQ(list->recordCount(), Rows);
}

TEST_P(PagedListTest, TheOptionsMenuPrintsAGroupedListWholeWithEveryGroupOpen)
{
    grid->setGroupFields({QStringLiteral("名称")});
    ASSERT_EQ(list->recordCount(), PageSize);
    grid->groupRows()->toggle(0);
    int printedRows = 0;
    grid->setPrintHook([this, &printedRows](QAbstractItemModel *, const QString &) {
        printedRows = grid->model()->rowCount();
    });
    grid->OptionsMenuPrint();
    EXPECT_EQ(list->recordCount(), Rows);
    // One group row per name, each over its one row, all shown when the print starts.
    EXPECT_EQ(printedRows, 2 * Rows);
}

TEST_P(PagedListTest, ATitleClickOrdersTheWholeListFromTheDatabase)
{
    const int column = grid->modelColumnOf(QStringLiteral("数量"));
    grid->sortByColumn(column, Qt::DescendingOrder);
    EXPECT_EQ(list->recordCount(), PageSize) << "read again a page at a time";
    EXPECT_EQ(list->valueAt(0, QStringLiteral("数量")).toInt(), Figures - 1);
    const QList<QVariant> descending = quantities();
    ASSERT_EQ(descending.size(), Rows);
    QSet<int> keys;
    for (int row = 0; row < list->recordCount(); ++row)
        keys.insert(list->valueAt(row, QStringLiteral("编号")).toInt());
    EXPECT_EQ(keys.size(), Rows) << "no row read twice or left out";
    // Figures from the top down, the empty ones last.
    for (int row = 0; row < Rows; ++row) {
        if (row < Figures) {
            ASSERT_FALSE(descending[row].isNull()) << row;
            EXPECT_EQ(descending[row].toInt(), Figures - 1 - row);
        } else {
            EXPECT_TRUE(descending[row].isNull()) << row;
        }
    }
    // The grid shows the rows as the database ordered them.
    EXPECT_EQ(grid->model()->index(0, column).data(Qt::EditRole).toInt(), Figures - 1);

    grid->sortByColumn(column, Qt::AscendingOrder);
    const QList<QVariant> ascending = quantities();
    EXPECT_TRUE(ascending.first().isNull()) << "the empty ones first";
    EXPECT_EQ(ascending[Empty].toInt(), 0);
    EXPECT_EQ(ascending.last().toInt(), Figures - 1);

    // A new list comes in its own order, without a title's mark.
    openList();
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(list->valueAt(0, QStringLiteral("编号")).toInt(), 1);
}

// Grouped by the field its order begins with, the list keeps the rows it read: they come group
// by group already. Another grouping reads it sorted anew, and so does going back from it.
TEST_P(PagedListTest, GroupingByTheLeadingOrderFieldReadsNothingAgain)
{
    const struct {
        const char *grouping;
        int statementsSince; // page statements since the list was opened
    } steps[] = {{"编号", 0}, {"", 0}, {"名称", 1}, {"编号", 2}};
    const int opened = statements;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.grouping);
        const QString field = QString::fromUtf8(step.grouping);
        grid->setGroupFields(field.isEmpty() ? QStringList() : QStringList{field});
        EXPECT_EQ(statements - opened, step.statementsSince);
        EXPECT_EQ(list->recordCount(), PageSize);
        EXPECT_EQ(list->valueAt(0, QStringLiteral("编号")).toInt(), 1);
    }
    list->fetchMore();
    EXPECT_EQ(list->valueAt(PageSize, QStringLiteral("编号")).toInt(), PageSize + 1);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PagedListTest);
INSTANTIATE_TEST_SUITE_P(Engines, PagedListTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
