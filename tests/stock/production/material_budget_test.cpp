/*
 * Tests the budget that works out how much material a production quantity needs from a formula.
 * Each test starts a document with New(), chooses formula, product and quantity in the header, and
 * calls Calculate() to fill the lines. Save() demands a calculation that still matches the header,
 * so the tests follow that order or break it deliberately to see the refusal. The fixture's
 * formulas and order lines supply the numbers that the expectations are worked out from.
 */
#include "core/data/transaction.h"
#include "stock/production/material_budget.h"
#include "tests/stock/production/production_fixture.h"

namespace {

class MaterialBudgetTest : public ProductionFixture {
protected:
    // The formulas and the order are written before the rules are opened. PF1 is complete, while
    // PF0 has a line but a batch size of 0; the order has one line in unit 11 and one in unit 12
    // for the same product.
    void SetUp() override
    {
        ProductionFixture::SetUp();
        // Formula PF1 makes 10 机箱 from 25 钢板 and 3 螺丝 (actual quantities as posted).
        const QString formula[] = {
            QStringLiteral("insert into 成品配方(配方编号,配方名称,商品编号,商品图号,配制数量) "
                           "values ('PF1','标准机箱',1,'T-1',10),('PF0','空配方',1,'',0)"),
            QStringLiteral("insert into 成品配方明细(配方编号,商品编号,数量,实际数量) values "
                           "('PF1',2,25,25),('PF1',3,3,3),('PF0',2,1,1)"),
            QStringLiteral("insert into 销售订单主表(订单号,客户订单号,客户,开单日期,交货日期,完成,"
                           "终止,shopid) values ('1O1','KD-7',7,'2026-01-10','2026-02-01',0,0,1)"),
            QStringLiteral("insert into 销售订单明细(单号,客户订单号,商品编号,单位编号,数量,"
                           "完成数量,完成) values ('1O1','KD-7',1,11,100,30,0),"
                           "('1O1','KD-7',1,12,5,2,0)"),
        };
        for (const QString &sql : formula)
            business->exec(sql);
        rules = std::make_unique<MaterialBudgetRules>(session, *dm, messages);
        rules->Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    Dataset &header() { return frame().header(); }
    // Writes to the header only, so New() or Modify() must come first and Calculate() is left to
    // the caller. The product is always goods 1, whichever formula is named.
    void chooseFormula(const char *formula = "PF1", const char *quantity = "4")
    {
        header().setValue(QStringLiteral("配方编号"), QString::fromLatin1(formula));
        header().setValue(QStringLiteral("产品编号"), 1);
        header().setValue(QStringLiteral("生产数量"), QString::fromLatin1(quantity));
    }
    // Gives each line as goods, need per unit and total need. Both amounts have four decimals, so
    // the text is the same for each engine, whatever form its driver returns numbers in.
    QStringList budgetLines()
    {
        QStringList found;
        Dataset &lines = frame().lines();
        for (int row = 0; row < lines.recordCount(); ++row)
            found
                << QStringLiteral("%1|%2|%3")
                       .arg(lines.valueAt(row, QStringLiteral("商品编号")).toInt())
                       .arg(Money::fromSql(lines.valueAt(row, QStringLiteral("配方用量")))
                                .toString(4),
                            Money::fromSql(lines.valueAt(row, QStringLiteral("数量"))).toString(4));
        return found;
    }
    std::unique_ptr<MaterialBudgetRules> rules;
};

TEST_P(MaterialBudgetTest, TheCalculationExpandsTheFormulaAndKeepsDecimals)
{
    // Per unit is actual ÷ batch, and needed is that times the quantity: 25 ÷ 10 = 2.5, and for 4
    // units 10. The two are rounded separately, as the last case shows.
    const struct {
        const char *batch, *actual, *quantity, *perUnit, *needed;
    } cases[] = {
        {"10", "25", "4", "2.5000", "10.0000"},
        {"1", "0.3", "1", "0.3000", "0.3000"},
        // Rounded once: 1 ÷ 3 for 3 units is 1, not 0.9999.
        {"3", "1", "3", "0.3333", "1.0000"},
    };
    for (const auto &c : cases) {
        // The stored formula is changed before the document begins, so the calculation reads the
        // batch and amount of this case.
        business->exec(QStringLiteral("update 成品配方 set 配制数量=:b where 配方编号='PF1'"),
                       {{"b", QString::fromLatin1(c.batch)}});
        business->exec(QStringLiteral("update 成品配方明细 set 实际数量=:a where 配方编号='PF1' "
                                      "and 商品编号=2"),
                       {{"a", QString::fromLatin1(c.actual)}});
        ASSERT_TRUE(frame().New());
        chooseFormula("PF1", c.quantity);
        ASSERT_TRUE(rules->Calculate()) << messages.shown.join(u'|').toStdString();
        // Calculating twice replaces the lines.
        ASSERT_TRUE(rules->Calculate());
        // PF1 has two materials, goods 2 and 3. Four lines here would mean that the second
        // calculation had added to the first.
        ASSERT_EQ(frame().lines().recordCount(), 2);
        EXPECT_EQ(budgetLines().first(),
                  QStringLiteral("2|%1|%2").arg(QString::fromLatin1(c.perUnit),
                                                QString::fromLatin1(c.needed)));
        // Queues the operator's Yes for the question that saving asks.
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        const QString number = frame().number();
        // Reads the row back from the table, as the lines in the frame alone would not show that
        // the decimals survive storing.
        EXPECT_EQ(rows(QStringLiteral("select 配方用量,数量,生产数量 from 成品计算明细 where "
                                      "单号=:n and 商品编号=2"),
                       {{"n", number}}),
                  QStringList{QStringLiteral("%1|%2|%3")
                                  .arg(QString::fromLatin1(c.perUnit),
                                       QString::fromLatin1(c.needed), m(c.quantity).toString(4))});
        // The saved total is the sum of the saved lines at the goods' 进价.
        EXPECT_EQ(
            money(QStringLiteral("select 成本总计 from 成品计算 where 编号=:n"), {{"n", number}}),
            money(QStringLiteral("select sum(l.数量*g.进价) from 成品计算明细 l join 商品资料 "
                                 "g on g.商品编号=l.商品编号 where l.单号=:n"),
                  {{"n", number}})
                .rounded(4));
    }
}

// The lines show the stock on hand as it stands: a receipt saved in the same session after the
// budget was first shown counts at once.
TEST_P(MaterialBudgetTest, TheLinesShowTheStockOnHandAfterAReceiptOfTheSameSession)
{
    ASSERT_TRUE(frame().New());
    chooseFormula();
    ASSERT_TRUE(rules->Calculate());
    // Reads the stock from the lines already in the frame. It is called twice with no Calculate()
    // between, so a change in the result comes from the lines themselves.
    const auto onHand = [&] {
        QStringList stock;
        for (int row = 0; row < frame().lines().recordCount(); ++row)
            stock << Money::fromSql(frame().lines().valueAt(row, QStringLiteral("现有库存")))
                         .toString(0);
        return stock;
    };
    EXPECT_EQ(onHand(), QStringList({QStringLiteral("50"), QStringLiteral("900")}));
    {
        // The receipt is imitated by raising the stock directly, by 30 and 20, through the test's
        // own connection: 50 becomes 80 and 900 becomes 920.
        Transaction receipt(*business);
        business->exec(QStringLiteral("update 商品资料 set 现有库存=现有库存+30 where 商品编号=2"));
        business->exec(QStringLiteral("update 商品资料 set 现有库存=现有库存+20 where 商品编号=3"));
        receipt.commit();
    }
    EXPECT_EQ(onHand(), QStringList({QStringLiteral("80"), QStringLiteral("920")}));
}

TEST_P(MaterialBudgetTest, AFormulaWithoutBatchSizeIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(frame().New());
    chooseFormula("PF1");
    ASSERT_TRUE(rules->Calculate());
    // PF0 does exist and has a material line, so it is the batch size of 0, by which the amounts
    // would be divided, that causes the refusal. PF9 below does not exist and gets a different
    // message.
    chooseFormula("PF0");
    EXPECT_FALSE(rules->Calculate());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("配制产品的数量不能为空!"));
    EXPECT_EQ(frame().lines().recordCount(), 2); // the lines before stay
    chooseFormula("PF9");
    EXPECT_FALSE(rules->Calculate());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("没有些配方!"));
}

TEST_P(MaterialBudgetTest, TheSaveChecksComeInOrderAndAChangeNeedsANewCalculation)
{
    // Each row passes the checks of the rows above it and fails its own: formula, then quantity,
    // then calculation. An unknown formula counts as a missing one, and a negative quantity as
    // none.
    const struct {
        const char *formula;
        const char *quantity;
        bool calculate;
        const char *message;
        const char *focus;
    } cases[] = {
        {"", "4", false, "请输入你的产品配方!", "a2"},
        {"PF9", "4", false, "请输入你的产品配方!", "a2"},
        {"PF1", "0", false, "请输入你需要生产的产品数量!", "a5"},
        {"PF1", "-4", false, "请输入你需要生产的产品数量!", "a5"},
        {"PF1", "4", false, "请重新计算产品所需成本和用料!", "b12"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(frame().New());
        chooseFormula(c.formula, c.quantity);
        // Emptied so that the comparison below proves that exactly one message was shown, the
        // first check that failed.
        messages.shown.clear();
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(frame().focus(), QString::fromLatin1(c.focus)) << c.message;
        // Leaves editing, so that the next case can begin its own document.
        frame().Cancel();
    }
    ASSERT_TRUE(frame().New());
    chooseFormula();
    ASSERT_TRUE(rules->Calculate());
    EXPECT_TRUE(rules->computed());
    // Any budget is valid only for the quantity it was calculated with, so going from 4 to 5
    // withdraws it at once, without a save being tried.
    header().setValue(QStringLiteral("生产数量"), QStringLiteral("5"));
    EXPECT_FALSE(rules->computed());
    ASSERT_TRUE(rules->Calculate());
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("产品生产用料计算单!"));
    EXPECT_FALSE(rules->computed());
    // A modified budget is calculated again before it is saved.
    ASSERT_TRUE(frame().Modify());
    messages.answers = {Answer::Yes};
    // Nothing was changed after Modify(), yet the save is refused, because the calculated state
    // does not carry over from the saved document.
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请重新计算产品所需成本和用料!"));
    frame().Cancel();
    // Cancelling the modification leaves the two saved lines in view.
    EXPECT_EQ(frame().lines().recordCount(), 2);
}

TEST_P(MaterialBudgetTest, TakingAnOrderLineSetsQuantityOrderAndDateInTheMainUnit)
{
    ASSERT_TRUE(frame().New());
    chooseFormula();
    // Brings up the open order lines for the product in the header; both lines of order 1O1 are
    // for goods 1.
    rules->ProductChanged();
    ASSERT_TRUE(rules->orderLinesShown());
    ASSERT_EQ(rules->orderLines().recordCount(), 2);
    // 100 台 ordered, 30 done: 70.
    ASSERT_TRUE(rules->orderLines().locate(QStringLiteral("单位编号"), 11));
    // Calculated first, so that computed() turning false below is the effect of taking the order
    // line.
    ASSERT_TRUE(rules->Calculate());
    ASSERT_TRUE(rules->TakeOrderLine());
    EXPECT_FALSE(rules->orderLinesShown());
    EXPECT_FALSE(rules->computed());
    EXPECT_EQ(header().asMoney(QStringLiteral("生产数量")), m("70"));
    EXPECT_EQ(header().asString(QStringLiteral("客户订单号")), QStringLiteral("KD-7"));
    EXPECT_EQ(header().value(QStringLiteral("交付日期")).toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(rules->CustomerName(), QStringLiteral("甲公司"));
    // 5 箱 of 12 ordered, 2 done: 36 台.
    rules->ToggleOrderLines();
    ASSERT_TRUE(rules->orderLines().locate(QStringLiteral("单位编号"), 12));
    ASSERT_TRUE(rules->TakeOrderLine());
    // The open amount is turned into main units: (5 - 2) × 12 = 36.
    EXPECT_EQ(header().asMoney(QStringLiteral("生产数量")), m("36"));
    // An order number typed as text is bound, whatever it holds.
    for (const char *typed : {"'", "%", "_", ""}) {
        header().setValue(QStringLiteral("客户订单号"), QString::fromLatin1(typed));
        EXPECT_EQ(rules->CustomerName(), QStringLiteral("暂没有客户下订单")) << typed;
    }
    messages.answers = {Answer::Yes};
    // Taking the second order line withdrew the calculation, so the save needs a new one.
    ASSERT_TRUE(rules->Calculate());
    ASSERT_TRUE(frame().Save());
    // While browsing the list only hides.
    rules->ToggleOrderLines();
    ASSERT_TRUE(rules->orderLinesShown());
    messages.shown.clear();
    // After the save the frame is only browsing. The call reports false and hides the list, but
    // shows no message and leaves the quantity at 36.
    EXPECT_FALSE(rules->TakeOrderLine());
    EXPECT_FALSE(rules->orderLinesShown());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(header().asMoney(QStringLiteral("生产数量")), m("36"));
}

TEST_P(MaterialBudgetTest, TheSearchFindsByFormulaNameOrRemarkAsTyped)
{
    ASSERT_TRUE(frame().New());
    chooseFormula();
    header().setValue(QStringLiteral("备注"), QStringLiteral("急_单"));
    ASSERT_TRUE(rules->Calculate());
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save());
    const struct {
        const char *text;
        // The text is matched literally: % finds nothing, while _ finds the remark 急_单. 空 occurs
        // only in the name of PF0, which no budget uses, so it finds nothing either.
        int found;
    } cases[] = {{"标准", 1}, {"急_", 1}, {"_", 1}, {"%", 0}, {"'", 0}, {"空", 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(rules->Search(QString::fromUtf8(c.text)));
        EXPECT_EQ(header().recordCount(), c.found) << c.text;
    }
}

// The list names each budget's product; the print carries 生产数量 as the box shows it.
TEST_P(MaterialBudgetTest, TheListNamesTheProductAndThePrintCarriesTheQuantityAsShown)
{
    const struct {
        const char *quantity, *shown;
    } cases[] = {{"70", "70"}, {"1234.5", "1,234.5"}, {"0.3333", "0.3333"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(frame().New());
        chooseFormula("PF1", c.quantity);
        ASSERT_TRUE(rules->Calculate());
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(header().asString(QStringLiteral("产品品名")), QStringLiteral("机箱"));
        EXPECT_EQ(rules->QuantityShown(), QString::fromLatin1(c.shown));
        // The print receives the text as shown and not the raw number, so paper and screen agree.
        const QList<QPair<QString, QVariant>> variables = rules->printVariables(header());
        const auto quantity = std::find_if(variables.begin(), variables.end(),
                                           [](const auto &v) { return v.first == u"数量"; });
        // Stops the test before the iterator is used if the print has no variable of that name.
        ASSERT_NE(quantity, variables.end());
        EXPECT_EQ(quantity->second.toString(), QString::fromLatin1(c.shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MaterialBudgetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
