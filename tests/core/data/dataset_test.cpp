/*
 * Checks Dataset against real tables: opening, moving, filtering, editing, posting, deleting,
 * derived fields and what a rollback gives back. The fixture fills a goods table afresh for each
 * test; goods() opens a dataset on it, and the tests then compare two views, names() for the rows
 * the dataset holds and storedNames() or stored() for what the database has. The gap between the
 * two is the point of many checks, since a change stays in the dataset until post(), or until a
 * move posts it. Transaction tests add a Picture of the dataset, taken before the work and
 * compared after the rollback.
 */
#include "core/data/dataset.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

// The order of the columns matters to the tests: shopid is expected at index 2, and added fields
// start at index 4 because this statement gives four.
const QString GoodsSql = QStringLiteral("SELECT 编号, 名称, shopid, 价格 FROM 货品 ORDER BY 编号");

class DatasetTest : public ::testing::TestWithParam<Engine> {
protected:
    // Runs before each test with an empty database, so the identity column numbers the four rows 1
    // to 4 in the order they are inserted. Later tests count on that: the next row appended gets
    // 5.
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(db->dialect().applyTokens(
            QStringLiteral("CREATE TABLE 货品 (编号 @IDENTITY@, 名称 VARCHAR(20), shopid INTEGER, "
                           "价格 NUMERIC(19,4))")));
        // The values are chosen for the tests below: 香蕉 and 橙子 share shop 2, so that shop is no
        // unique key; 12.3456 needs all four decimals; and 梨'子 carries a quote that breaks any
        // statement built by pasting text.
        const std::tuple<const char *, int, const char *> rows[] = {
            {"苹果", 1, "1.5"}, {"香蕉", 2, "2.25"}, {"橙子", 2, "12.3456"}, {"梨'子", 3, "0"}};
        for (const auto &[name, shop, price] : rows) {
            db->exec(QStringLiteral("INSERT INTO 货品 (名称, shopid, 价格) VALUES (:n, :s, :p)"),
                     {{"n", QString::fromUtf8(name)},
                      {"s", shop},
                      {"p", QVariant::fromValue(*Money::parse(price))}});
        }
    }

    // Returns an open dataset standing on its first row. No key fields are named here, so writes
    // depend on the key of the table itself; tests that need another key call setUpdateTable()
    // again. A statement passed in must still read from 货品, since that is where posts go.
    std::unique_ptr<Dataset> goods(const QString &sql = GoodsSql)
    {
        auto dataset = std::make_unique<Dataset>(db);
        dataset->setSql(sql);
        dataset->setUpdateTable(QStringLiteral("货品"));
        dataset->open();
        return dataset;
    }

    // Reads the rows the dataset holds at the moment: filtered rows are left out, and a value not
    // yet posted is included. A null name comes out as an empty text.
    static QStringList names(const Dataset &dataset)
    {
        QStringList result;
        for (int i = 0; i < dataset.recordCount(); ++i)
            result << dataset.valueAt(i, QStringLiteral("名称")).toString();
        return result;
    }

    // Asks the database directly, past any dataset, so it shows only what was really written. Null
    // names come out as empty texts here too.
    QStringList storedNames()
    {
        QStringList result;
        QSqlQuery query = db->exec(QStringLiteral("SELECT 名称 FROM 货品 ORDER BY 编号"));
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    // A column name cannot be bound as a parameter, so it is put into the text, while the name is
    // bound and may hold a quote. The name should match a single row, because one value is
    // returned.
    QVariant stored(const QString &column, const QString &name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM 货品 WHERE 名称 = :n").arg(column),
                          {{"n", name}});
    }

    DatabasePtr db;
};

// Empty parts are dropped so that an empty text gives an empty list and not a list with one empty
// entry. An expected empty name therefore has to be added by hand with << QString().
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(u',', Qt::SkipEmptyParts);
}

TEST_P(DatasetTest, OpensWithFieldsTypesAndSignals)
{
    Dataset dataset(db);
    QStringList events;
    // The four signals take no arguments, so one pointer type fits them all and a single loop can
    // log them in the order they arrive.
    const std::pair<void (Dataset::*)(), const char *> watched[] = {
        {&Dataset::afterOpen, "open"},
        {&Dataset::rowsReset, "reset"},
        {&Dataset::afterScroll, "scroll"},
        {&Dataset::afterClose, "close"}};
    for (const auto &[notification, name] : watched)
        QObject::connect(&dataset, notification, [&events, name] { events << name; });
    dataset.setSql(GoodsSql);
    dataset.open();

    // The order is part of the contract: listeners hear of the opening first, then of the new
    // rows, then of the current row.
    EXPECT_EQ(events, split("open,reset,scroll"));
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_EQ(dataset.fieldNames(), split("编号,名称,shopid,价格"));
    // Field names are found whatever their case, and an unknown name gives -1 here, while value()
    // further down throws for one.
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
    // The condition is never true, so the types have to come from the columns and not from a first
    // row's values.
    auto dataset = goods(QStringLiteral("SELECT 编号, 名称, shopid, 价格 FROM 货品 WHERE 1 = 0"));
    EXPECT_TRUE(dataset->isEmpty());
    EXPECT_TRUE(dataset->isMoneyField(QStringLiteral("价格")));
    EXPECT_FALSE(dataset->isMoneyField(QStringLiteral("shopid")));
    // With no rows, each move leaves recNo at -1 and both ends true, so loops that run until eof()
    // stop at once.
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

// The rest of a list read whole shares a text with the row before where it is the same: each
// row still reads as stored (null and empty apart) and changes alone.
TEST_P(DatasetTest, RepeatedTextsReadAsStoredAndChangeAlone)
{
    db->execDirect(QStringLiteral("DELETE FROM 货品"));
    // A null that still has the type of a text, to be told apart from the empty text in the list
    // below.
    const QVariant null(QMetaType::fromType<QString>());
    const QString pear = QStringLiteral("梨");
    // Pages of three: the first read as a page, the others by fetchAll().
    const QVariantList stored{pear, pear, null, pear, pear, null, QString(""), QString(""), pear};
    for (const QVariant &name : stored)
        db->exec(QStringLiteral("INSERT INTO 货品 (名称, shopid) VALUES (:n, 1)"), {{"n", name}});
    Dataset dataset(db);
    dataset.setUpdateTable(QStringLiteral("货品"));
    // The function builds the statement for one page. The key of the last row read arrives in
    // after, which is empty for the first page; later pages ask for numbers above it, so after
    // rows 1 to 3 the next page starts at 4. This needs the ordering by the same key.
    dataset.setPaging(3, {QStringLiteral("编号")}, [](const QVariantList &after, int limit) {
        Dataset::Page page;
        page.sql = QStringLiteral("SELECT 编号, 名称, shopid FROM 货品%1 ORDER BY 编号 LIMIT %2")
                       .arg(after.isEmpty() ? QString() : QStringLiteral(" WHERE 编号>:after0"))
                       .arg(limit);
        if (!after.isEmpty())
            page.params.insert(QStringLiteral("after0"), after[0]);
        return page;
    });
    dataset.open();
    dataset.fetchAll();
    ASSERT_EQ(dataset.recordCount(), stored.size());
    for (int row = 0; row < stored.size(); ++row) {
        const QVariant name = dataset.valueAt(row, QStringLiteral("名称"));
        EXPECT_EQ(name.isNull(), stored[row].isNull()) << row;
        EXPECT_EQ(name.toString(), stored[row].toString()) << row;
    }
    // Row 4 repeats the text of row 3, so a change written into a shared text would show in row 3
    // as well.
    dataset.setRecNo(4);
    dataset.edit();
    dataset.setValue(QStringLiteral("名称"), QStringLiteral("桃"));
    dataset.post();
    // names() gives null and empty alike as an empty text, which is why rows 5 and 6 are checked
    // again with isNull() below.
    EXPECT_EQ(names(dataset),
              QStringList({pear, pear, {}, pear, QStringLiteral("桃"), {}, {}, {}, pear}));
    EXPECT_TRUE(dataset.valueAt(5, QStringLiteral("名称")).isNull());
    EXPECT_FALSE(dataset.valueAt(6, QStringLiteral("名称")).isNull());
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
    // Reaching the last row does not set eof: the third next() arrives at row 3 with eof false,
    // and only the fourth, which has nowhere to go, sets it. prior() treats bof the same way.
    // first() and last() set their flag at once, and a move that succeeds clears both.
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
    // Moves that find no further row count as well: thirteen steps give thirteen scroll signals,
    // though some of them leave recNo unchanged.
    EXPECT_EQ(scrolls, step);

    dataset->setRecNo(1);
    EXPECT_EQ(dataset->asString(QStringLiteral("名称")), QStringLiteral("香蕉"));
    // The value is compared as a number for a numeric field, so the text 3.0 finds shop 3. When
    // nothing matches, as with 西瓜 below, the current row stays where it was.
    EXPECT_TRUE(dataset->locate(QStringLiteral("SHOPID"), QStringLiteral("3.0")));
    EXPECT_EQ(dataset->recNo(), 3);
    EXPECT_TRUE(dataset->locate(QStringLiteral("价格"), QVariant::fromValue(12.3456)));
    EXPECT_EQ(dataset->recNo(), 2);
    EXPECT_FALSE(dataset->locate(QStringLiteral("名称"), QStringLiteral("西瓜")));
    EXPECT_EQ(dataset->recNo(), 2);
}

TEST_P(DatasetTest, FiltersByExpression)
{
    // The pairs cover case, spaces, AND between conditions, each comparison sign and a doubled
    // quote, which stands for one: '梨''子' finds 梨'子. The empty expression at the end lets all four
    // rows through again.
    const std::pair<const char *, const char *> cases[] = {
        {"shopid=2", "香蕉,橙子"},    {"  SHOPID = 2 AND 名称<>'香蕉' ", "橙子"},
        {"价格>2", "香蕉,橙子"},      {"价格>=2.25", "香蕉,橙子"},
        {"价格<1.5", "梨'子"},        {"价格<=1.5 and shopid>=1", "苹果,梨'子"},
        {"名称='梨''子'", "梨'子"},   {"shopid<>2 And 价格>0", "苹果"},
        {"名称>'苹果'", "香蕉"},      {"shopid=9", ""},
        {"", "苹果,香蕉,橙子,梨'子"},
    };
    auto dataset = goods();
    // Grids read the current row when they reset: it is already one of the new rows.
    QObject::connect(dataset.get(), &Dataset::rowsReset, [&] {
        EXPECT_LT(dataset->recNo(), dataset->recordCount());
        dataset->value(QStringLiteral("名称"));
    });
    // Filtering is switched on before there is an expression, so each setFilter() below takes
    // effect immediately and puts the dataset on the first row that passes, or on -1 when none
    // does.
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
    // While filtering is off, setFilter() accepts these texts; the error comes when
    // setFiltered(true) has to use them. The refusal must leave filtering off and all four rows in
    // view.
    for (const char *bad : {"shopid=", "shopid 2", "名称='abc", "shopid=2 or shopid=3",
                            "shopid=2and", "=2", "shopid=abc", "无此=1"}) {
        dataset->setFilter(QString::fromUtf8(bad));
        EXPECT_THROW(dataset->setFiltered(true), DbError) << bad;
        EXPECT_FALSE(dataset->filtered()) << bad;
        EXPECT_EQ(dataset->recordCount(), 4) << bad;
    }
    dataset->setFilter(QStringLiteral("shopid=2"));
    dataset->setFiltered(true);
    // With filtering on, the new text is tried at once. It fails, and the earlier expression and
    // its two rows remain in force.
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

    // One signal per value set, then the post. The number the database assigns is read back
    // without a fieldChanged of its own.
    EXPECT_EQ(events, split("名称,价格,post"));
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);
    const QVariant id = dataset->value(QStringLiteral("编号"));
    EXPECT_EQ(id.toInt(), 5);
    EXPECT_EQ(stored(QStringLiteral("编号"), QStringLiteral("葡萄")).toInt(), 5);
    // shopid was never set, so it must be stored as null and not as 0.
    EXPECT_TRUE(stored(QStringLiteral("shopid"), QStringLiteral("葡萄")).isNull());
    EXPECT_EQ(Money::fromSql(stored(QStringLiteral("价格"), QStringLiteral("葡萄"))),
              *Money::parse("98765.4321"));
    EXPECT_EQ(dataset->asMoney(QStringLiteral("价格")), *Money::parse("98765.4321"));
    // A neighbouring price is read again to show that the post changed no other row.
    EXPECT_EQ(Money::fromSql(stored(QStringLiteral("价格"), QStringLiteral("橙子"))),
              *Money::parse("12.3456"));
}

// Tables named with capitals (SJKNAME, Zorvik_客户资料) fold to lower case on PostgreSQL; a
// dataset writes through them under the name the schema gives.
TEST_P(DatasetTest, WritesThroughATableNamedWithCapitals)
{
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE Zorvik_客户 (编号 @IDENTITY@, 名称 VARCHAR(20))")));
    Dataset dataset(db);
    dataset.setSql(QStringLiteral("SELECT 编号, 名称 FROM Zorvik_客户 ORDER BY 编号"));
    dataset.setUpdateTable(QStringLiteral("Zorvik_客户"));
    dataset.open();
    dataset.append();
    // The quote in the name checks that values are passed safely to the statement on this path
    // too.
    dataset.setValue(QStringLiteral("名称"), QStringLiteral("王's"));
    dataset.post();
    EXPECT_EQ(dataset.value(QStringLiteral("编号")).toInt(), 1);
    dataset.edit();
    dataset.setValue(QStringLiteral("名称"), QStringLiteral("李"));
    dataset.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 名称 FROM Zorvik_客户")).toString(),
              QStringLiteral("李"));
    dataset.remove();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zorvik_客户")).toInt(), 0);
}

TEST_P(DatasetTest, InsertGoesBeforeTheCurrentRowAndKeepsAGivenKey)
{
    auto dataset = goods();
    // insert() puts the new row at the current index, 2, and pushes 橙子 down to 3; append() would
    // have put it at the end.
    dataset->setRecNo(2);
    dataset->insert();
    EXPECT_EQ(dataset->recNo(), 2);
    // A key set by hand is kept: the row is stored under 40 and not under the next identity
    // number.
    dataset->setValue(QStringLiteral("编号"), 40);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("芒果"));
    dataset->post();
    EXPECT_EQ(names(*dataset), split("苹果,香蕉,芒果,橙子,梨'子"));
    EXPECT_EQ(stored(QStringLiteral("编号"), QStringLiteral("芒果")).toInt(), 40);
}

TEST_P(DatasetTest, UpdateWritesOnlyChangedColumnsByOriginalKey)
{
    auto dataset = goods();
    // The key is the very column being changed. The update has to look for the old name, 香蕉,
    // because no stored row is called 大香蕉 yet.
    dataset->setUpdateTable(QStringLiteral("货品"), {QStringLiteral("名称")});
    dataset->setRecNo(1);
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("大香蕉"));
    // Someone else changes another column meanwhile; our post must not overwrite it.
    db->exec(QStringLiteral("UPDATE 货品 SET shopid = 9 WHERE 名称 = '香蕉'"));
    // Moving away posts the edit first and then goes on to row 2. shopid must stay 9 afterwards:
    // it was not changed in this edit, so the dataset's older value 2 may not be written back.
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
    // A column worked out by the SQL statement accepts a value in the row, but the value is left
    // out of the write. Fields added with addCalculatedField() differ: setting one throws.
    dataset->setValue(QStringLiteral("双价"), 1);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("青苹果"));
    dataset->post();
    // The only value set cannot be written, so the new row is stored with its other columns empty.
    // Its null name is the extra empty text expected at the end.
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

    // Cancelling an inserted row returns to the row it was put in front of, index 1. Cancelling
    // the appended row further down ends on the last row, 3, and not on row 1 where the append
    // began.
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
    // Removing index 1 lets 橙子 move up into it. last() then stands on index 2, and since removing
    // that row leaves nothing behind it, the dataset falls back to index 1.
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
    // The new row has no shopid and fails the filter, yet it stays in view after the post so that
    // the operator does not lose it. Only the next setFilter() tests the rows again and hides it.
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
    // Values can be set only after edit(), insert() or append(); in the Browse state this throws.
    EXPECT_THROW(dataset->setValue(QStringLiteral("名称"), QStringLiteral("x")), DbError);
    dataset->edit();
    EXPECT_THROW(dataset->setValue(QStringLiteral("无此"), QStringLiteral("x")), DbError);
    dataset->cancel();

    // This dataset has no table to write to. That is noticed at post(), not at edit(), and the
    // typed value stays in the open edit.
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
    // The row vanishes while it is being edited, so the update finds nothing to change. That
    // counts as an error: post() throws, next() throws because it has to post first, and the edit
    // stays open with its text. remove() refuses for the same reason.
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
    // 橙子 has key 3 and stood at index 2. With 苹果 gone it comes back at index 1, so the refresh
    // must find the row by its key; keeping the index would land on 梨'子.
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
    // shops is declared before the dataset that looks values up in it, and so is destroyed after
    // it.
    Dataset shops(db);
    shops.setSql(QStringLiteral("SELECT shopid, 店名 FROM 门店"));
    shops.open();
    // Hidden rows of the lookup dataset still answer.
    shops.setFilter(QStringLiteral("shopid=1"));
    shops.setFiltered(true);

    auto dataset = goods();
    // The function receives the dataset positioned on the row being worked out, so valueAt() can
    // ask for any row while the current one stays put. Money arithmetic keeps four decimals:
    // 12.3456 times 2 gives 24.6912.
    dataset->addCalculatedField(QStringLiteral("双价"), [](const Dataset &row) {
        return QVariant(row.asMoney(QStringLiteral("价格")).times(Money::fromInt(2)).toSqlText());
    });
    // The arguments are the new field, the own field holding the key, the source dataset, its key
    // field and the field to show. 梨'子 has shop 3, which the source lacks, so its shop name is
    // null.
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
    // The lookup follows the value in the open edit, before any post: shop 1 gives 总店 at once.
    dataset->setValue(QStringLiteral("shopid"), 1);
    EXPECT_EQ(dataset->asString(QStringLiteral("店名")), QStringLiteral("总店"));
    EXPECT_THROW(dataset->setValue(QStringLiteral("双价"), 1), DbError);
    dataset->cancel();

    // A filter can use a lookup field like a stored one.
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
    // The other database is empty and has no goods table, so the old statement could not open
    // there.
    dataset->setSql(QStringLiteral("SELECT 1 AS 一"));
    dataset->open();
    EXPECT_EQ(dataset->asInt(QStringLiteral("一")), 1);
}

TEST_P(DatasetTest, TypesComeFromTheDeclaredColumns)
{
    db->execDirect(db->dialect().applyTokens(QStringLiteral(
        "CREATE TABLE 库存 (编号 @IDENTITY@, 名称 VARCHAR(20), 金额 NUMERIC(19,4), "
        "数量 NUMERIC(18,4), 散比例 NUMERIC(18,2), 件数 INTEGER, 折扣 REAL, 日期 DATE, "
        "时间 TIMESTAMP)")));
    db->execDirect(QStringLiteral("INSERT INTO 库存 (名称, 金额, 数量, 散比例, 件数, 折扣) "
                                  "VALUES ('甲', 1.5, 0.125, 2.5, 3, 0.8)"));
    Dataset dataset(db);
    dataset.setSql(QStringLiteral("SELECT k.*, k.数量 AS 库存量, sum(数量) AS 合计, "
                                  "count(*) AS 笔数 FROM 库存 k GROUP BY k.编号, k.名称, k.金额, "
                                  "k.数量, k.散比例, k.件数, k.折扣, k.日期, k.时间"));
    dataset.setUpdateTable(QStringLiteral("库存"));
    dataset.open();
    using Kind = FieldType::Kind;
    // Types follow the declaration: NUMERIC(19,4) is money, and other NUMERIC columns are
    // quantities with their own number of decimals. An alias such as 库存量 keeps the type of its
    // column, while the sum is taken as money although it adds up quantities. Texts and unknown
    // fields have the default type.
    const std::pair<const char *, FieldType> cases[] = {
        {"编号", {Kind::AutoIncrement, 0}},
        {"名称", {}},
        {"金额", FieldType::money()},
        {"数量", FieldType::quantity(4)},
        {"散比例", FieldType::quantity(2)},
        {"件数", {Kind::Integer, 0}},
        {"折扣", {Kind::Ratio, 0}},
        {"日期", {Kind::Date, 0}},
        {"时间", {Kind::DateTime, 0}},
        {"库存量", FieldType::quantity(4)},
        {"合计", FieldType::money()},
        {"笔数", {Kind::Integer, 0}},
        {"无此", {}},
    };
    for (const auto &[field, type] : cases)
        EXPECT_EQ(dataset.fieldType(QString::fromUtf8(field)), type) << field;
    // A window that knows better says so; it holds across reopening.
    dataset.setFieldType(QStringLiteral("合计"), FieldType::quantity(4));
    dataset.open();
    EXPECT_EQ(dataset.fieldType(QStringLiteral("合计")), FieldType::quantity(4));
    EXPECT_FALSE(dataset.isMoneyField(QStringLiteral("合计")));
}

TEST_P(DatasetTest, DatesKeepTheirTypeInTheRowAndAreStoredAsGiven)
{
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 日程 (编号 @IDENTITY@, 日期 DATE, 时间 TIMESTAMP)")));
    Dataset dataset(db);
    dataset.setSql(QStringLiteral("SELECT 编号, 日期, 时间 FROM 日程"));
    dataset.setUpdateTable(QStringLiteral("日程"));
    dataset.open();
    const QDate day(2024, 1, 31);
    const QDateTime moment(day, QTime(23, 59, 59));
    dataset.append();
    dataset.setValue(QStringLiteral("日期"), day);
    dataset.setValue(QStringLiteral("时间"), moment);
    // Checked before the post, because the row itself must keep a real date and not turn it into
    // text. The reopening further down then reads both values back from the database.
    EXPECT_EQ(dataset.value(QStringLiteral("日期")).typeId(), QMetaType::QDate);
    dataset.post();
    dataset.open();
    EXPECT_EQ(dataset.value(QStringLiteral("日期")).toDate(), day);
    EXPECT_EQ(dataset.value(QStringLiteral("时间")).toDateTime(), moment);
}

TEST_P(DatasetTest, KeylessTableIsNeverWritten)
{
    db->execDirect(QStringLiteral("CREATE TABLE 权限 (gyno INTEGER, qxno INTEGER)"));
    // The three rows share gyno 7. A write that picked its row by the first column alone would hit
    // all of them.
    db->execDirect(QStringLiteral("INSERT INTO 权限 VALUES (7, 1), (7, 2), (7, 3)"));
    Dataset rights(db);
    rights.setSql(QStringLiteral("SELECT gyno, qxno FROM 权限 ORDER BY qxno"));
    rights.setUpdateTable(QStringLiteral("权限"));
    rights.open();
    rights.edit();
    rights.setValue(QStringLiteral("qxno"), 9);
    // A plain try block is used because the error's text is checked as well: it has to name the
    // table.
    try {
        rights.post();
        ADD_FAILURE() << "posted through a table without a key";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.engineText().contains(QStringLiteral("权限")));
    }
    rights.cancel();
    EXPECT_THROW(rights.remove(), DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 权限 WHERE gyno = 7")).toInt(), 3);

    // Key fields the window names make it writable, one row at a time.
    rights.setUpdateTable(QStringLiteral("权限"), {QStringLiteral("gyno"), QStringLiteral("qxno")});
    rights.setRecNo(1);
    rights.remove();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 权限")).toInt(), 2);
}

TEST_P(DatasetTest, WriteTouchingMoreThanOneRowIsUndone)
{
    auto dataset = goods();
    // The key named here is not unique. The update changes two rows, which is noticed only after
    // it ran, so it has to be undone before post() throws. The closing check that no transaction
    // is left open belongs to this.
    dataset->setUpdateTable(QStringLiteral("货品"), {QStringLiteral("shopid")});
    dataset->setRecNo(1); // 香蕉 shares shopid 2 with 橙子
    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("改"));
    EXPECT_THROW(dataset->post(), DbError);
    EXPECT_EQ(dataset->state(), Dataset::State::Edit);
    dataset->cancel();
    EXPECT_THROW(dataset->remove(), DbError);
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子"));
    EXPECT_EQ(names(*dataset), split("苹果,香蕉,橙子,梨'子"));
    EXPECT_EQ(db->transactionDepth(), 0);
}

// Everything the operator sees of a dataset, to compare before and after a rollback.
struct Picture {
    Dataset::State state;
    int recNo;
    bool bof;
    bool eof;
    // Values are kept as texts, so a null and an empty text count as equal in this comparison.
    QList<QVariantList> rows;

    static Picture of(const Dataset &dataset)
    {
        Picture p{dataset.state(), dataset.recNo(), dataset.bof(), dataset.eof(), {}};
        for (int row = 0; row < dataset.recordCount(); ++row) {
            QVariantList values;
            for (const QString &field : dataset.fieldNames())
                values << dataset.valueAt(row, field).toString();
            p.rows << values;
        }
        return p;
    }
    // The default comparison covers every member, so a field added to Picture is compared without
    // further work.
    bool operator==(const Picture &) const = default;
};

TEST_P(DatasetTest, RollbackReturnsEveryTouchedDatasetToWhereItWas)
{
    // The unique number on the header means that a header left behind by the rolled back attempt
    // would make the second save fail.
    db->execDirect(db->dialect().applyTokens(QStringLiteral(
        "CREATE TABLE 单头 (流水号 @IDENTITY@, 单号 VARCHAR(15) NOT NULL UNIQUE, 客户 INTEGER)")));
    Dataset header(db);
    header.setSql(QStringLiteral("SELECT 流水号, 单号, 客户 FROM 单头 ORDER BY 流水号"));
    header.setUpdateTable(QStringLiteral("单头"));
    header.open();
    header.append();
    header.setValue(QStringLiteral("单号"), QStringLiteral("X01202401151001"));
    header.setValue(QStringLiteral("客户"), 7);
    auto lines = goods();
    lines->setRecNo(2);
    lines->edit();
    lines->setValue(QStringLiteral("名称"), QStringLiteral("编辑中"));
    // Both pictures are taken in the middle of work, the header as a new row and the lines in an
    // edit. The rollback has to bring back these open states and not just the stored rows.
    const Picture headerBefore = Picture::of(header);
    const Picture linesBefore = Picture::of(*lines);

    try {
        // The transaction lives inside the try block, so its destructor rolls back while the
        // exception leaves the block. By the time the checks below run, the datasets are already
        // restored.
        Transaction transaction(*db);
        header.post();
        EXPECT_FALSE(header.value(QStringLiteral("流水号")).isNull());
        lines->post();
        lines->append();
        lines->setValue(QStringLiteral("名称"), QStringLiteral("新行"));
        lines->post();
        lines->first();
        lines->remove();
        // The filter is changed inside the transaction too, because the rollback must also take
        // back which rows are in view.
        lines->setFilter(QStringLiteral("shopid=2"));
        lines->setFiltered(true);
        throw std::runtime_error("the postings failed");
    } catch (const std::runtime_error &) {
    }

    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(Picture::of(header), headerBefore);
    EXPECT_EQ(Picture::of(*lines), linesBefore);
    EXPECT_FALSE(lines->filtered());
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 单头")).toInt(), 0);

    // The operator corrects and saves again: the same rows are written once.
    header.setValue(QStringLiteral("客户"), 8);
    lines->post();
    {
        Transaction transaction(*db);
        header.post();
        transaction.commit();
    }
    EXPECT_EQ(header.state(), Dataset::State::Browse);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 客户 FROM 单头")).toInt(), 8);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 流水号 FROM 单头")),
              header.value(QStringLiteral("流水号")));
    EXPECT_EQ(storedNames(), split("苹果,香蕉,编辑中,梨'子"));
}

// What follows a dataset's moves and resets may read the database (a window shows the current
// customer's name). A rollback that gives rows back runs none of it against the database, whose
// connection the failure being unwound may have lost, and nothing it meets leaves the rollback;
// the grids see the rows given back.
TEST_P(DatasetTest, ARollbackGivesRowsBackWithoutRunningAStatement)
{
    auto dataset = goods();
    const Picture before = Picture::of(*dataset);
    int read = 0;
    int reset = 0;
    // The counter is raised only after the statement has returned. If the statement throws, read
    // stays as it was, and the test below relies on this.
    const auto reads = [&] {
        db->scalar(QStringLiteral("SELECT count(*) FROM 货品"));
        ++read;
    };
    QObject::connect(dataset.get(), &Dataset::afterScroll, dataset.get(), reads);
    QObject::connect(dataset.get(), &Dataset::rowsReset, dataset.get(), [&] {
        ++reset;
        reads();
    });
    try {
        Transaction transaction(*db);
        dataset->first();
        dataset->remove();
        // Both counters start again just before the failure, so only what the rollback itself sets
        // off is counted.
        read = 0;
        reset = 0;
        throw std::runtime_error("the postings failed");
    } catch (const std::runtime_error &) {
    }
    // The reset handler ran once, yet its statement never finished, so the statement was refused
    // during the rollback. The exception from it stayed inside, since the test goes on to compare
    // the rows and read the table normally.
    EXPECT_EQ(read, 0);
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(Picture::of(*dataset), before);
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 货品")).toInt(), before.rows.size());
}

TEST_P(DatasetTest, CommittedRowsStayAndTheNextRollbackStartsFromThem)
{
    auto dataset = goods();
    {
        Transaction transaction(*db);
        dataset->append();
        dataset->setValue(QStringLiteral("名称"), QStringLiteral("桃"));
        dataset->post();
        transaction.commit();
    }
    // Taken after the commit, with 桃 as current row. The failed removal must return to this
    // picture, five rows, and not to the four from before the first transaction.
    const Picture saved = Picture::of(*dataset);
    try {
        Transaction transaction(*db);
        dataset->remove();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Picture::of(*dataset), saved);
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子,桃"));
}

TEST_P(DatasetTest, RefusingHooksLeaveTheDatasetAsItWas)
{
    auto dataset = goods();
    bool allow = false;
    // The hooks read allow through a reference, so setting it to true later opens all three
    // without setting them again.
    const auto gate = [&](Dataset &) { return allow; };
    dataset->setBeforePost(gate);
    dataset->setBeforeDelete(gate);
    dataset->setBeforeInsert(gate);
    dataset->setOnNewRecord([](Dataset &row) { row.setValue(QStringLiteral("shopid"), 5); });

    dataset->edit();
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("改"));
    // A refusal by a hook throws DatasetAbort. next() throws it as well, because leaving the row
    // means posting it, and the dataset stays on row 0 with its edit open.
    EXPECT_THROW(dataset->post(), DatasetAbort);
    EXPECT_THROW(dataset->next(), DatasetAbort);
    EXPECT_EQ(dataset->state(), Dataset::State::Edit);
    EXPECT_EQ(dataset->recNo(), 0);
    dataset->cancel();
    EXPECT_THROW(dataset->remove(), DatasetAbort);
    EXPECT_THROW(dataset->append(), DatasetAbort);
    EXPECT_EQ(dataset->state(), Dataset::State::Browse);
    EXPECT_EQ(names(*dataset), split("苹果,香蕉,橙子,梨'子"));
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子"));

    allow = true;
    // Once allowed, append() runs the new record hook, which fills in shopid 5 before the operator
    // types anything. The value is posted with the rest of the row.
    dataset->append();
    EXPECT_EQ(dataset->asInt(QStringLiteral("shopid")), 5);
    dataset->setValue(QStringLiteral("名称"), QStringLiteral("桃"));
    dataset->post();
    EXPECT_EQ(stored(QStringLiteral("shopid"), QStringLiteral("桃")).toInt(), 5);
    dataset->remove();
    EXPECT_EQ(storedNames(), split("苹果,香蕉,橙子,梨'子"));
}

TEST_P(DatasetTest, LookupFollowsTheSourceAsItChanges)
{
    Dataset shops(db);
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 门店 (编号 @IDENTITY@, shopid INTEGER, 店名 VARCHAR(20))")));
    // Two rows have shop 2 on purpose: the first one, 分店, has to win the lookup.
    db->execDirect(
        QStringLiteral("INSERT INTO 门店 (shopid, 店名) VALUES (2, '分店'), (2, '重复')"));
    shops.setSql(QStringLiteral("SELECT 编号, shopid, 店名 FROM 门店 ORDER BY 编号"));
    shops.setUpdateTable(QStringLiteral("门店"));
    shops.open();
    auto dataset = goods();
    dataset->addLookupField(QStringLiteral("店名"), QStringLiteral("shopid"), &shops,
                            QStringLiteral("shopid"), QStringLiteral("店名"));
    EXPECT_EQ(dataset->valueAt(1, QStringLiteral("店名")).toString(), QStringLiteral("分店"));
    EXPECT_TRUE(dataset->valueAt(0, QStringLiteral("店名")).isNull());

    shops.append();
    // The key is set as the text 1, while the goods hold the number 1; the lookup must still match
    // them.
    shops.setValue(QStringLiteral("shopid"), QStringLiteral("1"));
    shops.setValue(QStringLiteral("店名"), QStringLiteral("总店"));
    shops.post();
    EXPECT_EQ(dataset->valueAt(0, QStringLiteral("店名")).toString(), QStringLiteral("总店"));
    shops.first();
    // With 分店 gone the second row for shop 2 takes over, so an answer remembered from before the
    // removal would be wrong here.
    shops.remove();
    EXPECT_EQ(dataset->valueAt(1, QStringLiteral("店名")).toString(), QStringLiteral("重复"));
    EXPECT_EQ(dataset->fieldType(QStringLiteral("店名")), FieldType());
}

// Allows the suite to have no engine to run on, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatasetTest);
INSTANTIATE_TEST_SUITE_P(Engines, DatasetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
