#include "core/data/keyed_lookup.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QString Key = QStringLiteral("编号");
const QString Name = QStringLiteral("名称");

class KeyedLookupTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(db->dialect().applyTokens(
            QStringLiteral("CREATE TABLE 货品 (编号 @IDENTITY@, 名称 VARCHAR(20), 价格 "
                           "NUMERIC(19,4), 库存 NUMERIC(18,2), 停用 INTEGER)")));
        // Goods 1..20; every fifth is disabled.
        for (int i = 1; i <= 20; ++i)
            db->exec(QStringLiteral("INSERT INTO 货品 (名称, 价格, 库存, 停用) VALUES (:n, :p, "
                                    ":s, :d)"),
                     {{"n", QStringLiteral("货品%1").arg(i)},
                      {"p", QStringLiteral("%1.125").arg(i)},
                      {"s", QStringLiteral("%1.5").arg(i)},
                      {"d", i % 5 == 0 ? 1 : 0}});
    }

    std::unique_ptr<KeyedLookup> goods(int capacity = KeyedLookup::DefaultCapacity)
    {
        auto lookup = std::make_unique<KeyedLookup>(db, capacity);
        lookup->setSql(QStringLiteral("SELECT 编号, 名称, 价格, 库存 FROM 货品"), Key,
                       QStringLiteral("停用=0"));
        lookup->open();
        return lookup;
    }

    static QVariant name(const KeyedLookup &lookup, const QVariant &key)
    {
        return lookup.lookupValue(Key, key, Name);
    }

    DatabasePtr db;
};

TEST_P(KeyedLookupTest, FindsTheRowsADatasetOfTheEnabledRowsWouldFind)
{
    auto lookup = goods();
    Dataset all(db);
    all.setSql(QStringLiteral("SELECT 编号, 名称, 价格, 库存 FROM 货品 WHERE 停用=0"));
    all.open();

    const QVariant keys[] = {3,   QStringLiteral("3"), qlonglong(19),         5,
                             999, QStringLiteral("x"), QStringLiteral("1.5"), QVariant()};
    for (const QVariant &key : keys) {
        for (const QString &field : {Name, QStringLiteral("价格"), QStringLiteral("库存")}) {
            const QVariant expected = all.lookupValue(Key, key, field);
            EXPECT_EQ(lookup->lookupValue(Key, key, field), expected)
                << key.toString().toStdString();
            EXPECT_EQ(lookup->lookupFieldType(field), all.fieldType(field)) << field.toStdString();
        }
    }
    EXPECT_EQ(name(*lookup, 3).toString(), QStringLiteral("货品3"));
    EXPECT_TRUE(name(*lookup, 5).isNull()); // disabled
    EXPECT_EQ(lookup->lookupFieldType(QStringLiteral("价格")), FieldType::money());
    EXPECT_EQ(lookup->lookupFieldType(QStringLiteral("库存")), FieldType::quantity(2));
    EXPECT_EQ(lookup->lookupFieldType(QStringLiteral("无此列")), FieldType());
    EXPECT_THROW(lookup->lookupValue(Key, 3, QStringLiteral("无此列")), DbError);
    EXPECT_THROW(lookup->lookupValue(Name, QStringLiteral("货品3"), Key), DbError);

    KeyedLookup closed(db);
    closed.setSql(QStringLiteral("SELECT 编号, 名称 FROM 货品"), Key);
    EXPECT_TRUE(name(closed, 3).isNull());
    closed.setSql(QStringLiteral("SELECT 名称 FROM 货品"), Key);
    EXPECT_THROW(closed.open(), DbError); // the key must be among the columns
}

TEST_P(KeyedLookupTest, RowsReadStayUntilInvalidatedOrReopened)
{
    auto lookup = goods();
    const auto rename = [&](const char *text) {
        db->exec(QStringLiteral("UPDATE 货品 SET 名称=:n WHERE 编号=1"),
                 {{"n", QString::fromUtf8(text)}});
    };
    EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("货品1"));
    rename("新名");
    EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("货品1"));
    lookup->invalidate();
    EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("新名"));
    rename("再改");
    lookup->open();
    EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("再改"));

    // What a rolled-back save wrote and the lookup read meanwhile is forgotten with it.
    try {
        Transaction transaction(*db);
        rename("未存");
        lookup->invalidate();
        EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("未存"));
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(name(*lookup, 1).toString(), QStringLiteral("再改"));

    lookup->setConnection(openEmptyDatabase(GetParam()));
    EXPECT_FALSE(lookup->isOpen());
    EXPECT_TRUE(name(*lookup, 1).isNull());
    EXPECT_EQ(lookup->lookupFieldType(QStringLiteral("价格")), FieldType());
}

// A save on the same connection (a stock receipt posting the goods' stock) is seen by the next
// lookup: windows that show the stock on hand show it as it now stands.
TEST_P(KeyedLookupTest, ACommittedSaveIsReadAgainAtTheNextLookup)
{
    auto lookup = goods();
    const auto stock = [&] { return lookup->lookupValue(Key, 2, QStringLiteral("库存")); };
    EXPECT_EQ(Money::fromSql(stock()), Money::fromUnits(25000));
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("UPDATE 货品 SET 库存=库存+30 WHERE 编号=2"));
        EXPECT_EQ(Money::fromSql(stock()), Money::fromUnits(25000));
        transaction.commit();
    }
    EXPECT_EQ(Money::fromSql(stock()), Money::fromUnits(325000));
    const int statements = lookup->statementsRun();
    stock();
    EXPECT_EQ(lookup->statementsRun(), statements); // read once after the commit
}

TEST_P(KeyedLookupTest, TheCacheHoldsItsCapacityAndDropsTheLeastRecentlyUsed)
{
    auto lookup = goods(4);
    for (int key : {1, 2, 3, 4, 1, 6}) { // 2 is the least recently used when 6 comes
        EXPECT_EQ(name(*lookup, key).toString(), QStringLiteral("货品%1").arg(key));
        EXPECT_LE(lookup->cachedRows(), 4);
    }
    const int statements = lookup->statementsRun();
    for (int key : {1, 3, 4, 6})
        name(*lookup, key);
    EXPECT_EQ(lookup->statementsRun(), statements);
    name(*lookup, 2);
    EXPECT_EQ(lookup->statementsRun(), statements + 1);

    name(*lookup, 5); // a key without a row is cached too
    name(*lookup, 5);
    EXPECT_EQ(lookup->statementsRun(), statements + 2);
}

TEST_P(KeyedLookupTest, PrefetchReadsABatchOfKeysInOneStatement)
{
    auto lookup = goods();
    QVariantList keys;
    for (int key = 1; key <= 1200; ++key)
        keys << key;
    keys << QStringLiteral("x") << QVariant() << 3;
    lookup->prefetch(keys);
    EXPECT_EQ(lookup->statementsRun(), 3); // 500 keys a statement
    EXPECT_EQ(lookup->cachedRows(), 1201);
    for (int key = 1; key <= 20; ++key)
        EXPECT_EQ(name(*lookup, key).isNull(), key % 5 == 0) << key;
    EXPECT_TRUE(name(*lookup, 1100).isNull());
    EXPECT_EQ(lookup->statementsRun(), 3);

    auto small = goods(5);
    small->prefetch(keys); // only as many as it can hold
    EXPECT_EQ(small->statementsRun(), 1);
    EXPECT_EQ(small->cachedRows(), 5);
}

TEST_P(KeyedLookupTest, AGridOfAServedDatasetIsReadInOneStatement)
{
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 明细 (编号 @IDENTITY@, 货品 INTEGER)")));
    const int lineKeys[] = {3, 1, 4, 1, 5, 9, 2, 6, 0};
    for (int key : lineKeys)
        db->exec(QStringLiteral("INSERT INTO 明细 (货品) VALUES (:g)"), {{"g", key}});

    for (const int capacity : {KeyedLookup::DefaultCapacity, 2}) {
        auto lookup = goods(capacity);
        auto lines = std::make_unique<Dataset>(db);
        lines->setSql(QStringLiteral("SELECT 编号, 货品 FROM 明细 ORDER BY 编号"));
        lines->addLookupField(Name, QStringLiteral("货品"), lookup.get(), Key, Name);
        lines->addLookupField(QStringLiteral("价格"), QStringLiteral("货品"), lookup.get(), Key,
                              QStringLiteral("价格"));
        lines->open();
        lookup->serve(*lines, QStringLiteral("货品"));

        EXPECT_TRUE(lines->isMoneyField(QStringLiteral("价格")));
        for (int row = 0; row < lines->recordCount(); ++row) {
            const int key = lineKeys[row];
            const bool found = key != 0 && key % 5 != 0;
            EXPECT_EQ(lines->valueAt(row, Name).toString(),
                      found ? QStringLiteral("货品%1").arg(key) : QString())
                << capacity << " " << key;
            EXPECT_EQ(lines->valueAt(row, QStringLiteral("价格")).isNull(), !found);
        }
        if (capacity == KeyedLookup::DefaultCapacity)
            EXPECT_EQ(lookup->statementsRun(), 1);
        EXPECT_LE(lookup->cachedRows(), capacity);

        lines.reset(); // a lookup outlives the datasets it served
        lookup->invalidate();
        EXPECT_EQ(name(*lookup, 9).toString(), QStringLiteral("货品9"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyedLookupTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeyedLookupTest);

} // namespace
