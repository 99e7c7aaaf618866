/*
 * Enters stock-in, split and assembly documents through their rules objects and checks both what
 * the operator is told and what a save, change or delete leaves in the stock, flow and price
 * tables. A test makes its rules, takes a reference to their frame and keeps the rules alive as
 * long as it uses that frame. New() comes before any header value, and Save() before Modify() or
 * Delete(). A refused save leaves the document open, so several tests correct one value and save
 * again. The fixture's message recorder is shared by all saves of a test, which is why the checks
 * read the last message shown.
 */
#include "stock/header_goods_documents.h"
#include "stock/stock_in.h"
#include "tests/stock/stock_fixture.h"

// Stock-in, splitting and assembling through their rules: 螺丝 (1) and 螺母 (2) are the goods,
// 钱七 (21 and 22) the employees, 车间 (5) the department.
class ProductionDocumentsTest : public StockFixture {
protected:
    // Opens the frame before handing the rules over, so that a test can call New() at once. The
    // caller owns the result.
    template <typename Rules> std::unique_ptr<Rules> make()
    {
        auto rules = std::make_unique<Rules>(session, *dm, messages);
        rules->frame().Open();
        return rules;
    }
    // Sets what a save demands apart from the warehouse, which stays as New() left it. The two
    // people must have different numbers or the save is refused.
    void fillStockIn(Dataset &header, int deliverer, int keeper)
    {
        header.setValue(QStringLiteral("进仓部门"), 5);
        header.setValue(QStringLiteral("送料员"), deliverer);
        header.setValue(QStringLiteral("仓管员"), keeper);
    }
    // A header with its goods chosen: 2 of 螺丝 at 50 (worth 100).
    void fillHeaderGoods(HeaderGoodsRules &rules, int goods)
    {
        Dataset &header = rules.frame().header();
        // Both kinds of document name these two columns alike, so one helper serves splits and
        // assemblies. Quantity and cost are left to the caller.
        header.setValue(QStringLiteral("所属部门"), 5);
        header.setValue(QStringLiteral("经办员工"), 21);
        // Goes through the rules instead of setting the goods column, because choosing also brings
        // the cost: 螺丝 arrives with 2.
        rules.ChooseHeaderGoods(goods);
    }
    Money headerMoney(DocumentFrame &frame, const char *column)
    {
        return frame.header().asMoney(QString::fromUtf8(column));
    }
};

TEST_P(ProductionDocumentsTest, StockInChecksInOrderAndComparesPeopleByNumber)
{
    std::unique_ptr<StockInRules> rules = make<StockInRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    EXPECT_EQ(frame.number(), QStringLiteral("JC0110000001"));
    Dataset &header = frame.header();
    // Each step supplies the value the previous refusal asked for, or one that leads to the next
    // refusal. The values add up on one header, so the order of the rows is the order of the
    // checks and cannot be rearranged.
    const struct {
        const char *column;
        QVariant value;
        const char *refusal;
    } steps[] = {
        {"进仓仓库", 0, "进仓仓库不能为空,请重新输入!"},
        {"进仓仓库", 1, "送料部门不能为空,请重新输入!"},
        {"进仓部门", 5, "仓管人员不能为空,请重新输入!"},
        {"仓管员", 21, "送料员工不能为空,请重新输入!"},
        {"送料员", 21, "送料员工和仓管人员不能是同一个人,请重新输入!"},
        // 钱七 and 钱七 are two employees.
        {"送料员", 22, "请输入进仓明细数据!"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.refusal);
        header.setValue(QString::fromUtf8(step.column), step.value);
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(step.refusal));
    }
}

// One stock-in is followed from the pack panel through save, modification and numbering of the
// next document. The stock of 螺丝 starts at 10.
TEST_P(ProductionDocumentsTest, StockInPacksMakeTheQuantityAndKeepTheirFractions)
{
    std::unique_ptr<StockInRules> rules = make<StockInRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    fillStockIn(frame.header(), 22, 21);
    frame.GoodsTyped(QStringLiteral("LS"));
    frame.GoodsEnter(QStringLiteral("LS"));
    rules->pack().packs = QStringLiteral("3");
    rules->pack().perPack = QStringLiteral("12");
    // Assigning the pack fields calculates nothing by itself; this call makes the quantity from
    // them: 3 × 12 = 36, then 3 × 10 = 30.
    rules->PackChanged();
    EXPECT_EQ(frame.entry().quantity, QStringLiteral("36"));
    rules->pack().perPack = QStringLiteral("10");
    rules->PackChanged();
    EXPECT_EQ(frame.entry().quantity, QStringLiteral("30"));
    // A fractional pack count must not be rounded: 2.5 × 12 = 30, while 2 or 3 packs would give 24
    // or 36.
    rules->pack().packs = QStringLiteral("2.5");
    rules->pack().perPack = QStringLiteral("12");
    rules->PackChanged();
    ASSERT_TRUE(frame.AddLine()) << messages.shown.join(u'|').toStdString();
    // The panel starts again from no packs of one.
    EXPECT_EQ(rules->pack().packs, QStringLiteral("0"));
    EXPECT_EQ(rules->pack().unit, QStringLiteral("件"));
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("JC0110000001 进仓单新增成功!"));
    // 10 + 30.
    EXPECT_EQ(stock(1), Money::fromInt(40));

    // Stored and copied back for a modification, 2.5 packs of 12 are still 30; a pack cell
    // edited in the grid sets the quantity again.
    ASSERT_TRUE(frame.Modify());
    Dataset &lines = frame.lines();
    EXPECT_EQ(lines.asMoney(QStringLiteral("件数量")), Money::parse(QStringLiteral("2.5")).value());
    lines.edit();
    lines.setValue(QStringLiteral("件数量"), 4);
    lines.post();
    // 4 × 12, with the 12 per pack read back from the stored line.
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), Money::fromInt(48));
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    // The modification replaces the 30 booked before instead of adding to it: 10 + 48 = 58, and
    // the document still has one flow row.
    EXPECT_EQ(stock(1), Money::fromInt(58));
    EXPECT_EQ(flows(QStringLiteral("JC0110000001")), 1);

    // The running code goes on whatever the day.
    session.setClock(QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
    ASSERT_TRUE(frame.New());
    EXPECT_EQ(frame.number(), QStringLiteral("JC0110000002"));
}

TEST_P(ProductionDocumentsTest, StockInDeleteIsGuardedByItsSerials)
{
    std::unique_ptr<StockInRules> rules = make<StockInRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    fillStockIn(frame.header(), 22, 21);
    addScrews(frame, "2");
    ASSERT_TRUE(frame.Save());
    // A serial that names this document as its purchase is what blocks the delete; the flow row
    // checked below shows that nothing was taken back.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                                  "('SN1',1,:n,0)"),
                   {{"n", frame.number()}});
    EXPECT_FALSE(frame.Delete());
    EXPECT_EQ(flows(frame.number()), 1);
}

TEST_P(ProductionDocumentsTest, SplitAsksAboutValueOnlyWhenTheResultIsWorthLess)
{
    // The header is worth 2 × 50 = 100 and the line holds 10 of 螺母. At 9 the result is worth 90
    // and the question comes; at 10 it is worth exactly 100 and at 12 it is worth 120, so neither
    // asks.
    const struct {
        const char *price;
        bool asked;
    } cases[] = {{"9", true}, {"10", false}, {"12", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        std::unique_ptr<SplitRules> rules = make<SplitRules>();
        DocumentFrame &frame = rules->frame();
        ASSERT_TRUE(frame.New());
        EXPECT_EQ(headerMoney(frame, "拆分数量"), Money::fromInt(1));
        fillHeaderGoods(*rules, 1);
        EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(2)); // its 平均价
        frame.header().setValue(QStringLiteral("拆分数量"), 2);
        frame.header().setValue(QStringLiteral("成本价格"), 50);
        EXPECT_EQ(rules->headerValue(), Money::fromInt(100));
        addLine(frame, "LM", "10", c.price);
        // The recorder outlives each case, so a question left from the case before would be
        // counted here.
        messages.asked.clear();
        // No to the first question: the value question, or else the save question.
        messages.answers = {Answer::No};
        EXPECT_FALSE(frame.Save());
        const QString question =
            QStringLiteral("拆分后的商品合共价值小于被拆分商品价值，请是否继续保存?");
        EXPECT_EQ(messages.asked.contains(question), c.asked);
        if (c.asked) {
            EXPECT_TRUE(frame.editing());
            // Refusing at the value question leaves the flag up, unlike refusing at the save
            // question below.
            EXPECT_TRUE(rules->costFlag());
            // Nothing was saved, so the stock is still 10 for the next case.
            continue;
        }
        // The save question was answered No: the document stays, the cost flag is down.
        EXPECT_TRUE(frame.editing());
        EXPECT_FALSE(rules->costFlag());
        // With the flag down, choosing other goods no longer brings their cost, and the 50 typed
        // above stays. 螺丝 is chosen again before saving, since 螺母 is already on the line.
        rules->ChooseHeaderGoods(2);
        EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(50));
        rules->ChooseHeaderGoods(1);
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(messages.shown.last(), frame.number() + QStringLiteral(" 产品拆分单新增成功!"));
        // 10 − 2 split off. The delete below brings back 10, which the next case starts from.
        EXPECT_EQ(stock(1), Money::fromInt(8));
        ASSERT_TRUE(frame.Delete());
        EXPECT_EQ(stock(1), Money::fromInt(10));
    }
}

// Covers the refusals before, in and after the header checks, then the names given to the print.
TEST_P(ProductionDocumentsTest, SplitChecksInOrderAndRefusesGoodsTwice)
{
    std::unique_ptr<SplitRules> rules = make<SplitRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    // Goods before the header goods are refused.
    frame.GoodsTyped(QStringLiteral("LM"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请先选择拆分的商品和输入拆分数量~!"));
    Dataset &header = frame.header();
    // As in the stock-in test, the values add up and the order of the rows is the order of the
    // checks. A quantity of −2 is refused with the same words as 0.
    const struct {
        const char *column;
        QVariant value;
        const char *refusal;
    } steps[] = {
        {"拆分仓库", 0, "请选择拆分商品所属仓库~！!"},
        {"拆分仓库", 1, "所属部门不能为空,请重新输入!"},
        {"所属部门", 5, "经办人员不能为空,请重新输入!"},
        {"经办员工", 21, "拆分商品不能为空,请重新选择或查询选取~!"},
        {"拆分商品", 2, "请输入被拆分商品数量~!"},
        {"拆分数量", -2, "请输入被拆分商品数量~!"},
        {"拆分数量", 2, "请输入被拆分商品成本价格~!"},
        {"成本价格", 5, "请录入主商品拆分后的明细商品数据，再提交保存!"},
    };
    // A new split starts with a quantity of 1, which would pass its check; the zeros make the
    // quantity and cost refusals reachable.
    header.setValue(QStringLiteral("拆分数量"), 0);
    header.setValue(QStringLiteral("成本价格"), 0);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.refusal);
        header.setValue(QString::fromUtf8(step.column), step.value);
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(step.refusal));
    }
    // The header goods are 螺母 by now, so 螺丝 is accepted as a line once. The second entry is
    // refused only at AddLine(), not while it is typed.
    addScrews(frame, "2");
    frame.GoodsTyped(QStringLiteral("LS"));
    frame.GoodsEnter(QStringLiteral("LS"));
    EXPECT_FALSE(frame.AddLine());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("产品拆分明细表中已有本商品，请更改数量!"));
    // The print names the remark, not the goods.
    header.setValue(QStringLiteral("备注"), QStringLiteral("返工"));
    const QList<QPair<QString, QVariant>> variables = rules->printVariables(header);
    // Gives an empty string for a name that is not among the variables, so a missing one fails the
    // comparisons below.
    const auto named = [&](const char *name) {
        for (const auto &[key, value] : variables) {
            if (key == QString::fromUtf8(name))
                return value.toString();
        }
        return QString();
    };
    EXPECT_EQ(named("业务备注"), QStringLiteral("返工"));
    EXPECT_EQ(named("拆分商品"), QStringLiteral("螺母"));
}

// The cost of one assembled piece is the value of the components divided by the quantity
// assembled, worked out again at each change of either.
TEST_P(ProductionDocumentsTest, AssemblyCostFollowsTheComponentsWhileTheFlagIsUp)
{
    std::unique_ptr<AssemblyRules> rules = make<AssemblyRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    fillHeaderGoods(*rules, 2);
    addLine(frame, "LS", "10", "30");
    // 10 × 30 = 300 for the one piece a new assembly starts with; 3 pieces then give 100 each and
    // 4 give 75.
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(300));
    frame.header().setValue(QStringLiteral("组装数量"), 3);
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(100));
    frame.header().setValue(QStringLiteral("组装数量"), 4);
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(75));
    frame.header().setValue(QStringLiteral("组装数量"), 0);
    // A quantity of 0 cannot divide the 300, so the last cost stays and the save refuses the
    // quantity instead.
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(75));
    EXPECT_FALSE(frame.Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入被组合装配的商品数量~!"));
    frame.header().setValue(QStringLiteral("组装数量"), 3);
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    // All 10 of 螺丝 went into the assembly, and 螺母 takes the cost of 300 ÷ 3 as its average price.
    EXPECT_EQ(stock(1), Money::fromInt(0));
    EXPECT_EQ(money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=2")),
              Money::fromInt(100));
    // The components' serials booked out under the assembly guard its delete.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) "
                                  "values ('SN1',1,'J0',:n,1)"),
                   {{"n", frame.number()}});
    EXPECT_FALSE(frame.Delete());
    // One flow row for the component and one for the assembled goods, both still there after the
    // refused delete.
    EXPECT_EQ(flows(frame.number()), 2);
    // With the serials gone nothing guards the assembly any more, and its delete returns the 10
    // components.
    business->exec(QStringLiteral("delete from 商品条码库"));
    ASSERT_TRUE(frame.Delete());
    EXPECT_EQ(stock(1), Money::fromInt(10));
}

// Opening a saved assembly for a change keeps its cost as stored, a typed one too; the next
// change of its quantity brings the cost from the components again.
TEST_P(ProductionDocumentsTest, AModifiedAssemblyKeepsItsCostUntilItsQuantityChanges)
{
    std::unique_ptr<AssemblyRules> rules = make<AssemblyRules>();
    DocumentFrame &frame = rules->frame();
    ASSERT_TRUE(frame.New());
    fillHeaderGoods(*rules, 2);
    frame.header().setValue(QStringLiteral("组装数量"), 3);
    addLine(frame, "LS", "10", "30");
    // Typed last, because adding the line or changing the quantity would replace it with 300 ÷ 3 =
    // 100.
    frame.header().setValue(QStringLiteral("成本价格"), 90);
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();

    ASSERT_TRUE(frame.Modify()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(90));
    frame.header().setValue(QStringLiteral("组装数量"), 4);
    // The components are still worth 300, so 4 pieces cost 75 each; the typed 90 plays no part.
    EXPECT_EQ(headerMoney(frame, "成本价格"), Money::fromInt(75));
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(money(QStringLiteral("select 成本价格 from 产品组装主表")), Money::fromInt(75));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionDocumentsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
