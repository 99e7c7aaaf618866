/*
 * Checks that a dataset and the grid showing it agree on one current row while the grid sorts and
 * filters. The fixture fills a four-row table and links dataset, model and grid but leaves the
 * dataset closed, so a test can connect to it first. The tests then move one side, by next,
 * locate, append or a click, and compare the other.
 */
#include "common/grid/data_grid.h"
#include "common/grid/grid_filter_model.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "tests/support/test_databases.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr int NumberColumn = 1; // 单号
constexpr int CustomerColumn = 2;

class GridBindingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral("CREATE TABLE 单据 (编号 INTEGER PRIMARY KEY, "
                                      "单号 VARCHAR(20) NOT NULL, 客户 VARCHAR(20))"));
        db->execDirect(QStringLiteral("INSERT INTO 单据 VALUES (1, 'A001', '甲'), "
                                      "(2, 'A002', '乙'), (3, 'B003', '甲'), (4, 'B004', '丙')"));
        headers = std::make_unique<Dataset>(db);
        headers->setSql(QStringLiteral("SELECT 编号, 单号, 客户 FROM 单据 ORDER BY 编号"));
        headers->setUpdateTable(QStringLiteral("单据"));
        headerModel = std::make_unique<DatasetModel>(headers.get());
        grid = new DataGrid(&window);
        grid->setModel(headerModel.get());
        window.resize(600, 300);
        grid->resize(600, 300);
        window.show();
    }

    // The dataset row the grid shows as its current row; -1 for none.
    int gridRow() const
    {
        // The grid's index counts rows as sorted and filtered, so it is mapped back first: under a
        // descending sort grid row 0 is B004, dataset row 3.
        const QModelIndex current = grid->currentIndex();
        return current.isValid() ? grid->filterModel()->mapToSource(current).row() : -1;
    }
    // Makes a grid row current as a click does, and lets the move reach the dataset.
    void click(int gridRow)
    {
        grid->selectionModel()->setCurrentIndex(grid->model()->index(gridRow, NumberColumn),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
    }
    QString number() const { return headers->asString(QStringLiteral("单号")); }

    // Members are destroyed in reverse order: the window goes first and takes its child grid
    // along, then the model, then the dataset the model points to.
    DatabasePtr db;
    std::unique_ptr<Dataset> headers;
    std::unique_ptr<DatasetModel> headerModel;
    QWidget window;
    DataGrid *grid = nullptr;
};

TEST_P(GridBindingTest, DatasetAndGridKeepOneCurrentRowThroughSortingAndTheFilterRow)
{
    headers->open();
    grid->sortByColumn(NumberColumn, Qt::DescendingOrder); // B004, B003, A002, A001
    // Sorting leaves A001 current: still dataset row 0, but now shown last, at grid row 3.
    EXPECT_EQ(gridRow(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    headers->next();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    headers->locate(QStringLiteral("单号"), QStringLiteral("B004"));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // The new record is dataset row 4; once its number is C005 the descending sort puts it above
    // B004, at grid row 0.
    headers->append();
    headers->setValue(QStringLiteral("编号"), 5);
    headers->setValue(QStringLiteral("单号"), QStringLiteral("C005"));
    EXPECT_EQ(gridRow(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 0) << "sorted first";
    headers->cancel();
    EXPECT_EQ(gridRow(), headers->recNo());

    // The filter row hides the dataset's row: the dataset follows the row the grid keeps.
    grid->setFilterText(NumberColumn, QStringLiteral("a"));
    QCoreApplication::processEvents();
    EXPECT_EQ(gridRow(), headers->recNo());
    EXPECT_TRUE(number().startsWith(u'A')) << number().toStdString();
    // A dataset row the filter hides is current in no grid row.
    headers->locate(QStringLiteral("单号"), QStringLiteral("B003"));
    EXPECT_EQ(gridRow(), -1);

    // Started after the locate above, so the count covers just the click: one click must give one
    // scroll, not a second one echoed back.
    QSignalSpy scrolled(headers.get(), &Dataset::afterScroll);
    click(1); // A002, A001
    EXPECT_EQ(number(), QStringLiteral("A001"));
    EXPECT_EQ(scrolled.count(), 1);
    click(0);
    EXPECT_EQ(number(), QStringLiteral("A002"));
}

TEST_P(GridBindingTest, RowThatMayNotBeLeftOrFailsToPostKeepsTheGridOnIt)
{
    headers->open();
    QSignalSpy failed(headerModel.get(), &DatasetModel::editFailed);
    bool mayLeave = false;
    grid->setMayLeaveRow([&] { return mayLeave; });
    // The grid is unsorted here, so grid row 2 is dataset row 2; the guard says no and both sides
    // stay on row 0.
    click(2);
    EXPECT_EQ(headers->recNo(), 0);
    EXPECT_EQ(gridRow(), 0);

    mayLeave = true;
    headers->edit();
    headers->setValue(QStringLiteral("单号"), QVariant()); // NOT NULL
    // Leaving an edited row posts it. The database refuses the null, so the dataset stays in Edit
    // on row 0 and the grid must come back to it.
    click(2);
    EXPECT_EQ(failed.count(), 1) << "the database's refusal is told";
    EXPECT_EQ(headers->recNo(), 0);
    EXPECT_EQ(headers->state(), Dataset::State::Edit);
    EXPECT_EQ(gridRow(), 0);

    headers->setValue(QStringLiteral("单号"), QStringLiteral("A009"));
    // A hook that returns false stops the post before the database sees it, and editFailed is not
    // sent, so the count stays 1.
    headers->setBeforePost([](Dataset &) { return false; });
    click(2);
    EXPECT_EQ(failed.count(), 1) << "a refusing hook has told the operator itself";
    EXPECT_EQ(gridRow(), 0);

    headers->setBeforePost({});
    click(2);
    EXPECT_EQ(headers->recNo(), 2);
    EXPECT_EQ(gridRow(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 单号 FROM 单据 WHERE 编号 = 1")).toString(),
              QStringLiteral("A009"));
}

TEST_P(GridBindingTest, MasterDetailShowsTheLinesOfTheHeaderChosenInTheSortedFilteredGrid)
{
    db->execDirect(QStringLiteral(
        "CREATE TABLE 明细 (编号 INTEGER PRIMARY KEY, 单据 INTEGER, 货品 VARCHAR(20))"));
    db->execDirect(QStringLiteral("INSERT INTO 明细 VALUES (1, 1, '苹果'), (2, 2, '橙子'), "
                                  "(3, 3, '梨'), (4, 3, '桃'), (5, 4, '杏')"));
    Dataset lines(db);
    lines.setSql(QStringLiteral("SELECT 编号, 单据, 货品 FROM 明细 WHERE 单据 = :h ORDER BY 编号"),
                 {{QStringLiteral("h"), 0}});
    // Connected before headers->open(), so that the scroll to the first header already loads its
    // lines. Passing lines as the context object ends the connection when this local goes; headers
    // lives on in the fixture.
    QObject::connect(headers.get(), &Dataset::afterScroll, &lines, [&] {
        lines.setParam(QStringLiteral("h"), headers->value(QStringLiteral("编号")));
        lines.open();
    });
    DatasetModel lineModel(&lines);
    auto *lineGrid = new DataGrid(&window);
    lineGrid->setModel(&lineModel);
    const auto shownLines = [&] {
        QStringList goods;
        for (int row = 0; row < lineGrid->model()->rowCount(); ++row)
            goods << lineGrid->model()->index(row, 2).data().toString();
        return goods.join(u',');
    };

    headers->open();
    EXPECT_EQ(shownLines(), QStringLiteral("苹果"));
    grid->sortByColumn(NumberColumn, Qt::DescendingOrder);
    grid->setFilterText(CustomerColumn, QStringLiteral("甲")); // B003, A001
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    click(0);
    EXPECT_EQ(number(), QStringLiteral("B003"));
    EXPECT_EQ(shownLines(), QStringLiteral("梨,桃"));
    click(1);
    EXPECT_EQ(number(), QStringLiteral("A001"));
    EXPECT_EQ(shownLines(), QStringLiteral("苹果"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridBindingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest fails a parameterized suite that gets no parameters, as with an empty list from
// testEngines(), unless it is allowed here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GridBindingTest);

} // namespace
