#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "masterdata/goods/goods_picking_windows.h"
#include "masterdata/goods/goods_register_window.h"
#include "tests/masterdata/goods/goods_fixture.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

namespace {

using GoodsRegisterWindowTest = GoodsTest;

TEST_P(GoodsRegisterWindowTest, TheListShowsTheNewestGoodsAndASavedEntry)
{
    addGoods(QStringLiteral("旧货"));
    session.AutoMnemonicFlag = 1;
    Tproglfrm window(session, *dm, messages);
    window.show();
    auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_GT(list->model()->columnCount(), 10);
    int shown = 0;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        shown += list->isColumnHidden(column) ? 0 : 1;
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(list->horizontalHeader()->isVisible());
    EXPECT_GT(list->horizontalHeader()->height(), 5);

    window.findChild<QToolButton *>(QStringLiteral("b2"))->click();
    for (const auto &[box, text] :
         {std::pair{"品名", "新货"}, std::pair{"类别", "杂货"}, std::pair{"单位", "个"}}) {
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(box));
        ASSERT_TRUE(edit) << box;
        edit->setText(QString::fromUtf8(text));
        emit edit->textEdited(edit->text());
    }
    window.findChild<QToolButton *>(QStringLiteral("b2"))->click();
    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 商品资料 where 品名='新货' and 条码助记<>''")),
        1);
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
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("abc12.34567"));
        EXPECT_EQ(edit->text(), QStringLiteral("12.3456")) << box;
    }
    auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_TRUE(list);
    const QModelIndex cell = list->model()->index(0, list->modelColumnOf(QStringLiteral("报价")));
    std::unique_ptr<QWidget> editor(
        list->itemDelegate()->createEditor(list->viewport(), QStyleOptionViewItem(), cell));
    auto *edit = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_TRUE(edit);
    const auto *validator = dynamic_cast<const ColumnValidator *>(edit->validator());
    ASSERT_TRUE(validator);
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
    picker.logic().Search(QStringLiteral("无此商品"));
    EXPECT_EQ(goods->model()->rowCount(), 0);
    picker.pick();
    EXPECT_EQ(picker.result(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsRegisterWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
