/*
 * Exercises the goods register from the entry checks through saving, linking, deleting and stock
 * upkeep to the searches, on each engine from testEngines(). The tests drive one GoodsRegister as
 * its window would: New or Modify opens an entry, values go into Qpro, and Save or Cancel ends it.
 * They then compare the tables, the recorded messages and the focused box with what is expected.
 * ValidateGoods is also called directly with prepared entries. The last test compares the searches
 * with a plain scan of the table.
 */
#include "common/frame/finder.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "masterdata/goods/goods_register.h"
#include "schema/posting_service.h"
#include "tests/masterdata/goods/goods_fixture.h"
#include "tests/support/stock_balance.h"

namespace {

// Gives each test a single register that is created on first use, together with helpers that fill
// in an entry and read the current goods number.
class GoodsRegisterTest : public GoodsTest {
protected:
    // The register is opened at the first call, so goods added before that call are in its list.
    // Later calls return the same object with its open entry and filters; a test that needs a
    // fresh list resets m_register first.
    GoodsRegister &opened()
    {
        if (!m_register) {
            m_register = std::make_unique<GoodsRegister>(session, *dm, messages);
            m_register->Open();
        }
        return *m_register;
    }
    // A new entry that passes every check.
    GoodsRegister &newEntry(const QString &name)
    {
        GoodsRegister &r = opened();
        // EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_TRUE(r.New());
        r.Qpro.setValue(QStringLiteral("品名"), name);
        r.Qpro.setValue(QStringLiteral("条码助记"), QStringLiteral("XX"));
        r.Qpro.setValue(QStringLiteral("类别"), QStringLiteral("饮料"));
        r.Qpro.setValue(QStringLiteral("单位"), QStringLiteral("瓶"));
        // The unit 瓶 and this price of 3.5 are the values that the saving test later looks for in
        // 商品价格.
        r.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("3.5"));
        return r;
    }
    // Reads the number from the current row of Qpro, which after a successful Save is the goods
    // just saved.
    int currentId() { return opened().Qpro.asInt(QStringLiteral("商品编号")); }
    std::unique_ptr<GoodsRegister> m_register;
};

// Each case changes one valid entry and states the refusal it must cause. When two checks fail
// together, as in "barcode before name", the earlier one in the order decides both message and
// focus.
TEST_P(GoodsRegisterTest, ValidateGoodsRefusesTheFirstFailingCheckInOrder)
{
    const int taken = addGoods(QStringLiteral("有码"), {{"条形码", QStringLiteral("690123")}});
    const int pack = addGoods(QStringLiteral("整件"));
    struct Case {
        const char *rule;
        // Receives a fresh valid entry, so no case sees the changes of another.
        std::function<void(GoodsEntry &)> change;
        const char *message; // empty: accepted
        const char *focus;
    };
    const Case cases[] = {
        {"valid entry", [](GoodsEntry &) {}, "", ""},
        {"barcode 0 is exempt", [](GoodsEntry &e) { e.barcode = QStringLiteral("0"); }, "", ""},
        {"barcode of another goods on new",
         [](GoodsEntry &e) { e.barcode = QStringLiteral("690123"); }, "条形码已经存在,请重新输入!",
         "条形码"},
        {"barcode of another goods on modify",
         [](GoodsEntry &e) {
             e.isNew = false;
             // The barcode belongs to another goods number than 999, so it counts as a duplicate
             // even on modify.
             e.id = 999;
             e.barcode = QStringLiteral("690123");
         },
         "条形码已经存在,请重新输入!", "条形码"},
        {"own barcode kept on modify",
         [taken](GoodsEntry &e) {
             e.isNew = false;
             // Here the only goods with this barcode is the entry itself, and the duplicate check
             // must leave it out.
             e.id = taken;
             e.barcode = QStringLiteral("690123");
         },
         "", ""},
        {"barcode before name",
         [](GoodsEntry &e) {
             e.barcode = QStringLiteral("690123");
             e.name.clear();
         },
         "条形码已经存在,请重新输入!", "条形码"},
        {"name", [](GoodsEntry &e) { e.name = QStringLiteral(" "); }, "品名不能为空,请重新输入!",
         "品名"},
        {"mnemonic", [](GoodsEntry &e) { e.mnemonic.clear(); },
         "助记码或条形码不能为空,请重新输入!", "条码助记"},
        {"category", [](GoodsEntry &e) { e.category.clear(); }, "商品类别不能为空,请重新输入!!",
         "类别"},
        {"piece count 0", [](GoodsEntry &e) { e.pieceCount = QStringLiteral("0"); },
         "商品件数比例不能为空或为零,请重新输入!", "件数量"},
        {"buy price", [](GoodsEntry &e) { e.buyPrice.clear(); }, "进货价不能为空,请重新输入!",
         "进价"},
        {"unit", [](GoodsEntry &e) { e.unit.clear(); }, "销售商品主单位不能为空,请重新输入!",
         "单位"},
        {"sale price", [](GoodsEntry &e) { e.salePrice.clear(); }, "销售销售价不能为空,请重新输入!",
         "报价"},
        {"loose ratio 0", [](GoodsEntry &e) { e.looseRatio = QStringLiteral("0.00"); },
         "散比例不能为空或为零,请重新输入!", "散比例"},
        {"link to itself",
         [](GoodsEntry &e) {
             e.isNew = false;
             e.id = 5;
             // The link equals the entry's own number, which is refused as a link to itself
             // although no goods 5 was added by this test.
             e.link = 5;
             e.linkedName = QStringLiteral("自己");
         },
         "关联产品不能相同，输入有误，请重新输入!", "关联商品"},
        {"link not found", [](GoodsEntry &e) { e.link = 777; }, "商品库没有此关联商品，请重新输入!",
         "关联商品"},
        {"disabled with stock",
         [](GoodsEntry &e) {
             e.isNew = false;
             e.id = 5;
             e.disabled = true;
             // Stock is what makes the disabling fail: the next case sets the same fields without
             // stockAtEdit and is accepted.
             e.stockAtEdit = Money::fromInt(5);
         },
         "商品尚有库存，不能停用,请重新输入!", "停用"},
        {"disabled without stock",
         [](GoodsEntry &e) {
             e.isNew = false;
             e.id = 5;
             e.disabled = true;
         },
         "", ""},
        {"new goods saved disabled", [](GoodsEntry &e) { e.disabled = true; }, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        GoodsEntry e = validEntry();
        c.change(e);
        const std::optional<Refusal> refusal = ValidateGoods(*db, e);
        // An accepted entry yields no refusal, which is compared as an empty message and an empty
        // focus.
        EXPECT_EQ(refusal ? refusal->message : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal ? refusal->focus : QString(), QString::fromUtf8(c.focus));
    }
    // The link ratio and loose unit of the pack goods: ratios 0, 1 and below 0 are refused.
    const struct {
        const char *ratio, *unit, *message, *focus;
    } linkCases[] = {
        {"0", "支", "关联主商品比例不正确，请重新输入~！!", "e30"},
        {"1", "支", "关联主商品比例不正确，请重新输入~！!", "e30"},
        {"-3", "支", "关联主商品比例不正确，请重新输入~！!", "e30"},
        {"abc", "支", "关联主商品比例不正确，请重新输入~！!", "e30"},
        {"24", "-", "请输入商品拆零单位~！", "e29"},
        {"24", "", "请输入商品拆零单位~！", "e29"},
        {"24", "支", "", ""},
    };
    // A ratio of 24 passes, so those rows go on to the unit check and its box e29. The text "abc"
    // is no number and gets the same refusal as 0.
    for (const auto &c : linkCases) {
        SCOPED_TRACE(c.ratio);
        GoodsEntry e = validEntry();
        // The link must name a stored goods; otherwise the check for a missing linked goods would
        // refuse the entry before its ratio matters.
        e.link = pack;
        e.linkedName = QStringLiteral("整件");
        e.linkRatio = QString::fromUtf8(c.ratio);
        e.linkLooseUnit = QString::fromUtf8(c.unit);
        const std::optional<Refusal> refusal = ValidateGoods(*db, e);
        EXPECT_EQ(refusal ? refusal->message : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal ? refusal->focus : QString(), QString::fromUtf8(c.focus));
    }
}

TEST_P(GoodsRegisterTest, SavingKeepsExactlyOneDefaultUnitRowAndLogsEachSave)
{
    GoodsRegister &r = newEntry(QStringLiteral("矿泉水"));
    ASSERT_TRUE(r.Save());
    const int id = currentId();
    // The list holds exactly this one question, so a name that is not yet in use causes no second
    // one.
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是否新增商品资料!")});
    // Saving the goods also creates its default unit row, built from the entry's unit and price
    // with the ratio 1.
    EXPECT_EQ(defaultUnitRows(id), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品价格 where 商品编号=:g and 单位='瓶' "
                                   "and 销售价=3.5 and 比例=1"),
                    {{"g", id}}),
              1);
    EXPECT_EQ(logRows("新增商品资料"), 1);
    EXPECT_EQ(goodsText("shopid", id), QStringLiteral("1"));
    EXPECT_EQ(r.editState(), GoodsRegister::EditState::Browse);

    // Changed unit and price: the row is updated, not added; modify never asks about the name.
    messages = RecordedMessages();
    ASSERT_TRUE(r.Modify());
    r.Qpro.setValue(QStringLiteral("单位"), QStringLiteral("箱"));
    r.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("40"));
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是否修改商品资料!")});
    // The first count shows that no second row was added, the next one that the single row now
    // carries the new unit and price.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品价格 where 商品编号=:g"), {{"g", id}}),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品价格 where 商品编号=:g and 单位='箱' "
                                   "and 销售价=40"),
                    {{"g", id}}),
              1);
    EXPECT_EQ(logRows("修改商品资料"), 1);

    // A deleted default row comes back at the next save.
    db->exec(QStringLiteral("delete from 商品价格 where 商品编号=:g"), {{"g", id}});
    ASSERT_TRUE(r.Modify());
    // Nothing was changed in this entry, yet Save must write the default row again when it finds
    // none.
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(defaultUnitRows(id), 1);

    // A second goods of the same name is asked about; No keeps the entry open and saves nothing.
    messages = RecordedMessages();
    messages.answers = {Messages::Answer::No};
    // The helper works on the same register that r refers to, so the r.Save() below acts on this
    // second entry.
    newEntry(QStringLiteral("矿泉水"));
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("商品资料库已有同名商品，是否继续输入!")});
    EXPECT_EQ(r.editState(), GoodsRegister::EditState::New);
    // Cancel discards the second entry, and the count of 1 is the goods saved at the start.
    r.Cancel();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品资料 where 品名='矿泉水'")), 1);
}

// 最新进价 "abc" was saved as text and a sale price of five decimals stored two ways.
TEST_P(GoodsRegisterTest, MoneyBoxesTakeOnlyNumbersOfTheirColumnsRoundedOnceForEveryTable)
{
    GoodsRegister &r = newEntry(QStringLiteral("果汁"));
    r.Qpro.setValue(QStringLiteral("进价"), QStringLiteral("2"));
    // Both texts are refused at setValue, before any save. The exception must leave the box at its
    // earlier value, which the check for 2 after the loop confirms.
    for (const char *typed : {"abc", "922337203685477"})
        EXPECT_THROW(r.Qpro.setValue(QStringLiteral("进价"), QString::fromLatin1(typed)), DbError)
            << typed;
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("进价")), Money::fromInt(2));
    // The fifth decimal is rounded away on entry: 12.34567 becomes 12.3457. Both tables must
    // receive that same figure; if each rounded or cut the typed text for itself, they could
    // differ in the last place.
    r.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("12.34567"));
    ASSERT_TRUE(r.Save());
    const int id = currentId();
    const auto stored = [&](const char *sql) {
        // The value goes through Money and is written with four decimals, so the comparison does
        // not depend on how a driver returns the number.
        return Money::fromSql(db->scalar(QString::fromUtf8(sql), {{"g", id}})).toString(4);
    };
    EXPECT_EQ(stored("select 进价 from 商品资料 where 商品编号=:g"), QStringLiteral("2.0000"));
    EXPECT_EQ(stored("select 报价 from 商品资料 where 商品编号=:g"), QStringLiteral("12.3457"));
    EXPECT_EQ(stored("select 销售价 from 商品价格 where 商品编号=:g"), QStringLiteral("12.3457"));
}

TEST_P(GoodsRegisterTest, ARefusedCheckKeepsTheEntryOpenAndNamesTheBox)
{
    GoodsRegister &r = newEntry(QStringLiteral("毛巾"));
    // Clearing one box of an otherwise valid entry makes sure that the refusal comes from the unit
    // check.
    r.Qpro.setValue(QStringLiteral("单位"), QString());
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("销售商品主单位不能为空,请重新输入!")});
    EXPECT_EQ(r.focus(), QStringLiteral("单位"));
    EXPECT_TRUE(r.editing());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品资料 where 品名='毛巾'")), 0);
}

TEST_P(GoodsRegisterTest, ASaveFailingPartWayLeavesNothing)
{
    GoodsRegister &r = newEntry(QStringLiteral("半途"));
    // The log row is the last write of the save.
    db->execDirect(QStringLiteral("drop table 操作流程"));
    // With its table gone the log row cannot be written, after the goods and its price row already
    // were. The counts of 0 that follow therefore hold only if the whole save is one transaction.
    EXPECT_THROW(r.Save(), DbError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品资料 where 品名='半途'")), 0);
    // The whole table can be counted because this test adds no other goods.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品价格")), 0);
    // The failed save must not close the entry or clear what was typed, so that the operator can
    // try again.
    EXPECT_TRUE(r.editing());
    EXPECT_EQ(r.Qpro.asString(QStringLiteral("品名")), QStringLiteral("半途"));
}

TEST_P(GoodsRegisterTest, LooseCostsFollowThePackAndTheLinkIsWrittenIntoThePack)
{
    // One pack holds 24 loose pieces, so the loose costs are 24 / 24 = 1.00 and 23 / 24 = 0.9583,
    // rounded to four decimals.
    const int pack = addGoods(QStringLiteral("整箱"), {{"进价", QStringLiteral("24")},
                                                       {"平均价", QStringLiteral("23")},
                                                       {"散比例", 24},
                                                       {"散单位", QStringLiteral("支")}});
    const int zeroPack =
        addGoods(QStringLiteral("零比例"), {{"进价", QStringLiteral("24")}, {"散比例", 0}});
    GoodsRegister &r = newEntry(QStringLiteral("单支"));
    FinderPick pick;
    // This is how a finder hands back its choice: the goods number is addressed to the field 关联商品
    // of Qpro. The same pick is used again below with another number.
    pick.values = {
        {HandBackValue::Into::Field, QStringLiteral("Qpro"), QStringLiteral("关联商品"), zeroPack}};
    r.ApplyLinkPick(pick); // a pack with ratio 0 leaves the costs alone
    // Dividing by the ratio 0 is impossible, so the cost keeps its starting value of zero.
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("进价")), Money());
    pick.values[0].value = pack;
    r.ApplyLinkPick(pick);
    EXPECT_TRUE(r.link().visible);
    EXPECT_EQ(r.link().packName, QStringLiteral("整箱"));
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("进价")), *Money::parse(QStringLiteral("1.00")));
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("平均价")), *Money::parse(QStringLiteral("0.9583")));

    // 确定关联 refuses 0, 1 and negatives and writes nothing.
    for (const char *ratio : {"0", "1", "-3"}) {
        SCOPED_TRACE(ratio);
        messages = RecordedMessages();
        r.setLinkBoxes(QString::fromUtf8(ratio), QStringLiteral("支"));
        EXPECT_FALSE(r.ConfirmLink());
        EXPECT_EQ(messages.shown,
                  QStringList{QStringLiteral("关联比例不能为 0、1 或负数，请重新输入~！")});
    }
    // Three refused confirmations must have left the stored ratio of the pack at 24.
    EXPECT_EQ(goodsText("散比例", pack).toDouble(), 24.0);
    r.setLinkBoxes(QStringLiteral("12"), QStringLiteral("瓶"));
    // Confirming writes the ratio and the loose unit into the pack at once, while the loose goods
    // itself is still an unsaved entry.
    EXPECT_TRUE(r.ConfirmLink());
    EXPECT_EQ(goodsText("散比例", pack).toDouble(), 12.0);
    EXPECT_EQ(goodsText("散单位", pack), QStringLiteral("瓶"));

    // The save refuses a negative ratio too, and then writes the ratio into the pack goods.
    r.setLinkBoxes(QStringLiteral("-3"), QStringLiteral("瓶"));
    // The boxes can change after ConfirmLink, so Save has to check them again and not rely on the
    // confirmation.
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(r.focus(), QStringLiteral("e30"));
    r.setLinkBoxes(QStringLiteral("6"), QStringLiteral("袋"));
    ASSERT_TRUE(r.Save());
    const int loose = currentId();
    // Save has replaced the confirmed 12 with the 6 that stood in the boxes at that moment.
    EXPECT_EQ(goodsText("散比例", pack).toDouble(), 6.0);
    EXPECT_EQ(goodsText("散单位", pack), QStringLiteral("袋"));
    EXPECT_EQ(goodsText("散单位", loose), QStringLiteral("-")); // its own ratio is 1

    // Removing the link and saving leaves the former pack goods as it was.
    ASSERT_TRUE(r.Modify());
    // Removing the link acts on the open entry; after the save the loose goods holds 0 as its
    // link, while the pack keeps the 6 and must not be written again.
    EXPECT_TRUE(r.RemoveLink());
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(goodsText("关联商品", loose), QStringLiteral("0"));
    EXPECT_EQ(goodsText("散比例", pack).toDouble(), 6.0);
}

TEST_P(GoodsRegisterTest, ConfirmingTheLinkDividesTheLooseCostsByTheConfirmedRatio)
{
    // A pack goods not linked yet: its ratio is still 1 when it is picked.
    const int pack = addGoods(QStringLiteral("矿泉水箱"),
                              {{"进价", QStringLiteral("24")}, {"平均价", QStringLiteral("23")}});
    GoodsRegister &r = newEntry(QStringLiteral("矿泉水"));
    FinderPick pick;
    pick.values = {
        {HandBackValue::Into::Field, QStringLiteral("Qpro"), QStringLiteral("关联商品"), pack}};
    r.ApplyLinkPick(pick);
    // With the ratio 1 the pick copies the pack's cost unchanged: 24 / 1 = 24.
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("进价")), Money::fromInt(24));
    r.setLinkBoxes(QStringLiteral("24"), QStringLiteral("瓶"));
    // The confirmed ratio must be applied to the costs again: 24 / 24 = 1 and 23 / 24 = 0.9583.
    // Without this step the loose goods would keep the cost of a whole pack.
    ASSERT_TRUE(r.ConfirmLink());
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("进价")), Money::fromInt(1));
    EXPECT_EQ(r.Qpro.asMoney(QStringLiteral("平均价")), *Money::parse(QStringLiteral("0.9583")));
    ASSERT_TRUE(r.Save());
    // Reads the table, since the checks above saw only the open entry.
    EXPECT_EQ(Money::fromSql(goodsText("进价", currentId())), Money::fromInt(1));
    EXPECT_EQ(Money::fromSql(goodsText("平均价", currentId())),
              *Money::parse(QStringLiteral("0.9583")));
}

TEST_P(GoodsRegisterTest, DeleteIsRefusedForPackGoodsAndGoodsThatMovedOrWereCounted)
{
    const int pack = addGoods(QStringLiteral("整件"));
    // The row that points to the pack is what blocks its deletion; the pack itself has neither
    // movements nor counts.
    addGoods(QStringLiteral("散件"), {{"关联商品", pack}});
    const int moved = addGoods(QStringLiteral("动过"));
    // A single movement row is enough to block the deletion, and so is a single counting row for
    // the goods below.
    db->exec(QStringLiteral("insert into 商品流通表 (单号,商品编号) values ('J1',:g)"),
             {{"g", moved}});
    const int counted = addGoods(QStringLiteral("盘过"));
    db->exec(QStringLiteral("insert into 仓库盘点明细 (单号,商品编号) values ('G1',:g)"),
             {{"g", counted}});
    const int plain = addGoods(QStringLiteral("普通"));
    // Opened only after the four goods exist, because locate searches the list that the register
    // has read.
    GoodsRegister &r = opened();
    const struct {
        int id;
        const char *message;
        bool deleted;
    } cases[] = {
        {pack, "本商品下有关联商品，不能删除", false},
        {moved, "本条记录已产生数据,不能更改或删除!", false},
        {counted, "本条记录已产生数据,不能更改或删除!", false},
        {plain, "数据删除成功！", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        messages = RecordedMessages();
        // Delete works on the current row, so each case first moves to its own goods.
        ASSERT_TRUE(r.Qpro.locate(QStringLiteral("商品编号"), c.id));
        EXPECT_EQ(r.Delete(), c.deleted);
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from 商品资料 where 商品编号=:g"), {{"g", c.id}}),
            c.deleted ? 0 : 1);
    }
    // One log row after four attempts shows that the three refused deletions logged nothing.
    EXPECT_EQ(logRows("删除商品资料"), 1);
}

// A saved average cost changes the value of the goods' stock, and a disabled flag moves its
// stock rows among the disabled goods of their warehouses: the kept stock follows both.
TEST_P(GoodsRegisterTest, ACostOrDisabledFlagSavedKeepsTheStockFiguresOfTheGoods)
{
    const int id = addGoods(QStringLiteral("库存球"), {{"平均价", QStringLiteral("2")}});
    const QDateTime moment(QDate(2024, 6, 11), QTime(9, 0));
    // Brings in 3 pieces at a cost of 2, so the stock is worth 6 before the average cost is
    // changed.
    PostingService(*db).addMovements(
        QStringLiteral("J1"), moment,
        {{id, 1, Money::fromInt(3), {}, Money::fromInt(2), QStringLiteral("采购进仓")}});
    const auto save = [&](const char *column, const QVariant &value) {
        m_register.reset(); // the list as it stands now
        GoodsRegister &r = opened();
        ASSERT_TRUE(r.Qpro.locate(QStringLiteral("商品编号"), id));
        // The entry is opened after the posting, so the register works with the stock that exists
        // at that time.
        ASSERT_TRUE(r.Modify());
        r.Qpro.setValue(QString::fromUtf8(column), value);
        ASSERT_TRUE(r.Save()) << messages.shown.join(u'|').toStdString();
    };
    save("平均价", QStringLiteral("2.5"));
    expectStockValueFollowsStock(*db);
    // The 3 pieces in stock are valued at the new average cost: 3 * 2.5 = 7.5.
    EXPECT_EQ(ReadGoodsStock(*db).value(id).stock.value, *Money::parse(QStringLiteral("7.5")));
    // Takes the 3 pieces out again. With stock left, the register would refuse to disable the
    // goods.
    PostingService(*db).addMovements(
        QStringLiteral("X1"), moment,
        {{id, 1, {}, Money::fromInt(3), {}, QStringLiteral("销售出仓")}});
    save("停用", 1);
    expectStockValueFollowsStock(*db);
    EXPECT_EQ(ReadGoodsStock(*db).value(id).disabled, 1);
    // The goods has no pieces left, but its stock row still exists and must be counted in its new
    // place.
    EXPECT_EQ(ReadWarehouseStock(*db).value({1, 1}).rows, 1);
}

TEST_P(GoodsRegisterTest, SearchesBindTheTextAndHideDisabledGoodsUntilTheListSearch)
{
    addGoods(QStringLiteral("O'Neil 球"),
             {{"规格", QStringLiteral("50%_off")}, {"备注", QStringLiteral("进口Ball")}});
    addGoods(QStringLiteral("百分50x"), {{"规格", QStringLiteral("50x")}});
    const int disabled = addGoods(QStringLiteral("停用球"), {{"停用", 1}});
    addGoods(QStringLiteral("分店球"), {{"shopid", 2}});
    GoodsRegister &r = opened();
    using T = GoodsRegister::TextSearch;
    const auto names = [&r] {
        QStringList result;
        for (int row = 0; row < r.Qpro.recordCount(); ++row)
            result << r.Qpro.valueAt(row, QStringLiteral("品名")).toString();
        // Sorting makes the comparisons independent of the order in which the list shows the
        // goods.
        result.sort();
        return result;
    };
    // The text holds a quote and is found as part of the name, which works only if it is bound and
    // not pasted into the statement.
    EXPECT_TRUE(r.Search(T::NameOrCode, QString(), QStringLiteral("'N")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("O'Neil 球")});
    // Both characters must be taken literally. As wildcards they would match 50x as well, while
    // only 50%_off really contains "%_".
    r.Search(T::GuigeOrNumber, QString(), QStringLiteral("%_"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("O'Neil 球")});
    r.Search(T::GuigeOrNumber, QString(), QStringLiteral("50x")); // not a number: no error
    EXPECT_EQ(names(), QStringList{QStringLiteral("百分50x")});
    // Letter case is ignored; a text without letters is compared as it stands.
    for (const auto &[kind, text] : {std::pair{T::GuigeOrNumber, "_OFF"},
                                     {T::Remark, "bALL"},
                                     {T::Remark, "进口"},
                                     {T::Remark, "口B"}}) {
        r.Search(kind, QString(), QString::fromUtf8(text));
        EXPECT_EQ(names(), QStringList{QStringLiteral("O'Neil 球")}) << text;
    }
    // The remark is 进口Ball, so the text does not occur in it; the 球 in the name does not count for
    // this search.
    r.Search(T::Remark, QString(), QStringLiteral("进口球"));
    EXPECT_TRUE(names().isEmpty());
    // Even the exact number of a disabled goods does not get past the filter.
    r.Search(T::GuigeOrNumber, QString(), QString::number(disabled));
    EXPECT_TRUE(names().isEmpty()); // the disabled goods stays filtered
    r.Search(T::NameOrCode, QString(), QStringLiteral("球"));
    // Three enabled or disabled goods besides 百分50x contain 球 and 停用球 is hidden, which leaves
    // O'Neil 球 and 分店球.
    EXPECT_EQ(names().size(), 2);
    // Goods of a branch that does not share them stay out of its lists.
    session.ProductShareFilter = QStringLiteral(" and shopid=1");
    // The register reads the share filter from the session at each search, so the change takes
    // effect without opening it again, and 分店球 drops out.
    r.Search(T::NameOrCode, QString(), QStringLiteral("球"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("O'Neil 球")});
    // This list search switches the display of disabled goods on, and the ordinary searches after
    // it keep that state.
    EXPECT_TRUE(r.SearchList(GoodsRegister::ListSearch::Disabled, QString(), QString()));
    EXPECT_EQ(names(), QStringList{QStringLiteral("停用球")});
    r.Search(T::NameOrCode, QString(), QStringLiteral("停用"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("停用球")}); // the filter stays off
    EXPECT_TRUE(r.showsDisabled());
    // While an entry is open nothing searches.
    r.New();
    messages = RecordedMessages();
    // The search is refused with a message because a new list would take the current row away from
    // the open entry.
    EXPECT_FALSE(r.Search(T::NameOrCode, QString(), QStringLiteral("球")));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("商品资料正在输入中，不能查询!")});
    EXPECT_FALSE(r.CanClose());
}

TEST_P(GoodsRegisterTest, RemarkAndSpecSearchesFindWhatAScanFindsInTheListOrder)
{
    // More matches than a page for the common pieces; equal names in one category, so the
    // goods number orders; quotes, "%", "_", letter case and a character outside the basic
    // plane; disabled goods and another branch's.
    const char *specs[] = {"12寸", "M12", "50%_off", "O'Neil", "大号", "𠮷野", "Ab", ""};
    const char *remarks[] = {"进口Ball", "", "国产12V", "a_b", "100%", "𠮷"};
    const char *categories[] = {"五金", "电脑", "线材"};
    // The remainders mix the values so that they combine in many ways. Names repeat after 40 goods
    // and categories after 3, so goods 1 and 121 are both 球1 in 电脑 and only the number orders
    // them. Each 17th goods is disabled and each 13th belongs to shop 2.
    for (int i = 1; i <= 600; ++i)
        addGoods(QStringLiteral("球%1").arg(i % 40),
                 {{"规格", QString::fromUtf8(specs[i % 8])},
                  {"备注", QString::fromUtf8(remarks[i % 6])},
                  {"类别", QString::fromUtf8(categories[(i * 7) % 3])},
                  {"停用", i % 17 == 0 ? 1 : 0},
                  {"shopid", i % 13 == 0 ? 2 : 1}});
    // These remarks change after the goods were added, so a search answering from the remarks as
    // first stored would differ from the scan.
    db->exec(QStringLiteral("update 商品资料 set 备注='进口' where 商品编号 between 50 and 60"));
    session.ProductShareFilter = QStringLiteral(" and shopid=1");
    GoodsRegister &r = opened();
    using T = GoodsRegister::TextSearch;
    const auto listed = [&r] {
        // The list is read in pages; without fetching the rest, only the rows read so far would be
        // compared.
        r.Qpro.fetchAll();
        std::vector<int> ids;
        for (int row = 0; row < r.Qpro.recordCount(); ++row)
            ids.push_back(r.Qpro.valueAt(row, QStringLiteral("商品编号")).toInt());
        return ids;
    };
    // Builds the expected answer with one plain like query over the table, using the engine's own
    // case-insensitive comparison and escape. The order is part of the result: category, name,
    // then goods number. The number condition is added only when the typed text is a whole number.
    const auto scanned = [this](const char *column, const QString &text, bool number) {
        QSqlQuery query = db->exec(
            QStringLiteral("select 商品编号 from 商品资料 where 停用=0 and shopid=1 and (%1 %2 "
                           ":part%3%4) order by 类别,品名,商品编号")
                .arg(QString::fromUtf8(column), db->dialect().caseInsensitiveLike(),
                     Dialect::likeEscape(), number ? QStringLiteral(" or 商品编号=:n") : QString()),
            {{"part", Dialect::likeContains(text)}, {"n", text.toInt()}});
        std::vector<int> ids;
        while (query.next())
            ids.push_back(query.value(0).toInt());
        return ids;
    };
    // The texts range from one character to several and include wildcards, quotes, mixed letter
    // case and texts that are also goods numbers.
    const char *texts[] = {"1",  "12", "2",    "号",   "𠮷",  "𠮷野", "'",      "O'", "%", "_",
                           "_o", "aB", "b",    "进口", "口b", "V",    "50%_",   "寸", "7", "120",
                           "无", "0%", "国产", "M1",   "a_",  "12寸", "o'neil", "100"};
    for (const char *text : texts) {
        const QString typed = QString::fromUtf8(text);
        bool number = false;
        // For "12" this sets number to true and the goods number 12 is matched too; "12寸" does not
        // convert and is searched as text only.
        typed.toInt(&number);
        r.Search(T::GuigeOrNumber, QString(), typed);
        EXPECT_EQ(listed(), scanned("规格", typed, number)) << "规格 " << text;
        r.Search(T::Remark, QString(), typed);
        // The remark search has no number condition, so "12" must not bring in goods 12 by its
        // number.
        EXPECT_EQ(listed(), scanned("备注", typed, false)) << "备注 " << text;
    }
    // Guards the test data: 150 of the 600 specs contain a 1, and enough of them must remain after
    // the filters to fill more than one page. Otherwise the paging would go untested.
    ASSERT_GT(scanned("规格", QStringLiteral("1"), true).size(), size_t(DataModule::GoodsPageSize));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsRegisterTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
