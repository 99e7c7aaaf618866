/*
 * Runs the lookup search behind the pick windows against a real account set, once for each
 * database engine. SetUp inserts a small set of linked rows, then each test starts a use with
 * Begin for a caller number, narrows it with TextChanged, Search or Enter, and ends it with Pick,
 * Enter or Add. The tests check the values, call-back and focus handed back, whether the finder
 * closes, and which filter state survives. One Finder serves several uses in a row within a test,
 * so Begin has to replace what the use before left behind.
 */
#include "common/frame/finder.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

using Into = HandBackValue::Into;

// An account set with one row for each search kind.
class FinderTest : public AccountSetFixture {
protected:
    // The base SetUp comes first because the inserts need its connection and the Finder is built
    // from its dm.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // The rows refer to each other by number: customer 7 owns the sale and the sales orders,
        // supplier 9 the purchase order, goods 5 the formula. Others exist to be filtered out:
        // disabled goods 6, the completed order ending in 0002, and employees 22 and 23. Further
        // rows here can change the record counts the tests expect.
        const QString rows[] = {
            QStringLiteral(
                "insert into 商品资料(商品编号,品名,类别,规格,单位,产地,平均价,报价,现有库存,"
                "条码助记,条形码) values (5,'螺丝刀','五金','大','把','深圳',3.5,6,12,'LSD',"
                "'690123')"),
            QStringLiteral(
                "insert into 商品资料(商品编号,品名,类别,停用) values (6,'旧螺丝刀','五金',1)"),
            QStringLiteral(
                "insert into Zorvik_客户资料(编号,名称,联系人,电话,地址,卡号,所属业务员,公私) "
                "values (7,'甲公司','王五','5551','东路1号',88,3,1),(0,'散客','','','',0,0,"
                "0)"),
            QStringLiteral("insert into 供货商资料(编号,名称,联系人,电话,地址) values "
                           "(9,'乙供应','李四','5552','西路2号')"),
            QStringLiteral("insert into 联系记录(编号,公司,名字) values (4,'丙公司','赵六')"),
            QStringLiteral("insert into 雇员资料(编号,名字,离职,shopid) values (21,'钱七',0,1),(22,"
                           "'孙八',1,1),(23,'周九',0,2)"),
            QStringLiteral("insert into 销售主表(销售单号,销售日期,实收金额,客户编号) values "
                           "('X01202406110001','2024-06-11',100,7)"),
            QStringLiteral(
                "insert into 销售订单主表(订单号,交货日期,客户订单号,订单金额,客户,完成,终止,"
                "shopid) values ('D01202406110001','2024-06-20','PO-1',50,7,0,0,1),"
                "('D01202406110002','2024-06-21','PO-2',50,7,1,0,1)"),
            QStringLiteral(
                "insert into 进货订单主表(订单号,交货日期,订单金额,客户,完成,终止,shopid) values "
                "('K01202406110001','2024-06-20',70,9,0,0,1)"),
            QStringLiteral("insert into 成品配方(配方编号,配方名称,配制数量,输入日期,停用,商品编号,"
                           "商品图号) values ('PF0100000001','机箱',10,'2024-06-01',0,5,'T-1')"),
            QStringLiteral("insert into pos积分活动表(编号,品名,积分,数量,单位,停用) values "
                           "(3,'水杯',80,3,'个',0),"
                           "(4,'水壶',5,2,'个',0),(5,'水桶',7,2,'个',0)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        finder = std::make_unique<Finder>(session, *dm, messages);
    }

    // Held by pointer because it can only be built once the base SetUp has filled dm.
    std::unique_ptr<Finder> finder;
};

// An expected value that goes into a column of one of the caller's datasets.
HandBackValue field(const char *dataset, const char *name, const QVariant &value)
{
    return {Into::Field, QString::fromUtf8(dataset), QString::fromUtf8(name), value};
}

// An expected value that goes into a named box of the caller's window, so the dataset name stays
// empty.
HandBackValue box(const char *name, const QVariant &value)
{
    return {Into::Box, QString(), QString::fromUtf8(name), value};
}

// Compares values as text: engines hand numbers back as different types.
QStringList described(const QList<HandBackValue> &values)
{
    // Expected and actual values both pass through here, so only the written form has to agree.
    // Whole amounts lose their decimals and others get two: a double 3.5 is parsed from "3.5000"
    // and becomes "3.50", while 5 stays "5". Text that is no amount is kept as it is.
    QStringList texts;
    for (const HandBackValue &value : values) {
        QString text = value.value.toString();
        std::optional<Money> amount = Money::fromValue(value.value);
        // Doubles that Money does not take directly go through a text with four decimals, which
        // removes binary noise before the comparison.
        if (!amount && value.value.typeId() == QMetaType::Double)
            amount = Money::parse(QString::number(value.value.toDouble(), 'f', 4));
        // The amount counts as whole when rounding it to no decimals leaves it equal.
        if (amount)
            text = amount->toString(amount->rounded(0) == *amount ? 0 : 2);
        texts << (value.into == Into::Field ? value.dataset + u'.' : QStringLiteral("box ")) +
                     value.name + u'=' + text;
    }
    return texts;
}

// Every caller of the table: one search with a text that finds the kind's row, one pick, the
// values handed back in their order, the call-back and the focus.
TEST_P(FinderTest, CallersHandBackTheirColumns)
{
    // An empty call-back or focus is also checked: the pick must then name none.
    struct Row {
        int caller;
        const char *text;
        QList<HandBackValue> values;
        const char *then = "";
        const char *focus = "";
    };
    // The texts match different columns: 乙 a name, LSD the 条码助记, 690123 the 条形码, 5551 a telephone,
    // 88 a 卡号. Caller 1 has no text and relies on there being a single purchase order. Caller 47
    // gets 积分 divided by 数量 as a whole number: 80 / 3 = 26.67 gives 27.
    const QList<Row> rows = {
        {0, "乙", {field("q1", "进货商编号", 9)}, "", "e4"},
        {1,
         "",
         {field("q1", "订单编号", "K01202406110001"), field("q1", "进货商编号", 9)},
         "",
         "e5"},
        {3, "", {field("q1", "订单编号", "D01202406110001"), field("q1", "客户编号", 7)}, "", "a5"},
        {6, "丙", {field("q2", "单位名称", "丙公司"), field("q2", "单位编号", 4)}, "", "a4"},
        {10,
         "甲",
         {field("q1", "客户编号", 7), field("q1", "销售员", 3), field("q1", "贵宾号", 88)},
         "ApplyCustomerChannel",
         "a5"},
        {15, "LSD", {box("chosenGoods", 5), box("a1", "螺丝刀"), box("a2", "把")}, "", "a3"},
        {23, "王五", {field("Q1", "客户", 7)}, "FillOrderCustomer"},
        {29,
         "机箱",
         {field("q1", "配方编号", "PF0100000001"), field("q1", "产品编号", 5),
          field("q1", "图号", "T-1")},
         "",
         "a5"},
        {36, "甲", {field("q1", "单位", 7)}, "LoadCustomerDebts", "a2"},
        {37, "李四", {field("q1", "单位", 9)}, "LoadSupplierDebts", "e2"},
        {38, "5551", {box("k5", "甲公司"), box("k9", 7), box("k1", 88)}, "", "a1"},
        {40,
         "甲",
         {field("Q1", "销售单号", "X01202406110001"), field("Q1", "客户编号", 7),
          field("Q1", "电话", "5551"), field("Q1", "联系人", "王五"),
          field("Q1", "地址", "东路1号"), field("Q1", "公司企业", 1),
          field("Q1", "销售日期", "2024-06-11")}},
        {45,
         "690123",
         {field("Q1", "拆分商品", 5), box("s1", "五金"), box("s2", "大"), box("s6", "把"),
          field("Q1", "成本价格", "3.50"), box("s5", "深圳"), box("s4", 12)},
         "",
         "a10"},
        {47,
         "水杯",
         {box("e2", "水杯"), box("pointsPerUnit", 27), box("e5", 27), box("chosenGift", 3)},
         "",
         "e4"},
        // Halves go to the even neighbour: 2.5 → 2, 3.5 → 4.
        {47,
         "水壶",
         {box("e2", "水壶"), box("pointsPerUnit", 2), box("e5", 2), box("chosenGift", 4)},
         "",
         "e4"},
        {47,
         "水桶",
         {box("e2", "水桶"), box("pointsPerUnit", 4), box("e5", 4), box("chosenGift", 5)},
         "",
         "e4"},
        {62, "88", {box("cb1", "甲公司")}},
        {80, "甲", {box("f1", "甲公司")}, "", "f1"},
        {84, "甲", {box("f1", "甲公司")}, "", "f1"},
        {70,
         "甲",
         {field("Q1", "销售单号", ""), field("Q1", "客户编号", 7), field("Q1", "电话", "5551"),
          field("Q1", "联系人", "王五"), field("Q1", "地址", "东路1号"),
          field("Q1", "公司企业", 1)}},
        {71, "甲", {field("Q1", "型号", "甲公司"), field("Q1", "联系电话", "5551/东路1号")}},
        {73, "钱", {field("q1", "仓管员", 21)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caller);
        finder->Begin(row.caller, QString::fromUtf8(row.text));
        // Exactly one row must be found, or the pick would depend on which row is current.
        ASSERT_EQ(finder->results().recordCount(), 1);
        const std::optional<FinderPick> pick = finder->Pick();
        ASSERT_TRUE(pick);
        EXPECT_TRUE(finder->closes());
        EXPECT_EQ(pick->caller, row.caller);
        // Compared as lists, so the order of the values counts as well as their content.
        EXPECT_EQ(described(pick->values), described(row.values));
        EXPECT_EQ(pick->then, QString::fromUtf8(row.then));
        EXPECT_EQ(pick->focus, QString::fromUtf8(row.focus));
    }
}

// Every caller's search runs on the engine, with and without a text.
TEST_P(FinderTest, EveryCallerSearches)
{
    for (int caller : FinderCallers()) {
        SCOPED_TRACE(caller);
        // The text holds a quote and both LIKE wildcards. A statement with the text pasted in as a
        // literal would end at the quote and fail on the engine.
        EXPECT_NO_THROW(finder->Begin(caller, QStringLiteral("x'%_")));
        // Search keeps the caller set by Begin and only replaces the text.
        EXPECT_NO_THROW(finder->Search(QString()));
        EXPECT_FALSE(FinderCallerWindow(caller).isEmpty());
    }
}

TEST_P(FinderTest, ThePickHandsBackOnlyWhatTheCallerTakes)
{
    // A customer without a number is not taken by these callers: the finder stays open.
    for (int caller : {10, 30}) {
        // Customer 散客 has the number 0. The record count shows that the row is found, so the
        // missing pick comes from its number.
        finder->Begin(caller, QStringLiteral("散客"));
        ASSERT_EQ(finder->results().recordCount(), 1);
        EXPECT_FALSE(finder->Pick());
        EXPECT_FALSE(finder->closes());
    }
    // A caller without a hand-back closes without a pick.
    finder->Begin(2, QStringLiteral("乙"));
    // No pick alone does not mean the finder stays open: here closes() is true, for the customer
    // without a number it is false. A window has to ask both.
    EXPECT_FALSE(finder->Pick());
    EXPECT_TRUE(finder->closes());
    // Nothing found: the operator is told, Enter clears the box.
    finder->Begin(0, QStringLiteral("无此供应商"));
    EXPECT_FALSE(finder->Pick());
    // The count covers the whole test so far, so the refused picks above passed without a message.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(finder->Enter(QStringLiteral("无此供应商")));
    EXPECT_TRUE(finder->searchText().isEmpty());
    // The caller fills its own dataset from the pick.
    finder->Begin(0, QStringLiteral("乙"));
    // Enter searches for the text and picks the found row in one step.
    const std::optional<FinderPick> pick = finder->Enter(QStringLiteral("乙"));
    ASSERT_TRUE(pick);
    Dataset header(business);
    // The condition yields no rows but still gives the dataset its column, under the name the
    // hand-back uses.
    header.setSql(QStringLiteral("select 编号 as 进货商编号 from 供货商资料 where 1=0"));
    header.open();
    header.append();
    // The dataset name selects which of the pick's values are written; caller 0 addresses its
    // value to q1.
    pick->applyFields(QStringLiteral("q1"), header);
    EXPECT_EQ(header.asInt(QStringLiteral("进货商编号")), 9);
    // Drops the appended row so that it is not written to the supplier table.
    header.cancel();
}

TEST_P(FinderTest, FilterStateStartsAfreshWithEveryUse)
{
    const auto goods = [&] { return finder->results().recordCount(); };
    finder->Begin(33, QStringLiteral("螺丝刀"));
    EXPECT_EQ(goods(), 1); // disabled goods hidden
    // The change takes effect without another search call: goods 5 and 6 both carry 螺丝刀 in the
    // name, so the count goes from 1 to 2.
    finder->setHideDisabled(false);
    EXPECT_EQ(goods(), 2);
    finder->Begin(33, QStringLiteral("螺丝刀"));
    EXPECT_TRUE(finder->hideDisabled());
    EXPECT_EQ(goods(), 1);
    // The open orders switch the box off for their own use only.
    finder->Begin(3);
    EXPECT_FALSE(finder->hideDisabledEnabled());
    EXPECT_EQ(finder->results().recordCount(), 1); // the completed order is not open
    finder->Begin(33, QStringLiteral("螺丝刀"));
    EXPECT_TRUE(finder->hideDisabledEnabled());
    EXPECT_EQ(goods(), 1);
    // Employees: those still employed at the own branch.
    finder->Begin(18);
    // Of the three employees, 22 has 离职 set and 23 belongs to shopid 2, which leaves 21.
    EXPECT_EQ(finder->results().recordCount(), 1);
}

TEST_P(FinderTest, AnEmptyBoxListsTheFirstThirtyAndInternetSearchesOnEnter)
{
    // With supplier 9 from SetUp there are now 32 rows, more than the 30 an empty box lists.
    for (int i = 0; i < 31; ++i)
        business->exec(QStringLiteral("insert into 供货商资料(编号,名称) values (:i,:n)"),
                       {{"i", 100 + i}, {"n", QStringLiteral("供应商%1").arg(i)}});
    finder->Begin(0);
    EXPECT_EQ(finder->results().recordCount(), 30);
    finder->TextChanged(QStringLiteral("供应商"));
    // The limit of 30 does not apply once there is a text. Supplier 9, 乙供应, lacks the full 供应商 and
    // is left out.
    EXPECT_EQ(finder->results().recordCount(), 31);
    session.DeploymentType = QStringLiteral("互联网");
    finder->TextChanged(QStringLiteral("乙"));
    // Still the 31 rows of the last search: in this deployment typing does not reach the database.
    EXPECT_EQ(finder->results().recordCount(), 31);
    // Here Enter only runs the search. One row is found, yet a further step is needed to pick it.
    EXPECT_FALSE(finder->Enter(QStringLiteral("乙")));
    EXPECT_EQ(finder->results().recordCount(), 1);
}

TEST_P(FinderTest, AddOpensTheRegisterTheCallerMayUse)
{
    session.CurrentOperatorId = 1001;
    business->exec(QStringLiteral("insert into 操作员(编号,操作员) values (1001,'张三')"));
    finder->Begin(11);
    EXPECT_FALSE(finder->offersAdd());
    finder->Begin(15);
    EXPECT_EQ(finder->Add(), FinderAdd::Nothing); // no right 47
    business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (1001,47),(1001,50)"));
    // The same use gets a different answer once the right is inserted, so Add looks the rights up
    // at the time of the call.
    EXPECT_EQ(finder->Add(), FinderAdd::QuickGoodsEditor);
    finder->Begin(0);
    EXPECT_EQ(finder->Add(), FinderAdd::SupplierWindow);
    finder->Begin(49);
    EXPECT_EQ(finder->Add(), FinderAdd::Nothing);
    // Nothing to open, yet the finder closes, so a dialog must not take FinderAdd::Nothing as a
    // sign to stay open.
    EXPECT_TRUE(finder->closes());
}

INSTANTIATE_TEST_SUITE_P(Engines, FinderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// If testEngines() yields no engine, GoogleTest would otherwise report the suite as a failure for
// having no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FinderTest);

} // namespace
