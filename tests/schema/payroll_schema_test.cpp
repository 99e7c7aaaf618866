#include "core/data/db_error.h"
#include "core/data/money.h"
#include "schema/system_initialisation.h"
#include "tests/support/test_databases.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class PayrollSchemaTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openTestAccountSet(GetParam()); }

    int count(const QString &sql) { return db->scalar(sql).toInt(); }

    // Employee 5 of department 10, operation 50, penalty item 50 and bonus item 51.
    void addNamedRows()
    {
        db->exec(QStringLiteral("insert into 部门资料(编号,部门名称) values (10,'车间')"));
        db->exec(QStringLiteral("insert into 雇员资料(编号,名字,部门代码) values (5,'张三',10)"));
        db->exec(
            QStringLiteral("insert into 工序价格(编号,工种代码,工序名称) values (50,10,'锁边')"));
        db->exec(QStringLiteral(
            "insert into 工资项目表(编号,类别,项目,奖罚) values (50,1,'迟到半天',0)"));
        db->exec(
            QStringLiteral("insert into 工资项目表(编号,类别,项目,奖罚) values (51,7,'满勤',1)"));
    }

    // One entry in each of the four tables by employee 5 of department 10, priced from
    // operation 50, penalty item 50 and bonus item 51.
    void addOneEntryOfEachKind()
    {
        const char *entries[] = {
            "insert into 计件数据表(录入单号,日期,工号,员工姓名,部门,工序,数量,单件工价) "
            "values (1,'2026-03-05',5,'张三',10,50,30,'1.5')",
            "insert into 计工数据表(录入单号,工作日期,雇员编号,雇员姓名,部门,类别,数量,单位,工资) "
            "values (1,'2026-03-05',5,'张三',10,3,'2.5','小时','12')",
            "insert into 计罚数据表(录入号,扣罚日期,工号,雇员名字,部门,类别,项目,数量,单位,扣罚) "
            "values (1,'2026-03-05',5,'张三',10,1,50,2,'次','5')",
            "insert into 计奖数据表(录入号,奖励日期,工号,雇员名字,部门,类别,项目,数量,单位,奖励) "
            "values (1,'2026-03-05',5,'张三',10,7,51,1,'次','20')",
        };
        for (const char *entry : entries)
            db->exec(QString::fromUtf8(entry));
    }

    // The names and the amount of the view's only row.
    std::pair<QString, Money> onlyRow(const char *view, const char *names)
    {
        QSqlQuery row = db->exec(QStringLiteral("select %1, 金额 from %2")
                                     .arg(QString::fromUtf8(names), QString::fromUtf8(view)));
        if (!row.next())
            return {QStringLiteral("no row"), Money()};
        const QString joined =
            QStringList{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()}
                .join(u'|');
        const Money amount = Money::fromSql(row.value(3));
        return {row.next() ? QStringLiteral("several rows") : joined, amount};
    }

    DatabasePtr db;
};

struct ViewCase {
    const char *view;
    const char *names; // the view's three name columns
    const char *amount;
};

const ViewCase viewCases[] = {
    {"计件工资明细视图", "员工姓名, 所属部门, 工序名称", "45"},
    {"计工工资明细视图", "雇员姓名, 工作部门, 计工类别", "30"},
    {"计罚工资明细视图", "雇员名字, 所属部门, 扣罚项目", "10"},
    {"计奖工资明细视图", "雇员名字, 所属部门, 奖励项目", "20"},
};

TEST_P(PayrollSchemaTest, TheViewsNameTheEntriesAndPriceThem)
{
    addNamedRows();
    addOneEntryOfEachKind();
    const QStringList expected = {"张三|车间|锁边", "张三|车间|加班", "张三|车间|迟到半天",
                                  "张三|车间|满勤"};
    for (int i = 0; i < 4; ++i) {
        const ViewCase &c = viewCases[i];
        SCOPED_TRACE(c.view);
        EXPECT_EQ(onlyRow(c.view, c.names),
                  std::make_pair(expected[i], *Money::parse(QString::fromUtf8(c.amount))));
    }
}

// With the employee, department, operation and items gone, each entry still shows once with
// its amount, the month's sums unchanged; the employee keeps the name the entry holds, the others
// are empty.
TEST_P(PayrollSchemaTest, AnEntryWhoseNamedRowsAreGoneKeepsItsAmount)
{
    addNamedRows();
    addOneEntryOfEachKind();
    for (const char *gone :
         {"delete from 工序价格", "delete from 工资项目表 where 编号 in (50,51)",
          "delete from 雇员资料 where 编号=5", "delete from 部门资料 where 编号=10"})
        db->exec(QString::fromUtf8(gone));
    for (int i = 0; i < 4; ++i) {
        const ViewCase &c = viewCases[i];
        SCOPED_TRACE(c.view);
        // The entry keeps the name it was saved with.
        const QString names = i == 1 ? QStringLiteral("张三||加班") : QStringLiteral("张三||");
        EXPECT_EQ(onlyRow(c.view, c.names),
                  std::make_pair(names, *Money::parse(QString::fromUtf8(c.amount))));
    }
    EXPECT_EQ(Money::fromSql(db->scalar(
                  QStringLiteral("select sum(金额) from 计件工资明细视图 where 工号=5 and "
                                 "日期 >= '2026-03-01' and 日期 < '2026-04-01'"))),
              Money::fromInt(45));
}

// 金额 is the product Money gives: rounded half away from zero to four decimals, also where
// SQLite's floats fall just below the half.
TEST_P(PayrollSchemaTest, TheAmountIsTheProductRoundedAsMoneyRoundsIt)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0.5", "1.2345"},          {"3", "0.3333"},    {"1.5", "0.0001"},  {"0.0001", "0.5"},
        {"2.25", "0.0002"},         {"0.35", "0.0001"}, {"1.15", "0.0003"}, {"0.3333", "2.5"},
        {"12345.6789", "987.6543"}, {"-0.5", "1.2345"}, {"7", "0"},         {"0.1", "0.7"},
    };
    int number = 0;
    for (const auto &[quantity, price] : cases) {
        ++number;
        db->exec(
            QStringLiteral("insert into 计件数据表(录入单号,数量,单件工价) values (:n,:q,:p)"),
            {{"n", number}, {"q", QString::fromUtf8(quantity)}, {"p", QString::fromUtf8(price)}});
        const Money expected = Money::parse(QString::fromUtf8(price))
                                   ->times(*Money::parse(QString::fromUtf8(quantity)));
        EXPECT_EQ(Money::fromSql(db->scalar(
                      QStringLiteral("select 金额 from 计件工资明细视图 where 录入单号=:n"),
                      {{"n", number}})),
                  expected)
            << quantity << " × " << price;
    }
}

TEST_P(PayrollSchemaTest, ANewSetHoldsTheWageCategoriesAndPresetItems)
{
    // Penalty categories 3 and 4 (counted in days) and at least one bonus category.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 工资分类表 where 编号 in (3,4) and 奖罚=0")), 2);
    EXPECT_GT(count(QStringLiteral("select count(*) from 工资分类表 where 奖罚=1")), 0);
    // Penalty item 3, priced from base pay, is a preset of category 3.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 工资项目表 where 编号=3 and 类别=3 and 奖罚=0 and 删除=0")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 工资项目表 where 删除<>0 or 停用<>0")), 0);
    // Every preset belongs to a category of its own kind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 工资项目表 i left join 工资分类表 c on "
                                   "c.编号=i.类别 and c.奖罚=i.奖罚 where c.编号 is null")),
              0);
    // An item a clerk adds is no system row and starts enabled.
    db->exec(QStringLiteral("insert into 工资项目表(类别,项目,奖罚) values (1,'新',0)"));
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 工资项目表 where 项目='新' and 删除=1 and 停用=0")),
              1);
}

TEST_P(PayrollSchemaTest, AnEmployeeHasOneRowPerComputedMonth)
{
    const QString insert =
        QStringLiteral("insert into 工资表(员工编号,年份,月份) values (5,2026,:m)");
    db->exec(insert, {{"m", 3}});
    db->exec(insert, {{"m", 4}});
    EXPECT_THROW(db->exec(insert, {{"m", 3}}), DbError);
    // A new row is dated 0 until the computation writes its month.
    db->exec(QStringLiteral("insert into 工资表(员工编号) values (6)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 工资表 where 年份=0 and 月份=0")), 1);
}

TEST_P(PayrollSchemaTest, OpeningTheBooksDropsEntriesAndSheetsButKeepsTheCatalogue)
{
    db->exec(QStringLiteral("insert into 工序价格(工种代码,工序名称) values (10,'锁边')"));
    addOneEntryOfEachKind();
    db->exec(QStringLiteral("insert into 工资表(员工编号,年份,月份) values (5,2026,3)"));
    const int items = count(QStringLiteral("select count(*) from 工资项目表"));

    SetSystemInitial(*db, 1);

    for (const char *table : {"计件数据表", "计工数据表", "计罚数据表", "计奖数据表", "工资表"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QString::fromUtf8(table)), 0)
            << table;
    EXPECT_EQ(count(QStringLiteral("select count(*) from 工资项目表")), items);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 工序价格")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayrollSchemaTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PayrollSchemaTest);

} // namespace
