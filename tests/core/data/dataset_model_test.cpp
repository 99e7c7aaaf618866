/*
 * Checks the grid model that sits on a Dataset: what it shows, how a change in a cell reaches the
 * database, and which notifications the rows send. Each test creates a small table, attaches a
 * DatasetModel to a Dataset and only then opens the dataset, so the model has to take up rows that
 * arrive later. A change goes from setData() into the dataset's current row and is stored when the
 * dataset posts, either through post() or because the next change is in another row. The suite
 * runs once for every engine that testEngines() returns.
 */
#include "core/data/dataset_model.h"

#include "core/data/dataset.h"
#include "tests/support/test_databases.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

class DatasetModelTest : public ::testing::TestWithParam<Engine> {};

TEST_P(DatasetModelTest, ShowsTheDatasetAndPostsWhenMovingRows)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    db->execDirect(db->dialect().applyTokens(QStringLiteral(
        "CREATE TABLE 货品 (编号 @IDENTITY@, 名称 VARCHAR(20), 价格 NUMERIC(19,4))")));
    db->execDirect(
        QStringLiteral("INSERT INTO 货品 (名称, 价格) VALUES ('苹果', 1.5), ('橙子', 12.3456)"));
    Dataset dataset(db);
    dataset.setSql(QStringLiteral("SELECT 编号, 名称, 价格 FROM 货品 ORDER BY 编号"));
    dataset.setUpdateTable(QStringLiteral("货品"));
    dataset.setDisplayLabel(QStringLiteral("名称"), QStringLiteral("品名"));
    DatasetModel model(&dataset);
    dataset.open();

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("价格"));
    // The display text is rounded to two decimals, 12.3456 to 12.35, while the edit role below
    // still gives the exact figure. An editor filled from the display text would store a rounded
    // price.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("1.50"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("12.35"));
    EXPECT_EQ(Money::fromSql(model.data(model.index(1, 2), Qt::EditRole)),
              *Money::parse("12.3456"));
    // Figures line up on their last digit; texts keep the grid's own alignment.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::TextAlignmentRole).isValid());

    // From here column 0 is 价格 and column 1 is 名称; 编号 is no longer shown. The label 品名 follows its
    // field to the new place.
    model.setColumnFields({QStringLiteral("价格"), QStringLiteral("名称")});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    int changedRows = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changedRows; });
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("青苹果")));
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("青苹果"));
    // The change lives only in the dataset so far, so the database must still answer 苹果.
    const QString storedFirst = QStringLiteral("SELECT 名称 FROM 货品 ORDER BY 编号 LIMIT 1");
    EXPECT_EQ(db->scalar(storedFirst).toString(), QStringLiteral("苹果"));

    // A change in row 1 takes the dataset off row 0, which posts 青苹果 on the way. The new price
    // then waits for its own post().
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("2.5")));
    EXPECT_EQ(db->scalar(storedFirst).toString(), QStringLiteral("青苹果"));
    EXPECT_EQ(dataset.recNo(), 1);
    dataset.post();
    EXPECT_EQ(
        Money::fromSql(db->scalar(QStringLiteral("SELECT 价格 FROM 货品 WHERE 名称 = '橙子'"))),
        *Money::parse("2.5"));
    EXPECT_GE(changedRows, 3);

    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));

    dataset.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(DatasetModelTest, LinesComeAndGoWithoutResettingTheGrid)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 明细 (编号 @IDENTITY@, 名称 VARCHAR(20))")));
    db->execDirect(QStringLiteral("INSERT INTO 明细 (名称) VALUES ('甲'), ('乙')"));
    Dataset lines(db);
    lines.setSql(QStringLiteral("SELECT 编号, 名称 FROM 明细 ORDER BY 编号"));
    lines.setUpdateTable(QStringLiteral("明细"));
    DatasetModel model(&lines);
    // Qt's own checker aborts the test on any inconsistent notification.
    QAbstractItemModelTester checker(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lines.open();

    // The list is connected after open(), so whatever opening sends stays out of it.
    QStringList events;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { events << "reset"; });
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex &, int first) { events << QString::number(first) + "+"; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first) {
        events << QString::number(first) + "-";
    });
    lines.append();
    lines.setValue(QStringLiteral("名称"), QStringLiteral("丙"));
    lines.post();
    lines.first();
    lines.insert();
    lines.cancel();
    lines.remove();
    // Two rows to start with: append() adds index 2, insert() on the first row adds index 0,
    // cancel() takes that one away, and remove() deletes 甲 at index 0. Posting adds no event, and
    // a reset would show up here as a word of its own.
    EXPECT_EQ(events, QString::fromUtf8("2+,0+,0-,0-").split(u','));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("乙"));

    // A hook that refuses to post keeps the grid on its row; nothing escapes into Qt.
    lines.setBeforePost([](Dataset &) { return false; });
    // The first change only starts an edit in row 0. The second has to post that row first, the
    // hook refuses, and setData() answers false instead of letting an exception through.
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("丁")));
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("戊")));
    EXPECT_EQ(lines.recNo(), 0);
    EXPECT_EQ(lines.state(), Dataset::State::Edit);
}

TEST_P(DatasetModelTest, FlagsAreTickBoxesThatStoreOneOrZeroAndTakeNoText)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    db->execDirect(db->dialect().applyTokens(
        QStringLiteral("CREATE TABLE 人员 (编号 @IDENTITY@, 停用 INTEGER, 名称 VARCHAR(20))")));
    // The -1 is there because any value other than 0 has to read as ticked, not just 1.
    db->execDirect(QStringLiteral("INSERT INTO 人员 (停用, 名称) VALUES (0, '甲'), (-1, '乙')"));
    Dataset dataset(db);
    dataset.setSql(QStringLiteral("SELECT 编号, 停用, 名称 FROM 人员 ORDER BY 编号"));
    dataset.setUpdateTable(QStringLiteral("人员"));
    DatasetModel model(&dataset);
    model.setFlagFields({QStringLiteral("停用")});
    dataset.open();

    const QModelIndex first = model.index(0, 1), second = model.index(1, 1);
    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(second, Qt::CheckStateRole).toInt(), Qt::Checked); // read against 0
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(first) & Qt::ItemIsEditable);

    // Text is refused even where it reads as a number, and before an edit begins: the state stays
    // Browse.
    EXPECT_FALSE(model.setData(first, QStringLiteral("abc")));
    EXPECT_FALSE(model.setData(first, QStringLiteral("1")));
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_TRUE(model.setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(second, Qt::Unchecked, Qt::CheckStateRole)); // posts the first
    dataset.post();
    QSqlQuery stored = db->exec(QStringLiteral("SELECT 停用 FROM 人员 ORDER BY 编号"));
    QList<int> flags;
    while (stored.next())
        flags << stored.value(0).toInt();
    // Qt::Checked has the value 2, so a stored 1 shows that the model translates the tick and does
    // not write Qt's number.
    EXPECT_EQ(flags, QList<int>({1, 0}));

    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), Qt::Checked) << "still shown";
}

// GoogleTest reports a parameterized suite that got no parameters as a failure; this allows
// testEngines() to return none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatasetModelTest);
INSTANTIATE_TEST_SUITE_P(Engines, DatasetModelTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
