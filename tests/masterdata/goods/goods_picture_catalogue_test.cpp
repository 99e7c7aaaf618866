/*
 * Runs the picture catalogue once per engine from testEngines() and checks what its searches list
 * and print and which stored bytes it shows as a picture. Each test stores its goods first and
 * then searches, because the catalogue reads its list in Search, and currentPicture follows the
 * row that locate has made current.
 */
#include "masterdata/goods/goods_picture_catalogue.h"
#include "tests/masterdata/goods/goods_fixture.h"
#include "tests/support/test_pictures.h"

namespace {

using GoodsPictureCatalogueTest = GoodsTest;

TEST_P(GoodsPictureCatalogueTest, TheNameFilterRestrictsTheListAndThePrintedCatalogue)
{
    addGoods(QStringLiteral("红茶"));
    addGoods(QStringLiteral("O'绿茶"));
    addGoods(QStringLiteral("咖啡"));
    // This name contains 茶 as well, so the count of 2 below holds only while disabled goods stay
    // out of the search.
    addGoods(QStringLiteral("旧茶"), {{"停用", 1}});
    GoodsPictureCatalogue catalogue(session, *dm);
    catalogue.Open();
    EXPECT_FALSE(catalogue.PrintAllPictures()); // nothing before the first search
    catalogue.Search(GoodsPictureCatalogue::FilterBy::Name, QStringLiteral("茶"));
    EXPECT_EQ(catalogue.list.recordCount(), 2);
    const std::optional<PrintJob> job = catalogue.PrintAllPictures();
    ASSERT_TRUE(job);
    ASSERT_EQ(job->data.size(), 1);
    EXPECT_EQ(job->data[0].name, QStringLiteral("商品基本资料带图片"));
    EXPECT_EQ(job->data[0].source->rowCount(), 2);
    EXPECT_GE(job->data[0].source->fieldIndex(QStringLiteral("图片")), 0);
    // The quote must reach the database as data; pasted into the statement it would end the text
    // literal early.
    catalogue.Search(GoodsPictureCatalogue::FilterBy::Name, QStringLiteral("O'"));
    EXPECT_EQ(catalogue.list.recordCount(), 1);
    // No category text means no restriction: three of the four goods are listed, the disabled one
    // still missing.
    catalogue.Search(GoodsPictureCatalogue::FilterBy::Category, QString());
    EXPECT_EQ(catalogue.list.recordCount(), 3);
}

TEST_P(GoodsPictureCatalogueTest, ThePictureShowsOnlyAStoredJpegFromItsStartMarker)
{
    const struct {
        const char *name;
        QByteArray stored; // empty: no picture row
        bool shown;
    } cases[] = {
        {"a无图", {}, false},
        {"b有图", TestJpeg(Qt::red), true},
        {"c带头", QByteArray("HEAD") + TestJpeg(Qt::red), true},
        {"d非图", QByteArray("no picture here"), false},
    };
    for (const auto &c : cases) {
        const int id = addGoods(QString::fromUtf8(c.name));
        if (!c.stored.isEmpty())
            db->exec(QStringLiteral("insert into 图片库 (类别,图片编号,pic) values ('商品',:g,:p)"),
                     {{"g", id}, {"p", c.stored}});
    }
    GoodsPictureCatalogue catalogue(session, *dm);
    catalogue.Search(GoodsPictureCatalogue::FilterBy::Category, QString());
    // Four bytes stand before the JPEG in c带头, so its picture appears only if reading starts at
    // the marker and not at byte 0.
    for (const auto &c : cases) {
        ASSERT_TRUE(catalogue.list.locate(QStringLiteral("商品名称"), QString::fromUtf8(c.name)));
        EXPECT_EQ(!catalogue.currentPicture().isNull(), c.shown) << c.name;
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsPictureCatalogueTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
