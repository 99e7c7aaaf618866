/*
 * Checks that an account set made in an older state comes out of UpgradeAccountSet like a set made
 * new, on the engines that testEngines() gives. The usual path is to open a new set, note its
 * object names, index definitions or rows, take objects away or put older forms in their place,
 * write an older version number, upgrade, and compare with what was noted. The noting has to come
 * before the first drop. Only some objects are taken back while all later steps run, so a step
 * must cope with finding its work already done. The last three tests pass hand-made steps instead,
 * to cover failure, simultaneous clients and planner statistics.
 */
#include "core/data/db_error.h"
#include "core/data/money.h"
#include "schema/schema_builder.h"
#include "schema/schema_upgrade.h"
#include "tests/support/older_account_set.h"
#include "tests/support/query_rows.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The parameter is the engine. The fixture keeps no state of its own: each test opens its own
// databases and hands them to the helpers, so tests can't disturb one another through it. Helpers
// are static except indexDefinition, which asks GetParam() for the engine.
class SchemaUpgradeTest : public ::testing::TestWithParam<Engine> {
protected:
    // How many steps a set at `version` runs (the numbers need not be consecutive).
    static int stepsAfter(int version)
    {
        // Counting from the real step list keeps the expected numbers right when a step is
        // appended, so older tests need no change for it.
        const SchemaUpgradeSteps &steps = AccountSetUpgradeSteps();
        // The comparison is strict: a step whose number equals the set's version counts as done.
        // With steps numbered 1, 2 and 4, for example, a set at 2 runs one step and a set at 3
        // also runs one.
        return int(std::count_if(steps.begin(), steps.end(), [version](const SchemaUpgradeStep &s) {
            return s.version > version;
        }));
    }

    static QStringList objectNames(Database &db)
    {
        // The dialect supplies the query because each engine keeps its own catalogue. Only names
        // are returned, so an object of the right name with the wrong columns passes a comparison
        // of these lists; tests about columns use indexDefinition or columnNames as well.
        QSqlQuery names = db.exec(db.dialect().schemaObjectNames());
        QStringList result;
        while (names.next())
            result << names.value(0).toString();
        // An upgraded set makes its objects in another order than a new set does, so the lists can
        // only be compared once sorted.
        result.sort();
        return result;
    }

    // The cash journal's index by account: with 结算 and the amounts on SQLite, by entry date
    // alone on PostgreSQL.
    static QString cashFlowAccountIndex(Engine engine)
    {
        return engine == Engine::PostgreSQL ? QStringLiteral("ix_cashflow_account_day")
                                            : QStringLiteral("ix_cashflow_open_totals");
    }

    // How the engine's catalogue spells the index's definition.
    QString indexDefinition(Database &db, const QString &index) const
    {
        // SQLite keeps the text of the CREATE INDEX statement as it was written, while PostgreSQL
        // rebuilds a definition from its catalogue. Comparing definitions on SQLite therefore also
        // demands that the upgrade step and the making of a new set spell the statement alike.
        // Definitions are comparable within one engine only.
        const QString definitionOf =
            GetParam() == Engine::SQLite
                ? QStringLiteral("select sql from sqlite_master where name=:n")
                : QStringLiteral("select indexdef from pg_indexes where indexname=:n");
        return db.scalar(definitionOf, {{QStringLiteral("n"), index}}).toString();
    }

    // The table's column names in their order.
    static QStringList columnNames(Database &db, const QString &table)
    {
        // The condition 1=0 fetches no row, yet the result still describes its columns, so this
        // works on an empty table too.
        const QSqlRecord record =
            db.exec(QStringLiteral("select * from %1 where 1=0").arg(table)).record();
        // The names stay unsorted on purpose: two tables with the same columns in another order
        // give different lists.
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

    // Each row comes back as one string with its values joined by a bar, as in "1|H1". Queries
    // here often cast or scale decimals to integers first, since the engines may write the same
    // decimal differently as text.
    static QStringList rows(Database &db, const QString &sql, const SqlParams &params = {})
    {
        return QueryRows(db, sql, params);
    }

    // Goods and customers whose texts hold upper case, characters outside the basic plane,
    // quotes, short barcodes and the "0" of goods without one.
    static void addGoodsAndCustomers(Database &db, int from, int count)
    {
        // Both arrays are read at i % 5, so name and barcode go in fixed pairs. For i = 3 the
        // goods are "Ab线3" with barcode "69012345", mnemonic LSD (odd i) and category 电脑 (3
        // divides i); the customer is number 1003 with card 100003, type 3 and 公私 1.
        const char *names[] = {"螺丝刀", "𠮷野家", "O'Neil扳手", "Ab线", "100%纯棉"};
        const char *barcodes[] = {"1", "Ab", "0", "69012345", ""};
        // Goods get their number from the database, customers get 1000 + i. A second call on the
        // same set must therefore start after the range of the first, as the calls with (1, 60)
        // and (61, 20) do.
        for (int i = from; i < from + count; ++i) {
            const QString name = QString::fromUtf8(names[i % 5]) + QString::number(i);
            db.exec(QStringLiteral("insert into 商品资料(品名,条码助记,类别,条形码) "
                                   "values (:n,:m,:c,:b)"),
                    {{"n", name},
                     {"m", i % 2 ? QStringLiteral("LSD") : QStringLiteral("jyJ")},
                     {"c", i % 3 ? QStringLiteral("五金") : QStringLiteral("电脑")},
                     {"b", QString::fromUtf8(barcodes[i % 5])}});
            // The phone is an eleven-digit number, too large for a 32-bit int, so the sum is done
            // in long long before it becomes text. Two customers in three get card number 0, which
            // gives the search a common value besides the distinct ones.
            db.exec(
                QStringLiteral("insert into Zorvik_客户资料(编号,名称,拼音助记,联系人,电话,"
                               "地区,地址,卡号,类别,公私) values (:i,:n,:m,:c,:p,:r,:a,:k,:t,:o)"),
                {{"i", 1000 + i},
                 {"n", name + QStringLiteral("公司")},
                 {"m", QStringLiteral("KjGs")},
                 {"c", i % 2 ? QStringLiteral("Lee") : QStringLiteral("张经理")},
                 {"p", QString::number(13800000000LL + i)},
                 {"r", QStringLiteral("珠海")},
                 {"a", QStringLiteral("东路%1号").arg(i)},
                 {"k", i % 3 ? 0 : 100000 + i},
                 {"t", i % 4},
                 {"o", i % 2}});
        }
    }

    static const QStringList &payrollViews()
    {
        // The order matters to callers that drop these one by one: the four detail views come
        // before the four amount views they are built on, and PostgreSQL refuses to drop a view
        // another still uses. The first two characters of a name are also those of its entry
        // table, which one test relies on to build 计件数据表 from 计件工资明细视图.
        static const QStringList views = {
            QStringLiteral("计件工资明细视图"), QStringLiteral("计工工资明细视图"),
            QStringLiteral("计罚工资明细视图"), QStringLiteral("计奖工资明细视图"),
            QStringLiteral("计件金额视图"),     QStringLiteral("计工金额视图"),
            QStringLiteral("计罚金额视图"),     QStringLiteral("计奖金额视图")};
        return views;
    }

    // The payroll entry tables as they were before each entry kept its amount: no amount column
    // and no indexes over it (the views, which may show the column, are dropped first).
    static void dropEntryAmounts(Database &db)
    {
        // The views go first because PostgreSQL will not drop a column that a view reads. IF
        // EXISTS lets this run on a set where some of them are already gone.
        for (const QString &view : payrollViews())
            db.execDirect(QStringLiteral("DROP VIEW IF EXISTS ") + view);
        // The indexes go before the column they cover, since SQLite refuses to drop an indexed
        // column. The two loops form names such as ix_piecework_entry_amount and
        // ix_bonus_day_amount, eight in all; these have no IF EXISTS, so a missing one fails the
        // test at once.
        for (const char *table : {"piecework", "timework", "penalty", "bonus"}) {
            for (const char *index : {"_entry_amount", "_day_amount"})
                db.execDirect(QStringLiteral("DROP INDEX ix_") + QString::fromUtf8(table) +
                              QString::fromUtf8(index));
        }
        for (const char *table : {"计件数据表", "计工数据表", "计罚数据表", "计奖数据表"})
            db.execDirect(QStringLiteral("ALTER TABLE %1 DROP COLUMN 金额万分")
                              .arg(QString::fromUtf8(table)));
    }

    static QStringList payrollPresets(Database &db)
    {
        // Both preset tables go into one list, categories first. The disabled and deleted flags
        // are read too, so a preset that came back with the right name but another state shows up
        // as a difference.
        return rows(db, QStringLiteral("select 编号,类别,奖罚 from 工资分类表 order by 编号")) +
               rows(db, QStringLiteral("select 编号,类别,项目,金额,奖罚,停用,删除 from 工资项目表 "
                                       "order by 编号"));
    }

    static QStringList grams(Database &db)
    {
        // The goods' and the customers' short words are put in one list, sorted so that the order
        // in which rows were written doesn't count. A bulk fill and a row-by-row fill by triggers
        // can then be compared directly.
        return rows(db, QStringLiteral("select 词,序类别,序品名,序编号,全码 from 商品短词 "
                                       "order by 序编号,词,序类别,序品名")) +
               rows(db, QStringLiteral("select 词,种,序类别,序公私,序编号 from 客户短词 "
                                       "order by 序编号,种,词,序类别,序公私"));
    }

    // SQLite's trigram tables, asked for a text, against a scan of the rows they index.
    static void expectTrigramTablesFindWhatAScanFinds(Database &db)
    {
        // Each text has at least three characters, the shortest a trigram index can answer; 𠮷野家
        // counts as three although its first character takes two UTF-16 units. "ab线" is stored as
        // "Ab线", so it also checks that case is ignored, and "138000" and "东路1" occur only in the
        // customers' phone and address.
        for (const char *text : {"螺丝刀", "ab线", "LSD", "𠮷野家", "138000", "东路1", "Lee"}) {
            // The same text is prepared twice, as a match expression for the index and as a LIKE
            // pattern for the scan. Both values are bound for both queries, though each query
            // names only one of them.
            const SqlParams bind{{"q", Dialect::indexedContainsValue(QString::fromUtf8(text))},
                                 {"t", Dialect::likeContains(QString::fromUtf8(text))}};
            // The index's rowid is the goods' number, so the two lists hold the same kind of
            // value. A row missing from the index, or one left behind after a delete, makes them
            // differ.
            EXPECT_EQ(rows(db,
                           QStringLiteral("select rowid from 商品搜索 where 商品搜索 match :q "
                                          "order by rowid"),
                           bind),
                      rows(db,
                           QStringLiteral("select 商品编号 from 商品资料 where 品名 like :t "
                                          "or 条码助记 like :t order by 商品编号"),
                           bind))
                << text;
            // The scan has to name the same columns the index covers. The card number is a number
            // in the table, hence the cast to text before LIKE.
            EXPECT_EQ(rows(db,
                           QStringLiteral("select rowid from 客户搜索 where 客户搜索 match :q "
                                          "order by rowid"),
                           bind),
                      rows(db,
                           QStringLiteral(
                               "select 编号 from Zorvik_客户资料 where 拼音助记 like :t or "
                               "名称 like :t or 联系人 like :t or cast(卡号 as text) like :t "
                               "or 地区 like :t or 地址 like :t or 电话 like :t order by 编号"),
                           bind))
                << text;
        }
    }
};

// The baseline for the other tests: they take a new set as the model of a finished upgrade, which
// holds only if a new set is at the newest version with nothing pending.
TEST_P(SchemaUpgradeTest, ANewAccountSetIsAtTheNewestVersionAndRunsNoStep)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_FALSE(AccountSetUpgradePending(*db));
    EXPECT_EQ(UpgradeAccountSet(*db), 0);
}

// The widest upgrade, from version 0, with data written both before and after the set was made
// old. It covers objects, presets, numbering, the filled search rows and a second opening.
TEST_P(SchemaUpgradeTest, AnOlderSetGetsWhatANewSetHasFilledAsTheTriggersFillIt)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // Objects and presets are noted before any data is added or dropped, as the pattern for the
    // comparisons after the upgrade.
    const QStringList newSetObjects = objectNames(*db);
    const QStringList newSetPresets = payrollPresets(*db);
    // These sixty are written while the triggers of a new set are still at work. The twenty added
    // after MakeLikeAnOlderAccountSet, and the changes that follow, reach the search tables only
    // through the upgrade's fill.
    addGoodsAndCustomers(*db, 1, 60);
    MakeLikeAnOlderAccountSet(*db);
    EXPECT_EQ(AccountSetVersion(*db), 0);
    // Written while the set is old: nothing keeps grams of these.
    addGoodsAndCustomers(*db, 61, 20);
    // The fill must read the rows as they stand now. Goods below 10 lose their old name and
    // barcode, so short words of the old texts must not appear for them.
    db->exec(QStringLiteral("update 商品资料 set 品名='改名AB', 条形码='7' where 商品编号 < 10"));
    // Customers are numbered from 1001, so this changes the nine from 1001 to 1009. It touches the
    // type as well as the address, because the short words carry sorting columns beside the word
    // itself.
    db->exec(QStringLiteral("update Zorvik_客户资料 set 地址='西路', 类别=9 where 编号 < 1010"));
    // Gaps in the numbers make sure the fill goes by the rows present and not by a running range.
    db->exec(QStringLiteral("delete from 商品资料 where 商品编号 between 20 and 25"));

    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(0));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(payrollPresets(*db), newSetPresets);
    // An item the clerk adds is numbered after the presets.
    const QString lastItem = QStringLiteral("select max(编号) from 工资项目表");
    // Taken before the insert below, so it is the highest number among the presets the upgrade
    // wrote.
    const int presetItems = db->scalar(lastItem).toInt();
    db->exec(QStringLiteral("insert into 工资项目表(类别,项目) values (1,'新项目')"));
    // Rows written with explicit numbers don't move a PostgreSQL sequence. If the step that writes
    // the presets left the counter behind, this insert would collide with a preset or take a
    // number below the last one.
    EXPECT_EQ(db->scalar(lastItem).toInt(), presetItems + 1);
    const QStringList filled = grams(*db);
    // Stops the test if the fill made little or nothing; otherwise the comparison further down
    // could succeed on two nearly empty lists.
    ASSERT_GT(filled.size(), 1000);
    if (GetParam() == Engine::SQLite)
        expectTrigramTablesFindWhatAScanFinds(*db);
    // What the triggers make of every row, as in a set that had them all along.
    db->exec(QStringLiteral("update 商品资料 set 品名=品名"));
    // Setting a column to itself changes no value but still fires the update triggers, which write
    // the row's short words afresh. If the list then equals the one from before, the upgrade's
    // fill and the triggers agree for every row left in the set.
    db->exec(QStringLiteral("update Zorvik_客户资料 set 名称=名称"));
    EXPECT_EQ(grams(*db), filled);

    // Opened again: nothing left to run.
    EXPECT_EQ(UpgradeAccountSet(*db), 0);
}

// Only the counter table is taken away, while the objects of later steps stay in place. The steps
// after version 1 therefore run over their own finished work, which must neither fail nor leave
// anything extra.
TEST_P(SchemaUpgradeTest, ASetWithSearchObjectsGetsTheNumberCounters)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    db->execDirect(QStringLiteral("DROP TABLE 编号计数"));
    SetAccountSetVersion(*db, 1);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(1));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithNumberCountersGetsTheStockDocumentTablesEmpty)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Dropping comes through a shared helper because the stock documents consist of several
    // objects that belong together. The version is written after it, so the upgrade sees a set
    // that never had them.
    DropStockDocumentTables(*db);
    SetAccountSetVersion(*db, 2);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(2));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The made tables take a document as a new set's do.
    db->exec(QStringLiteral("insert into 仓库调拨主表(单号,调出仓,调入仓) values ('H1',1,2)"));
    db->exec(QStringLiteral("insert into 仓库调拨明细(单号,商品编号) values ('H1',1)"));
    // The serial number was not given in the insert. Reading 1 shows both that the table came
    // empty and that it numbers its rows by itself.
    EXPECT_EQ(rows(*db, QStringLiteral("select 流水号,单号 from 仓库调拨主表")),
              QStringList{QStringLiteral("1|H1")});
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentTablesGetsTheTradeReportViews)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Nine views are listed in one FROM, so a single query returns the columns of all of them, in
    // a fixed order. The condition 1=0 keeps their product from being worked out.
    const QString viewColumns = QStringLiteral(
        "select * from 销售明细视图, 商品退货明细视图, 销售POS明细视图, 销售明细收款视图, "
        "商品出仓视图, 销售订单明细视图, 进货订单明细分析视图, 供应商商品采购汇总视图, "
        "退货主表视图 "
        "where 1=0");
    // Noted before the views are dropped. Comparing names of objects alone would miss a view that
    // came back with a column renamed, missing or moved.
    const QSqlRecord newSetColumns = db->exec(viewColumns).record();
    DropTradeReportViews(*db);
    SetAccountSetVersion(*db, 4);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(4));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    const QSqlRecord upgradedColumns = db->exec(viewColumns).record();
    // An assertion that ends the test, because the loop below uses one index for both records and
    // needs them equally long.
    ASSERT_EQ(upgradedColumns.count(), newSetColumns.count());
    for (int column = 0; column < newSetColumns.count(); ++column)
        EXPECT_EQ(upgradedColumns.fieldName(column), newSetColumns.fieldName(column));
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentsGetsTheServiceDeskAndItsPartsSalesABranch)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Besides its tables the service desk brings rows into shared tables: two rights and the fault
    // types. They are noted here and compared after the upgrade, since a check of object names
    // would not see them missing.
    const QString rightsAndFaults =
        QStringLiteral("select 编号,明细,组别 from 权限明细 where 编号 in (143,144) order by 编号");
    const QStringList newSetRights = rows(*db, rightsAndFaults);
    const QStringList newSetFaults = rows(*db, QStringLiteral("select * from Zorvik_故障类型"));
    DropServiceDesk(*db);
    // Written after the service desk is gone and without a branch, so it stands for a sale from
    // before the upgrade. The check for "A1|1" below then shows that existing sales are given
    // branch 1.
    db->exec(QStringLiteral("insert into Zorvik_销售主表(单号) values ('A1')"));
    SetAccountSetVersion(*db, 4);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(4));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, rightsAndFaults), newSetRights);
    // Without this, two empty lists of rights would count as equal.
    ASSERT_EQ(newSetRights.size(), 2);
    EXPECT_EQ(rows(*db, QStringLiteral("select * from Zorvik_故障类型")), newSetFaults);
    EXPECT_EQ(rows(*db, QStringLiteral("select 单号,shopid from Zorvik_销售主表")),
              QStringList{QStringLiteral("A1|1")});
    // A ticket takes the defaults every reader relies on.
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,客户编号) values ('B1',5)"));
    // Only two columns were given in the insert, so the values read here are defaults: "-" for the
    // number and 0 for both flags. The CASE turns the two amounts into a plain 0 or 1, because a
    // zero decimal may be written as 0 or 0.0000 depending on the engine.
    EXPECT_EQ(
        rows(*db,
             QStringLiteral(
                 "select 维护单号,完成,收款,case when 收款金额=0 and 利润=0 then 0 else 1 end from "
                 "Zorvik_维护资料")),
        QStringList{QStringLiteral("-|0|0|0")});
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentsGetsTheGoodsFlowDayIndex)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The smallest form of the pattern: one index is taken away and must be back after the upgrade
    // from version 4.
    db->execDirect(QStringLiteral("DROP INDEX ix_goods_flow_day"));
    SetAccountSetVersion(*db, 4);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(4));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithDailyFlowTotalsGetsTheHoldingIndexes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    for (const char *index : {"ix_stock_goods_held", "ix_stock_warehouse_held"})
        db->execDirect(QStringLiteral("DROP INDEX ") + QString::fromLatin1(index));
    // An index of this name can be made only because a new set has none. The upgrade therefore has
    // two things to do, make the two indexes dropped above and remove this one; the comparison of
    // names fails if either is left out.
    db->execDirect(QStringLiteral("CREATE INDEX ix_stock_warehouse ON 仓库库存 (仓库编号)"));
    SetAccountSetVersion(*db, 21);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(21));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithTheServiceDeskGetsTheTradeReportIndexes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The names cover till sales, sales orders, purchase orders and return lines. DROP INDEX has
    // no IF EXISTS here, so renaming one of them in the schema makes this test fail at the drop
    // and not pass unnoticed.
    for (const char *index : {"ix_till_sale_date", "ix_till_sale_branch_date", "ix_sales_order_due",
                              "ix_purchase_order_written", "ix_sales_return_line_goods"})
        db->execDirect(QStringLiteral("DROP INDEX ") + QString::fromLatin1(index));
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentsGetsTheStockInSplitAndAssemblyTables)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Three pairs of a main table and its lines. Dropping a table also drops its indexes, so the
    // comparison of names covers those as well.
    for (const char *table : {"仓库进仓主表", "仓库进仓明细", "产品拆分主表", "产品拆分明细",
                              "产品组装主表", "产品组装明细"})
        db->execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // Packs keep their fractions.
    db->exec(QStringLiteral("insert into 仓库进仓明细(单号,商品编号,件数量,件规格) values "
                            "('JC0110000001',1,2.5,12)"));
    // 2.5 packs of 12 make 30 exactly; a pack column that held whole numbers would give 24 or 36.
    // Comparing as Money avoids depending on how many decimals the engine writes.
    EXPECT_EQ(Money::fromSql(db->scalar(QStringLiteral("select 件数量*件规格 from 仓库进仓明细"))),
              Money::fromInt(30));
}

TEST_P(SchemaUpgradeTest, ASetWithoutTheOfficeTablesGetsThem)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Such a set had no search indexes of the notes either.
    DropNoteSearchObjects(*db);
    for (const char *table : {"filedepot", "日常记录", "Zorvik_公告表", "Zorvik_建议表"})
        db->execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    // Starting at 8 makes the run pass the step that makes the note table as well as the later one
    // that adds the search objects, so the order of those steps is tested too.
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithoutTheFileListIndexGetsIt)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The table itself stays, so this is a set that has the office tables and lacks only their
    // list index.
    db->execDirect(QStringLiteral("DROP INDEX ix_filedepot_list"));
    SetAccountSetVersion(*db, 23);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(23));
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentsGetsTheSettlementTablesAndItems)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The items are rows of a shared account table, found by the parent numbers 902 and 903. They
    // are noted first because DropSettlementTables takes them back along with the tables.
    const QString items =
        QStringLiteral("select 科目编号,科目名称,所属科目,对应类别 from 财_会计科目 "
                       "where 所属科目 in (902,903) order by 科目编号");
    const QStringList newSetItems = rows(*db, items);
    DropSettlementTables(*db);
    SetAccountSetVersion(*db, 4);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(4));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, items), newSetItems);
    // The made tables take a credit document and show a line with its item's date.
    db->exec(QStringLiteral("insert into 财_客户挂账(单号,单位编号) values ('4A',1)"));
    // The settlement line written next names only the document number 4A. Its remark 挂账 exists
    // just in this row, so reading "S1|挂账" from the view shows that the view joins the line to the
    // right item.
    db->exec(QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,业务日期,备注) "
                            "values ('4A','借',1,10,'2026-01-02','挂账')"));
    db->exec(QStringLiteral("insert into 财_结算明细(单号,单据号,本次款项) values ('S1','4A',3)"));
    EXPECT_EQ(rows(*db, QStringLiteral("select 单号,备注 from 结算明细视图")),
              QStringList{QStringLiteral("S1|挂账")});
}

TEST_P(SchemaUpgradeTest, ASetWithTheGoodsFlowDayIndexGetsTheDebtViews)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // No rows are written here: what counts is that the views exist again under their names after
    // the upgrade from 8.
    DropDebtViews(*db);
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

TEST_P(SchemaUpgradeTest, ASetWithSettlementTablesGetsTheMoneyDocuments)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The helper removes the expense and related money documents together; the step has to bring
    // back their tables and the view over the lines that is read below.
    DropMoneyDocuments(*db);
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The made tables take an expense with a line, read through its view.
    db->exec(
        QStringLiteral("insert into 财_收支主表(单号,日期,shopid) values ('N1','2026-01-02',1)"));
    db->exec(QStringLiteral("insert into 财_收支明细(单号,类别,金额) values ('N1',508,5)"));
    // The value 0 for 收支 was not written by either insert, so it shows what the view gives for an
    // expense when that column is left alone.
    EXPECT_EQ(rows(*db, QStringLiteral("select 单号,收支,类别 from 收支明细视图")),
              QStringList{QStringLiteral("N1|0|508")});
}

TEST_P(SchemaUpgradeTest, AnOlderSetGetsTheFinanceTotalRowsAndTheRequestLog)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    const QString named =
        QStringLiteral("select 类别,业务名称,显示类别 from 财_业务总结 order by 类别");
    // Read before the table is dropped: the rows belong to what a new set is given, and the step
    // has to write them again, not just make an empty table.
    const QStringList newSetRows = rows(*db, named);
    // Fixes the number of total rows. If a new set came without them, the later comparison of two
    // empty lists would prove nothing.
    ASSERT_EQ(newSetRows.size(), 33);
    db->execDirect(QStringLiteral("drop table 财_业务总结"));
    db->execDirect(QStringLiteral("drop table jytjb"));
    // Both tables are gone at this point, so the steps after 15 must make the request log too,
    // which is checked by its name only.
    SetAccountSetVersion(*db, 15);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(15));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, named), newSetRows);
}

TEST_P(SchemaUpgradeTest, ASetWithStockDocumentsGetsTheProductionTablesAndItem)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    const QString item = QStringLiteral(
        "select 科目编号,科目名称,所属科目,说明 from 财_会计科目 where 科目编号=90409");
    const QStringList newSetItem = rows(*db, item);
    // Unlike the other tests, the expected text is written out, so that a change of the item in
    // the new-set data is noticed here and not only a difference between new and upgraded sets.
    ASSERT_EQ(newSetItem, QStringList{QStringLiteral("90409|生产业务|904|生产管理单")});
    DropProduction(*db);
    SetAccountSetVersion(*db, 8);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(8));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, item), newSetItem);
    // Budget quantities keep their decimals in the made tables.
    db->exec(QStringLiteral("insert into 成品计算明细(单号,商品编号,数量) values ('JS1',1,0.3)"));
    // Compared as a number because the engines may write 0.3 with a different count of decimals.
    // If no row came back, value(0) gives an empty string, which converts to 0 and fails the check
    // without reading past the list.
    EXPECT_EQ(rows(*db, QStringLiteral("select 数量 from 成品计算明细")).value(0).toDouble(), 0.3);
}

TEST_P(SchemaUpgradeTest, ASetWithTheServiceDeskGetsTheServiceRecords)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Only the records added on top of the service desk are taken back; the desk's own tables
    // stay, as in a set at version 15.
    DropServiceRecords(*db);
    SetAccountSetVersion(*db, 15);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(15));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // A repair charge keeps its cents in the made table.
    db->exec(QStringLiteral("insert into Zorvik_返修管理(单号,送修收费) values ('1',12.5)"));
    // A column that held whole numbers would give 12 or 13. Money makes 12.5 and 12.50 equal,
    // whatever form the engine returns.
    EXPECT_EQ(Money::fromSql(db->scalar(QStringLiteral("select 送修收费 from Zorvik_返修管理"))),
              *Money::parse(QStringLiteral("12.50")));
}

// Sets made before indexes that later steps add: each gets them as a new set has them. Before 19
// the unsettled items' index and the settlement windows' index by kind and branch; before 22 the
// decision centre's indexes of unsettled amounts and till line costs; before 50 the unsettled
// items' indexes by kind and party of the settlement windows' party list; before 53 the
// documents' index by kind, branch and number.
TEST_P(SchemaUpgradeTest, ASetWithoutTheIndexesOfALaterStepGetsThem)
{
    // Each entry holds the version to start from and the indexes such a set lacks. A new case
    // needs a version below the step that makes the index, otherwise the step doesn't run and the
    // comparison of names fails.
    const struct {
        int version;
        QStringList indexes;
    } steps[] = {
        {18,
         {QStringLiteral("ix_openitem_unsettled"), QStringLiteral("ix_settlement_side_branch")}},
        {21,
         {QStringLiteral("ix_openitem_unsettled_amounts"), QStringLiteral("ix_till_line_cost")}},
        {49,
         {QStringLiteral("ix_openitem_open_customer"),
          QStringLiteral("ix_openitem_open_supplier")}},
        {51, {QStringLiteral("ix_settlement_side_number")}},
    };
    for (const auto &step : steps) {
        // The checks are the same for each entry, so the version is put into the failure message
        // to tell which one broke.
        SCOPED_TRACE(step.version);
        // A fresh database for each entry, so that the indexes dropped for one case and the steps
        // run for it have no effect on the next.
        DatabasePtr db = openTestAccountSet(GetParam());
        const QStringList newSetObjects = objectNames(*db);
        for (const QString &index : step.indexes)
            db->execDirect(QStringLiteral("DROP INDEX ") + index);
        SetAccountSetVersion(*db, step.version);
        EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(step.version));
        EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
        EXPECT_EQ(objectNames(*db), newSetObjects);
    }
}

// A set made before the daily goods-flow totals: the table comes, filled from the flow rows.
TEST_P(SchemaUpgradeTest, ASetWithFlowsGetsTheirDailyTotals)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Dropped before the flow rows are written. The totals read at the end can then come only from
    // the fill in the upgrade.
    db->execDirect(QStringLiteral("DROP TABLE 商品流通日汇总"));
    // The flow rows carry a time of day while the totals are kept by day, so the fill has to group
    // by the date part.
    const QDateTime day(QDate(2024, 6, 1), QTime(9, 0));
    for (const auto &[number, type, in, out] :
         {std::tuple{"J1", "采购进仓", 10, 0}, {"J2", "采购进仓", 5, 0}, {"X1", "销售出库", 0, 3}})
        db->exec(QStringLiteral("insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,"
                                "出数量,价格) values (:n,1,:d,:t,1,:i,:o,2)"),
                 {{"n", QString::fromLatin1(number)},
                  {"d", day},
                  {"t", QString::fromUtf8(type)},
                  {"i", in},
                  {"o", out}});
    SetAccountSetVersion(*db, 20);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(20));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The two purchases are joined into one row of two flows with 10 + 5 = 15 in; the sale stays
    // apart with 3 out because its type differs. Sorting by the number of flows puts the purchases
    // first.
    EXPECT_EQ(rows(*db, QStringLiteral("select 类型, 行数, cast(进数量 as integer), cast(出数量 as "
                                       "integer) from 商品流通日汇总 order by 行数 desc")),
              (QStringList{QStringLiteral("采购进仓|2|15|0"), QStringLiteral("销售出库|1|0|3")}));
}

// A set made before the sales and till lines' daily totals: the tables come, filled from the
// lines (two sales lines of one goods on 1 June, a till sale at 23:59:59 on its own day).
TEST_P(SchemaUpgradeTest, ASetWithSalesAndTillLinesGetsTheirDailyTotals)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Both totals tables go before the bills and lines are written, so no total can have been kept
    // along the way.
    db->execDirect(QStringLiteral("DROP TABLE 销售日汇总"));
    db->execDirect(QStringLiteral("DROP TABLE 销售pos日汇总"));
    for (const char *sql :
         {"insert into 销售主表(销售单号,销售日期,shopid) values ('X1','2024-06-01',2)",
          "insert into 销售明细(单号,商品编号,数量,商品价格) values ('X1',5,2,1.5),('X1',5,3,2)",
          "insert into 销售pos主表(销售单号,销售日期,shopid) values ('T1','2024-06-01 23:59:59',1)",
          "insert into 销售pos明细(单号,商品编号,数量,商品价格,进价,销售金额,进货金额) values "
          "('T1',6,4,10,8,40,32)"})
        db->exec(QString::fromUtf8(sql));
    SetAccountSetVersion(*db, 34);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(34));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The two lines of goods 5 in branch 2 become one row: 2 lines, quantity 2 + 3 = 5, amount 2 ×
    // 1.5 + 3 × 2 = 9. The date and the branch stand on the bill only, so the fill has to join
    // lines to their bill.
    EXPECT_EQ(rows(*db, QStringLiteral("select 商品编号, shopid, 行数, cast(数量 as integer), "
                                       "cast(销售金额 as integer) from 销售日汇总")),
              QStringList{QStringLiteral("5|2|2|5|9")});
    // One second before midnight must still count for 1 June; a fill that rounded the time would
    // move it to the next day. The amount less the cost is 40 − 32 = 8, which checks both columns
    // in one value.
    EXPECT_EQ(rows(*db,
                   QStringLiteral("select 商品编号, shopid, 行数, cast(销售金额-进货金额 as "
                                  "integer) from 销售pos日汇总 where 日期=:d"),
                   {{"d", QDate(2024, 6, 1)}}),
              QStringList{QStringLiteral("6|1|1|8")});
}

// A set whose sales lines' daily totals were kept without the lines' profit and without the
// indexes by day: they come, the column filled from the lines after the bill's discount (3 × 1.3333
// less 10% is 3.60, less 1.50; 2 × 0.125 less 10% is 0.225, to the cent 0.23, less 0.0666, to the
// cent 0.07).
TEST_P(SchemaUpgradeTest, ASetWithSalesDailyTotalsGetsTheLinesProfit)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    const QString table = QStringLiteral("销售日汇总");
    // Noted for the comparison after the upgrade, which checks the place of the new column among
    // the others as well as its name.
    const QStringList newSetColumns = columnNames(*db, table);
    // The table stays and loses only its profit column, so the step must add to an existing table
    // and fill it, not make one.
    db->execDirect(QStringLiteral("ALTER TABLE 销售日汇总 DROP COLUMN 销售利润"));
    db->execDirect(QStringLiteral("DROP INDEX ix_sale_day_totals_day"));
    db->execDirect(QStringLiteral("DROP INDEX ix_till_day_totals_day"));
    for (const char *sql :
         {"insert into 销售主表(销售单号,销售日期,折扣比例,shopid) values ('X1','2024-06-01',10,2)",
          "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',5,3,1.3333,0.5),"
          "('X1',5,2,0.125,0.0333)"})
        db->exec(QString::fromUtf8(sql));
    SetAccountSetVersion(*db, 36);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(36));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(columnNames(*db, table), newSetColumns);
    // In cents: 3.60 − 1.50 = 2.10 for the first line and 0.23 − 0.07 = 0.16 for the second,
    // together 2.26, so 226. Rounding once over the sum would give 3.82491 − 1.5666 = 2.25831 and
    // also 226, so the total alone does not tell the two apart.
    EXPECT_EQ(
        rows(*db, QStringLiteral("select 商品编号, 行数, cast(round(销售利润*100) as integer) "
                                 "from 销售日汇总")),
        QStringList{QStringLiteral("5|2|226")});
}

// A set made before the goods flow's totals per warehouse and day: the table comes, summed from
// the daily totals of every goods (two goods of warehouse 2 on one day, one on another).
TEST_P(SchemaUpgradeTest, ASetWithDailyFlowTotalsGetsTheirWarehouseTotals)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    db->execDirect(QStringLiteral("DROP TABLE 商品流通仓日汇总"));
    // The daily totals per goods are written directly and the flow table is left empty. A step
    // that summed the flows again would find nothing, so the result shows that it reads the daily
    // totals.
    db->exec(QStringLiteral(
        "insert into 商品流通日汇总(日期,进出仓,商品编号,类型,进数量,出数量,变动金额,行数) values "
        "('2024-06-01',2,5,'采购进仓',3,0,4.5,2),('2024-06-01',2,6,'采购进仓',1,0,2,1),"
        "('2024-06-02',2,5,'销售出仓',0,2,-3,1)"));
    SetAccountSetVersion(*db, 34);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(34));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // On 1 June goods 5 and 6 are added up: 3 + 1 = 4 in, 4.5 + 2 = 6.5 as the amount and 2 + 1 =
    // 3 flows. The amount is multiplied by ten so that its one decimal survives the cast to
    // integer, giving 65; the next day gives −30.
    EXPECT_EQ(
        rows(*db, QStringLiteral("select 进出仓, 类型, cast(进数量 as integer), "
                                 "cast(出数量 as integer), cast(变动金额*10 as integer), 行数 "
                                 "from 商品流通仓日汇总 order by 日期")),
        (QStringList{QStringLiteral("2|采购进仓|4|0|65|3"),
                     QStringLiteral("2|销售出仓|0|2|-30|1")}));
}

// A set made before the branches' stock standing was kept: the table comes, filled from the
// stock rows (warehouse 1 of branch 1; 2 × 3 less the negative 1 × 3).
TEST_P(SchemaUpgradeTest, ASetWithStockGetsItsBranchStanding)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The standing is removed before any goods or stock rows exist, so the figures below come from
    // the upgrade's own reading of the stock.
    db->execDirect(QStringLiteral("DROP TABLE 库存金额汇总"));
    db->exec(QStringLiteral(
        "insert into 商品资料(商品编号,品名,平均价) values (1,'螺丝',3),(2,'垫片',3)"));
    db->exec(
        QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,2),(2,1,-1)"));
    SetAccountSetVersion(*db, 27);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(27));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The values are the branch, the amount 2 × 3 − 1 × 3 = 3, the quantity 2 − 1 = 1, then the
    // negative holdings apart: one row worth −3. The negative row counts in the ordinary sums as
    // well as in its own columns.
    EXPECT_EQ(
        rows(*db, QStringLiteral("select shopid, cast(库存金额 as integer), cast(库存量 as "
                                 "integer), 异常数, cast(异常金额 as integer) from 库存金额汇总")),
        (QStringList{QStringLiteral("1|3|1|1|-3")}));
}

// A set made before the warehouses' and goods' stock was kept: the tables come, filled from the
// stock rows: goods 1 (cost 3) holds 2 in warehouse 1 and none in warehouse 2, the disabled
// goods 2 (cost 1.5) holds 3 in warehouse 1.
TEST_P(SchemaUpgradeTest, ASetWithStockGetsItsWarehouseAndGoodsStock)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    db->execDirect(QStringLiteral("DROP TABLE 分仓库存汇总"));
    db->execDirect(QStringLiteral("DROP TABLE 商品库存汇总"));
    // The second warehouse belongs to another branch and will hold a stock row of quantity 0,
    // which separates "has a row" from "has stock".
    db->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values (2,'分仓',2)"));
    db->exec(QStringLiteral(
        "insert into 商品资料(商品编号,品名,平均价,停用) values (1,'螺丝',3,0),(2,'垫片',1.5,1)"));
    db->exec(QStringLiteral(
        "insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,2),(1,2,0),(2,1,3)"));
    SetAccountSetVersion(*db, 43);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(43));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // One row for each warehouse and disabled flag. Warehouse 1 gives 2 × 3 = 6 for the goods in
    // use and 3 × 1.5 = 4.5 for the disabled ones, shown times ten as 60 and 45. Warehouse 2 keeps
    // a row with 0 goods in stock but 1 stock row, so an empty holding is not left out.
    EXPECT_EQ(rows(*db, QStringLiteral("select 仓库编号, 停用, 有货数, 行数, cast(库存量 as "
                                       "integer), cast(库存金额*10 as integer) from 分仓库存汇总 "
                                       "order by 仓库编号, 停用")),
              (QStringList{QStringLiteral("1|0|1|1|2|60"), QStringLiteral("1|1|1|1|3|45"),
                           QStringLiteral("2|0|0|1|0|0")}));
    // The same stock seen by goods: goods 1 has two stock rows but stock in only one, hence 有货数 1
    // beside 行数 2. Goods 2 keeps its disabled flag.
    EXPECT_EQ(rows(*db, QStringLiteral("select 商品编号, 停用, 有货数, 行数, cast(库存量 as "
                                       "integer), cast(库存金额*10 as integer) from 商品库存汇总 "
                                       "order by 商品编号")),
              (QStringList{QStringLiteral("1|0|1|2|2|60"), QStringLiteral("2|1|1|1|3|45")}));
}

// A set made with the cash journal's duplicate index by account loses it; the journal's index by
// account, status and entry date stays.
TEST_P(SchemaUpgradeTest, ASetWithTheDuplicateCashFlowAccountIndexLosesIt)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    db->execDirect(QStringLiteral("CREATE INDEX ix_cashflow_account ON 财_现金流量表 (账户)"));
    // Shows that the list of names does include the added index. Only then does the equality after
    // the upgrade prove that it was removed.
    ASSERT_TRUE(objectNames(*db).contains(QStringLiteral("ix_cashflow_account")));
    SetAccountSetVersion(*db, 21);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(21));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The list compared above is that of a new set, so this also tells that the index meant to
    // stay is there, under the name its engine uses.
    EXPECT_TRUE(newSetObjects.contains(cashFlowAccountIndex(GetParam())));
}

// A set made with the cash journal's index by account, status and entry date in both engines
// gets its engine's own index, and on PostgreSQL the cash-flow pages keep half their room free,
// as a new set's do; its cash rows stay.
TEST_P(SchemaUpgradeTest, ASetWithTheCashFlowIndexOfBothEnginesGetsItsEnginesOwn)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // PostgreSQL keeps a table's storage options in pg_class. The query is run only when the
    // engine is PostgreSQL, since SQLite has no such catalogue.
    const QString storage = QStringLiteral(
        "select array_to_string(reloptions, ',') from pg_class where relname = '财_现金流量表'");
    const bool server = GetParam() == Engine::PostgreSQL;
    if (server) {
        // Checks the new set first, so the value expected after the upgrade is known to be the one
        // a new set has.
        EXPECT_EQ(db->scalar(storage).toString(), QStringLiteral("fillfactor=50"));
        // RESET takes the option off the table, which then fills its pages whole as an older set
        // did.
        db->execDirect(QStringLiteral("ALTER TABLE 财_现金流量表 RESET (fillfactor)"));
    }
    db->execDirect(QStringLiteral("DROP INDEX %1").arg(cashFlowAccountIndex(GetParam())));
    // Has the same name and columns on both engines, unlike the index it takes the place of. A new
    // set has no index of this name, so the comparison below requires the upgrade to drop it.
    db->execDirect(QStringLiteral(
        "CREATE INDEX ix_cashflow_account_open ON 财_现金流量表 (账户, 结算, 输入日期)"));
    db->exec(QStringLiteral("insert into 财_现金流量表(单号,账户,收入金额) values ('A1',1,5)"));
    SetAccountSetVersion(*db, 27);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(27));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    if (server)
        EXPECT_EQ(db->scalar(storage).toString(), QStringLiteral("fillfactor=50"));
    // The one row written before the upgrade must still be there, whatever the step did to the
    // table to change its storage.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 财_现金流量表")).toInt(), 1);
}

// A set whose goods pages were filled whole: on PostgreSQL the goods table keeps half of each
// page free, as a new set's does, and its goods stay.
TEST_P(SchemaUpgradeTest, ASetWithFullGoodsPagesGetsRoomForStockUpdates)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QString storage = QStringLiteral(
        "select array_to_string(reloptions, ',') from pg_class where relname = '商品资料'");
    const bool server = GetParam() == Engine::PostgreSQL;
    // On SQLite nothing is made older here; there the test only shows that the steps after 21 run
    // and leave the number of goods as it was.
    if (server) {
        EXPECT_EQ(db->scalar(storage).toString(), QStringLiteral("fillfactor=50"));
        db->execDirect(QStringLiteral("ALTER TABLE 商品资料 RESET (fillfactor)"));
    }
    const QVariant goods = db->scalar(QStringLiteral("select count(*) from 商品资料"));
    SetAccountSetVersion(*db, 21);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(21));
    if (server)
        EXPECT_EQ(db->scalar(storage).toString(), QStringLiteral("fillfactor=50"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品资料")), goods);
}

// A set whose payroll entries did not keep their employee's name: the name columns, the
// entry-day indexes that now carry them, the name indexes and the views come, and every entry
// takes its employee's name (an employee who is gone gives an empty one).
TEST_P(SchemaUpgradeTest, ASetWhoseEntriesKeptNoNameGetsThemFilled)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Run first because the views and the amount indexes may use the name columns dropped in the
    // loop below.
    dropEntryAmounts(*db);
    // The four entry tables name their employee column differently (员工姓名, 雇员姓名 or 雇员名字), so table,
    // index prefix and column are listed together.
    const struct {
        const char *table, *prefix, *day, *name;
    } tables[] = {{"计件数据表", "piecework", "日期", "员工姓名"},
                  {"计工数据表", "timework", "工作日期", "雇员姓名"},
                  {"计罚数据表", "penalty", "扣罚日期", "雇员名字"},
                  {"计奖数据表", "bonus", "奖励日期", "雇员名字"}};
    for (const auto &t : tables) {
        const QString prefix = QString::fromUtf8(t.prefix);
        // The name index goes before its column, as SQLite won't drop a column that is still
        // indexed.
        db->execDirect(QStringLiteral("DROP INDEX ix_") + prefix + QStringLiteral("_name"));
        db->execDirect(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                           .arg(QString::fromUtf8(t.table), QString::fromUtf8(t.name)));
        // This is the older index by entry day alone. It can be made only if a new set has none of
        // that name, so the upgrade must remove it when it makes the wider ones.
        db->execDirect(QStringLiteral("CREATE INDEX ix_%1_entry_day ON %2 (输入日期)")
                           .arg(prefix, QString::fromUtf8(t.table)));
    }
    db->exec(QStringLiteral("insert into 雇员资料(编号,名字) values (1,'张三')"));
    // Entry 2 names employee 9, who is not in the staff table. A fill by an inner join would skip
    // or lose the name for such an entry; the expected result is an empty name with the entry
    // still shown.
    db->exec(QStringLiteral("insert into 计件数据表(录入单号,工号,数量,单件工价) values "
                            "(1,1,2,3),(2,9,1,1)"));
    db->exec(QStringLiteral("insert into 计工数据表(录入单号,雇员编号) values (1,1)"));
    db->exec(QStringLiteral("insert into 计罚数据表(录入号,工号) values (1,1)"));
    db->exec(QStringLiteral("insert into 计奖数据表(录入号,工号) values (1,1)"));
    SetAccountSetVersion(*db, 19);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(19));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, QStringLiteral("select 员工姓名 from 计件工资明细视图 order by 录入单号")),
              (QStringList{QStringLiteral("张三"), QString()}));
    EXPECT_EQ(rows(*db, QStringLiteral("select 雇员姓名 from 计工工资明细视图")),
              QStringList{QStringLiteral("张三")});
    // UNION ALL keeps both rows although they are equal; a plain UNION would merge them into one
    // and hide a missing name.
    EXPECT_EQ(rows(*db, QStringLiteral("select 雇员名字 from 计罚工资明细视图 union all select "
                                       "雇员名字 from 计奖工资明细视图")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("张三")}));
}

// A set whose detail views worked the amount out themselves gets the amount views the lists
// total from, and detail views built on them that show the same 金额.
TEST_P(SchemaUpgradeTest, ASetWithoutTheAmountViewsGetsThem)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // For each kind the detail view is dropped before the amount view it reads, as PostgreSQL
    // requires. The simple view then made under the detail view's name has to be replaced by the
    // upgrade, not taken as already done.
    for (const char *prefix : {"计件", "计工", "计罚", "计奖"}) {
        const QString detail = QString::fromUtf8(prefix) + QStringLiteral("工资明细视图");
        db->execDirect(QStringLiteral("DROP VIEW ") + detail);
        db->execDirect(QStringLiteral("DROP VIEW ") + QString::fromUtf8(prefix) +
                       QStringLiteral("金额视图"));
        db->execDirect(QStringLiteral("CREATE VIEW %1 AS SELECT t.* FROM %2数据表 t")
                           .arg(detail, QString::fromUtf8(prefix)));
    }
    // Both products fall exactly halfway between two units of 1/10000: 2.5 × 1.3333 is 33332.5
    // units and −1 × 0.00005 is −0.5 units.
    db->exec(QStringLiteral("insert into 计件数据表(录入单号,工号,数量,单件工价) values "
                            "(1,1,2.5,1.3333),(2,1,-1,0.00005)"));
    SetAccountSetVersion(*db, 21);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(21));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // Halves go away from zero, so 33332.5 gives 33333 and −0.5 gives −1. Rounding to even would
    // give 33332 and 0, and rounding halves upward would give 0 for the second.
    EXPECT_EQ(rows(*db, QStringLiteral("select cast(round(金额*10000) as bigint) from "
                                       "计件工资明细视图 order by 录入单号")),
              (QStringList{QStringLiteral("33333"), QStringLiteral("-1")}));
    // The sum is over the rounded units, 33333 − 1 = 33332, so a list's total equals the sum of
    // the amounts it shows.
    EXPECT_EQ(rows(*db, QStringLiteral("select sum(金额单位) from 计件金额视图")),
              QStringList{QStringLiteral("33332")});
}

// A set whose entries did not keep their amounts: every entry gets the amount the views show
// (rounded half away from zero to 1/10000), and the lists' indexes over it replace the ones that
// carried quantity and price.
TEST_P(SchemaUpgradeTest, ASetWhoseEntriesKeptNoAmountsGetsThemFilled)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    dropEntryAmounts(*db);
    // All eight views come back as plain copies of their entry table, whose name is built from the
    // view's first two characters. They hold the right names with none of the amount's rules, so
    // the step has to make them again.
    for (const QString &view : payrollViews())
        db->execDirect(
            QStringLiteral("CREATE VIEW %1 AS SELECT t.* FROM %2数据表 t").arg(view, view.left(2)));
    // One of the older indexes carrying quantity. The comparison of names after the upgrade
    // requires it to be gone.
    db->execDirect(
        QStringLiteral("CREATE INDEX ix_piecework_day_name ON 计件数据表 (日期, 员工姓名, 数量)"));
    db->exec(QStringLiteral("insert into 计件数据表(录入单号,工号,数量,单件工价) values "
                            "(1,1,2.5,1.3333),(2,1,-1,0.00005),(3,1,0.5,0.0001)"));
    db->exec(QStringLiteral("insert into 计工数据表(录入单号,雇员编号,数量,工资) values (1,1,1.5,"
                            "0.0001)"));
    SetAccountSetVersion(*db, 27);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(27));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // Entry 3 is 0.5 × 0.0001, half a unit, and becomes 1; entry 2 is minus half a unit and
    // becomes −1. Together they fix the rounding on both sides of zero.
    EXPECT_EQ(rows(*db, QStringLiteral("select 金额万分 from 计件数据表 order by 录入单号")),
              (QStringList{QStringLiteral("33333"), QStringLiteral("-1"), QStringLiteral("1")}));
    // 1.5 × 0.0001 is 1.5 units, which gives 2.
    EXPECT_EQ(rows(*db, QStringLiteral("select 金额万分 from 计工数据表")),
              QStringList{QStringLiteral("2")});
    // The stored amounts and those worked out by the views must add up alike, here 33333 − 1 + 1 =
    // 33333 for piecework and 2 for timework. A rounding rule that differed between the fill and
    // the view would show here.
    for (const char *prefix : {"计件", "计工"})
        EXPECT_EQ(rows(*db, QStringLiteral("select sum(金额万分) from %1数据表")
                                .arg(QString::fromUtf8(prefix))),
                  rows(*db, QStringLiteral("select sum(金额单位) from %1金额视图")
                                .arg(QString::fromUtf8(prefix))));
}

// A set made before the daily notes' search indexes gets them, filled from the notes it has as
// the triggers fill them for new notes.
TEST_P(SchemaUpgradeTest, ASetWithoutTheNotesSearchIndexesGetsThemFilled)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Written while the search objects exist, so the triggers make the short words that serve as
    // the pattern below. The notes include a null and an empty field, which the fill has to treat
    // as the triggers do.
    db->exec(QStringLiteral("insert into 日常记录(标题,事务,备注,联系) values "
                            "('Abc公司','送货上门',null,'138'),('李四','询价','回电','')"));
    const QString gramRows =
        QStringLiteral("select 词,种,序编号 from 日常短词 order by 词,种,序编号");
    const QStringList grams = rows(*db, gramRows);
    // Taken away only after the triggers' result was read. The notes themselves stay, and the step
    // must work from them.
    DropNoteSearchObjects(*db);
    SetAccountSetVersion(*db, 31);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(31));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_EQ(rows(*db, gramRows), grams);
    const QStringList first =
        rows(*db, QStringLiteral("select 自动编号 from 日常记录 where 标题='Abc公司'"));
    // Fixes one known row beside the comparison: the title "Abc公司" gives the two-character word
    // "ab" in lower case, of kind 0, for that note. This also shows that the list compared above
    // isn't empty.
    EXPECT_TRUE(grams.contains(QStringLiteral("ab|0|") + first.value(0)));
    // SQLite alone has the trigram table. The inner double quotes make the text one phrase; 货上门
    // lies inside 送货上门 of the first note, so only that note may be found.
    if (GetParam() == Engine::SQLite)
        EXPECT_EQ(rows(*db, QStringLiteral("select rowid from 日常搜索 where 日常搜索 match "
                                           "'\"货上门\"'")),
                  first);
}

// A set whose service parts view had no line id gets the view again with it, the other columns
// as they were.
TEST_P(SchemaUpgradeTest, ASetWhoseServicePartsViewHadNoLineIdGetsIt)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The parts view joins sales lines to the ticket through the sales number, so a ticket and a
    // line with the same number A1 are needed for it to show a row.
    db->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,销售单号,完成) values "
                            "('B1','A1',1)"));
    db->exec(QStringLiteral("insert into Zorvik_销售明细(单号,商品编号,数量) values ('A1',1,2)"));
    const QString lineId = QStringLiteral("select 行号 from 维修配件详细视图");
    const QStringList lines = rows(*db, lineId);
    // One row is needed before the view is dropped; otherwise the later comparison of line ids
    // would be between two empty lists.
    ASSERT_EQ(lines.size(), 1);
    db->execDirect(QStringLiteral("DROP VIEW 维修配件详细视图"));
    // The same name without 行号. As the name is already there, the step has to replace the view,
    // not just make it when missing.
    db->execDirect(QStringLiteral("CREATE VIEW 维修配件详细视图 AS SELECT l.单号, l.数量, t.完成 "
                                  "FROM Zorvik_销售明细 l JOIN Zorvik_维护资料 t ON "
                                  "t.销售单号 = l.单号"));
    SetAccountSetVersion(*db, 32);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(32));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // The query itself would fail on the older view, which has no such column; the equal value
    // shows that the id is that of the same sales line.
    EXPECT_EQ(rows(*db, lineId), lines);
    EXPECT_EQ(rows(*db, QStringLiteral("select 单号 from 维修配件详细视图 where 完成<>0")),
              QStringList{QStringLiteral("A1")});
}

// A set whose quotes were searched through the narrower branch index gets the one that carries
// 型号, and the narrower one goes.
TEST_P(SchemaUpgradeTest, ASetWithTheNarrowQuoteIndexGetsTheSearchIndex)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Only the wider index is removed and the narrower one made in its place, so the upgrade has
    // one index to make and one to drop.
    db->execDirect(QStringLiteral("DROP INDEX ix_quote_branch_search"));
    db->execDirect(
        QStringLiteral("CREATE INDEX ix_quote_branch_day ON Zorvik_配置 (类别, shopid, 日期)"));
    SetAccountSetVersion(*db, 32);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(32));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_TRUE(newSetObjects.contains(QStringLiteral("ix_quote_branch_search")));
}

TEST_P(SchemaUpgradeTest, ASetWithTradeDayTotalsGetsTheGoodsFlowIndexes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // The two indexes are on different tables, the goods flow and its daily totals. Both are
    // dropped, so the comparison fails if the steps bring back just one.
    db->execDirect(QStringLiteral("DROP INDEX ix_goods_flow_outgoing"));
    db->execDirect(QStringLiteral("DROP INDEX ix_flow_day_summary_goods"));
    SetAccountSetVersion(*db, 36);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(36));
    EXPECT_EQ(AccountSetVersion(*db), NewestAccountSetVersion());
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_TRUE(newSetObjects.contains(QStringLiteral("ix_goods_flow_outgoing")));
    EXPECT_TRUE(newSetObjects.contains(QStringLiteral("ix_flow_day_summary_goods")));
}

TEST_P(SchemaUpgradeTest, ASetWithSaleLinesByNumberGetsTheIndexCarryingTheirAmounts)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    db->execDirect(QStringLiteral("DROP INDEX ix_sale_line_amounts"));
    // Carries the bill number alone. A new set has no index of this name, which the last check
    // states openly; together with the equality of names it shows that the upgrade removed this
    // one.
    db->execDirect(QStringLiteral("CREATE INDEX ix_sale_line_no ON 销售明细 (单号)"));
    SetAccountSetVersion(*db, 38);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(38));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    EXPECT_TRUE(newSetObjects.contains(QStringLiteral("ix_sale_line_amounts")));
    EXPECT_FALSE(newSetObjects.contains(QStringLiteral("ix_sale_line_no")));
}

// The older and newer indexes share their names and differ only in the columns, so a comparison of
// object names could not tell them apart. The test works with the definitions instead.
TEST_P(SchemaUpgradeTest, ASetWithSalesDateIndexesGetsThemCarryingTheAmounts)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const auto definition = [&](const char *index) {
        return indexDefinition(*db, QString::fromLatin1(index));
    };
    // For each index: its name, its older table and columns, and one amount column that only the
    // newer form carries. That column is the sign by which the two forms are told apart.
    const struct {
        const char *index;
        const char *older;
        const char *amount;
    } cases[] = {
        {"ix_sale_date", "销售主表 (销售日期, 销售单号)", "销售成本"},
        {"ix_sale_branch_date", "销售主表 (shopid, 销售日期, 销售单号)", "销售成本"},
        {"ix_till_sale_date", "销售pos主表 (销售日期, 销售单号)", "实收金额"},
        {"ix_till_sale_branch_date", "销售pos主表 (shopid, 销售日期, 销售单号)", "实收金额"},
    };
    QStringList newDefinitions;
    for (const auto &c : cases) {
        // The definition is read before the index is dropped and made again in its older form.
        newDefinitions << definition(c.index);
        db->execDirect(QStringLiteral("DROP INDEX ") + QString::fromLatin1(c.index));
        db->execDirect(QStringLiteral("CREATE INDEX %1 ON %2")
                           .arg(QString::fromLatin1(c.index), QString::fromUtf8(c.older)));
        // Makes sure the older form is really in place; otherwise the equality after the upgrade
        // would hold even if no step touched the index.
        EXPECT_FALSE(definition(c.index).contains(QString::fromUtf8(c.amount)));
    }
    SetAccountSetVersion(*db, 39);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(39));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(definition(cases[i].index), newDefinitions[i]);
        // Shows that the new set's definition does carry the amount, so the equality above is with
        // the form that was meant.
        EXPECT_TRUE(newDefinitions[i].contains(QString::fromUtf8(cases[i].amount)));
    }
}

// A set made before the daily totals per branch of the sales, till and sales return lines and
// of the sales and till bills: the tables come, filled from the lines and bills (two bills of
// branch 2, one of them discounted by 10%; a till sale at 23:59:59 on its own day; a return of
// two lines).
TEST_P(SchemaUpgradeTest, ASetWithTradeLinesGetsTheirDailyTotalsPerBranch)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    // Five totals tables go before the bills and lines are written, three of them summed from
    // lines and two from bills.
    for (const char *table : {"销售店日汇总", "销售pos店日汇总", "销售退货店日汇总",
                              "销售单据日汇总", "销售pos单据日汇总"})
        db->execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    for (const char *sql :
         {"insert into 销售主表(销售单号,销售日期,折扣比例,实收金额,销售成本,shopid) values "
          "('X1','2024-06-01',10,4.6124,1.5666,2),('X2','2024-06-01',0,2,1,2)",
          "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',5,3,1.3333,0.5),"
          "('X1',5,2,0.125,0.0333),('X2',7,1,2,1)",
          "insert into 销售pos主表(销售单号,销售日期,实收金额,shopid) values "
          "('T1','2024-06-01 23:59:59',40,1),('T2','2024-06-02 00:00:00',10,1)",
          "insert into 销售pos明细(单号,商品编号,数量,商品价格,进价,销售金额,进货金额) values "
          "('T1',6,4,10,8,40,32),('T2',6,1,10,8,10,8)",
          "insert into 销售退货主表(单号,退货日期,shopid) values ('R1','2024-06-01',3)",
          "insert into 销售退货明细(单号,商品编号,数量,商品价格,进价) values ('R1',5,1.5,2,1.2),"
          "('R1',6,2,3,1.25)"})
        db->exec(QString::fromUtf8(sql));
    SetAccountSetVersion(*db, 40);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(40));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // Gives an amount in units of 1/10000 as an integer, so 6.2499 is read as 62499. The rounding
    // before the cast matters where an engine holds the sum as a floating-point number just below
    // the whole unit.
    const auto units = [](const char *column) {
        return QStringLiteral("cast(round(%1*10000) as integer)").arg(QString::fromUtf8(column));
    };
    const SqlParams firstDay{{"d", QDate(2024, 6, 1)}};
    // The amount is taken before the discount: 3.9999 + 0.25 + 2 = 6.2499. The profit is taken
    // after it, line by line in cents: 2.10 + 0.16 for X1 and 1.00 for X2, together 3.26. The
    // three lines of two bills share one row since day and branch are the same.
    EXPECT_EQ(rows(*db,
                   QStringLiteral("select shopid, 行数, %1, %2 from 销售店日汇总 where 日期=:d")
                       .arg(units("销售金额"), units("销售利润")),
                   firstDay),
              QStringList{QStringLiteral("2|3|62499|32600")});
    EXPECT_EQ(rows(*db,
                   QStringLiteral("select shopid, 行数, %1, %2 from 销售pos店日汇总 where 日期=:d")
                       .arg(units("销售金额"), units("进货金额")),
                   firstDay),
              QStringList{QStringLiteral("1|1|400000|320000")});
    // Sale T1 belongs to 1 June and T2, at midnight exactly, to 2 June, so branch 1 has two rows.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 销售pos店日汇总")).toInt(), 2);
    // Returned amount 1.5 × 2 + 2 × 3 = 9, cost 1.5 × 1.2 + 2 × 1.25 = 4.3 and the difference 4.7.
    EXPECT_EQ(rows(*db,
                   QStringLiteral("select shopid, 行数, %1, %2, %3 from 销售退货店日汇总 where "
                                  "日期=:d")
                       .arg(units("退货金额"), units("退货成本"), units("退货利润")),
                   firstDay),
              QStringList{QStringLiteral("3|2|90000|43000|47000")});
    // Taken from the bills, not from their lines: received 4.6124 + 2 = 6.6124 and cost 1.5666 + 1
    // = 2.5666, over two bills.
    EXPECT_EQ(rows(*db,
                   QStringLiteral("select shopid, 行数, %1, %2 from 销售单据日汇总 where 日期=:d")
                       .arg(units("实收金额"), units("销售成本")),
                   firstDay),
              QStringList{QStringLiteral("2|2|66124|25666")});
    // Read without a day filter, so it also shows that the date is kept without the time and that
    // the midnight sale opens the second day.
    EXPECT_EQ(rows(*db, QStringLiteral(
                            "select 日期, shopid, 行数, %1 from 销售pos单据日汇总 order by 日期")
                            .arg(units("实收金额"))),
              (QStringList{QStringLiteral("2024-06-01|1|1|400000"),
                           QStringLiteral("2024-06-02|1|1|100000")}));
}

TEST_P(SchemaUpgradeTest, ASetWithGoodsByCategoryAndNameGetsTheIndexEndingInTheKey)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QString index = QStringLiteral("ix_goods_category");
    const QString newDefinition = indexDefinition(*db, index);
    // States what sets the newer form apart before it is used as the pattern; the definition is
    // printed if the check fails.
    EXPECT_TRUE(newDefinition.contains(QStringLiteral("商品编号"))) << newDefinition.toStdString();
    db->execDirect(QStringLiteral("DROP INDEX ix_goods_category"));
    db->execDirect(QStringLiteral("CREATE INDEX ix_goods_category ON 商品资料 (类别, 品名)"));
    // The index is back under its own name but without the goods' number, so the upgrade has to
    // notice the definition and not just the name.
    EXPECT_FALSE(indexDefinition(*db, index).contains(QStringLiteral("商品编号")));
    SetAccountSetVersion(*db, 41);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(41));
    EXPECT_EQ(indexDefinition(*db, index), newDefinition);
}

// A set whose till lines' daily totals per branch kept no quantity: the column comes, filled
// from the lines (a sale at 23:59:59 on its own day, one of two lines the next day, and one of
// a line with a quarter unit in branch 2).
TEST_P(SchemaUpgradeTest, ASetWithTillTotalsPerBranchGetsTheQuantity)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QString table = QStringLiteral("销售pos店日汇总");
    const QStringList newSetColumns = columnNames(*db, table);
    // Dropping only this column leaves the table and its triggers' names in place, as far as the
    // list of objects goes; columnNames is compared below for that reason.
    db->execDirect(QStringLiteral("ALTER TABLE 销售pos店日汇总 DROP COLUMN 数量"));
    for (const char *sql :
         {"insert into 销售pos主表(销售单号,销售日期,shopid) values ('T1','2024-06-01 23:59:59',1),"
          "('T2','2024-06-02 00:00:00',1),('T3','2024-06-02 10:00:00',2)",
          "insert into 销售pos明细(单号,商品编号,数量,商品价格,进价,销售金额,进货金额) values "
          "('T1',6,4,10,8,40,32),('T2',6,1,10,8,10,8),('T2',7,2.5,2,1,5,2.5),"
          "('T3',6,0.25,10,8,2.5,2)"})
        db->exec(QString::fromUtf8(sql));
    SetAccountSetVersion(*db, 42);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(42));
    EXPECT_EQ(columnNames(*db, table), newSetColumns);
    // By day and branch: quantity 4 for T1, then 1 + 2.5 = 3.5 over the two lines of T2 with 10 +
    // 5 = 15 as the amount, then 0.25 for T3. In units of 1/10000 these are 40000, 35000 and 2500,
    // so the fractions are kept.
    EXPECT_EQ(
        rows(*db, QStringLiteral("select shopid, 行数, cast(round(数量*10000) as integer), "
                                 "cast(round(销售金额*10000) as integer) from 销售pos店日汇总 "
                                 "order by 日期, shopid")),
        (QStringList{QStringLiteral("1|1|40000|400000"), QStringLiteral("1|2|35000|150000"),
                     QStringLiteral("2|1|2500|25000")}));
}

// A set without the settlement windows' party list indexes, whose documents' index by kind and
// branch lacks the number: both made as for a new set.
TEST_P(SchemaUpgradeTest, ASetGetsTheSettlementPartyListAndNumberIndexes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // The order counts: the index whose older form is made below stands last, and the final check
    // reads it with last().
    const QStringList names = {QStringLiteral("ix_customer_party_list"),
                               QStringLiteral("ix_supplier_party_list"),
                               QStringLiteral("ix_settlement_side_branch")};
    QStringList newDefinitions;
    for (const QString &name : names)
        newDefinitions << indexDefinition(*db, name);
    for (const QString &name : names)
        db->execDirect(QStringLiteral("DROP INDEX ") + name);
    // Two of the three indexes stay missing and this one returns with fewer columns, so the step
    // has both to make indexes and to replace one of the same name.
    db->execDirect(QStringLiteral(
        "CREATE INDEX ix_settlement_side_branch ON 财_结账主表 (收付, shopid, 流水号)"));
    SetAccountSetVersion(*db, 45);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(45));
    QStringList definitions;
    for (const QString &name : names)
        definitions << indexDefinition(*db, name);
    EXPECT_EQ(definitions, newDefinitions);
    // Shows that the definition both lists agree on does include the document number, which the
    // older form lacked.
    EXPECT_TRUE(definitions.last().contains(QStringLiteral("单号")));
}

// The branch counts' indexes are PostgreSQL's alone.
TEST_P(SchemaUpgradeTest, ASetWithTillQuantitiesPerBranchGetsTheMoneyReportIndexes)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    QStringList made = {"ix_income_expense_day", "ix_settlement_day", "ix_credit_day"};
    const QStringList branches = {"ix_goods_branch", "ix_customer_branch", "ix_supplier_branch"};
    // The branch indexes are dropped only where a new set has them, because dropping an index that
    // doesn't exist would fail on SQLite.
    if (GetParam() == Engine::PostgreSQL)
        made << branches;
    // Checks both directions: the three must be there on PostgreSQL and must be absent on SQLite,
    // where a step making them would also break the final comparison.
    for (const QString &index : branches)
        EXPECT_EQ(newSetObjects.contains(index), GetParam() == Engine::PostgreSQL)
            << index.toStdString();
    for (const QString &index : made) {
        EXPECT_TRUE(newSetObjects.contains(index)) << index.toStdString();
        db->execDirect(QStringLiteral("DROP INDEX ") + index);
    }
    SetAccountSetVersion(*db, 46);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(46));
    EXPECT_EQ(objectNames(*db), newSetObjects);
}

// The goods' names by key: made on PostgreSQL from version 54, on SQLite (whose goods flow names
// the index) from 56.
TEST_P(SchemaUpgradeTest, ASetGetsTheGoodsNamesByKeyIndex)
{
    for (const int version : {53, 55}) {
        SCOPED_TRACE(version);
        DatabasePtr db = openTestAccountSet(GetParam());
        const QStringList newSetObjects = objectNames(*db);
        const QString index = QStringLiteral("ix_goods_key_name");
        ASSERT_TRUE(newSetObjects.contains(index));
        // A PostgreSQL set at 55 has had the index since 54, so it is kept there and the later
        // step must accept that. In the other three combinations the set lacks it.
        if (version < 55 || GetParam() == Engine::SQLite)
            db->execDirect(QStringLiteral("DROP INDEX ") + index);
        SetAccountSetVersion(*db, version);
        EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(version));
        EXPECT_EQ(objectNames(*db), newSetObjects);
    }
}

// Sets whose report indexes held fewer columns: each made again as for a new set. Before 48 the
// goods' unit, customers' type, purchase orders' and receipts' date indexes held their keys
// alone (now the branch or the amounts too); before 49 the till's daily totals by day lacked the
// goods; before 55 the goods flow's index by date lacked the document number.
TEST_P(SchemaUpgradeTest, ASetGetsItsReportIndexesMadeAgainWithTheirNewColumns)
{
    // Each entry holds the starting version and the statements that make the older forms. The
    // index name is read out of the statement, so a new entry must keep the form CREATE INDEX name
    // ON.
    const struct {
        int version;
        QStringList older;
    } steps[] = {
        {47,
         {QStringLiteral("CREATE INDEX ix_goods_unit ON 商品资料 (单位)"),
          QStringLiteral("CREATE INDEX ix_customer_type ON Zorvik_客户资料 (类别)"),
          QStringLiteral("CREATE INDEX ix_purchase_order_written ON 进货订单主表 (开单日期)"),
          QStringLiteral("CREATE INDEX ix_receipt_date ON 进货主表 (进货日期, 进货单号)")}},
        {48,
         {QStringLiteral("CREATE INDEX ix_till_day_totals_day ON 销售pos日汇总 (日期, shopid)")}},
        {54, {QStringLiteral("CREATE INDEX ix_goods_flow_day ON 商品流通表 (日期, 编号)")}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.version);
        DatabasePtr db = openTestAccountSet(GetParam());
        QStringList names, newDefinitions, olderDefinitions;
        for (const QString &statement : step.older) {
            // The third word of the statement, counted from 0 as number 2: in "CREATE INDEX
            // ix_goods_unit ON ..." it is ix_goods_unit.
            names << statement.section(u' ', 2, 2);
            newDefinitions << indexDefinition(*db, names.last());
            db->execDirect(QStringLiteral("DROP INDEX ") + names.last());
            db->execDirect(statement);
            olderDefinitions << indexDefinition(*db, names.last());
        }
        // Stops if the older forms equal the new ones as a whole, in which case the comparison
        // after the upgrade would hold without any step having run.
        ASSERT_NE(olderDefinitions, newDefinitions);
        SetAccountSetVersion(*db, step.version);
        EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(step.version));
        QStringList definitions;
        for (const QString &name : names)
            definitions << indexDefinition(*db, name);
        EXPECT_EQ(definitions, newDefinitions);
    }
}

// A set made before the sales bills' daily totals per customer: the table and its index come,
// filled from the bills in 1/10000 units (two bills of one customer, day and branch; one of
// another branch; one of another customer; one without a date, which no day holds).
TEST_P(SchemaUpgradeTest, ASetWithSalesBillsGetsTheirDailyTotalsPerCustomer)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    ASSERT_TRUE(newSetObjects.contains(QStringLiteral("ix_sale_customer_day_sums")));
    // The table's index goes with it, so the comparison of names asks for both. The bills are
    // written afterwards and reach the totals only through the upgrade.
    db->execDirect(QStringLiteral("DROP TABLE 销售客户日汇总"));
    db->exec(QStringLiteral(
        "insert into 销售主表(销售单号,客户编号,销售日期,销售总额,折扣金额,应交税金,实收金额,"
        "销售成本,shopid) values ('X1',7,'2024-06-01',10.5,0.5,0.0001,10.0001,6.25,2),"
        "('X2',7,'2024-06-01',3,0,0,3,1.5,2),('X3',7,'2024-06-01',4,0,0,4,2,1),"
        "('X4',8,'2024-06-02',1.2345,0,0,1.2345,1,2),('X5',7,null,9,0,0,9,9,2)"));
    SetAccountSetVersion(*db, 51);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(51));
    EXPECT_EQ(objectNames(*db), newSetObjects);
    // X1 and X2 share day, branch and customer: 10.5 + 3 = 13.5 gives 135000, the discount 5000,
    // the tax of 0.0001 gives 1, received 13.0001 gives 130001 and cost 7.75 gives 77500. X3 stays
    // apart by branch and X4 by customer and day; X5 has no date and appears nowhere.
    EXPECT_EQ(rows(*db, QStringLiteral("select 日期, shopid, 客户编号, 行数, 销售总额万分, "
                                       "折扣金额万分, 应交税金万分, 实收金额万分, 销售成本万分 "
                                       "from 销售客户日汇总 order by 日期, shopid, 客户编号")),
              (QStringList{QStringLiteral("2024-06-01|1|7|1|40000|0|0|40000|20000"),
                           QStringLiteral("2024-06-01|2|7|2|135000|5000|1|130001|77500"),
                           QStringLiteral("2024-06-02|2|8|1|12345|0|0|12345|10000")}));
}

// A set whose catalogue kept the returns' print under 采购管理 and said nothing of cost in the
// sales and till report rights: those rows as a new set has them, operators' grants untouched.
TEST_P(SchemaUpgradeTest, ASetGetsTheReturnsPrintUnderSalesAndTheReportRightsSayingTheyShowCost)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QString catalogue = QStringLiteral("select 编号,明细,说明,组别,排列 from 权限明细 where "
                                             "编号 in (30,60,170,172) order by 编号");
    const QStringList newSetRows = rows(*db, catalogue);
    // From here the rows are set back to their older wording, group and place. The rights keep
    // their numbers, which the operators' grants refer to.
    db->exec(QStringLiteral("update 权限明细 set 组别=3, 说明='打印采购退货单、销售退货单' "
                            "where 编号=30"));
    db->exec(QStringLiteral("update 权限明细 set 排列=15 where 编号=60"));
    db->exec(QStringLiteral("update 权限明细 set 说明='销售订单、销售明细、汇总及利润报表' "
                            "where 编号=170"));
    // Two grants for one operator on rights whose rows the step changes. A step that deleted and
    // wrote the rights again together with their grants would lose them.
    db->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (1001,30),(1001,170)"));
    // Makes sure the updates above did change something, so that the equality afterwards is the
    // work of the upgrade.
    ASSERT_NE(rows(*db, catalogue), newSetRows);
    SetAccountSetVersion(*db, 56);
    EXPECT_EQ(UpgradeAccountSet(*db), stepsAfter(56));
    EXPECT_EQ(rows(*db, catalogue), newSetRows);
    EXPECT_EQ(rows(*db, QStringLiteral("select qxno from gyqxmx where gyno=1001 order by qxno")),
              (QStringList{QStringLiteral("30"), QStringLiteral("170")}));
}

// Runs two upgrades that fail on purpose, one after the other on the same set, and checks both the
// error's details and what remains in the set.
TEST_P(SchemaUpgradeTest, AFailingStepLeavesTheSetAsTheStepsBeforeLeftIt)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    const QStringList newSetObjects = objectNames(*db);
    addGoodsAndCustomers(*db, 1, 10);
    MakeLikeAnOlderAccountSet(*db);
    const QStringList olderObjects = objectNames(*db);
    // Copies the first real step, so its work can be used alone here and wrapped in a failure
    // below.
    const SchemaUpgradeStep searchObjects = AccountSetUpgradeSteps().front();
    // What the first step alone makes of such a set.
    DatabasePtr searched = openTestAccountSet(GetParam());
    MakeLikeAnOlderAccountSet(*searched);
    UpgradeAccountSet(*searched, {searchObjects});
    const QStringList searchedObjects = objectNames(*searched);
    // Wraps a step's work so that it is carried out in full and fails only then. An upgrade that
    // didn't take the step back would leave its objects behind, which an error thrown at the start
    // would not reveal.
    const auto failAfter = [](const std::function<void(Database &)> &work) {
        return [work](Database &set) {
            work(set);
            throw DbError(QStringLiteral("磁盘已满"));
        };
    };
    // Each case lists the steps to run, then the version, the usable flag and the objects expected
    // after the failure. In these steps the third field matches the expected flag: true for a step
    // the set can do without for now, false for one it needs.
    const struct {
        SchemaUpgradeSteps steps;
        int versionAfter;
        bool setUsable;
        const QStringList &objectsAfter;
    } cases[] = {
        // The one step fails after it made everything: nothing of it stays.
        {{{1, QStringLiteral("建立查找索引"), true, failAfter(searchObjects.run)}},
         0,
         true,
         olderObjects},
        // The first step stays; the set lacks one it cannot do without.
        {{searchObjects, {2, QStringLiteral("加表"), false, failAfter([](Database &set) {
                              set.execDirect(
                                  QStringLiteral("CREATE TABLE 新表 (编号 INTEGER PRIMARY KEY)"));
                          })}},
         1,
         false,
         searchedObjects},
    };
    // The order of the cases matters. The first leaves the set at version 0 as it was, and the
    // second starts from there, so it also shows that a failed step can be tried again.
    for (const auto &[steps, versionAfter, setUsable, objectsAfter] : cases) {
        try {
            UpgradeAccountSet(*db, steps);
            ADD_FAILURE() << "the failing step was not reported";
        } catch (const SchemaUpgradeError &error) {
            // The error names the step that failed, not the last one that succeeded: step 1 in the
            // first case and step 2 in the second, with 0 and 1 as the versions before them.
            EXPECT_EQ(error.step().version, versionAfter + 1);
            EXPECT_EQ(error.versionBefore(), versionAfter);
            EXPECT_EQ(error.setUsable(), setUsable);
            EXPECT_EQ(error.engineText(), QStringLiteral("磁盘已满"));
        }
        EXPECT_EQ(AccountSetVersion(*db), versionAfter);
        // In the second case the search objects of step 1 remain while 新表, made by step 2 before
        // its error, must be gone.
        EXPECT_EQ(objectNames(*db), objectsAfter);
    }
}

TEST_P(SchemaUpgradeTest, ClientsOpeningAnOlderSetAtOnceRunEachStepOnce)
{
    // Declared before the database, so it is destroyed after it: the connection closes before the
    // folder is removed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
    // Counts how often the step's work is carried out, across all clients. It is atomic because
    // the clients run on threads of their own.
    std::atomic<int> runs{0};
    const SchemaUpgradeSteps steps = {
        {1, QStringLiteral("加表"), false, [&runs](Database &db) {
             // Counted before the table is made, so a second run would be seen here even if its
             // CREATE TABLE then failed.
             ++runs;
             db.execDirect(QStringLiteral("CREATE TABLE 新表 (编号 INTEGER PRIMARY KEY)"));
             // Long enough for the other clients to ask while it runs.
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
         }}};
    constexpr int clients = 3;
    // Lets the clients go on only when all three have opened their connection. Without it the
    // first could finish the upgrade before the others even ask.
    Rendezvous opening(clients);
    std::atomic<int> ran{0};
    std::vector<std::string> errors(clients);
    {
        // The block ends the threads' lifetime: a jthread joins when destroyed, so the results are
        // read only after all clients are done.
        std::vector<std::jthread> threads;
        for (int client = 0; client < clients; ++client) {
            // The client number is captured by value, since the loop variable changes while the
            // threads run. The other names are taken by reference and outlive the threads.
            threads.emplace_back([&, client] {
                try {
                    DatabasePtr db = Database::open(shared->target());
                    opening.arriveAndWait();
                    // Each call returns how many steps it ran itself, so the sum over the clients
                    // should be 1 + 0 + 0.
                    ran += UpgradeAccountSet(*db, steps);
                } catch (const std::exception &error) {
                    // An exception leaving a thread would end the whole program, so its text is
                    // kept and checked later. Each client writes only its own place in the vector,
                    // so no lock is needed.
                    errors[client] = error.what();
                }
            });
        }
    }
    // A vector of empty strings means that no client failed; a client that waited for another's
    // step must not see an error for it.
    EXPECT_EQ(errors, std::vector<std::string>(clients));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(AccountSetVersion(*shared), 1);
}

// Steps that give a filled table an index or make and fill a new one leave the planner's
// statistics of those tables behind them; a table no step changed keeps none.
TEST_P(SchemaUpgradeTest, TheTablesAStepIndexesOrMakesAreAnalysedAfterTheUpgrade)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    // Only %1 is a placeholder for arg(). In "号 % 7" the sign is followed by a space, so it stays
    // in the statement as the remainder, which spreads the rows over seven values.
    const QString fill = QStringLiteral("insert into %1 (号, 类) select 号, 号 % 7 from 统计源");
    db->execDirect(QStringLiteral("create table 统计源 (号 integer primary key)"));
    for (int number = 1; number <= 300; ++number)
        db->exec(QStringLiteral("insert into 统计源 (号) values (:n)"), {{"n", number}});
    // Two tables with the same form and the same 300 rows. The only difference is that a step will
    // index the first, so any difference in statistics comes from the upgrade.
    for (const char *table : {"加了索引", "没有变"}) {
        db->execDirect(QStringLiteral("create table %1 (号 integer primary key, 类 integer)")
                           .arg(QString::fromUtf8(table)));
        db->execDirect(fill.arg(QString::fromUtf8(table)));
    }
    // The numbers lie just above the newest version, so the set, which is already there, runs
    // these two steps and none of the real ones.
    const SchemaUpgradeSteps steps{
        {NewestAccountSetVersion() + 1, QStringLiteral("加索引"), true,
         [](Database &set) {
             set.execDirect(QStringLiteral("create index ix_加了索引 on 加了索引 (类)"));
         }},
        {NewestAccountSetVersion() + 2, QStringLiteral("建新表"), false, [fill](Database &set) {
             // The table doesn't exist before the upgrade, so its statistics can only have been
             // gathered after this step filled it.
             set.execDirect(QStringLiteral("create table 新表 (号 integer primary key, 类 integer)"));
             set.execDirect(fill.arg(QStringLiteral("新表")));
         }}};
    // Ends the test if the steps did not both run, since the questions below would then be about
    // tables without an index or not made at all.
    ASSERT_EQ(UpgradeAccountSet(*db, steps), 2);
    // SQLite keeps the results of ANALYZE in sqlite_stat1, PostgreSQL shows them through pg_stats;
    // both name the table in each row.
    const QString statisticsOf =
        GetParam() == Engine::SQLite
            ? QStringLiteral("select count(*) from sqlite_stat1 where tbl=:t")
            : QStringLiteral("select count(*) from pg_stats where tablename=:t");
    for (const char *table : {"加了索引", "新表", "没有变"}) {
        SCOPED_TRACE(table);
        // QByteArray compares the characters; comparing the two pointers would depend on whether
        // equal literals share storage.
        const bool changed = QByteArray(table) != "没有变";
        // Only whether there are rows is compared, since the number of rows for a table differs
        // between the engines.
        EXPECT_EQ(db->scalar(statisticsOf, {{"t", QString::fromUtf8(table)}}).toInt() > 0, changed);
    }
}

// The tests above run once for each engine in testEngines(), with the engine's name as part of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgradeTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest otherwise reports a failure for a parameterised suite that ends up without any
// parameter value, as would happen with an empty list of engines.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SchemaUpgradeTest);

} // namespace
