/*
 * Checks what a newly built database contains on each engine that testEngines() returns: seed
 * rows, column defaults, unique constraints and primary keys. The account set comes ready from a
 * test helper, while SchemaBuilder builds the catalog and the local settings inside an empty
 * database. The tests then run plain SQL and read single values back. Databases are held in local
 * variables of a test, so no test counts on rows that another added or deleted. The primary key
 * test asks the engine itself for its tables, through one helper that hides the difference between
 * SQLite and PostgreSQL.
 */
#include "core/data/money.h"
#include "schema/schema_builder.h"
#include "tests/support/test_databases.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The parameter is the engine, so a TEST_P body runs once for each entry of testEngines().
class AccountSetSchemaTest : public ::testing::TestWithParam<Engine> {};

// QVariant::toInt turns a null result into 0, so a check for at least one row fails on it just as
// it would on an empty table.
int count(Database &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

TEST_P(AccountSetSchemaTest, NewAccountSetHoldsItsSystemRows)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // Minimums instead of exact counts let the seed grow without breaking the test. Where a query
    // names certain ids, the minimum equals the number of ids: autoid in (1,2) must give 2, and a
    // missing row shows as 1.
    const std::pair<const char *, int> atLeast[] = {
        {"select count(*) from 权限明细", 100},
        {"select count(*) from 权限类别", 5},
        {"select count(*) from 操作员 where 编号=1000", 1},
        {"select count(*) from 企业体系 where autoid in (1,2)", 2},
        {"select count(*) from 基本资料", 1},
        {"select count(*) from 部门资料 where 编号=0", 1},
        {"select count(*) from 财_账户 where 账户编号 in (1,2)", 2},
        {"select count(*) from 仓库资料 where 仓库编号=1", 1},
        {"select count(*) from 财_会计科目 where 科目编号=502", 1},
        {"select count(*) from 财_会计科目 where 科目编号=508", 1},
        {"select count(*) from jdlsb", 1},
    };
    for (const auto &[sql, minimum] : atLeast)
        EXPECT_GE(count(*db, QString::fromUtf8(sql)), minimum) << sql;

    // Only rows with 删除=0 count here. The next test shows that a row added to this table without
    // that column gets 1, so an ordinary added row would not satisfy this check.
    for (int list : {3, 4, 5, 6, 7, 11, 17, 19}) {
        EXPECT_GT(count(*db, QStringLiteral("select count(*) from 公共数据表 where 类别=%1 and "
                                            "删除=0")
                                 .arg(list)),
                  0)
            << "list " << list;
    }
    // Every right number appears once and belongs to a known group.
    EXPECT_EQ(count(*db, QStringLiteral("select count(*) from (select 编号 from 权限明细 group by "
                                        "编号 having count(*)>1) d")),
              0);
    EXPECT_EQ(count(*db, QStringLiteral("select count(*) from 权限明细 where 组别 not in (select "
                                        "权限组别 from 权限类别)")),
              0);
}

TEST_P(AccountSetSchemaTest, RowsTheProgramAddsAreDeletableAndIdsFollowTheSeed)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // The inserts leave out 编号 and 删除, so the schema has to supply both. The checks below read the
    // 删除 that came from there.
    db->exec(QStringLiteral("insert into 部门资料(部门名称,shopid) values (:a,1)"),
             {{"a", "销售部"}});
    db->exec(QStringLiteral("insert into 工作职务(职务) values (:a)"), {{"a", "店长"}});
    db->exec(QStringLiteral("insert into 公共数据表(类别,类别名字,排列编号) values (14,:a,1)"),
             {{"a", "零售"}});
    // Sorting by 编号 downwards makes the query start with the highest number. That is the row just
    // inserted only if generated numbers continue after the seeded ones; with a counter starting
    // too low, a seed row would be read instead.
    for (const char *table : {"部门资料", "工作职务"}) {
        EXPECT_NE(db->scalar(QStringLiteral("select 删除 from %1 order by 编号 desc")
                                 .arg(QString::fromUtf8(table)))
                      .toInt(),
                  0)
            << table;
    }
    EXPECT_EQ(count(*db, QStringLiteral("select 删除 from 公共数据表 where 类别=14")), 1);
}

TEST_P(AccountSetSchemaTest, MachineRegisterIsUniqueByNameAndNumber)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // Each rejected insert repeats just one value of this stored pair: first the name with a new
    // number, then the number with a new name. A single constraint over both columns together
    // would let both through.
    db->exec(QStringLiteral("insert into jywjh(jqname,autoid) values ('pc-a',1)"));
    EXPECT_ANY_THROW(
        db->exec(QStringLiteral("insert into jywjh(jqname,autoid) values ('pc-a',2)")));
    EXPECT_ANY_THROW(
        db->exec(QStringLiteral("insert into jywjh(jqname,autoid) values ('pc-b',1)")));
}

TEST_P(AccountSetSchemaTest, CatalogAndLocalSettingsCreateOnEitherEngine)
{
    // The test inserts nothing itself, so the rows looked up below must have been written by the
    // two create calls.
    DatabasePtr catalog = openEmptyDatabase(GetParam());
    SchemaBuilder::createCatalog(*catalog);
    EXPECT_EQ(catalog->scalar(QStringLiteral("select today from foundday where id=0")).toDate(),
              QDate::currentDate());
    DatabasePtr local = openEmptyDatabase(GetParam());
    SchemaBuilder::createLocalSettings(*local);
    EXPECT_EQ(count(*local, QStringLiteral("select count(*) from 一般数据表 where 编号=1")), 1);
    EXPECT_EQ(count(*local, QStringLiteral("select count(*) from dlzl where 编号=2")), 1);
}

// Every table of the database, as the engine's own catalogue names it, with whether it has a
// primary key. SQLite's internal tables and the virtual search table are not ours to key.
QMap<QString, bool> tablesAndKeys(Database &db)
{
    const QString sql =
        db.engine() == Engine::PostgreSQL
            ? QStringLiteral("select t.table_name, exists (select 1 from "
                             "information_schema.table_constraints c where c.table_schema = "
                             "t.table_schema and c.table_name = t.table_name and "
                             "c.constraint_type = 'PRIMARY KEY') from information_schema.tables t "
                             "where t.table_schema = current_schema() and t.table_type = 'BASE "
                             "TABLE'")
            : QStringLiteral("select m.name, exists (select 1 from pragma_table_info(m.name) "
                             "where pk > 0) from sqlite_master m where m.type = 'table' and "
                             "substr(m.name, 1, 7) <> 'sqlite_' and m.sql not like 'CREATE "
                             "VIRTUAL TABLE%'");
    QMap<QString, bool> tables;
    QSqlQuery query = db.exec(sql);
    // The keys are lower case, so a caller must lower its own name before looking it up.
    while (query.next())
        tables.insert(query.value(0).toString().toLower(), query.value(1).toBool());
    return tables;
}

TEST_P(AccountSetSchemaTest, EveryTableHasAPrimaryKey)
{
    DatabasePtr accountSet = openTestAccountSet(GetParam());
    DatabasePtr catalog = openEmptyDatabase(GetParam());
    SchemaBuilder::createCatalog(*catalog);
    DatabasePtr local = openEmptyDatabase(GetParam());
    SchemaBuilder::createLocalSettings(*local);

    const QMap<QString, bool> accountSetTables = tablesAndKeys(*accountSet);
    // This loop finds a table that the builder lists but the database lacks. The later one takes
    // its names from the engine, so it also covers tables absent from that list.
    for (const QString &table : SchemaBuilder::accountSetTables())
        EXPECT_TRUE(accountSetTables.contains(table.toLower())) << table.toStdString();
    for (Database *db : {accountSet.get(), catalog.get(), local.get()}) {
        const QMap<QString, bool> tables = tablesAndKeys(*db);
        // An empty map would let the loop below pass without a single check.
        EXPECT_FALSE(tables.isEmpty());
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            EXPECT_TRUE(it.value()) << it.key().toStdString() << " has no primary key";
    }
}

// Writers leave these columns out and readers take 0 for open and −1 for no partner: a row
// inserted with its number alone starts open, unsettled and without partners.
TEST_P(AccountSetSchemaTest, MoneyRowsStartOpenWithoutTheColumnsGiven)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const struct {
        const char *table;
        const char *column;
        int expected;
    } cases[] = {
        {"财_借贷表", "单位编号", -1}, {"财_借贷表", "单位编号1", -1}, {"财_借贷表", "结算", 0},
        {"财_借贷表", "结算金额", 0},  {"财_借贷表", "借款", 0},       {"财_审核", "审核", 0},
        {"财_现金流量表", "结算", 0},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        // Clearing the table leaves the inserted row as the only one the query can read. It also
        // removes the N1 of the case before, since 财_借贷表 comes up five times.
        db->exec(QStringLiteral("delete from %1").arg(table));
        db->exec(QStringLiteral("insert into %1(单号) values ('N1')").arg(table));
        const QVariant value =
            db->scalar(QStringLiteral("select %1 from %2").arg(QString::fromUtf8(c.column), table));
        // Comparing as text without decimals lets one check serve flags, partner numbers and
        // amounts: an expected −1 is matched as "-1".
        EXPECT_EQ(Money::fromSql(value).toString(0), QString::number(c.expected))
            << c.table << "." << c.column;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountSetSchemaTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest reports a failure for a parameterized suite that ends up with no tests, as when
// testEngines() returns an empty list. This line permits that case.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AccountSetSchemaTest);

} // namespace
