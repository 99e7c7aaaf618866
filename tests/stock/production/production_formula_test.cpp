/*
 * Runs formula documents from entry to storage: a header and its material lines are put in through
 * the rules object and its document frame, saved to a test account set and read back with SQL.
 * Answers to questions are queued in the recorded messages ahead of the call, and the texts shown
 * are read from the same object afterwards. The costing arithmetic has a test of its own that
 * needs no database, while the document tests run once per engine.
 */
#include "schema/production_postings.h"
#include "stock/production/production_formula.h"
#include "tests/stock/production/production_fixture.h"
#include "tests/support/refusing_table.h"

namespace {

class ProductionFormulaTest : public ProductionFixture {
protected:
    // The base SetUp comes first because it creates the data module that is dereferenced for the
    // rules. Open then readies the frame before a test touches it.
    void SetUp() override
    {
        ProductionFixture::SetUp();
        rules = std::make_unique<ProductionFormulaRules>(session, *dm, messages);
        rules->Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    Dataset &header() { return frame().header(); }
    // Labour and other cost are left alone, so a formula entered this way costs just its
    // materials. The batch is the divisor of the unit cost and is passed as text, as it would be
    // typed.
    void enterHeader(const char *batch = "10")
    {
        header().setValue(QStringLiteral("配方名称"), QStringLiteral("标准机箱"));
        header().setValue(QStringLiteral("商品编号"), 1);
        header().setValue(QStringLiteral("配制数量"), QString::fromLatin1(batch));
    }
    // A material found by its mnemonic, with quantity and loss.
    bool addMaterial(const char *goods, const char *quantity, const char *loss = "0")
    {
        // GoodsTyped and GoodsEnter stand for typing a mnemonic and pressing Enter; together they
        // fill the unit and price of the entry. The loss is set on the rules, not on the entry,
        // and AddMaterial takes it from there.
        frame().GoodsTyped(QString::fromLatin1(goods));
        frame().GoodsEnter(QString::fromLatin1(goods));
        frame().entry().quantity = QString::fromLatin1(quantity);
        rules->loss = QString::fromLatin1(loss);
        return rules->AddMaterial();
    }
    // Stores the formula that most tests start from: 2 钢板 at 10 with 5 % loss cost 21, and 8 螺丝 at
    // 0.5 cost 4. The checks are EXPECT because ASSERT can't be used in a function that returns a
    // value, so a failure here is reported but the test runs on.
    QString saveFormula()
    {
        EXPECT_TRUE(frame().New());
        enterHeader();
        EXPECT_TRUE(addMaterial("GB", "2", "5"));
        EXPECT_TRUE(addMaterial("LS", "8"));
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }
    std::unique_ptr<ProductionFormulaRules> rules;
};

TEST(ProductionCosting, LinesAndBatchesCostAsTheWindowsShowThem)
{
    // The fixture's m is a protected member that a plain TEST can't reach, hence this local one.
    const auto m = [](const char *text) { return *Money::parse(QString::fromLatin1(text)); };
    // Loss is a percentage added to the quantity before pricing: 2 × 1.05 = 2.1, and 2.1 × 10 =
    // 21.
    const MaterialCost line = CostMaterial(m("2"), m("10"), m("5"));
    EXPECT_EQ(line.quantityWithLoss, m("2.1"));
    EXPECT_EQ(line.cost, m("21"));
    // A loss of 0.01 % on 3 adds 0.0003, so the result has to keep four decimals.
    EXPECT_EQ(QuantityWithLoss(m("3"), m("0.01")), m("3.0003"));
    const struct {
        const char *labour, *materials, *other, *quantity;
        // Selects when the unit cost is forced to 0: without a total, or without materials. With
        // 30 labour, no materials and a quantity of 4, the second rule gives 0 and not 7.5. A
        // quantity of 0 gives 0 under both, so nothing is divided by zero.
        UnitCostZero zero;
        const char *total, *unit;
    } cases[] = {
        {"30", "20", "10", "4", UnitCostZero::WithoutTotal, "60", "15"},
        {"30", "20", "10", "0", UnitCostZero::WithoutTotal, "60", "0"},
        {"0", "0", "0", "4", UnitCostZero::WithoutTotal, "0", "0"},
        {"-10", "0", "0", "4", UnitCostZero::WithoutTotal, "-10", "-2.5"},
        // An order without materials costs nothing a unit, whatever its labour.
        {"30", "0", "0", "4", UnitCostZero::WithoutMaterials, "30", "0"},
        {"30", "10", "0", "4", UnitCostZero::WithoutMaterials, "40", "10"},
        {"30", "10", "0", "0", UnitCostZero::WithoutMaterials, "40", "0"},
    };
    for (const auto &c : cases) {
        const BatchCost batch =
            CostBatch(m(c.labour), m(c.materials), m(c.other), m(c.quantity), c.zero);
        EXPECT_EQ(batch.total, m(c.total)) << c.labour << ' ' << c.quantity;
        EXPECT_EQ(batch.unit, m(c.unit)) << c.labour << ' ' << c.quantity;
    }
}

TEST_P(ProductionFormulaTest, ASavedFormulaKeepsItsLinesWithTheirActualQuantities)
{
    const QString number = saveFormula();
    EXPECT_EQ(number, QStringLiteral("PF0110000001"));
    // The row helper prints numbers with four decimals to make the engines comparable, which is
    // why goods 2 reads 2.0000. The last column is the quantity with loss, stored beside the plain
    // one.
    EXPECT_EQ(rows(QStringLiteral("select 商品编号,数量,最新进价,损耗,实际数量 from 成品配方明细 "
                                  "where 配方编号=:n order by 自动编号"),
                   {{"n", number}}),
              (QStringList{QStringLiteral("2.0000|2.0000|10.0000|5.0000|2.1000"),
                           QStringLiteral("3.0000|8.0000|0.5000|0.0000|8.0000")}));
    // 基本成本 21 + 4, no labour or other cost, for a batch of 10.
    EXPECT_EQ(rows(QStringLiteral("select 成本总计,单件成本,shopid,输入日期 from 成品配方")),
              QStringList{QStringLiteral("25.0000|2.5000|1.0000|2026-01-15")});
    // The log is searched by its full text, prefix plus number. An invalid value means that no row
    // matched.
    EXPECT_TRUE(value(QStringLiteral("select 1 from 操作流程 where 操作流程=:t"),
                      {{"t", QStringLiteral("新增配方单-") + number}})
                    .isValid());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("配方单据新增成功!"));
}

// Each table a formula's save, modify or delete writes refuses in turn: nothing is written
// and the input is kept.
TEST_P(ProductionFormulaTest, AFailureAtAnyStepOfSaveModifyOrDeleteWritesNothing)
{
    saveFormula();
    // The snapshot takes in the log as well as the header and lines, so a log entry left by a
    // failed action would show up as a difference.
    const auto stored = [this] {
        return rows(QStringLiteral("select 配方编号,配方名称,成本总计 from 成品配方")) +
               rows(QStringLiteral("select 商品编号,数量,实际数量 from 成品配方明细 order by "
                                   "商品编号")) +
               rows(QStringLiteral("select 操作流程 from 操作流程 order by 操作流程"));
    };
    const QStringList before = stored();
    for (const char *table : {"成品配方", "成品配方明细", "操作流程"}) {
        SCOPED_TRACE(table);
        // Lives for one pass of the loop, so one table refuses at a time.
        const RefusingTable refusing(*business, QString::fromUtf8(table));
        ASSERT_TRUE(frame().New());
        enterHeader();
        ASSERT_TRUE(addMaterial("GB", "1", "10"));
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Save());
        EXPECT_TRUE(frame().editing());
        EXPECT_EQ(frame().lines().recordCount(), 1);
        // The failed save left the frame editing, so it is cancelled before the formulas are
        // opened again. Modify then works on the formula saved at the start: its two lines and the
        // added one make the three counted below.
        frame().Cancel();
        rules->Open();
        ASSERT_TRUE(frame().Modify());
        ASSERT_TRUE(addMaterial("GB", "1", "10"));
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(frame().lines().recordCount(), 3);
        frame().Cancel();
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Delete());
        EXPECT_EQ(stored(), before);
    }
}

TEST_P(ProductionFormulaTest, TheSaveChecksComeInTheirOrder)
{
    // The row with labour 0 and no lines breaks two rules at once and gets the cost message, so
    // the cost is checked before the lines. Labour 5 in the last row makes the total nonzero and
    // lets the check for lines be reached.
    const struct {
        const char *name;
        int goods;
        const char *batch;
        const char *labour;
        bool lines;
        const char *message;
        const char *focus;
    } cases[] = {
        {"", 1, "10", "5", true, "请描述你的配方说明!", "a13"},
        {"标准", 0, "10", "5", true, "请选择配的产品名称!", "a6"},
        {"标准", 1, "0", "5", true, "配制产品的数量不能为空!", "a3"},
        {"标准", 1, "", "5", true, "配制产品的数量不能为空!", "a3"},
        {"标准", 1, "-10", "5", true, "配制产品的数量不能为空!", "a3"},
        {"标准", 1, "10", "0", false, "成本金额不能为零!", "a7"},
        {"标准", 1, "10", "5", false, "没有数据可以进行操作,请先输入数据!", "E_tm"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(frame().New());
        header().setValue(QStringLiteral("配方名称"), QString::fromUtf8(c.name));
        header().setValue(QStringLiteral("商品编号"), c.goods);
        header().setValue(QStringLiteral("配制数量"), QString::fromLatin1(c.batch));
        header().setValue(QStringLiteral("工人成本"), QString::fromLatin1(c.labour));
        if (c.lines)
            ASSERT_TRUE(addMaterial("GB", "1"));
        // Cleared so that the comparison below proves a single message: the save stops at the
        // first check that fails.
        messages.shown.clear();
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(frame().focus(), QString::fromLatin1(c.focus)) << c.message;
        EXPECT_TRUE(frame().editing());
        frame().Cancel();
    }
    // A negative total passes.
    ASSERT_TRUE(frame().New());
    enterHeader();
    // Labour of -100 and 10 for the material total -90; just a total of exactly zero is refused.
    header().setValue(QStringLiteral("工人成本"), QStringLiteral("-100"));
    ASSERT_TRUE(addMaterial("GB", "1"));
    EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
}

TEST_P(ProductionFormulaTest, TheLinePanelRefusesAMissingMaterialOrQuantity)
{
    ASSERT_TRUE(frame().New());
    enterHeader();
    EXPECT_FALSE(rules->AddMaterial());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择配方物料!"));
    EXPECT_EQ(rules->focus(), QStringLiteral("E_tm"));
    EXPECT_FALSE(addMaterial("GB", "0"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择物料数量!"));
    EXPECT_EQ(rules->focus(), QStringLiteral("e2"));
    // The same material may stand twice; the price is the goods' 进价, the unit its own.
    ASSERT_TRUE(addMaterial("GB", "1"));
    frame().GoodsTyped(QStringLiteral("GB"));
    frame().GoodsEnter(QStringLiteral("GB"));
    EXPECT_EQ(frame().entry().unit, QStringLiteral("张"));
    EXPECT_EQ(Money::parse(frame().entry().price), m("10"));
    EXPECT_EQ(frame().focus(), QStringLiteral("a3"));
    // No quantity is set for this line. The materials total of 41 below shows that it counted as 1
    // at 10: 10 + 10 + 21.
    ASSERT_TRUE(rules->AddMaterial());
    EXPECT_EQ(frame().lines().recordCount(), 2);
    // 2 × 10 at 5 %: 所需成本 21.
    ASSERT_TRUE(addMaterial("GB", "2", "5"));
    // The dataset stands on the line added last, so these read the third line.
    EXPECT_EQ(frame().lines().asMoney(QStringLiteral("小计")), m("21"));
    EXPECT_EQ(frame().lines().asMoney(QStringLiteral("含损耗数量")), m("2.1"));
    EXPECT_EQ(rules->batch().materials, m("41"));
}

TEST_P(ProductionFormulaTest, ModifyThenCancelLeavesTheStoredLines)
{
    const QString number = saveFormula();
    const QString lines = QStringLiteral(
        "select 商品编号,数量,实际数量 from 成品配方明细 where 配方编号=:n order by 自动编号");
    const QStringList before = rows(lines, {{"n", number}});
    ASSERT_TRUE(frame().Modify());
    // The edit both adds and removes a line, yet until Save it touches just the frame; after
    // Cancel the frame shows the two stored lines again.
    ASSERT_TRUE(addMaterial("LS", "3"));
    ASSERT_TRUE(frame().DeleteLine());
    frame().Cancel();
    EXPECT_EQ(rows(lines, {{"n", number}}), before);
    EXPECT_EQ(frame().lines().recordCount(), 2);
    // A modification rewrites the lines whole, each with its actual quantity.
    ASSERT_TRUE(frame().Modify());
    // 螺丝 now stands twice. The lines aren't merged: the new one is stored on its own with 3 × 1.1
    // = 3.3.
    ASSERT_TRUE(addMaterial("LS", "3", "10"));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(rows(lines, {{"n", number}}), (QStringList{QStringLiteral("2.0000|2.0000|2.1000"),
                                                         QStringLiteral("3.0000|8.0000|8.0000"),
                                                         QStringLiteral("3.0000|3.0000|3.3000")}));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改成品配方-") + number);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("成品配方修改成功!"));
}

TEST_P(ProductionFormulaTest, DeleteRemovesLinesAndHeaderAndIsLogged)
{
    const QString number = saveFormula();
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Delete());
    EXPECT_FALSE(value(QStringLiteral("select 1 from 成品配方 where 配方编号=:n"), {{"n", number}})
                     .isValid());
    // Lines are looked up apart from the header, since rows left behind would belong to no
    // formula.
    EXPECT_FALSE(
        value(QStringLiteral("select 1 from 成品配方明细 where 配方编号=:n"), {{"n", number}})
            .isValid());
    EXPECT_TRUE(value(QStringLiteral("select 1 from 操作流程 where 操作流程=:t"),
                      {{"t", QStringLiteral("删除成品配方-") + number}})
                    .isValid());
}

TEST_P(ProductionFormulaTest, TheSearchFindsByFormulaOrGoodsNameAndTakesTextAsTyped)
{
    saveFormula();
    // The signs % and _ are wildcards in LIKE and would match the stored formula if passed on as
    // they are, and a lone quote would end an SQL literal. 钢板 finds nothing because the search
    // looks at the name of the product made, not at its materials.
    const struct {
        const char *text;
        int found;
    } cases[] = {{"标准", 1}, {"机箱", 1}, {"'", 0}, {"%", 0}, {"_", 0}, {"钢板", 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(rules->Search(QString::fromUtf8(c.text)));
        EXPECT_EQ(frame().header().recordCount(), c.found) << c.text;
    }
}

TEST_P(ProductionFormulaTest, ClosingIsRefusedWhileEditing)
{
    ASSERT_TRUE(frame().New());
    // New alone starts the editing state, so closing is refused even before anything is entered.
    EXPECT_FALSE(frame().MayClose());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("业务正在进行,请先保存或取消-配方管理!"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionFormulaTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
