/*
 * Checks quotes on two levels. The first tests need no database: they check the map from slot
 * numbers to the columns of Zorvik_配置 and the sums built on it. The fixture tests then run
 * QuoteRules and its list queries on each engine, against four seeded rows. Prices flow from a
 * picked slot into its columns, from there into the amount 价格, and from the amount into total and
 * profit; an amount typed by hand replaces the sum until a price changes again.
 */
#include "core/data/dialect.h"
#include "service/quotes/quote_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"

#include <QSet>

namespace {

// The slot number, the text column and the number in the price column are not the same thing. Slot
// 10 keeps its price in 价格18, slot 11 in 价格10 and slot 18 in 价格17. Code that builds a column name
// from the slot number would write into another slot's price.
TEST(QuoteSlotTest, TheSlotMapNamesEachColumnOnce)
{
    const struct {
        int slot;
        const char *text, *price, *cost, *word;
    } cases[] = {
        {1, "CPU", "价格1", "进价1", "cpu"},       {5, "声卡", "价格5", "进价5", "耳机"},
        {8, "MODEM", "价格8", "进价8", "摄像头"},  {10, "办公设备", "价格18", "进价18", "办公设备"},
        {11, "软驱", "价格10", "进价10", "散热"},  {18, "打印机", "价格17", "进价17", "打印机"},
        {19, "其它", "价格19", "进价19", nullptr},
    };
    for (const auto &c : cases) {
        const QuoteSlot &slot = QuoteSlotNumber(c.slot);
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(slot.number, c.slot);
        EXPECT_EQ(slot.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(slot.priceColumn(), QString::fromUtf8(c.price));
        EXPECT_EQ(slot.costColumn(), QString::fromUtf8(c.cost));
        // A null word becomes a null QString on both sides, so slot 19, which has no icon word,
        // needs no special case.
        EXPECT_EQ(QString::fromUtf8(slot.iconWord), QString::fromUtf8(c.word));
    }
    // The set drops duplicates, so its size reaches three per slot only if no text, price or cost
    // column is shared between slots.
    QSet<QString> columns;
    for (const QuoteSlot &slot : QuoteSlots())
        columns << slot.text() << slot.priceColumn() << slot.costColumn();
    EXPECT_EQ(columns.size(), 3 * QuoteSlotCount);
    // Two fields are copied besides the slot columns. The customer's phone must not be one of
    // them.
    EXPECT_EQ(CopiedQuoteFields().size(), 2 + 3 * QuoteSlotCount);
    EXPECT_FALSE(CopiedQuoteFields().contains(QStringLiteral("联系电话")));
}

// The loop runs over QuoteSlots() itself, so a slot added to the map is checked without a change
// here. A wide slot must also get a list on one of the other sides, since Wide is never a valid
// answer.
TEST(QuoteSlotTest, TheGoodsListCoversTheOtherSideThanTheSlotItFills)
{
    for (const QuoteSlot &slot : QuoteSlots()) {
        EXPECT_NE(GoodsListSideFor(slot.number), slot.side) << slot.number;
        EXPECT_NE(GoodsListSideFor(slot.number), QuoteSide::Wide) << slot.number;
    }
}

// The prices give 1000 + 1000.5 + 499.5 = 2500.00. Slots missing from the row, and the null 进价19,
// count as zero, so the cost is 800.00. The total multiplies by the number of sets, 3 * 2500,
// while the profit is the plain difference, 2500 - 800.
TEST(QuoteSlotTest, AmountsSumTheSlotsAndTotalTheSets)
{
    const QHash<QString, QVariant> row{{QStringLiteral("价格1"), QStringLiteral("1000")},
                                       {QStringLiteral("价格18"), QStringLiteral("1000.5")},
                                       {QStringLiteral("价格19"), QStringLiteral("499.5")},
                                       {QStringLiteral("进价1"), QStringLiteral("800")},
                                       {QStringLiteral("进价19"), QVariant()}};
    // The sums read their fields through a lookup by column name, so a hash can stand in for a
    // record. A column that is not in the hash yields an invalid QVariant.
    const QuoteField value = [&](const QString &field) { return row.value(field); };
    EXPECT_EQ(QuotePriceSum(value).toString(2), QStringLiteral("2500.00"));
    EXPECT_EQ(QuoteCostSum(value).toString(2), QStringLiteral("800.00"));
    EXPECT_EQ(QuoteTotal(3, Money::fromInt(2500)).toString(2), QStringLiteral("7500.00"));
    EXPECT_EQ(QuoteProfit(Money::fromInt(2500), Money::fromInt(800)).toString(2),
              QStringLiteral("1700.00"));
}

// Branch 1 on 2024-06-11, employees 11 and 12; quotes Q1 (配置, branch 1), Q2 (报价, branch 2),
// Q3 (已装, branch 1) and a row of 类别 0 that no list shows.
class QuoteTest : public ServiceRecordFixture {
protected:
    // The rows go in before Open, because the opening list is read at that point and a test counts
    // its records without querying again. The doubled quote in the insert makes the name Q3'%,
    // which puts both a quote and a percent sign into the searched text.
    void SetUp() override
    {
        ServiceRecordFixture::SetUp();
        addBranchEmployees();
        business->exec(QStringLiteral(
            "insert into Zorvik_配置(型号,状态,日期,类别,数量,价格,联系电话,报价员工,装机员工,"
            "shopid,CPU,价格1,进价1,价格18,进价18) values "
            "('Q1','配置','2024-06-01',1,1,3000,'模板',11,0,1,'i5',1000,800,2000,1500),"
            "('Q2','报价','2024-06-02',1,1,10,'',11,0,2,'',0,0,0,0),"
            "('Q3''%','已装','2024-06-03',1,2,500,'139/北京',11,12,1,'i7',500,400,0,0),"
            "('Q4','配置','2024-06-04',0,1,10,'',11,0,1,'',0,0,0,0)"));
        rules = std::make_unique<QuoteRules>(session, *dm, messages);
        rules->Open();
    }
    // The first page of `query`, or the page after the row whose keys are `after`.
    QStringList models(const RecordQuery &query, const QVariantList &after = {})
    {
        QStringList found;
        // A query without keys runs as it is. One with keys is turned into a page of 100 by
        // PageSelect, whose continuation condition needs the parameters after0, after1 and so on,
        // given in the order of the keys. The outer select adds no order of its own, so the
        // expected lists show the order of the inner query.
        const QString sql =
            query.keys.isEmpty()
                ? query.sql
                : DataModule::PageSelect(query.sql, query.keys, !after.isEmpty(), 100, true);
        SqlParams params = query.params;
        for (int i = 0; i < after.size(); ++i)
            params.insert(QStringLiteral("after%1").arg(i), after[i]);
        for (const QString &row :
             QueryRows(*business, QStringLiteral("select 型号 from (%1) q").arg(sql), params))
            found << row;
        return found;
    }
    // Refers to whichever record of the list is current, so New and locate change what it reads
    // and writes.
    Dataset &row() { return rules->list(); }

    std::unique_ptr<QuoteRules> rules;
};

TEST_P(QuoteTest, ListsShowOnlyQuotesOfTheBranchWithClass1)
{
    const Dialect &dialect = business->dialect();
    const QString branch = QStringLiteral(" and shopid=1");
    // Lists come newest first, so Q3'% of 3 June leads and Q1 of 1 June ends. A blank branch
    // filter lets in Q2 of branch 2. Q4 appears nowhere, as its 类别 is 0. Searching for % finds
    // only the name that contains the sign; taken as a wildcard it would return Q1 as well.
    const struct {
        QuoteList list;
        const char *value;
        QString branch;
        QStringList found;
    } cases[] = {
        {QuoteList::Opening, "", branch, {"Q3'%", "Q1"}},
        {QuoteList::Opening, "", " ", {"Q3'%", "Q2", "Q1"}},
        {QuoteList::State, "配置", branch, {"Q1"}},
        {QuoteList::State, "配置", " ", {"Q1"}},
        {QuoteList::State, "已装", branch, {"Q3'%"}},
        {QuoteList::Search, "q", " ", {"Q3'%", "Q2", "Q1"}},
        {QuoteList::Search, "3'%", branch, {"Q3'%"}},
        {QuoteList::Search, "%", branch, {"Q3'%"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.found.join(u',').toStdString());
        EXPECT_EQ(models(BuildQuoteList(dialect, c.list, QString::fromUtf8(c.value), c.branch)),
                  c.found);
    }
    EXPECT_TRUE(BuildQuoteList(dialect, QuoteList::Opening, {}, branch).sql.contains("limit 100"));
    EXPECT_TRUE(BuildQuoteList(dialect, QuoteList::State, {}, branch).sql.contains("limit 300"));
    // The list opened by SetUp is limited to branch 1 and so holds Q1 and Q3'%.
    EXPECT_EQ(rules->list().recordCount(), 2);
}

TEST_P(QuoteTest, TheSearchPagesOnAfterTheLastRowShown)
{
    const RecordQuery query =
        BuildQuoteList(business->dialect(), QuoteList::Search, QStringLiteral("q"), QString());
    // The database assigns 自动编号, so the key of the last row shown is looked up and not assumed.
    const QVariant shownLast =
        business->scalar(QStringLiteral("select 自动编号 from Zorvik_配置 where 状态='已装'"));
    // The date alone could be shared by several quotes; the number as second key makes the place
    // to continue from unambiguous.
    EXPECT_EQ(query.orderFields, QStringList({QStringLiteral("日期"), QStringLiteral("自动编号")}));
    EXPECT_EQ(models(query, {QDate(2024, 6, 3), shownLast}), QStringList({"Q2", "Q1"}));
}

TEST_P(QuoteTest, ChecksRunInOrder)
{
    using Setter = std::function<void(Dataset &)>;
    // The inner lambda captures by value because it runs after set has returned. The field pointer
    // stays valid, since it points to a string literal.
    const auto set = [](const char *field, QVariant value) -> Setter {
        return [=](Dataset &r) { r.setValue(QString::fromUtf8(field), value); };
    };
    // Each case starts from New and adds just enough entries to get past the earlier checks, so
    // the message shows which check comes next. The cases that set no 状态 get past its check
    // because New supplies a usable one. An empty amount sends the focus to CPU and not to 价格.
    const struct {
        QList<Setter> entries;
        const char *message; // empty: saved
        const char *focus;
    } cases[] = {
        {{}, "客户名称不能为空,请重新输入", "型号"},
        {{set("型号", "甲")}, "请选择报价员工", "报价员工"},
        {{set("型号", "甲"), set("报价员工", 11), set("状态", "")},
         "请选择单据状态,请重新输入",
         "状态"},
        {{set("型号", "甲"), set("报价员工", 11), set("状态", "已装")},
         "已装状态请选择装机员工,请重新输入",
         "状态"},
        {{set("型号", "甲"), set("报价员工", 11), set("数量", 0)},
         "装配数量不能为零,请重新输入",
         "数量"},
        {{set("型号", "甲"), set("报价员工", 11), set("价格", QVariant())},
         "报价金额不能为空,请重新输入",
         "CPU"},
        // A negative quantity passes; 报价 needs no fitter.
        {{set("型号", "甲"), set("报价员工", 11), set("数量", -1)}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Only the first message is compared below, so those of the previous round have to go.
        messages.shown.clear();
        ASSERT_TRUE(rules->New());
        for (const Setter &entry : c.entries)
            entry(row());
        QString focus;
        const bool saved = rules->Save(focus);
        // An empty message means that the save must succeed. value(0) then gives an empty string
        // for the empty list, so the same comparisons serve both outcomes.
        EXPECT_EQ(saved, !*c.message);
        EXPECT_EQ(messages.shown.value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, QString::fromUtf8(c.focus));
        rules->Cancel();
    }
}

TEST_P(QuoteTest, PricesMakeTheAmountUntilOneIsTypedAndPicksFillTheCurrentSlot)
{
    EXPECT_FALSE(rules->openSlotList(10)); // browsing: told, the slot set all the same
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("请先按新增按键才能查找你所需要的商品~！")});
    EXPECT_EQ(rules->currentSlot(), 10);
    ASSERT_TRUE(rules->New());
    EXPECT_TRUE(rules->openSlotList(18));
    EXPECT_FALSE(rules->openSlotList(19)); // 其它 only retargets the open list
    // The call above returned false but still made 19 the current slot, so the pick lands in 其它,
    // 价格19 and 进价19.
    ASSERT_TRUE(
        rules->fillSlot(QStringLiteral("机械键盘"), Money::fromInt(300), Money::fromInt(200)));
    EXPECT_EQ(row().asString(QStringLiteral("其它")), QStringLiteral("机械键盘"));
    EXPECT_EQ(row().asMoney(QStringLiteral("价格19")).toString(2), QStringLiteral("300.00"));
    rules->openSlotList(10);
    rules->fillSlot(QStringLiteral("扫描仪"), Money::fromInt(2200), Money::fromInt(2000));
    // Slot 10 writes to the columns numbered 18. The amount follows each pick: 300 + 2200 = 2500.
    EXPECT_EQ(row().asMoney(QStringLiteral("进价18")).toString(2), QStringLiteral("2000.00"));
    EXPECT_EQ(row().asMoney(QStringLiteral("价格")).toString(2), QStringLiteral("2500.00"));
    row().setValue(QStringLiteral("数量"), 3);
    EXPECT_EQ(rules->total().toString(2), QStringLiteral("7500.00"));
    EXPECT_EQ(rules->cost().toString(2), QStringLiteral("2200.00"));
    // Profit is for one set, 2500 - (200 + 2000) = 300, whereas the total above includes the
    // quantity of 3.
    EXPECT_EQ(rules->profit().toString(2), QStringLiteral("300.00")); // one set

    // A typed amount stays until a price changes.
    row().setValue(QStringLiteral("价格"), QStringLiteral("2400"));
    // Profit uses the typed amount and not the sum of the slots: 2400 - 2200 = 200.
    EXPECT_EQ(rules->profit().toString(2), QStringLiteral("200.00"));
    row().setValue(QStringLiteral("型号"), QStringLiteral("甲"));
    row().setValue(QStringLiteral("报价员工"), 11);
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // Read only after Save, as the log row must carry the number of the stored record.
    const QString number = row().asString(QStringLiteral("自动编号"));
    // The cast gives the amount the same text on each engine. QueryRows joins the columns of a row
    // with a bar.
    EXPECT_EQ(QueryRows(*business,
                        QStringLiteral("select cast(价格 as integer),类别,日期 from Zorvik_配置 "
                                       "where 型号='甲'")),
              QStringList{QStringLiteral("2400|1|2024-06-11")});
    EXPECT_EQ(QueryRows(*business, QStringLiteral("select 操作流程 from 操作流程")),
              QStringList{QStringLiteral("新增或修改配置单-") + number});
}

TEST_P(QuoteTest, ACopyTakesTheConfigurationButNotTheCustomerOrEmployees)
{
    // Q3'% differs from a fresh quote in state, quantity, phone and both employees, so each value
    // that is reset shows up below: 已装 becomes 报价 and a quantity of 2 becomes 1.
    ASSERT_TRUE(row().locate(QStringLiteral("型号"), QStringLiteral("Q3'%")));
    ASSERT_TRUE(rules->copyShown());
    EXPECT_TRUE(rules->isEditing());
    EXPECT_EQ(row().asString(QStringLiteral("型号")), QStringLiteral("Q3'%"));
    EXPECT_EQ(row().asString(QStringLiteral("CPU")), QStringLiteral("i7"));
    EXPECT_EQ(row().asString(QStringLiteral("状态")), QStringLiteral("报价"));
    EXPECT_EQ(row().asInt(QStringLiteral("数量")), 1);
    EXPECT_EQ(row().asString(QStringLiteral("联系电话")), QString());
    EXPECT_EQ(row().asInt(QStringLiteral("报价员工")), 0);
    EXPECT_EQ(row().asInt(QStringLiteral("装机员工")), 0);
    EXPECT_EQ(row().asMoney(QStringLiteral("价格")).toString(2), QStringLiteral("500.00"));
    QString focus;
    // The copied 型号 gets past the first check, so the missing 报价员工 is the first thing refused.
    EXPECT_FALSE(rules->Save(focus));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请选择报价员工")});
}

TEST_P(QuoteTest, AModifyIsDatedTodayOnlyWhenSaved)
{
    ASSERT_TRUE(row().locate(QStringLiteral("型号"), QStringLiteral("Q1")));
    ASSERT_TRUE(rules->Modify());
    rules->Cancel();
    // After Cancel the shown row must have its old day again, 2024-06-01. After Save the day is
    // read from the table, to prove that the new one was stored.
    EXPECT_EQ(row().value(QStringLiteral("日期")).toDate(), QDate(2024, 6, 1));
    ASSERT_TRUE(rules->Modify());
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    EXPECT_EQ(QueryRows(*business, QStringLiteral("select 日期 from Zorvik_配置 where 型号='Q1'")),
              QStringList{QStringLiteral("2024-06-11")});
    // The first print variable is the amount as text with two decimals, here 3000.00 for a
    // quantity of 1.
    EXPECT_EQ(rules->printJob(0).variables.value(0).second.toString(), QStringLiteral("3000.00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, QuoteTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
