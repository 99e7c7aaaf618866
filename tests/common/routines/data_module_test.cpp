/*
 * Tests the data module's look-ups, goods search, line copying, branch filters, paged lists and
 * small write helpers, on each engine that testEngines() offers. Every test gets a new account set
 * and an empty local database; rows are mostly written with plain SQL, past the module, and then
 * read back through it. Results come back in three ways: as return values, in the module's own
 * datasets, and in fields of the session it shares with the test. Several tests check that an
 * unsuccessful call leaves the earlier result alone.
 */
#include "common/routines/data_module.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Runs the module over a new account set of the engine under test and a local database that is
// SQLite on either engine. The session is handed to the module, which writes some of its results
// there.
class DataModuleTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        dm = std::make_unique<DataModule>(session, business, local);
    }
    // All values are bound, so quotes, backslashes and percent signs in a name reach the table as
    // they are written.
    void addGoods(int id, const char *barcode, const char *mnemonic, const char *name,
                  int disabled = 0, int linked = 0)
    {
        business->exec(
            QStringLiteral("insert into 商品资料(商品编号,条形码,条码助记,品名,停用,关联商品,"
                           "类别) values (:id,:b,:m,:n,:d,:l,'A')"),
            {{"id", id},
             {"b", QString::fromUtf8(barcode)},
             {"m", QString::fromUtf8(mnemonic)},
             {"n", QString::fromUtf8(name)},
             {"d", disabled},
             {"l", linked}});
    }
    // Reads the rows the last search left in the module and runs no search itself. As a set it
    // says nothing about their order.
    std::set<int> found()
    {
        std::set<int> ids;
        for (int row = 0; row < dm->Q_foundpro.recordCount(); ++row)
            ids.insert(dm->Q_foundpro.valueAt(row, QStringLiteral("商品编号")).toInt());
        return ids;
    }
    std::set<int> visible(Dataset &dataset, const QString &field)
    {
        std::set<int> ids;
        for (int row = 0; row < dataset.recordCount(); ++row)
            ids.insert(dataset.valueAt(row, field).toInt());
        return ids;
    }

    // Declared before the module and so destroyed after it, as the module works on the session and
    // on both connections.
    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
};

TEST_P(DataModuleTest, LookupsAnswerZeroOrDashForAMissingKey)
{
    // The key may be text, as here, or a number, as below. A missing row gives 0 for a number and
    // a dash for a text, not an exception.
    EXPECT_EQ(dm->LookupInt(QStringLiteral("shopid"), QStringLiteral("操作员"),
                            QStringLiteral("操作员"), QStringLiteral("无此人")),
              0);
    EXPECT_EQ(dm->LookupStr(QStringLiteral("操作员"), QStringLiteral("操作员"),
                            QStringLiteral("编号"), 4711),
              QStringLiteral("-"));
    // Compared with a direct query, so the test does not depend on the name a new account set
    // gives its shop.
    EXPECT_EQ(
        dm->LookupStr(QStringLiteral("shop"), QStringLiteral("企业体系"), QStringLiteral("autoid"),
                      1),
        business->scalar(QStringLiteral("select shop from 企业体系 where autoid=1")).toString());
    EXPECT_TRUE(dm->RowExists(QStringLiteral("操作员"), QStringLiteral("编号"), 1000));
    EXPECT_FALSE(dm->RowExists(QStringLiteral("操作员"), QStringLiteral("编号"), 4711));
    // Names are pasted into the statement, so anything but a plain name is refused.
    EXPECT_THROW(dm->LookupInt(QStringLiteral("shopid"), QStringLiteral("操作员;drop table 操作员"),
                               QStringLiteral("编号"), QStringLiteral("1")),
                 DbError);
}

TEST_P(DataModuleTest, GoodsSearchFindsWhatWasTyped)
{
    // The first four goods are all about "12": as the barcode, inside the mnemonic, at the start
    // of the name, and as the barcode of a disabled article, which must not be found.
    addGoods(1, "12", "ABC", "螺丝");
    addGoods(2, "9", "X12Y", "螺母");
    addGoods(3, "8", "", "12寸显示器", 0, 77);
    addGoods(4, "12", "", "停用商品", 1);
    addGoods(5, "7", "", "100%纯棉");
    addGoods(6, "6", "", "O'Neil 扳手");
    // Goods 7 and 8 differ only in the middle character. An underscore taken as a wildcard would
    // match far more than the one name that contains it.
    addGoods(7, "5", "", "A_B");
    addGoods(8, "4", "", "AxB");
    addGoods(9, "3", "", "C\\D");
    // The first character lies outside the basic plane and takes two UTF-16 units, so code that
    // counts or cuts by unit could split it.
    addGoods(10, "2", "", "𠮷野家");

    // Percent, underscore and backslash have a meaning in LIKE patterns and the quote has one in
    // SQL text; typed by a user, each stands for itself. The lower-case "abc" and "axb" show that
    // case does not matter.
    const std::pair<const char *, std::set<int>> cases[] = {
        {"12", {1, 2, 3}}, {"%", {5}}, {"_", {7}},   {"'", {6}},   {"O'Neil", {6}}, {"\\", {9}},
        {"AxB", {8}},      {"无", {}}, {"abc", {1}}, {"axb", {8}}, {"𠮷野", {10}},
    };
    for (const auto &[text, expected] : cases) {
        // True means that a search was made, not that it found something: "无" finds nothing and
        // still returns true.
        EXPECT_TRUE(dm->SearchProducts(QString::fromUtf8(text))) << text;
        EXPECT_EQ(found(), expected) << text;
    }
    dm->SearchProducts(QStringLiteral("12寸"));
    // "12寸" matches only the third article, whose linked article 77 is passed on through the
    // session.
    EXPECT_EQ(session.FoundLinkedProduct, 77);

    // Searched again so that the result the empty text has to leave alone is known: the search
    // before it found only one article.
    dm->SearchProducts(QStringLiteral("12"));
    EXPECT_FALSE(dm->SearchProducts(QString()));
    EXPECT_EQ(found(), (std::set<int>{1, 2, 3})); // an empty text leaves the last result
}

TEST_P(DataModuleTest, GoodsSearchFollowsRenamedAndDeletedGoods)
{
    addGoods(1, "1", "LSD", "十字螺丝刀");
    addGoods(2, "2", "", "100%纯棉手套");
    // Searches and reads the result in one step, so each line below sees the data as it is at that
    // moment.
    const auto finds = [&](const char *text) {
        dm->SearchProducts(QString::fromUtf8(text));
        return found();
    };
    EXPECT_EQ(finds("螺丝刀"), std::set<int>{1});
    EXPECT_EQ(finds("0%纯"), std::set<int>{2}); // a "%" typed is a "%" found
    EXPECT_EQ(finds("lsd"), std::set<int>{1});

    // Written past the module, so a search that kept its own copy of names or mnemonics would go
    // on answering with the old ones.
    business->exec(
        QStringLiteral("update 商品资料 set 品名='一字螺丝刀', 条码助记='YZ' where 商品编号=1"));
    EXPECT_EQ(finds("一字螺"), std::set<int>{1});
    // The old mnemonic must no longer lead to the article.
    EXPECT_EQ(finds("lsd"), std::set<int>{});
    // The new name still contains "螺丝刀", so only the deletion can make the last search come back
    // empty.
    business->exec(QStringLiteral("delete from 商品资料 where 商品编号=1"));
    EXPECT_EQ(finds("螺丝刀"), std::set<int>{});
}

TEST_P(DataModuleTest, PriceAndCostLookupsReportNotFoundAndKeepTheirResults)
{
    addGoods(1, "1", "", "螺丝");
    business->exec(
        QStringLiteral("update 商品资料 set 进价='1.2345', 平均价='1.5' where 商品编号=1"));
    // The unit price is read from this table, from the row marked as the default unit, and not
    // from the goods row itself.
    business->exec(QStringLiteral("insert into 商品价格(商品编号,单位,比例,销售价,默认单位) values "
                                  "(1,'个',1,'2.3456',1)"));
    addGoods(2, "2", "", "螺母"); // no default-unit row

    EXPECT_TRUE(dm->LoadUnitPrice(1));
    EXPECT_EQ(session.UnitSalePrice.toString(4), QStringLiteral("2.3456"));
    EXPECT_EQ(session.ScratchText2, QStringLiteral("个"));
    // The article exists but has no price row, and the next call names no article at all; both
    // simply return false.
    EXPECT_FALSE(dm->LoadUnitPrice(2));
    EXPECT_FALSE(dm->LoadUnitPrice(0));
    EXPECT_EQ(session.ScratchText2, QStringLiteral("个")); // untouched

    EXPECT_TRUE(dm->LoadProductCost(1));
    EXPECT_EQ(session.ProductBuyPrice.toString(4), QStringLiteral("1.2345"));
    // Stored as 1.5 and shown with four decimals.
    EXPECT_EQ(session.ProductAvgPrice.toString(4), QStringLiteral("1.5000"));
    // A failed cost look-up also keeps what the last good one put into the session, here the name
    // of the first article.
    EXPECT_FALSE(dm->LoadProductCost(999));
    EXPECT_EQ(session.ProductNameText, QStringLiteral("螺丝"));
}

TEST_P(DataModuleTest, CopyLinesStartAtTheCurrentRowWithTheNamedColumns)
{
    // One column list for both tables, so that copying by name finds the same fields on either
    // side. Each dialect puts its own key column in place of @IDENTITY@.
    const QString lines = QStringLiteral(
        "(编号 @IDENTITY@, 单号 VARCHAR(20), 商品编号 INTEGER, 数量 NUMERIC(18,4), 单位编号 "
        "INTEGER, 商品价格 NUMERIC(19,4), 进价 NUMERIC(19,4), 商品备注 VARCHAR(40))");
    local->execDirect(
        local->dialect().applyTokens(QStringLiteral("CREATE TABLE 草稿明细 ") + lines));
    business->execDirect(
        business->dialect().applyTokens(QStringLiteral("CREATE TABLE 测试明细 ") + lines));
    for (int i = 1; i <= 3; ++i)
        local->exec(QStringLiteral(
                        "insert into 草稿明细(单号,商品编号,数量,单位编号,商品价格,进价,商品备注) "
                        "values ('X1',:g,'1.5',1,'9.8765','1.0001','备注')"),
                    {{"g", i}});
    Dataset source(local), target(business);
    // The order by the key gives "the current row and those after it" a fixed meaning.
    source.setSql(QStringLiteral("select * from 草稿明细 order by 编号"));
    target.setSql(QStringLiteral("select * from 测试明细"));
    // Names the table that rows added to the dataset are written to.
    target.setUpdateTable(QStringLiteral("测试明细"));
    source.open();
    target.open();

    source.next(); // from the second line on
    dm->CopyLines7(source, target);
    // The first line was passed over before the call, so only the goods 2 and 3 arrive.
    EXPECT_EQ(visible(target, QStringLiteral("商品编号")), (std::set<int>{2, 3}));
    // Counted in the database and not in the dataset, so the lines have really been written, with
    // all four decimals of both prices.
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 测试明细 where 商品价格='9.8765' "
                                          "and 进价='1.0001' and 商品备注='备注'"))
                  .toInt(),
              2);

    source.last();
    // Last and then one further leaves no current row; nothing is copied and the count stays at 2.
    source.next(); // past the last line
    dm->CopyLines5(source, target);
    EXPECT_EQ(target.recordCount(), 2);

    source.first();
    // Copies all three lines, so the table now holds five: two with a cost price from CopyLines7
    // and three without.
    dm->CopyLines5(source, target);
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 测试明细 where 进价 is null"))
                  .toInt(),
              3); // CopyLines5 leaves 进价 alone
}

TEST_P(DataModuleTest, BranchFiltersShowOneBranchUnlessAllAreAllowed)
{
    business->exec(QStringLiteral("insert into 仓库资料(仓库名字,shopid) values ('分店仓',2)"));
    business->exec(QStringLiteral("insert into 部门资料(部门名称,shopid) values ('分店部门',2)"));
    // Opened after the inserts, so the lists contain the rows of branch 2 before they are
    // filtered.
    dm->OpenAllLookups();
    session.CurrentBranchIdText = QStringLiteral("2");

    // 0 limits the list to the branch in the session and 1 shows every branch; the second count of
    // 2 is the new row and the one a new account set brings along.
    dm->FilterWarehouseLookup(0);
    EXPECT_EQ(dm->Q_Warehouse.recordCount(), 1);
    EXPECT_EQ(dm->Q_Warehouse.asInt(QStringLiteral("shopid")), 2);
    dm->FilterWarehouseLookup(1);
    EXPECT_EQ(dm->Q_Warehouse.recordCount(), 2);

    dm->FilterDepartmentLookup(0);
    for (int row = 0; row < dm->Q_Department.recordCount(); ++row) {
        EXPECT_EQ(dm->Q_Department.valueAt(row, QStringLiteral("shopid")).toInt(), 2);
        // The row with the key 0 must be hidden as well, not just the rows of other branches.
        EXPECT_NE(dm->Q_Department.valueAt(row, QStringLiteral("编号")).toInt(), 0);
    }
    dm->FilterCustomerLookup(0);
    EXPECT_TRUE(dm->Q_Customer.filtered());
    // For customers the filter concerns the disabled mark and not the branch, and the argument 1
    // takes it away altogether.
    EXPECT_EQ(dm->Q_Customer.filter(), QStringLiteral("停用=0"));
    dm->FilterCustomerLookup(1);
    EXPECT_FALSE(dm->Q_Customer.filtered());
}

TEST_P(DataModuleTest, ListsReadTheirOwnRowsInOrder)
{
    dm->OpenAllLookups(); // every look-up's table and columns exist in a new account set
    business->exec(
        QStringLiteral("insert into 公共数据表(类别,类别名字,排列编号) values (17,'临时卡',0)"));
    // The list was read before the insert, so it has to be opened again to see the new row.
    dm->Q_Yhk.close();
    dm->Q_Yhk.open();
    // Reads the first row of the list. The new row is there only if the list takes the category 17
    // and sorts by 排列编号, where it has 0.
    EXPECT_EQ(dm->Q_Yhk.asString(QStringLiteral("类别名字")), QStringLiteral("临时卡"));
    for (int row = 0; row < dm->Q_Paytype.recordCount(); ++row)
        EXPECT_EQ(dm->Q_Paytype.valueAt(row, QStringLiteral("类别")).toInt(), 6);
    EXPECT_GT(dm->Q_Expenses.recordCount(), 0);
    EXPECT_GT(dm->Q_Incom.recordCount(), 0);
}

// A list read whole at once (an export, a print) sorts by other keys than its pages where the
// engine would walk an index backwards; it must give the same rows in the same order.
TEST_P(DataModuleTest, ANewestFirstListReadWholeGivesThePagesRowsInTheirOrder)
{
    business->execDirect(QStringLiteral(
        "create table 流水账 (编号 integer primary key, 日期 timestamp, 单号 varchar(20))"));
    // Holds the three sort columns in rising order, so a list with the newest first can be read by
    // walking this index backwards.
    business->execDirect(QStringLiteral("create index ix_流水账_日期 on 流水账 (日期,单号,编号)"));
    constexpr int Rows = 450; // four and a half pages, with many rows per day and bill
    // Day and bill repeat together every 37 * 5 = 185 rows, so the rows 1, 186 and 371 agree in
    // both and only the key decides their order. Pages therefore also end between rows that are
    // otherwise equal.
    for (int id = 1; id <= Rows; ++id)
        business->exec(QStringLiteral("insert into 流水账 values (:id,:day,:bill)"),
                       {{"id", id},
                        {"day", QDateTime(QDate(2026, 1, 1).addDays(id % 37), QTime(9, 0))},
                        {"bill", QStringLiteral("D%1").arg(id % 5)}});
    std::vector<std::tuple<QDateTime, QString, int>> expected;
    for (int id = 1; id <= Rows; ++id)
        expected.emplace_back(QDateTime(QDate(2026, 1, 1).addDays(id % 37), QTime(9, 0)),
                              QStringLiteral("D%1").arg(id % 5), id);
    // Sorting through the reverse iterators gives falling order by day, then bill, then key,
    // worked out without the database.
    std::sort(expected.rbegin(), expected.rend());
    QList<int> expectedIds;
    for (const auto &row : expected)
        expectedIds << std::get<2>(row);

    // The rows and their order must not depend on the last argument of OpenPagedList, so all three
    // ways of reading are run with both values.
    for (const int heldKeys : {0, 1}) {
        SCOPED_TRACE(heldKeys);
        Dataset list(business);
        const auto open = [&] {
            // The sort keys are given twice, in the same order: as expressions for the statement
            // and as the names of the fields in the result.
            dm->OpenPagedList(
                list,
                QStringLiteral("select * from (select 编号,日期,单号 from 流水账) r where 1=1"), {},
                {QStringLiteral("r.日期"), QStringLiteral("r.单号"), QStringLiteral("r.编号")},
                {QStringLiteral("日期"), QStringLiteral("单号"), QStringLiteral("编号")}, true,
                heldKeys);
        };
        const auto ids = [&list] {
            QList<int> read;
            for (int row = 0; row < list.recordCount(); ++row)
                read << list.valueAt(row, QStringLiteral("编号")).toInt();
            return read;
        };
        open();
        while (list.canFetchMore())
            list.fetchMore();
        EXPECT_EQ(ids(), expectedIds) << "page by page";
        // Opening again starts over at the first page, so the rows read before do not count.
        open();
        list.fetchAll();
        EXPECT_EQ(ids(), expectedIds) << "the rest at once";
        open();
        // The rows of the first page are in the dataset already and readOn passes on only those
        // after them, so the two parts together make the list.
        QList<int> passed = ids();
        list.readOn([&passed](const Dataset::PassingRow &row) {
            // Rows passed on are read by position: 编号 is the first column of the inner select and
            // has to stay there.
            passed << row.value(0).toInt();
            return true;
        });
        EXPECT_EQ(passed, expectedIds) << "the rest passed on";
    }
}

TEST_P(DataModuleTest, GoodsLookupFindsEnabledGoodsAndTheirNewValuesAfterAReopen)
{
    addGoods(1, "1", "LS", "螺丝");
    addGoods(2, "2", "", "停用螺母", 1);
    // Gives the article decimals and a whole number, so that the comparison below covers fields of
    // several types.
    business->exec(QStringLiteral("update 商品资料 set 报价='2.5', 现有库存='3.25', 报价类别=2 "
                                  "where 商品编号=1"));
    dm->OpenAllLookups();
    // A plain read of the whole table serves as the measure for values and field types.
    Dataset goods(business);
    goods.setSql(QStringLiteral("select * from 商品资料"));
    goods.open();

    const QString key = QStringLiteral("商品编号");
    for (const char *field : {"品名", "条形码", "报价", "现有库存", "报价类别"}) {
        const QString name = QString::fromUtf8(field);
        EXPECT_EQ(dm->Q_Product.lookupValue(key, 1, name), goods.lookupValue(key, 1, name))
            << field;
        // The type has to agree too, since code that formats or computes with a looked-up field
        // depends on it.
        EXPECT_EQ(dm->Q_Product.lookupFieldType(name), goods.fieldType(name)) << field;
        EXPECT_TRUE(dm->Q_Product.lookupValue(key, 2, name).isNull()) << field; // disabled
    }

    // Renames both articles and enables the second, again past the module, so the look-up learns
    // of it only by being reopened.
    business->exec(QStringLiteral("update 商品资料 set 品名='新螺丝', 停用=0 where 商品编号 in "
                                  "(1,2)"));
    dm->ReopenLookupsAndLast(goods);
    EXPECT_EQ(dm->Q_Product.lookupValue(key, 1, QStringLiteral("品名")).toString(),
              QStringLiteral("新螺丝"));
    // Article 2 had no entry while it was disabled; after the reopening it has one.
    EXPECT_EQ(dm->Q_Product.lookupValue(key, 2, QStringLiteral("品名")).toString(),
              QStringLiteral("新螺丝"));
}

TEST_P(DataModuleTest, AFailedStatementLeavesNoTransactionOpen)
{
    EXPECT_THROW(dm->ExecInTransaction(QStringLiteral("update 无此表 set a=1")), DbError);
    // A transaction left open would take in the statements that follow, and they would be lost
    // with it.
    EXPECT_EQ(business->transactionDepth(), 0);
    // The same connection has to be usable straight after the failure.
    dm->ExecInTransaction(QStringLiteral("update 基本资料 set 公司=:a"), {{"a", "新公司"}});
    EXPECT_EQ(business->scalar(QStringLiteral("select 公司 from 基本资料")).toString(),
              QStringLiteral("新公司"));
}

TEST_P(DataModuleTest, DeleteRowsOfRemovesOnlyThatDocumentsRows)
{
    // Two rows of X1 and one of X2: the deletion must take both of the first and leave the other,
    // which gives the count of 1.
    for (const char *number : {"X1", "X1", "X2"})
        business->exec(QStringLiteral("insert into 商品流通表(单号,商品编号) values (:a,1)"),
                       {{"a", QString::fromUtf8(number)}});
    dm->DeleteRowsOf(QStringLiteral("商品流通表"), QStringLiteral("单号"), QStringLiteral("X1"));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 商品流通表")).toInt(), 1);

    // The scratch table lives in the local database, which starts empty, so the test has to create
    // it first.
    local->execDirect(QStringLiteral("CREATE TABLE 临时重量计算表 (重量 NUMERIC(18,4))"));
    local->execDirect(QStringLiteral("insert into 临时重量计算表 values (1)"));
    dm->ClearScratch(QStringLiteral("临时重量计算表"));
    EXPECT_EQ(local->scalar(QStringLiteral("select count(*) from 临时重量计算表")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Allows a run in which testEngines() returns nothing; the suite then has no tests and is not
// counted as failed.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DataModuleTest);

} // namespace
