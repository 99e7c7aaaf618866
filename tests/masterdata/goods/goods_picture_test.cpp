/*
 * Checks on each engine from testEngines() that storing, replacing, reading and deleting a goods
 * picture leaves at most one 图片库 row per goods.
 */
#include "masterdata/goods/goods_picture.h"
#include "tests/masterdata/goods/goods_fixture.h"

namespace {

using GoodsPictureTest = GoodsTest;

TEST_P(GoodsPictureTest, EachGoodsKeepsOnePictureThatIsReplacedAndDeleted)
{
    const int goods = addGoods(QStringLiteral("相机"));
    const auto rows = [this, goods] {
        return count(
            QStringLiteral("select count(*) from 图片库 where 类别='商品' and 图片编号=:g"),
            {{"g", goods}});
    };
    // Bytes that are not a JPEG are refused before anything is written, so no row appears.
    EXPECT_FALSE(StoreGoodsPicture(*dm, goods, QByteArrayLiteral("no picture")));
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(StoreGoodsPicture(*dm, goods, jpeg(Qt::red)));
    // The second store must replace the red picture; an added row would make the count 2.
    ASSERT_TRUE(StoreGoodsPicture(*dm, goods, jpeg(Qt::blue)));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(GoodsPicture(*dm, goods), jpeg(Qt::blue));
    DeleteGoodsPicture(*dm, goods);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(GoodsPicture(*dm, goods).isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsPictureTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
