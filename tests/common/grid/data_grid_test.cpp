/*
 * Drives a real grid over a small SQLite table and checks its options menu, column layout, footer
 * sums, filtering, withheld columns and keyboard focus. The fixture links dataset, model and grid
 * but leaves the dataset closed, so a test opens it before working on rows or columns. Layout
 * changes go through the grid's column list, directly or by way of the column chooser, and are
 * saved to and restored from an ini file in a temporary folder. The Tab test stands apart, with
 * its own window and item model.
 */
#include "common/grid/data_grid.h"

#include "common/grid/column_chooser.h"
#include "common/grid/grid_filter_model.h"
#include "common/grid/grid_layout.h"
#include "common/report/grid_print_widget.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "tests/support/test_databases.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(OptionsMenuGating, OpensOnlyOnTitleRightClickOrCornerLeftClickOverOpenData)
{
    using P = GridClickPlace;
    // Each refusing row differs from an opening one in a single input, which ties the refusal to
    // that input. The corner cell takes the left button and the title row the right one, not the
    // other way round.
    const struct {
        bool useMenu, open, indicator;
        P place;
        Qt::MouseButton button;
        bool opens;
    } cases[] = {
        {true, true, true, P::TitleRow, Qt::RightButton, true},
        {true, true, true, P::TitleRow, Qt::LeftButton, false},
        {true, true, true, P::DataCell, Qt::RightButton, false},
        {true, false, true, P::TitleRow, Qt::RightButton, false},
        {false, true, true, P::TitleRow, Qt::RightButton, false},
        {true, true, true, P::CornerCell, Qt::LeftButton, true},
        {true, true, false, P::CornerCell, Qt::LeftButton, false},
        {true, true, true, P::CornerCell, Qt::RightButton, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OptionsMenuOpens(c.useMenu, c.open, c.indicator, c.place, c.button), c.opens);
}

// Gives each test its own database, ini folder and window. Members are destroyed in reverse order
// of declaration, so the window takes its child grid down before the model, dataset and database
// behind it.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(Engine::SQLite);
        db->execDirect(QStringLiteral("CREATE TABLE 货品 (编号 INTEGER, 名称 VARCHAR(20), "
                                      "价格 NUMERIC(19,4), 备注 VARCHAR(20))"));
        db->execDirect(QStringLiteral("INSERT INTO 货品 VALUES (1, '苹果', 0.1, 'x'), "
                                      "(2, '橙子', 0.2, 'y'), (3, '香蕉', 0.7, 'z')"));
        dataset = std::make_unique<Dataset>(db);
        // 备注 is selected here but left out of the model's columns below, which gives the tests a
        // data field without a column.
        dataset->setSql(QStringLiteral("SELECT 编号, 名称, 价格, 备注 FROM 货品 ORDER BY 编号"));
        model = std::make_unique<DatasetModel>(dataset.get());
        model->setColumnFields(
            {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("价格")});
        window.setObjectName(QStringLiteral("TGFoundfrm"));
        grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("G_found"));
        grid->setLayoutFile(dir.filePath(QStringLiteral("user.ini")));
        grid->setModel(model.get());
        window.resize(600, 300);
        grid->resize(600, 300);
        window.show();
    }

    // Reads the stored records, one for each column. The key joins the window's class, QWidget,
    // with the grid's object name; the window's own object name is not part of it.
    QStringList SavedRecords()
    {
        const auto settings = grid->layoutSettings();
        return ReadGridLayoutValues(*settings, QStringLiteral("QWidgetG_found"));
    }

    QTemporaryDir dir;
    DatabasePtr db;
    std::unique_ptr<Dataset> dataset;
    std::unique_ptr<DatasetModel> model;
    QWidget window;
    DataGrid *grid = nullptr;
};

TEST_F(DataGridTest, MenuHasItsNineItemsAndOpensOnTheTitleRowOnlyWithAnOpenDataset)
{
    const QList<QAction *> actions = grid->optionsMenu()->actions();
    QStringList captions;
    for (const QAction *action : actions)
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"打印表格", "-", "恢复表格格式", "保存表格格式", "-",
                                     "显示/隐藏列", "-", "显示/隐藏过滤行", "清除过滤条件"}));
    EXPECT_EQ(grid->optionsMenu()->objectName(), QStringLiteral("OptionsMenu"));

    QWidget *title = grid->horizontalHeader()->viewport();
    QTest::mouseClick(title, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_FALSE(grid->optionsMenu()->isVisible()) << "closed dataset";

    dataset->open();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_FALSE(grid->optionsMenu()->isVisible()) << "data row";
    QTest::mouseClick(title, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_TRUE(grid->optionsMenu()->isVisible());
    grid->optionsMenu()->hide();
}

TEST_F(DataGridTest, SavedLayoutRoundTripsWithAtSignAndChineseCaptions)
{
    dataset->open();
    QList<GridColumn> columns = grid->columns();
    ASSERT_EQ(columns.size(), 3);
    columns[0].caption = QStringLiteral("No.@id");
    columns[1].caption = QStringLiteral("品名");
    columns[1].width = 133;
    columns[2].visible = false;
    columns[2].displayFormat = QStringLiteral("#,##0.00");
    // From here 名称 comes first and 编号 second, in the saved records and in the restored list alike.
    std::swap(columns[0], columns[1]);
    grid->setColumns(columns);

    SaveGridLayout(grid);
    const QStringList records = SavedRecords();
    ASSERT_EQ(records.size(), 3);
    // 品名 is 4 GBK bytes and is padded to the 80 bytes of a caption.
    EXPECT_TRUE(records[0].contains(QStringLiteral("@品名") + QString(76, QLatin1Char(' ')) +
                                    QLatin1Char('@')));
    // At signs separate the fields of a record, so the one inside "No.@id" must be stored in
    // another form; otherwise the count would be one too high and later fields would shift on
    // reading.
    EXPECT_EQ(records[1].count(QLatin1Char('@')), LayoutFieldCount - 1);

    // Drops the customised columns from memory, so the values compared below have to come from the
    // file.
    grid->setColumns({});
    RestoreGridLayout(grid);
    const QList<GridColumn> restored = grid->columns();
    ASSERT_EQ(restored.size(), 3);
    EXPECT_EQ(restored[0].fieldName, QStringLiteral("名称"));
    EXPECT_EQ(restored[0].width, 133);
    EXPECT_EQ(restored[1].caption, QStringLiteral("No.@id"));
    EXPECT_FALSE(restored[2].visible);
    EXPECT_EQ(restored[2].displayFormat, QStringLiteral("#,##0.00"));
    // The model still numbers 编号 as column 0 although it is second in the grid's list: moving a
    // column changes the order shown, not its model index.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No.@id"));

    // A second save after removing a column leaves no trace of it.
    grid->setColumns({restored[0], restored[1]});
    SaveGridLayout(grid);
    EXPECT_EQ(SavedRecords().size(), 2);
    EXPECT_TRUE(HasSavedGridLayout(grid));
}

TEST_F(DataGridTest, ReadOnlyListSavesItsLayoutAndTellsAfterGridMenu)
{
    dataset->open();
    grid->setReadOnly(true);
    QSignalSpy told(grid, &DataGrid::afterGridMenu);
    // Read-only applies to the data and not to the layout, so all three records are written. The
    // signal carries the caption of the menu item that ran.
    grid->OptionsMenuSave();
    EXPECT_EQ(SavedRecords().size(), 3);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), QStringLiteral("保存表格格式"));
}

TEST_F(DataGridTest, RestoreWithoutSavedLayoutKeepsTheColumnsAndSumsMoneyColumns)
{
    dataset->open();
    RestoreGridLayout(grid);
    EXPECT_EQ(grid->columns().size(), 3);

    GridSettings settings = grid->settings();
    settings.FooterRowCount = 1;
    grid->setSettings(settings);
    QList<GridColumn> columns = grid->columns();
    // This static footer does not survive the save and restore below: the money column comes back
    // with a right-aligned sum.
    columns[2].footerType = FooterValueType::StaticText;
    columns[2].footerValue = QStringLiteral("合计");
    grid->setColumns(columns);
    SaveGridLayout(grid);
    RestoreGridLayout(grid);
    const GridColumn &price = grid->columns()[2];
    EXPECT_EQ(price.footerType, FooterValueType::Sum);
    EXPECT_EQ(price.footerAlignment, FooterAlignment::Right);
    // 0.1 + 0.2 + 0.7, exactly.
    EXPECT_EQ(grid->footerText(2), QStringLiteral("1.00"));
    // Column 1 is 名称, so just 橙子 passes and the sum falls from 1.00 to 0.20: the footer follows
    // the filtered rows, not the whole dataset.
    grid->setFilterText(1, QStringLiteral("橙"));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->footerText(2), QStringLiteral("0.20"));
    grid->OptionsMenuClearFilter();
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(DataGridTest, ColumnChooserHidesRenamesAndAddsColumns)
{
    dataset->open();
    TFrmSetColumn dialog(grid);
    ColumnChooser &chooser = dialog.chooser();
    ASSERT_EQ(chooser.items().size(), 3);
    // Apply is enabled while changes wait to be applied: off at first, off again after apply(), on
    // once 备注 is ticked below.
    EXPECT_FALSE(dialog.ApplyBtn->isEnabled());
    chooser.setTicked(0, false);
    // setCaption() takes no index and renames the selected item, so the selection has to come
    // first.
    chooser.select(1);
    chooser.setCaption(QStringLiteral("货品名称"));
    dialog.apply();
    EXPECT_FALSE(dialog.ApplyBtn->isEnabled());

    QList<GridColumn> columns = grid->columns();
    EXPECT_FALSE(columns[0].visible);
    EXPECT_EQ(columns[1].caption, QStringLiteral("货品名称"));

    // "显示全部字段" lists the field without a column; ticking it adds the column.
    dialog.AllBtn->setChecked(true);
    ASSERT_EQ(chooser.items().size(), 1);
    EXPECT_EQ(chooser.items()[0].field, QStringLiteral("备注"));
    dialog.columnList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.ApplyBtn->isEnabled());
    dialog.apply();
    columns = grid->columns();
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[3].fieldName, QStringLiteral("备注"));
    EXPECT_TRUE(columns[3].visible);
    EXPECT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("x"));

    dialog.AllBtn->setChecked(false);
    // The normal list holds all four columns, the hidden 编号 included, so a hidden column can be
    // ticked again.
    EXPECT_EQ(chooser.items().size(), 4);
}

// A column hidden for want of a right stays out of the chooser (its list and every data
// field), the exports, the grid's print and a layout saved while it showed.
TEST_F(DataGridTest, AColumnWithheldForARightIsNeitherOfferedExportedPrintedNorRestored)
{
    dataset->open();
    SaveGridLayout(grid); // every column shown
    // 价格 has a column and 备注 has none, so both of the chooser's lists have something to leave out.
    grid->setWithheldFields({QStringLiteral("价格"), QStringLiteral("备注")});
    EXPECT_TRUE(grid->horizontalHeader()->isSectionHidden(2));

    TFrmSetColumn dialog(grid);
    QStringList offered;
    for (const ColumnChooser::Item &item : dialog.chooser().items())
        offered << item.field;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
    dialog.AllBtn->setChecked(true);
    EXPECT_TRUE(dialog.chooser().items().isEmpty()) << "备注 has no column but is withheld";
    dialog.AllBtn->setChecked(false);
    dialog.chooser().setTicked(0, false);
    dialog.apply();
    EXPECT_TRUE(grid->horizontalHeader()->isSectionHidden(2));

    RestoreGridLayout(grid);
    EXPECT_TRUE(grid->horizontalHeader()->isSectionHidden(2)) << "the saved layout showed it";
    // 编号 was unticked just before and is back, which shows that the restore took effect while 价格
    // still stayed hidden.
    EXPECT_FALSE(grid->horizontalHeader()->isSectionHidden(0));
    QStringList exported;
    for (const ExportColumn &column : grid->exportColumns())
        exported << column.caption;
    EXPECT_EQ(exported, (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
    EXPECT_EQ(GridViewOptions(grid, QString(), QString()).columns, (QList<int>{0, 1}));

    // Lifting the restriction shows 价格 again without another restore, so withholding must not
    // overwrite the column's own visible state.
    grid->setWithheldFields({});
    EXPECT_FALSE(grid->horizontalHeader()->isSectionHidden(2));
}

TEST_F(DataGridTest, AColumnShownAgainGetsItsWidthBackAlsoThroughSaveAndRestore)
{
    dataset->open();
    QHeaderView *header = grid->horizontalHeader();
    header->resizeSection(1, 133); // the operator widens 名称
    const auto choose = [this](bool shown) {
        TFrmSetColumn chooser(grid);
        chooser.columnList()->item(1)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        chooser.confirm();
    };
    choose(false);
    EXPECT_TRUE(header->isSectionHidden(1));
    // QHeaderView reports size 0 for a hidden section, so the width has to be remembered apart
    // from the header; otherwise showing or saving the column would lose the 133.
    EXPECT_EQ(grid->columns()[1].width, 133);
    choose(true);
    EXPECT_FALSE(header->isSectionHidden(1));
    EXPECT_EQ(header->sectionSize(1), 133);

    choose(false);
    SaveGridLayout(grid);
    const QString saved = SavedRecords().value(1);
    // Field 1 of a record is the width and field 2 the visible flag, F when hidden. The hidden
    // column still stores its real width.
    EXPECT_EQ(GetLayoutField(saved, 1), QStringLiteral("133"));
    EXPECT_EQ(GetLayoutField(saved, 2), QStringLiteral("F"));
    grid->setColumns({});
    RestoreGridLayout(grid);
    EXPECT_TRUE(header->isSectionHidden(1));
    choose(true);
    EXPECT_EQ(header->sectionSize(1), 133);
}

// A screen reader names a column by its caption, one the operator hid too; a column the grid
// never shows is not named by its field.
TEST_F(DataGridTest, ScreenReadersNameColumnsByTheirCaptionsNeverByAHiddenField)
{
    dataset->open();
    GridColumn hidden = LineColumn("价格", "单价", 80, true);
    hidden.visible = false;
    // 编号 gets no column here, so it is announced as 隐藏列 and not by its field name. 单价 is hidden
    // too, but it has a column and keeps its caption.
    grid->setColumns({LineColumn("名称", "品名", 120, true), hidden});
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    QStringList named;
    for (int child = 0; child < table->childCount(); ++child) {
        const QAccessibleInterface *cell = table->child(child);
        if (cell && cell->role() == QAccessible::ColumnHeader)
            named << cell->text(QAccessible::Name);
    }
    EXPECT_EQ(named, QStringList({"隐藏列", "品名", "单价"}));
}

TEST_F(DataGridTest, FilterRowTogglesAndTitleClickSortsNumbersAsNumbers)
{
    dataset->open();
    EXPECT_FALSE(grid->isFilterRowVisible());
    grid->OptionsMenuFilterRow();
    EXPECT_TRUE(grid->isFilterRowVisible());
    // Descending by 价格 puts 香蕉 with 0.7 first, whereas the dataset's own order by 编号 has it last.
    grid->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("香蕉"));
}

TEST_F(DataGridTest, RowsStayVisibleUnderTheFilterRowAndBesideTheirTitles)
{
    dataset->open();
    grid->setFilterRowVisible(true);
    // Lets pending layout events run before the geometry is read, so that the filter row has its
    // place.
    QCoreApplication::processEvents();
    const QRect rows = grid->viewport()->geometry();
    EXPECT_GE(rows.top(), grid->horizontalHeader()->geometry().bottom());
    // With three data rows, this height and the check on row 2 show that the filter row has not
    // pushed the last row out of view.
    EXPECT_GT(rows.height(), 3 * grid->rowHeight(0));
    EXPECT_EQ(grid->verticalHeader()->geometry().top(), rows.top());
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(2, 0))));
}

// Tab and Shift+Tab pass a list that edits nothing as they pass a box. A grid that edits its
// cells moves through them and is left past its last cell (Shift+Tab: its first), an open
// editor included, instead of starting over.
TEST(DataGridTab, LeavesAListAtOnceAndAnEditableGridPastItsLastCell)
{
    // Declared before the window so that it outlives the grid that uses it.
    QStandardItemModel rows(2, 2);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            rows.setItem(row, column,
                         new QStandardItem(QStringLiteral("%1").arg(row * 2 + column)));
    QWidget window;
    auto *before = new QLineEdit;
    auto *grid = new DataGrid;
    auto *after = new QLineEdit;
    auto *layout = new QVBoxLayout(&window);
    // The order of adding also sets the focus order, which makes the two line edits the grid's
    // neighbours for Tab.
    for (QWidget *widget : std::initializer_list<QWidget *>{before, grid, after})
        layout->addWidget(widget);
    grid->setModel(&rows);
    window.show();
    // focusWidget() returns null while no widget of the application has the focus, so the window
    // has to be active first.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    const auto at = [&](int row, int column) { return grid->model()->index(row, column); };
    const auto tab = [](QWidget *from, bool back) {
        QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab);
        return QApplication::focusWidget();
    };

    // Row and column give the cell where the key is pressed. In a read-only grid Tab leaves from
    // (0, 0) although three cells follow; in an editable one it leaves from (1, 1), and Shift+Tab
    // from (0, 0).
    const struct {
        bool readOnly;
        int row, column;
        bool back, editing;
        QWidget *reached; // nullptr: the next cell of the grid
    } cases[] = {
        {true, 0, 0, false, false, after},    {true, 1, 1, true, false, before},
        {false, 0, 0, false, false, nullptr}, {false, 1, 1, false, false, after},
        {false, 1, 0, true, false, nullptr},  {false, 0, 0, true, false, before},
        {false, 0, 1, false, true, nullptr},  {false, 1, 1, false, true, after},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.readOnly << c.row << c.column << c.back << c.editing);
        grid->setReadOnly(c.readOnly);
        grid->setFocus();
        grid->setCurrentIndex(at(c.row, c.column));
        if (c.editing)
            grid->edit(at(c.row, c.column));
        // The key goes to whichever widget has the focus. With a cell being edited that is its
        // editor, so Tab pressed inside an editor is covered too.
        QWidget *reached = tab(QApplication::focusWidget(), c.back);
        if (c.reached) {
            EXPECT_EQ(reached, c.reached);
            // Leaving the grid must also have closed the cell's editor.
            EXPECT_EQ(grid->indexWidget(at(c.row, c.column)), nullptr);
        } else {
            // The focus may rest on the grid itself or on an editor inside it, so the changed
            // current cell is what proves the step.
            EXPECT_TRUE(grid->isAncestorOf(reached) || reached == grid);
            EXPECT_NE(grid->currentIndex(), at(c.row, c.column));
        }
        // The grid is reused, so an editor still open is closed before the next case sets its own
        // mode and cell.
        grid->finishEditing();
    }
}

} // namespace
