/*
 * Drives the real windows for the goods register, the goods lookup and the goods picker, and looks
 * at what their grids and boxes show and accept. Child widgets are found by object name, such as
 * g1 for a grid or b2 for a button, and are clicked or typed into as an operator would. The
 * outcome is then read from the grid model, the database or the recorded messages. The session
 * settings are made before the windows are built.
 */
#include "common/grid/column_chooser.h"
#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "masterdata/goods/goods_lookup_window.h"
#include "masterdata/goods/goods_picking_windows.h"
#include "masterdata/goods/goods_register_window.h"
#include "tests/masterdata/goods/goods_fixture.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using GoodsRegisterWindowTest = GoodsTest;

TEST_P(GoodsRegisterWindowTest, TheListShowsTheNewestGoodsAndASavedEntry)
{
    addGoods(QStringLiteral("旧货"));
    // With this flag the mnemonic is filled in automatically: the test types none, yet the saved
    // row must have one.
    session.AutoMnemonicFlag = 1;
    Tproglfrm window(session, *dm, messages);
    window.show();
    auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_GT(list->model()->columnCount(), 10);
    int shown = 0;
    // Counts the columns that are not hidden, since columnCount includes the hidden ones too.
    for (int column = 0; column < list->model()->columnCount(); ++column)
        shown += list->isColumnHidden(column) ? 0 : 1;
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(list->horizontalHeader()->isVisible());
    EXPECT_GT(list->horizontalHeader()->height(), 5);

    // The first click opens a new entry; a second click on the same button, after the boxes are
    // filled, saves it.
    window.findChild<QToolButton *>(QStringLiteral("b2"))->click();
    for (const auto &[box, text] :
         {std::pair{"品名", "新货"}, std::pair{"类别", "杂货"}, std::pair{"单位", "个"}}) {
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(box));
        ASSERT_TRUE(edit) << box;
        edit->setText(QString::fromUtf8(text));
        // QLineEdit sends textEdited only for typing and not for setText, so the signal is sent by
        // hand to let the window take over the value.
        emit edit->textEdited(edit->text());
    }
    window.findChild<QToolButton *>(QStringLiteral("b2"))->click();
    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 商品资料 where 品名='新货' and 条码助记<>''")),
        1);
    // The grid must show the saved goods next to the old one without being opened again.
    EXPECT_EQ(list->model()->rowCount(), 2);
}

// "abc" typed into 最新进价 was saved; the batch edit's cells took any text too.
TEST_P(GoodsRegisterWindowTest, MoneyBoxesAndBatchEditCellsTakeOnlyNumbersOfTheirColumns)
{
    addGoods(QStringLiteral("旧货"));
    Tproglfrm window(session, *dm, messages);
    window.show();
    window.findChild<QToolButton *>(QStringLiteral("b2"))->click();
    for (const char *box : {"进价", "报价"}) {
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(box));
        ASSERT_TRUE(edit) << box;
        // Selecting the content first lets the typed characters replace what is already in the
        // box.
        edit->selectAll();
        // Keys are checked one at a time: the letters are dropped, and so is the 7, because it
        // would be a fifth decimal. The box thus ends at 12.3456, which is cut off and not
        // rounded.
        QTest::keyClicks(edit, QStringLiteral("abc12.34567"));
        EXPECT_EQ(edit->text(), QStringLiteral("12.3456")) << box;
    }
    auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_TRUE(list);
    const QModelIndex cell = list->model()->index(0, list->modelColumnOf(QStringLiteral("报价")));
    // The editor is created directly from the delegate, without starting an edit in the grid, so
    // the test owns it and has to delete it.
    std::unique_ptr<QWidget> editor(
        list->itemDelegate()->createEditor(list->viewport(), QStyleOptionViewItem(), cell));
    auto *edit = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_TRUE(edit);
    const auto *validator = dynamic_cast<const ColumnValidator *>(edit->validator());
    ASSERT_TRUE(validator);
    // Comparing the rule is enough here, as the typing itself was tried on the boxes above.
    EXPECT_EQ(validator->rule(), ColumnRule::money());
}

TEST_P(GoodsRegisterWindowTest, ADoubleClickOnAnEmptyPickerListPicksNothing)
{
    addGoods(QStringLiteral("饼干"));
    Tggfoundprofrm picker(session, *dm, messages);
    picker.logic().Begin(2);
    auto *goods = picker.findChild<DataGrid *>(QStringLiteral("g4"));
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->model()->rowCount(), 1);
    // No goods has this name, so the list is empty and the pick below has no current row to take.
    picker.logic().Search(QStringLiteral("无此商品"));
    EXPECT_EQ(goods->model()->rowCount(), 0);
    picker.pick();
    // A pick without a row must neither accept the dialog nor show a message.
    EXPECT_EQ(picker.result(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The cost columns are withheld from a clerk without right 6: the column chooser of the goods
// register, of the goods lookup and of a sales document's goods finder offers none of them, the
// register's export leaves them out, a saved layout does not bring them back. The system
// operator is offered them.
TEST_P(GoodsRegisterWindowTest, CostColumnsAreWithheldFromAClerkWithoutTheCostRight)
{
    addGoods(QStringLiteral("铅笔"), {{"进价", 1.23}, {"平均价", 1.2}});
    // Collects the fields the chooser offers with its AllBtn off and on, so a cost column that
    // appears in just one of the two states is still noticed.
    const auto offered = [](DataGrid *grid) {
        TFrmSetColumn chooser(grid);
        QStringList fields;
        for (bool all : {false, true}) {
            chooser.AllBtn->setChecked(all);
            for (const ColumnChooser::Item &item : chooser.chooser().items())
                fields << item.field;
        }
        return fields;
    };
    const QStringList costs{QStringLiteral("进价"), QStringLiteral("平均价")};
    // Operator 7 stands for the clerk without the cost right, 1000 for the system operator.
    for (const int operatorId : {7, 1000}) {
        SCOPED_TRACE(operatorId);
        session.CurrentOperatorId = operatorId;
        const bool clerk = operatorId != 1000;
        QStringList register_, lookup, finder, exported;
        {
            Tproglfrm window(session, *dm, messages);
            window.show();
            auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
            QList<GridColumn> shown = list->columns();
            for (GridColumn &column : shown)
                column.visible = true;
            list->setColumns(shown); // as a layout saved by an operator who saw them
            register_ = offered(list);
            // Export columns carry model positions, which are turned into field names to be
            // compared with the costs.
            for (const ExportColumn &column : list->exportColumns())
                exported << list->fieldName(column.modelColumn);
        }
        {
            Tgndhfrm window(session, *dm, messages);
            window.show();
            lookup = offered(window.findChild<DataGrid *>(QStringLiteral("g1")));
        }
        Tggfoundprofrm picker(session, *dm, messages);
        // Show does not return while the picker is open, so the check is queued beforehand and
        // runs inside its event loop. The reject at its end closes the picker; without it the test
        // would hang.
        QTimer::singleShot(0, &picker, [&] {
            finder = offered(picker.findChild<DataGrid *>(QStringLiteral("g4")));
            picker.reject();
        });
        picker.Show(1); // the sales document's goods finder
        for (const QString &cost : costs) {
            // One comparison covers both operators: the column must be missing for the clerk and
            // present for the system operator.
            EXPECT_EQ(register_.contains(cost), !clerk) << cost.toStdString();
            EXPECT_EQ(lookup.contains(cost), !clerk) << cost.toStdString();
            EXPECT_EQ(exported.contains(cost), !clerk) << cost.toStdString();
            EXPECT_EQ(finder.contains(cost), !clerk) << cost.toStdString();
        }
        // The sale price is offered to both operators, which shows that the missing cost columns
        // are not due to an empty list.
        EXPECT_TRUE(register_.contains(QStringLiteral("报价")));
        EXPECT_TRUE(finder.contains(QStringLiteral("报价")));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsRegisterWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
