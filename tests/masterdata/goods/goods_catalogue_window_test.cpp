/*
 * Drives the picture catalogue window through its own widgets over a database on each test engine:
 * a search fills the grid, and the picture box follows the grid's current row. Of two goods that
 * the search finds, one has a stored picture.
 */
#include "common/grid/data_grid.h"
#include "masterdata/goods/goods_picture_catalogue_window.h"
#include "tests/masterdata/goods/goods_fixture.h"
#include "tests/support/test_pictures.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

using GoodsCatalogueWindowTest = GoodsTest;

TEST_P(GoodsCatalogueWindowTest, ASearchListsTheGoodsAndTheBoxShowsOnlyAStoredPicture)
{
    const int pictured = addGoods(QStringLiteral("红茶"));
    addGoods(QStringLiteral("绿茶"));
    db->exec(QStringLiteral("insert into 图片库 (类别,图片编号,pic) values ('商品',:g,:p)"),
             {{"g", pictured}, {"p", TestJpeg(Qt::red)}});
    TYprophotofrm window(session, *dm, messages);
    window.show();
    auto *list = window.findChild<DataGrid *>(QStringLiteral("g1"));
    auto *picture = window.findChild<QLabel *>(QStringLiteral("picture"));
    ASSERT_TRUE(list && picture);
    // 杂 occurs in neither name, only in the category 杂货 that addGoods fills in, so both goods
    // match.
    window.findChild<QComboBox *>(QStringLiteral("F1"))->setEditText(QStringLiteral("杂"));
    window.findChild<QToolButton *>(QStringLiteral("find"))->click();
    EXPECT_EQ(list->model()->rowCount(), 2);
    const auto shows = [&](const char *name) {
        // A failed locate is reported here; otherwise a missing row could pass as a goods without
        // a picture.
        EXPECT_TRUE(
            window.logic().list.locate(QStringLiteral("商品名称"), QString::fromUtf8(name)));
        return !picture->pixmap().isNull();
    };
    EXPECT_TRUE(shows("红茶"));
    EXPECT_FALSE(shows("绿茶"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsCatalogueWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
