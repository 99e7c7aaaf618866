#include "core/data/dataset.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QString GoodsSql = QStringLiteral("SELECT 编号, 名称, shopid, 价格 FROM 货品 ORDER BY 编号");

class DatasetTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(db->dialect().applyTokens(
            QStringLiteral("CREATE TABLE 货品 (编号 @IDENTITY@, 名称 VARCHAR(20), shopid INTEGER, "
                           "价格 NUMERIC(19,4))")));
        const std::tuple<const char *, int, const char *> rows[] = {
            {"苹果", 1, "1.5"}, {"香蕉", 2, "2.25"}, {"橙子", 2, "12.3456"}, {"梨'子", 3, "0"}};
        for (const auto &[name, shop, price] : rows) {
            db->exec(QStringLiteral("INSERT INTO 货品 (名称, shopid, 价格) VALUES (:n, :s, :p)"),
                     {{"n", QString::fromUtf8(name)},
                      {"s", shop},
                      {"p", QVariant::fromValue(*Money::parse(price))}});
        }
    }

    std::unique_ptr<Dataset> goods(const QString &sql = GoodsSql)
    {
        auto dataset = std::make_unique<Dataset>(db);
        dataset->setSql(sql);
        dataset->setUpdateTable(QStringLiteral("货品"));
        dataset->open();
        return dataset;
    }

    static QStringList names(const Dataset &dataset)
    {
        QStringList result;
        for (int i = 0; i < dataset.recordCount(); ++i)
            result << dataset.valueAt(i, QStringLiteral("名称")).toString();
        return result;
    }

    QStringList storedNames()
    {
        QStringList result;
        QSqlQuery query = db->exec(QStringLiteral("SELECT 名称 FROM 货品 ORDER BY 编号"));
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    QVariant stored(const QString &column, const QString &name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM 货品 WHERE 名称 = :n").arg(column),
                          {{"n", name}});
    }

    DatabasePtr db;
};

QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(u',', Qt::SkipEmptyParts);
}

TEST_P(DatasetTest, OpensWithFieldsTypesAndSignals)
{
    Dataset dataset(db);
    QStringList events;
    const std::pair<void (Dataset::*)(), const char *> watched[] = {
        {&Dataset::afterOpen, "open"},
        {&Dataset::rowsReset, "reset"},
        {&Dataset::afterScroll, "scroll"},
        {&Dataset::afterClose, "close"}};
    for (const auto &[notification, name] : watched)
        QObject::connect(&dataset, notification, [&events, name] { events << name; });
    dataset.setSql(GoodsSql);
    dataset.open();

    EXPECT_EQ(events, split("open,reset,scroll"));
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_EQ(dataset.fieldNames(), split("编号,名称,shopid,价格"));
    EXPECT_EQ(dataset.fieldIndex(QStringLiteral("SHOPID")), 2);
    EXPECT_EQ(dataset.fieldIndex(QStringLiteral("无此")), -1);
    EXPECT_TRUE(dataset.isNumericField(QStringLiteral("shopid")));
    EXPECT_FALSE(dataset.isMoneyField(QStringLiteral("shopid")));
    EXPECT_TRUE(dataset.isMoneyField(QStringLiteral("价格")));
    EXPECT_TRUE(dataset.isNumericField(QStringLiteral("价格")));
    EXPECT_FALSE(dataset.isNumericField(QStringLiteral("名称")));
    EXPECT_EQ(dataset.recordCount(), 4);
    EXPECT_EQ(dataset.asString(QStringLiteral("名称")), QStringLiteral("苹果"));
    EXPECT_EQ(dataset.asMoney(QStringLiteral("价格")), *Money::parse("1.5"));
    EXPECT_EQ(dataset.valueAt(2, QStringLiteral("价格")).toString().toDouble(), 12.3456);
    EXPECT_THROW(dataset.value(QStringLiteral("无此")), DbError);

    events.clear();
    dataset.close();
    EXPECT_EQ(events, split("close,reset"));
    EXPECT_FALSE(dataset.isOpen());
    EXPECT_EQ(dataset.recordCount(), 0);
}

TEST_P(DatasetTest, EmptyResultKnowsItsFieldsAndSitsOnBofAndEof)
{
    auto dataset = goods(QStringLiteral("SELECT 编号, 名称, shopid, 价格 FROM 货品 WHERE 1 = 0"));
    EXPECT_TRUE(dataset->isEmpty());
    EXPECT_TRUE(dataset->isMoneyField(QStringLiteral("价格")));
    EXPECT_FALSE(dataset->isMoneyField(QStringLiteral("shopid")));
    for (auto move : {&Dataset::first, &Dataset::next, &Dataset::last, &Dataset::prior}) {
        (dataset.get()->*move)();
        EXPECT_TRUE(dataset->bof());
        EXPECT_TRUE(dataset->eof());
        EXPECT_EQ(dataset->recNo(), -1);
    }
    EXPECT_FALSE(dataset->value(QStringLiteral("名称")).isValid());
    EXPECT_THROW(dataset->edit(), DbError);
    EXPECT_THROW(dataset->remove(), DbError);
}

TEST_P(DatasetTest, NavigatesWithBofAndEof)
{
    auto dataset = goods();
    int scrolls = 0;
    QObject::connect(dataset.get(), &Dataset::afterScroll, [&] { ++scrolls; });
    struct Step {
        void (Dataset::*move)();
        int recNo;
        bool bof;
        bool eof;
    };
    const Step steps[] = {
        {&Dataset::next, 1, false, false},  {&Dataset::next, 2, false, false},
        {&Dataset::next, 3, false, false},  {&Dataset::next, 3, false, true},
        {&Dataset::next, 3, false, true},   {&Dataset::prior, 2, false, false},
        {&Dataset::first, 0, true, false},  {&Dataset::prior, 0, true, false},
        {&Dataset::next, 1, false, false},  {&Dataset::prior, 0, false, false},
        {&Dataset::prior, 0, true, false},  {&Dataset::last, 3, false, true},
        {&Dataset::prior, 2, false, false},
    };
    EXPECT_TRUE(dataset->bof());
    EXPECT_FALSE(dataset->eof());
    int step = 0;
    for (const Step &s : steps) {
        (dataset.get()->*s.move)();
        EXPECT_EQ(dataset->recNo(), s.recNo) << "step " << step;
        EXPECT_EQ(dataset->bof(), s.bof) << "step " << step;
        EXPECT_EQ(dataset->eof(), s.eof) << "step " << step;
        ++step;
    }
    EXPECT_EQ(scrolls, step);

    dataset->setRecNo(1);
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("香蕉"));
    EXPECT_TRUE(dataset->locate(QStringLiteral("SHOPID"), QStringLiteral("3.0")));
    EXPECT_EQ(dataset->recNo(), 3);
    EXPECT_TRUE(dataset->locate(QStringLiteral("价格"), QVariant::fromValue(12.3456)));
    EXPECT_EQ(dataset->recNo(), 2);
    EXPECT_FALSE(dataset->locate(QStringLiteral("名称"), QStringLiteral("西瓜")));
    EXPECT_EQ(dataset->recNo(), 2);
}

TEST_P(DatasetTest, FiltersByExpression)
{
    const std::pair<const char *, const char *> cases[] = {
        {"shopid=2", "香蕉,橙子"},    {"  SHOPID = 2 AND 名称<>'香蕉' ", "橙子"},
        {"价格>2", "香蕉,橙子"},      {"价格>=2.25", "香蕉,橙子"},
        {"价格<1.5", "梨'子"},        {"价格<=1.5 and shopid>=1", "苹果,梨'子"},
        {"名称='梨''子'", "梨'子"},   {"shopid<>2 And 价格>0", "苹果"},
        {"名称>'苹果'", "香蕉"},      {"shopid=9", ""},
        {"", "苹果,香蕉,橙子,梨'子"},
    };
    auto dataset = goods();
    dataset->setFiltered(true);
    for (const auto &[expression, expected] : cases) {
        dataset->setFilter(QString::fromUtf8(expression));
        const QStringList wanted = split(expected);
        EXPECT_EQ(names(*dataset), wanted) << expression;
        EXPECT_EQ(dataset->recNo(), wanted.isEmpty() ? -1 : 0) << expression;
        EXPECT_TRUE(dataset->bof()) << expression;
    }
    dataset->setFiltered(false);
    EXPECT_EQ(dataset->recordCount(), 4);
}

TEST_P(DatasetTest, RefusesBadFilters)
{
    auto dataset = goods();
    for (const char *bad : {"shopid=", "shopid 2", "名称='abc", "shopid=2 or shopid=3",
                            "shopid=2and", "=2", "shopid=abc", "无此=1"}) {
        dataset->setFilter(QString::fromUtf8(bad));
        EXPECT_THROW(dataset->setFiltered(true), DbError) << bad;
        EXPECT_FALSE(dataset->filtered()) << bad;
        EXPECT_EQ(dataset->recordCount(), 4) << bad;
    }
    dataset->setFilter(QStringLiteral("shopid=2"));
    dataset->setFiltered(true);
    EXPECT_THROW(dataset->setFilter(QStringLiteral("shopid")), DbError);
    EXPECT_EQ(dataset->filter(), QStringLiteral("shopid=2"));
    EXPECT_EQ(dataset->recordCount(), 2);
}

TEST_P(DatasetTest, AppendPostsAndReadsBackIdentityAndExactMoney)
{
    auto dataset = goods();
    QStringList events;
    QObject::connect(dataset.get(), &Dataset::afterPost, [&] { events << "post"; });
    QObject::connect(dataset.get(), &Dataset::fieldChanged,
                     [&](const QString &field) { events << field; });
    dataset->append();
    EXPECT_EQ(dataset->state(), Dataset::State::Insert);
    EXPECT_EQ(dataset->recNo(), 4);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("葡萄"));
    dataset->setValue(QStringLiteral("价格"), QVariant::fromValue(*Money::parse("98765.4321")));
    dataset->post();

    EXPECT_EQ(events, split("名称,价格,post"));
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);
    const QVariant id = dataset->value(QStringLiteral("编号"));
    EXPECT_EQ(id.toInt(), 5);
    EXPECT_EQ(stored(QStringLiteral("编号"), QStringLiteral("葡萄")).toInt(), 5);
    EXPECT_TRUE(stored(QStringLiteral("shopid"), QStringLiteral("葡萄")).isNull());
    EXPECT_EQ(Money::fromSql(stored(QStringLiteral("价格"), QStringLiteral("葡萄"))),
              *Money::parse("98765.4321"));
    EXPECT_EQ(dataset->asMoney(QStringLiteral("价格")), *Money::parse("98765.4321"));
    EXPECT_EQ(Money::fromSql(stored(QStringLiteral("价格"), QStringLiteral("橙子"))),
              *Money::parse("12.3456"));
}

TEST_P(DatasetTest, InsertGoesBeforeTheCurrentRowAndKeepsAGivenKey)
{
    auto dataset = goods();
    dataset->setRecNo(2);
    dataset->insert();
    EXPECT_EQ(dataset->recNo(), 2);
    dataset->setValue(QStringLiteral("编号"), 40);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("芒果"));
    dataset->post();
    EXPECT_EQ(names(*dataset), split("苹果,香蕉,芒果,橙子,梨'子"));
    EXPECT_EQ(stored(QStringLiteral("编号"), QStringLiteral("芒果")).toInt(), 40);
}

TEST_P(DatasetTest, UpdateWritesOnlyChangedColumnsByOriginalKey)
{
    auto dataset = goods();
    dataset->setUpdateTable(QStringLiteral("货品"), {QStringLiteral("名称")});
    dataset->setRecNo(1);
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("大香蕉"));
    // Someone else changes another column meanwhile; our post must not overwrite it.
    db->exec(QStringLiteral("UPDATE 货品 SET shopid = 9 WHERE 名称 = '香蕉'"));
    dataset->next();
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);
    EXPECT_EQ(storedNames(), split("苹果,大香蕉,橙子,梨'子"));
    EXPECT_EQ(stored(QStringLiteral("shopid"), QStringLiteral("大香蕉")).toInt(), 9);
    EXPECT_EQ(dataset->recNo(), 2);
}

TEST_P(DatasetTest, ExpressionColumnsAreNeverWritten)
{
    auto dataset =
        goods(QStringLiteral("SELECT 编号, 名称, 价格 * 2 AS 双价 FROM 货品 ORDER BY 编号"));
    dataset->edit();
    dataset->setValue(QStringLiteral("双价"), 1);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("青苹果"));
    dataset->post();
    dataset->append();
    dataset->setValue(QStringLiteral("双价"), 1);
    dataset->post();
    EXPECT_EQ(storedNames(), split("青苹果,香蕉,橙子,梨'子") << QString());
}

TEST_P(DatasetTest, CancelRestoresTheRowOrDropsTheNewOne)
{
    auto dataset = goods();
    int cancels = 0;
    QObject::connect(dataset.get(), &Dataset::afterCancel, [&] { ++cancels; });
    dataset->setRecNo(1);
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("改"));
    dataset->cancel();
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("香蕉"));

    dataset->insert();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("新"));
    EXPECT_EQ(dataset->recordCount(), 5);
    dataset->cancel();
    EXPECT_EQ(dataset->recordCount(), 4);
    EXPECT_EQ(dataset->recNo(), 1);
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);

    dataset->append();
    dataset->cancel();
    EXPECT_EQ(dataset->recNo(), 3);
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子"));

    // Reopening forgets an edit too.
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("改"));
    dataset->open();
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);
    EXPECT_EQ(names(*dataset), split("苹果,香蕉,橙子,梨'子"));
}

TEST_P(DatasetTest, RemoveDeletesAndStaysAtTheSameIndex)
{
    auto dataset = goods();
    int deletes = 0;
    QObject::connect(dataset.get(), &Dataset::afterDelete, [&] { ++deletes; });
    dataset->setRecNo(1);
    dataset->remove();
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("橙子"));
    dataset->last();
    dataset->remove();
    EXPECT_EQ(dataset->recNo(), 1);
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("橙子"));
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(storedNames(), split("苹果,橙子"));
    EXPECT_EQ(names(*dataset), split("苹果,橙子"));
}

TEST_P(DatasetTest, AppendedRowStaysVisibleUnderAFilter)
{
    auto dataset = goods();
    dataset->setFilter(QStringLiteral("shopid=2"));
    dataset->setFiltered(true);
    dataset->append();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("桃"));
    dataset->post();
    EXPECT_EQ(names(*dataset), split("香蕉,橙子,桃"));
    dataset->setFilter(QStringLiteral("shopid=2 and 价格>0"));
    EXPECT_EQ(names(*dataset), split("香蕉,橙子"));
}

TEST_P(DatasetTest, RefusesWhatCannotBeDone)
{
    auto dataset = goods();
    EXPECT_THROW(dataset->setValue(QStringLiteral("名称"), QStringLiteral("x")), DbError);
    dataset->edit();
    EXPECT_THROW(dataset->setValue(QStringLiteral("无此"), QStringLiteral("x")), DbError);
    dataset->cancel();

    Dataset scratch(db);
    scratch.setSql(GoodsSql);
    scratch.open();
    scratch.edit();
    scratch.setValue(QStringLiteral("名称"), QStringLiteral("x"));
    EXPECT_THROW(scratch.post(), DbError);
    EXPECT_EQ(scratch.state(), Dataset::State::Edit);
}

TEST_P(DatasetTest, RowDeletedBehindOurBackKeepsTheEdit)
{
    auto dataset = goods();
    dataset->setRecNo(1);
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("改"));
    db->exec(QStringLiteral("DELETE FROM 货品 WHERE 名称 = '香蕉'"));
    EXPECT_THROW(dataset->post(), DbError);
    EXPECT_THROW(dataset->next(), DbError);
    EXPECT_EQ(dataset->state(), Dataset::State::Edit);
    EXPECT_EQ(dataset->recNo(), 1);
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("改"));
    dataset->cancel();
    EXPECT_THROW(dataset->remove(), DbError);
}

TEST_P(DatasetTest, RefreshStaysOnTheSameKey)
{
    auto dataset = goods();
    dataset->setRecNo(2);
    db->exec(QStringLiteral("DELETE FROM 货品 WHERE 名称 = '苹果'"));
    db->exec(QStringLiteral("UPDATE 货品 SET 价格 = 7 WHERE 名称 = '橙子'"));
    dataset->refresh();
    EXPECT_EQ(dataset->recNo(), 1);
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("橙子"));
    EXPECT_EQ(dataset->asMoney(QStringLiteral("价格")), Money::fromInt(7));
}

TEST_P(DatasetTest, CalculatedAndLookupFields)
{
    db->execDirect(QStringLiteral("CREATE TABLE 门店 (shopid INTEGER, 店名 VARCHAR(20))"));
    db->execDirect(QStringLiteral("INSERT INTO 门店 VALUES (1, '总店'), (2, '分店')"));
    Dataset shops(db);
    shops.setSql(QStringLiteral("SELECT shopid, 店名 FROM 门店"));
    shops.open();
    // Hidden rows of the lookup dataset still answer.
    shops.setFilter(QStringLiteral("shopid=1"));
    shops.setFiltered(true);

    auto dataset = goods();
    dataset->addCalculatedField(QStringLiteral("双价"), [](const Dataset &row) {
        return QVariant(row.asMoney(QStringLiteral("价格")).times(Money::fromInt(2)).toSqlText());
    });
    dataset->addLookupField(QStringLiteral("店名"), QStringLiteral("shopid"), &shops,
                            QStringLiteral("SHOPID"), QStringLiteral("店名"));
    EXPECT_EQ(dataset->fieldNames().mid(4), split("双价,店名"));

    const char *doubled[] = {"3.0000", "4.5000", "24.6912", "0.0000"};
    const char *shopNames[] = {"总店", "分店", "分店", ""};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(dataset->valueAt(row, QStringLiteral("双价")).toString(), doubled[row]);
        EXPECT_EQ(dataset->valueAt(row, 5).toString(), QString::fromUtf8(shopNames[row]));
    }
    EXPECT_TRUE(dataset->valueAt(3, QStringLiteral("店名")).isNull());
    dataset->setRecNo(2);
    EXPECT_EQ(dataset->asString(QStringLiteral("双价")), QStringLiteral("24.6912"));

    dataset->edit();
    dataset->setValue(QStringLiteral("shopid"), 1);
    EXPECT_EQ(dataset->asString(QStringLiteral("店名")), QStringLiteral("总店"));
    EXPECT_THROW(dataset->setValue(QStringLiteral("双价"), 1), DbError);
    dataset->cancel();

    dataset->setFilter(QStringLiteral("店名='分店'"));
    dataset->setFiltered(true);
    EXPECT_EQ(names(*dataset), split("香蕉,橙子"));
}

TEST_P(DatasetTest, SwitchingConnectionCloses)
{
    auto dataset = goods();
    DatabasePtr other = openEmptyDatabase(GetParam());
    dataset->setConnection(other);
    EXPECT_FALSE(dataset->isOpen());
    EXPECT_EQ(dataset->connection(), other);
    dataset->setSql(QStringLiteral("SELECT 1 AS 一"));
    dataset->open();
    EXPECT_EQ(dataset->asInt(QStringLiteral("一")), 1);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatasetTest);
INSTANTIATE_TEST_SUITE_P(Engines, DatasetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
