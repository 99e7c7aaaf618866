/*
 * Checks browsing, searching, web look-up and import of goods from a shared library that lives in
 * a separate PostgreSQL database. SetUp builds that library and copies its connection data into
 * settings, from which GoodsLibrary makes its own connection in Open. Import then reads the
 * library's current row and writes to the account set in db, whose engine varies with the test
 * parameter. Two databases are therefore in play: library is the source, db the target.
 */
#include "masterdata/goods/goods_library.h"
#include "tests/masterdata/goods/goods_fixture.h"

#include <QElapsedTimer>
#include <QUrlQuery>

namespace {

// The own account set on the engine of the test; the library a PostgreSQL database of the
// test cluster.
class GoodsLibraryTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so no test here touches the null
        // library handle.
        if (qEnvironmentVariableIsEmpty("QOLN_TEST_PG_HOST"))
            GTEST_SKIP() << "the library needs the PostgreSQL test cluster";
        library = openEmptyDatabase(Engine::PostgreSQL);
        library->execDirect(QStringLiteral(
            "create table 商品资料 (商品编号 serial primary key, 品名 varchar(50), 规格 "
            "varchar(30), "
            "类别 varchar(20), 备注 varchar(100), 单位 varchar(8), 散单位 varchar(8), "
            "散比例 numeric(9,2), 保修备注 varchar(20), 报价 numeric(19,4), 进价 numeric(19,4), "
            "条码助记 varchar(50), 停用 integer)"));
        // Each row serves a case: 鼠标 has a loose ratio of 0, which an import must not carry over;
        // 键盘&套装 has an ampersand, which a web address must escape; 旧显示器 is disabled and is the
        // only goods of its category.
        for (const auto &[name, category, ratio, disabled] :
             {std::tuple{"鼠标", "外设", "0", 0}, std::tuple{"键盘&套装", "外设", "1", 0},
              std::tuple{"旧显示器", "显示", "1", 1}})
            library->exec(QStringLiteral("insert into 商品资料 (品名,规格,类别,备注,单位,散单位,"
                                         "散比例,保修备注,报价,进价,条码助记,停用) values "
                                         "(:n,'',:c,'','个','-',:r,'一年',88,60,'SB',:d)"),
                          {{"n", QString::fromUtf8(name)},
                           {"c", QString::fromUtf8(category)},
                           {"r", QString::fromUtf8(ratio)},
                           {"d", disabled}});
        const ConnectionSpec target = library->target();
        settings.productLibraryHost = target.host;
        settings.productLibraryPort = target.port;
        settings.productLibraryDatabase = target.database;
        settings.productLibraryUser = target.user;
        settings.productLibraryPassword = target.password;
        settings.productWebSearch = QStringLiteral("https://search.example/s");
        // An imported goods is expected to carry this branch number in shopid.
        session.CurrentBranchId = 2;
    }
    bool choose(GoodsLibrary &library, const char *name)
    {
        // Import and WebLookupUrl work on the current row, so a test calls this before them and
        // asserts that the row was found.
        return library.goods.locate(QStringLiteral("品名"), QString::fromUtf8(name));
    }

    DatabasePtr library;
    ProgramSettings settings;
};

TEST_P(GoodsLibraryTest, BrowsingSearchingAndTheWebLookUpReadTheLibrary)
{
    GoodsLibrary library(session, *dm, messages, settings);
    ASSERT_TRUE(library.Open());
    EXPECT_EQ(library.categories.recordCount(), 2);
    EXPECT_EQ(library.goods.recordCount(), 2); // the disabled one is not listed
    // With both the text and the category empty the search is refused.
    EXPECT_FALSE(library.Search(QString(), QString()));
    // Lower-case sb has to find the stored mnemonic SB, and 外 has to find the category 外设 by a
    // part of its name; both enabled goods fit.
    ASSERT_TRUE(library.Search(QStringLiteral("sb"), QStringLiteral("外")));
    EXPECT_EQ(library.goods.recordCount(), 2);
    // The category is listed, yet its one goods is disabled, so the list comes up empty.
    library.ChooseCategory(QStringLiteral("显示"));
    EXPECT_EQ(library.goods.recordCount(), 0);
    library.FilterCategory(QStringLiteral("外设"));
    ASSERT_TRUE(choose(library, "键盘&套装"));
    const std::optional<QUrl> url = library.WebLookupUrl();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), QStringLiteral("https"));
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tn")), QStringLiteral("zorvikshop_pg"));
    // An unescaped & would end the parameter, and word would read 键盘 instead of the full name.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("word"), QUrl::FullyDecoded),
              QStringLiteral("键盘&套装"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(GoodsLibraryTest, AnImportWritesTheGoodsItsUnitRowAndLogRowTogetherOrNothing)
{
    addGoods(QStringLiteral("键盘&套装"));
    GoodsLibrary library(session, *dm, messages, settings);
    ASSERT_TRUE(library.Open());
    const auto imported = [this](const char *name) {
        return count(QStringLiteral("select count(*) from 商品资料 where 品名=:n"),
                     {{"n", QString::fromUtf8(name)}});
    };
    ASSERT_TRUE(choose(library, "键盘&套装"));
    // The goods of the same name added above blocks the import, and the refusal comes before the
    // question, so nothing is asked.
    EXPECT_FALSE(library.Import());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("系统资料库已有此商品,不能重复导入~!")});
    EXPECT_TRUE(messages.asked.isEmpty());

    // A failure part-way leaves nothing behind.
    ASSERT_TRUE(choose(library, "鼠标"));
    // With the unit table out of the way the unit row cannot be written, so the import throws. The
    // goods row and the log row must then be absent as well, which requires all three writes to
    // share one transaction.
    db->execDirect(QStringLiteral("alter table 商品价格 rename to 商品价格_away"));
    EXPECT_ANY_THROW(library.Import());
    db->execDirect(QStringLiteral("alter table 商品价格_away rename to 商品价格"));
    EXPECT_EQ(imported("鼠标"), 0);
    EXPECT_EQ(logRows("导入商品资料"), 0);

    // Clears what the earlier attempts recorded, so the lists below hold only this import. No
    // answer is queued, and the import still goes ahead.
    messages = RecordedMessages();
    ASSERT_TRUE(library.Import());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是否导入商品-鼠标到您的商品库？")});
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("成功导入商品-鼠标 到系统资料库~!")});
    ASSERT_EQ(imported("鼠标"), 1);
    const int id = count(QStringLiteral("select 商品编号 from 商品资料 where 品名='鼠标'"));
    EXPECT_EQ(defaultUnitRows(id), 1);
    EXPECT_EQ(logRows("导入商品资料"), 1);
    // The register's new-entry values where the library has none, and no ratio of 0.
    EXPECT_EQ(goodsText("条形码", id), QStringLiteral("0"));
    EXPECT_EQ(goodsText("shopid", id), QStringLiteral("2"));
    EXPECT_EQ(goodsText("保修备注", id), QStringLiteral("一年"));
    // The library row has ratio 0 and the imported one must have 1. Comparing as Money ignores how
    // many decimals the engine returns.
    EXPECT_EQ(Money::fromSql(db->scalar(
                  QStringLiteral("select 散比例 from 商品资料 where 商品编号=:g"), {{"g", id}})),
              Money::fromInt(1));
}

TEST_P(GoodsLibraryTest, ALibraryThatDoesNotAnswerIsToldOnceWithinSeconds)
{
    // Covers a host that is not set and a host on which port 1 is expected to refuse the
    // connection.
    for (const QString &host : {QString(), QStringLiteral("127.0.0.1")}) {
        messages = RecordedMessages();
        ProgramSettings unreachable = settings;
        unreachable.productLibraryHost = host;
        unreachable.productLibraryPort = 1;
        GoodsLibrary library(session, *dm, messages, unreachable);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(library.Open());
        // Allows one second on top of the connect timeout for the work around the connection
        // attempt.
        EXPECT_LT(clock.elapsed(), ProductLibraryConnectTimeoutSeconds * 1000 + 1000);
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("联网失败，请检查网络~!")});
        // After a failed Open these calls return false without a message of their own, so the
        // count below stays at 1.
        EXPECT_FALSE(library.Search(QStringLiteral("鼠"), QString()));
        EXPECT_FALSE(library.Import());
        EXPECT_EQ(messages.shown.size(), 1);
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsLibraryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
