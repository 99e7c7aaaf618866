/*
 * Checks the two ways a goods reaches a document: QuickGoodsEditor creates one on the spot, and
 * GoodsPicker selects an existing one. Both are started by Begin with a number for the caller, and
 * both hand the result back as a value, from Save or from Pick, that is empty when there is
 * nothing to hand over. For the picker that number also decides which boxes are filled, in which
 * order, and whether the cost is shown or handed back.
 */
#include "masterdata/goods/goods_picker.h"
#include "masterdata/goods/quick_goods_editor.h"
#include "tests/masterdata/goods/goods_fixture.h"

namespace {

using QuickGoodsEditorTest = GoodsTest;
using GoodsPickerTest = GoodsTest;

TEST_P(QuickGoodsEditorTest, ValidateQuickGoodsMakesTheEditorsTenChecksOnly)
{
    addGoods(QStringLiteral("有码"), {{"条形码", QStringLiteral("77")}});
    // Each case changes one valid entry and names the expected message and focus; empty texts mean
    // the entry is accepted. The accepted cases matter as much as the refused ones, because they
    // pin down what this editor leaves unchecked.
    const struct {
        const char *rule;
        std::function<void(GoodsEntry &)> change;
        const char *message;
        const char *focus;
    } cases[] = {
        {"valid", [](GoodsEntry &) {}, "", ""},
        {"barcode", [](GoodsEntry &e) { e.barcode = QStringLiteral("77"); },
         "条形码已经存在,请重新输入!", "条形码"},
        {"piece count 0 is not checked", [](GoodsEntry &e) { e.pieceCount = QStringLiteral("0"); },
         "", ""},
        {"loose ratio 0 is accepted", [](GoodsEntry &e) { e.looseRatio = QStringLiteral("0"); }, "",
         ""},
        {"loose ratio empty", [](GoodsEntry &e) { e.looseRatio.clear(); },
         "散比例不能为空,请重新输入!", "散比例"},
        {"link not found", [](GoodsEntry &e) { e.link = 555; }, "商品库没有此关联商品，请重新输入!",
         "关联商品"},
        {"link ratio is not checked",
         [](GoodsEntry &e) {
             // The goods number 555 does not exist here either, but with linkedName filled the
             // entry is not refused for it, so the case gets as far as the ratio of 1, which is
             // accepted.
             e.link = 555;
             e.linkedName = QStringLiteral("整件");
             e.linkRatio = QStringLiteral("1");
         },
         "", ""},
        {"sale price", [](GoodsEntry &e) { e.salePrice.clear(); }, "销售销售价不能为空,请重新输入!",
         "报价"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh entry for each case keeps one change from leaking into the next.
        GoodsEntry e = validEntry();
        c.change(e);
        const std::optional<Refusal> refusal = ValidateQuickGoods(*db, e);
        EXPECT_EQ(refusal ? refusal->message : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal ? refusal->focus : QString(), QString::fromUtf8(c.focus));
    }
}

TEST_P(QuickGoodsEditorTest, ASavedGoodsGoesBackToTheDocumentThatOpenedTheEditor)
{
    session.CurrentBranchId = 2;
    for (int mode : {2, 6}) {
        SCOPED_TRACE(mode);
        const QString name = QStringLiteral("新茶%1").arg(mode);
        QuickGoodsEditor editor(session, *dm, messages);
        // Begin puts the given name into the entry; the test never sets 品名, yet the saved goods
        // carries it.
        editor.Begin(mode, name);
        editor.Qpro.setValue(QStringLiteral("条码助记"), QStringLiteral("XC"));
        editor.Qpro.setValue(QStringLiteral("类别"), QStringLiteral("茶叶"));
        editor.Qpro.setValue(QStringLiteral("单位"), QStringLiteral("盒"));
        editor.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("88"));
        // Drops anything recorded while the entry was filled in, so the check below sees only what
        // Save shows.
        messages = RecordedMessages();
        const std::optional<PickedGoods> picked = editor.Save();
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->name, name);
        EXPECT_EQ(picked->quotationPrice, Money::fromInt(88));
        EXPECT_EQ(messages.shown,
                  QStringList{name + QStringLiteral("-资料增加成功，本窗口按确定后自动关闭~!")});
        EXPECT_EQ(goodsText("shopid", picked->id), QStringLiteral("2"));
        EXPECT_EQ(defaultUnitRows(picked->id), 1);
        // The document's match list holds the new goods.
        EXPECT_EQ(dm->Q_foundpro.asInt(QStringLiteral("商品编号")), picked->id);
    }
    // One log row for each of the two modes.
    EXPECT_EQ(logRows("新增商品资料"), 2);
}

TEST_P(QuickGoodsEditorTest, ConfirmingTheLinkDividesTheLooseCostsByTheConfirmedRatio)
{
    // The cost of 36 is for a whole pack. Choosing the pack as link copies 36 into the entry, and
    // confirming a ratio of 12 turns it into 36 / 12 = 3 for a single piece.
    const int pack = addGoods(QStringLiteral("整箱"), {{"进价", QStringLiteral("36")}});
    QuickGoodsEditor editor(session, *dm, messages);
    editor.Begin(1, QStringLiteral("单支"));
    editor.Qpro.setValue(QStringLiteral("关联商品"), pack);
    EXPECT_EQ(editor.Qpro.asMoney(QStringLiteral("进价")), Money::fromInt(36));
    editor.setLinkBoxes(QStringLiteral("12"), QStringLiteral("支"));
    // Until this call the cost stays that of the pack; the boxes alone do not divide it.
    ASSERT_TRUE(editor.WriteLinkIntoPackNow());
    EXPECT_EQ(editor.Qpro.asMoney(QStringLiteral("进价")), Money::fromInt(3));
    editor.Discard();
}

TEST_P(QuickGoodsEditorTest, ClosingWithoutSavingLeavesNothingAndNoAnswerKeepsTheEntry)
{
    addGoods(QStringLiteral("同名"));
    QuickGoodsEditor editor(session, *dm, messages);
    editor.Begin(1, QStringLiteral("同名"));
    editor.Qpro.setValue(QStringLiteral("条码助记"), QStringLiteral("TM"));
    editor.Qpro.setValue(QStringLiteral("单位"), QStringLiteral("个"));
    editor.Qpro.setValue(QStringLiteral("类别"), QStringLiteral("杂货"));
    // Queues the answer to the question about the duplicate name; it has to be set before Save
    // asks.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("商品资料库已有同名商品，是否继续输入!")});
    // Answering No stops the save but leaves the entry open, so the user can change the name and
    // try again.
    EXPECT_TRUE(editor.Qpro.isEditing());
    editor.Discard();
    // The one goods left is the row from addGoods. That helper writes no unit row, so any row in
    // 商品价格 would come from the discarded entry.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品资料")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品价格")), 0);
}

TEST_P(GoodsPickerTest, APickHandsTheRowBackInTheCallersOrder)
{
    const int id = addGoods(QStringLiteral("绿茶"), {{"类别", QStringLiteral("茶")},
                                                     {"产地", QStringLiteral("杭州")},
                                                     {"保修备注", QStringLiteral("一年")},
                                                     {"平均价", QStringLiteral("12.5")},
                                                     {"报价", QStringLiteral("20")}});
    // Same category as the goods above but disabled, so a picker that ignored the flag would list
    // two rows.
    addGoods(QStringLiteral("停用茶"), {{"类别", QStringLiteral("茶")}, {"停用", 1}});
    const QString number = QString::number(id);
    // One row for each caller: the boxes in the order they are handed back, their values, the box
    // that gets the focus, and whether the average price goes along. The 件 expected for callers 3
    // and 6 is not the goods' own unit, which addGoods sets to 个.
    const struct {
        int caller;
        QStringList boxes; // in order
        QVariantList values;
        const char *focus;
        bool cost;
    } cases[] = {
        {1,
         {"E_tm", "e_proname", "e_type", "e_cd", "e_bz"},
         {number, "绿茶", "茶", "杭州", "一年"},
         "e_quantity",
         true},
        {2,
         {"E_tm", "e_proname", "e_type", "e_cd"},
         {number, "绿茶", "茶", "杭州"},
         "e_quantity",
         false},
        {3, {"E_tm", "e_proname", "e2"}, {number, "绿茶", "件"}, "e4", true},
        {4,
         {"E_tm", "e_proname", "e_type", "e_cd"},
         {number, "绿茶", "茶", "杭州"},
         "e_quantity",
         false},
        {5,
         {"E_tm", "e_proname", "e_type", "e_cd"},
         {number, "绿茶", "茶", "杭州"},
         "e_quantity",
         false},
        {6,
         {"E_tm", "e_proname", "e_type", "e_cd", "e_bz", "e8"},
         {number, "绿茶", "茶", "杭州", "一年", "件"},
         "e7",
         false},
        {7,
         {"E_tm", "e_proname", "e_type", "e_cd", "e_price"},
         {number, "绿茶", "茶", "杭州", QVariant::fromValue(Money::fromInt(20))},
         "e_quantity",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caller);
        GoodsPicker picker(session, *dm, messages);
        picker.Begin(c.caller);
        EXPECT_EQ(picker.goods.recordCount(), 1); // the disabled goods never shows
        // Showing the cost and handing it back are separate matters: callers 2, 4 and 5 show it,
        // callers 1 and 3 receive it, and callers 6 and 7 get neither.
        EXPECT_EQ(picker.costShown(), c.caller == 2 || c.caller == 4 || c.caller == 5);
        const std::optional<PickerHandBack> back = picker.Pick();
        ASSERT_TRUE(back);
        QStringList boxes;
        QVariantList values;
        for (const HandBackValue &value : back->boxes) {
            boxes << value.name;
            values << value.value;
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(values.size(), c.values.size());
        // The size check above does not stop the test, so the loop ends at the shorter list
        // instead of reading past it. Values are compared as text, so the goods number may arrive
        // as an integer or as a string.
        for (int i = 0; i < std::min(values.size(), c.values.size()); ++i)
            EXPECT_EQ(values[i].toString(), c.values[i].toString()) << i;
        EXPECT_EQ(back->focus, QString::fromUtf8(c.focus));
        // Where the caller may not have the cost, the average price comes back as zero rather than
        // 12.5.
        EXPECT_EQ(back->goods.averagePrice,
                  c.cost ? *Money::parse(QStringLiteral("12.5")) : Money());
    }
}

TEST_P(GoodsPickerTest, SearchesSkipDisabledGoodsAndAnEmptyListPicksNothing)
{
    addGoods(QStringLiteral("abc饼干"), {{"类别", QStringLiteral("饼干")}});
    addGoods(QStringLiteral("xabcx"), {{"类别", QStringLiteral("糖")}});
    addGoods(QStringLiteral("abc停用"), {{"停用", 1}});
    GoodsPicker picker(session, *dm, messages);
    picker.Begin(1);
    // Matches the text anywhere in the name, so xabcx is found along with abc饼干, while the
    // disabled abc停用 is left out.
    picker.Search(QStringLiteral("abc"));
    EXPECT_EQ(picker.goods.recordCount(), 2);
    picker.Search(QStringLiteral("无此"));
    // With no row to pick, the result is empty and the user gets no message.
    EXPECT_FALSE(picker.Pick());
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace

// Both suite names are aliases of GoodsTest, but GoogleTest goes by the suite name, so each needs
// its own instantiation to run on the engines.
INSTANTIATE_TEST_SUITE_P(Engines, QuickGoodsEditorTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, GoodsPickerTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
