#include "common/routines/data_module.h"
#include "core/data/dataset_model.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "schema/schema_upgrade.h"
#include "tests/support/older_account_set.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A few hundred goods whose names, mnemonics and barcodes hold what the texts below look for:
// characters outside the basic plane, quotes, "%", "_", "\", mixed-case pinyin, long and short
// barcodes and the "0" of goods without one; equal names in one category, so the goods number
// orders; a longer text in most names.
class GoodsSearchTest : public ::testing::TestWithParam<Engine> {
protected:
    static constexpr int GoodsCount = 600;

    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        dm = std::make_unique<DataModule>(session, business, local);
        const char *names[] = {"螺丝",  "螺母", "𠮷野家", "O'Neil扳手", "100%纯棉",
                               "A_B刀", "AxB",  "C\\D夹", "abc线",      "Ab"};
        const char *mnemonics[] = {"LS", "lm", "JyJ", "ONBS", "bcm", "ABD", "axb", "Cd", "Abc", ""};
        const char *categories[] = {"五金", "电脑", "线材"};
        Transaction transaction(*business);
        for (int i = 1; i <= GoodsCount; ++i) {
            // "-ZX" is in so many names that a search for it walks the grams too.
            const QString name = QString::fromUtf8(names[i % 10]) +
                                 (i % 50 == 0 ? QString() : QString::number(i)) +
                                 (i % 4 == 0 ? QString() : QStringLiteral("-ZX"));
            const QString barcode = i == 8        ? QStringLiteral("-zx")
                                    : i % 5 == 0  ? QStringLiteral("0")
                                    : i % 23 == 0 ? QStringLiteral("1")
                                    : i % 29 == 0 ? QStringLiteral("Ab")
                                                  : QString::number(6900000000000LL + i);
            business->exec(QStringLiteral("insert into 商品资料(品名,条码助记,类别,条形码,停用) "
                                          "values (:n,:m,:c,:b,:d)"),
                           {{"n", name},
                            {"m", QString::fromUtf8(mnemonics[(i * 3) % 10])},
                            {"c", QString::fromUtf8(categories[(i * 7) % 3])},
                            {"b", barcode},
                            {"d", i % 17 == 0 ? 1 : 0}});
        }
        transaction.commit();
    }

    // What the search means, as a plain scan of every goods row.
    std::vector<int> scanned(const QString &text)
    {
        const QString like = business->dialect().caseInsensitiveLike();
        const QString barcode = text == u"0" ? QString() : QStringLiteral("条形码=:code or ");
        QSqlQuery query = business->exec(
            QStringLiteral("select 商品编号 from 商品资料 where 停用=0 and (%1条码助记 %2 "
                           ":part%3 or 品名 %2 :part%3) order by 类别,品名,商品编号")
                .arg(barcode, like, Dialect::likeEscape()),
            {{"code", text}, {"part", Dialect::likeContains(text)}});
        std::vector<int> ids;
        while (query.next())
            ids.push_back(query.value(0).toInt());
        return ids;
    }
    // Every row of the search, read to the end by walking it.
    std::vector<int> searched(const QString &text)
    {
        dm->SearchProducts(text);
        Dataset &found = dm->Q_foundpro;
        std::vector<int> ids;
        for (found.first(); !found.eof(); found.next())
            ids.push_back(found.asInt(QStringLiteral("商品编号")));
        return ids;
    }
    void expectSearchesMatchTheScan(const char *when)
    {
        const char *texts[] = {"1",     "12",   "a",
                               "A",     "Ab",   "ab",
                               "b",     "螺",   "丝",
                               "螺丝",  "𠮷",   "𠮷野",
                               "野家",  "'",    "O'",
                               "%",     "0%",   "_",
                               "_B",    "\\",   "\\D",
                               "0",     "l",    "LS",
                               "lS",    "abc",  "ABC",
                               "O'Nei", "100%", "螺丝1",
                               "无",    "zz",   "6900000000011",
                               "jyj",   "-zx",  "-ZX",
                               "zx",    "-Z"};
        for (const char *text : texts) {
            const QString typed = QString::fromUtf8(text);
            EXPECT_EQ(searched(typed), scanned(typed)) << when << ": " << text;
        }
    }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
};

TEST_P(GoodsSearchTest, EveryTextFindsWhatAScanFindsAfterEveryKindOfGoodsWrite)
{
    // A new account set has the short grams, so the texts of one or two characters use them.
    ASSERT_GT(business->scalar(QStringLiteral("select count(*) from 商品短词")).toInt(), 0);
    expectSearchesMatchTheScan("as filled");

    business->exec(QStringLiteral("update 商品资料 set 品名='新螺丝', 条码助记='XLs' "
                                  "where 商品编号 in (3, 13, 23)"));
    business->exec(QStringLiteral("update 商品资料 set 类别='电脑' where 类别='五金'"));
    business->exec(QStringLiteral("update 商品资料 set 条形码='ab' where 商品编号=7"));
    business->exec(QStringLiteral("update 商品资料 set 条形码='0' where 条形码='1'"));
    business->exec(QStringLiteral("delete from 商品资料 where 商品编号 between 100 and 160"));
    business->exec(
        QStringLiteral("insert into 商品资料(品名,条码助记,类别,条形码) values ('𠮷野', 'jy', "
                       "'线材', '1')"));
    expectSearchesMatchTheScan("after updates, a rename, deletes and an insert");

    {
        Transaction transaction(*business);
        business->exec(QStringLiteral("update 商品资料 set 品名='ZZ' where 商品编号<50"));
        business->exec(QStringLiteral("delete from 商品资料 where 商品编号 between 300 and 320"));
        business->exec(QStringLiteral("insert into 商品资料(品名,条码助记) values ('zz', 'zz')"));
        EXPECT_EQ(searched(QStringLiteral("zz")), scanned(QStringLiteral("zz")));
    } // rolled back
    expectSearchesMatchTheScan("after a rollback");
}

TEST_P(GoodsSearchTest, TextsWhosePiecesManyGoodsShareFindWhatAScanFinds)
{
    // Thousands of goods more, all sharing a name's characters, a model number's digits and
    // quotes, "%" and "_"; an eighth with the mnemonic "QWER", another eighth with "ERQW" (so
    // "QWERQW" has only common pairs but no match); one whose barcode is "QWE".
    business->exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<4400) "
        "insert into 商品资料(品名,条码助记,类别,条形码,停用) select '金顺螺丝刀'||"
        "cast(6900000+i as varchar(10))||case when i%2=0 then '''%_' else '' end, "
        "case i%8 when 0 then 'QWER' when 4 then 'ERQW' else 'JSLSD' end, case i%3 when 0 then "
        "'五金' when 1 then '电脑' else '线材' end, case when i=3 then 'QWE' else "
        "cast(6900000000000+i as varchar(20)) end, case when i%17=0 then 1 else 0 end from n"));
    // As the server's own statistics upkeep would after a fill: a plan made for the few goods
    // of before reads every goods row per match.
    business->execDirect(QStringLiteral("analyze"));
    const char *texts[] = {"螺",  "螺丝", "丝刀6",   "金顺螺丝刀",    "9",
                           "69",  "900",  "6900012", "6900000000012", "JSLS",
                           "jsl", "QWE",  "qwer",    "QWERQW",        "lsls",
                           "'%_", "0'%",  "%_",      "刀刀刀",        "'%_金"};
    for (const char *text : texts) {
        const QString typed = QString::fromUtf8(text);
        EXPECT_EQ(searched(typed), scanned(typed)) << text;
    }
}

TEST_P(GoodsSearchTest, AListComesPageByPageInTheOrderOfOneQuery)
{
    for (const char *text : {"1", "螺", "abc", "-zx"}) {
        const QString typed = QString::fromUtf8(text);
        const std::vector<int> all = scanned(typed);
        ASSERT_GT(all.size(), size_t(DataModule::GoodsPageSize)) << text;
        dm->SearchProducts(typed);
        Dataset &found = dm->Q_foundpro;
        DatasetModel model(&found);
        EXPECT_EQ(model.rowCount(), DataModule::GoodsPageSize) << text;
        std::vector<int> ids;
        while (model.canFetchMore({}))
            model.fetchMore({});
        for (int row = 0; row < model.rowCount(); ++row)
            ids.push_back(found.valueAt(row, QStringLiteral("商品编号")).toInt());
        EXPECT_EQ(ids, all) << text;
    }
}

TEST_P(GoodsSearchTest, AnOlderAccountSetFindsWhatAScanFindsOnceUpgraded)
{
    MakeLikeAnOlderAccountSet(*business);
    // Written while no trigger keeps the grams.
    business->exec(QStringLiteral("update 商品资料 set 品名='Ab新', 条形码='1' where 商品编号<40"));
    business->exec(QStringLiteral("delete from 商品资料 where 商品编号 between 100 and 130"));
    ASSERT_EQ(UpgradeAccountSet(*business), int(AccountSetUpgradeSteps().size()));
    expectSearchesMatchTheScan("upgraded");
}

INSTANTIATE_TEST_SUITE_P(Engines, GoodsSearchTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoodsSearchTest);

} // namespace
