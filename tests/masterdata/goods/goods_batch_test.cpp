/*
 * Tests the goods register's batch actions and the renaming of goods categories. Most tests add
 * goods, open the register, narrow or position its list Qpro, run an action, and then compare the
 * list with what the database holds. Messages and questions are recorded, so each refusal is known
 * by its exact text. Log rows and default unit rows show whether an action really wrote something.
 */
#include "masterdata/goods/goods_category_rename.h"
#include "masterdata/goods/goods_register.h"
#include "tests/masterdata/goods/goods_fixture.h"

namespace {

using GoodsBatchTest = GoodsTest;

TEST_P(GoodsBatchTest, TheBatchAveragePriceChangesOnlyTheListedGoodsAndKeepsTheirUnitRows)
{
    const int listed = addGoods(QStringLiteral("甲"), {{"类别", QStringLiteral("茶")},
                                                       {"进价", QStringLiteral("5")},
                                                       {"报价", QStringLiteral("9")}});
    // Shares the category with the first goods but is disabled, so it shows that the batch follows
    // the filtered list and not the category alone.
    const int hidden =
        addGoods(QStringLiteral("乙"),
                 {{"类别", QStringLiteral("茶")}, {"进价", QStringLiteral("6")}, {"停用", 1}});
    const int other = addGoods(QStringLiteral("丙"),
                               {{"类别", QStringLiteral("糖")}, {"进价", QStringLiteral("7")}});
    GoodsRegister r(session, *dm, messages);
    r.Open();
    ASSERT_TRUE(r.ChooseCategory(QStringLiteral("茶")));
    ASSERT_EQ(r.Qpro.recordCount(), 1); // the disabled one is filtered out
    EXPECT_TRUE(r.BatchAveragePrice());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("商品的平均价格已修改成为最新进价!")});
    const auto average = [this](int id) {
        // Reads the stored price, so a change made only in the register's list would not pass.
        return Money::fromSql(db->scalar(
            QStringLiteral("select 平均价 from 商品资料 where 商品编号=:g"), {{"g", id}}));
    };
    EXPECT_EQ(average(listed), Money::fromInt(5));
    // Still zero, although this goods has a purchase price of 6 that the batch could have taken.
    EXPECT_EQ(average(hidden), Money());
    EXPECT_EQ(average(other), Money());
    // addGoods() writes no default unit row, as the disabled goods shows, so this one comes from
    // the batch.
    EXPECT_EQ(defaultUnitRows(listed), 1);
    EXPECT_EQ(defaultUnitRows(hidden), 0);
}

TEST_P(GoodsBatchTest, BatchMnemonicsStartAtTheCurrentRowAndReachEveryGoodsOfThatName)
{
    QList<int> ids;
    // ASCII first letters keep the list order the same on both engines.
    for (const char *name : {"a一号", "b二号", "c三号", "d四号", "e'五号", "f六号"})
        ids << addGoods(QString::fromUtf8(name),
                        {{"条码助记", QStringLiteral("OLD")}, {"类别", QStringLiteral("甲")}});
    // The same name outside the list (another category).
    const int twin = addGoods(QStringLiteral("f六号"), {{"条码助记", QStringLiteral("OLD")},
                                                        {"类别", QStringLiteral("乙")}});
    GoodsRegister r(session, *dm, messages);
    r.Open();
    ASSERT_TRUE(r.ChooseCategory(QStringLiteral("甲")));
    // Starts at the fifth goods, whose name holds a quote that must survive being used in SQL.
    ASSERT_TRUE(r.Qpro.locate(QStringLiteral("商品编号"), ids[4]));
    // Used as a zero-based row index that splits the list: with a to f in order it is 4, so rows 0
    // to 3 must keep OLD and rows 4 and 5 must change.
    const int fifth = r.Qpro.recNo();
    EXPECT_TRUE(r.BatchMnemonics());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral(
                                  "批量更改助记码需最高权限支持，请问是否开始批量更改助记码？")});
    int unchanged = 0;
    for (int row = 0; row < fifth; ++row)
        unchanged += r.Qpro.valueAt(row, QStringLiteral("条码助记")).toString() == u"OLD";
    EXPECT_EQ(unchanged, fifth);
    for (int row = fifth; row < r.Qpro.recordCount(); ++row)
        EXPECT_NE(r.Qpro.valueAt(row, QStringLiteral("条码助记")).toString(),
                  QStringLiteral("OLD"));
    // The twin is outside the list but has the name of a listed goods, so the update goes by name.
    // Latin letters and the quote are kept, and each Chinese character gives its pinyin initial:
    // 六号 becomes LH and 五号 becomes WH.
    EXPECT_EQ(goodsText("条码助记", twin), QStringLiteral("fLH"));
    EXPECT_EQ(goodsText("条码助记", ids[4]), QStringLiteral("e'WH"));
}

TEST_P(GoodsBatchTest, ABatchEditedRowPassesTheSaveChecksAndIsWrittenWithItsUnitAndLogRows)
{
    // The stock of 3 is what makes disabling this goods a refusal below.
    const int id = addGoods(QStringLiteral("甲"),
                            {{"报价", QStringLiteral("9")}, {"现有库存", QStringLiteral("3")}});
    // Holds the barcode 690, so that the same code on the other goods is a duplicate.
    addGoods(QStringLiteral("乙"), {{"条形码", QStringLiteral("690")}});
    GoodsRegister r(session, *dm, messages);
    r.Open();
    ASSERT_TRUE(r.ToggleBatchEdit());
    ASSERT_TRUE(r.Qpro.locate(QStringLiteral("商品编号"), id));
    const struct {
        const char *field;
        QVariant value;
        const char *message;
    } refusals[] = {
        {"品名", QString(), "品名不能为空,请重新输入!"},
        {"条形码", QStringLiteral("690"), "条形码已经存在,请重新输入!"},
        {"件数量", QStringLiteral("0"), "商品件数比例不能为空或为零,请重新输入!"},
        {"停用", 1, "商品尚有库存，不能停用,请重新输入!"},
    };
    for (const auto &c : refusals) {
        // Assigned in place because the register was given this very object. Clearing it leaves
        // only the current case's message to compare.
        messages = RecordedMessages();
        r.Qpro.edit(); // as a cell typed into
        r.Qpro.setValue(QString::fromUtf8(c.field), c.value);
        EXPECT_FALSE(r.FinishBatchRow()) << c.field;
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(r.Qpro.isEditing()); // the refused row stays in edit
        // Moving off the row some other way writes nothing either.
        EXPECT_THROW(r.Qpro.first(), DatasetAbort);
        // Drops the bad value, so the next case starts from the stored row and is refused for its
        // own field only.
        r.CancelBatchRow();
    }
    // Checked after all four refusals: none of them may leave a log row or a unit row behind.
    EXPECT_EQ(logRows("修改商品资料"), 0);
    EXPECT_EQ(defaultUnitRows(id), 0);

    r.Qpro.edit();
    // The quoted price must also reach the default unit's row in 商品价格, as its 销售价.
    r.Qpro.setValue(QStringLiteral("报价"), QStringLiteral("12.5"));
    EXPECT_TRUE(r.FinishBatchRow());
    EXPECT_FALSE(r.Qpro.isEditing());
    EXPECT_EQ(Money::fromSql(db->scalar(
                  QStringLiteral("select 销售价 from 商品价格 where 商品编号=:g and 默认单位=1"),
                  {{"g", id}})),
              *Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(defaultUnitRows(id), 1);
    EXPECT_EQ(logRows("修改商品资料"), 1);
}

TEST_P(GoodsBatchTest, BatchModeRefusesSingleEntriesAndIsNotEnteredDuringOne)
{
    addGoods(QStringLiteral("甲"));
    GoodsRegister r(session, *dm, messages);
    r.Open();
    ASSERT_TRUE(r.ToggleBatchEdit());
    EXPECT_FALSE(r.New());
    EXPECT_FALSE(r.Modify());
    EXPECT_FALSE(r.CopyAndAdd());
    // The comparison is exact: three refused calls give only two messages, so one of them is
    // refused silently.
    EXPECT_EQ(messages.shown,
              (QStringList{QStringLiteral("正在批量修改，请取消批量才能新增加商品!"),
                           QStringLiteral("正在批量修改，请取消批量才能修改商品!")}));
    // The same call leaves batch mode again, which must happen before a single entry can be
    // started.
    ASSERT_TRUE(r.ToggleBatchEdit());
    ASSERT_TRUE(r.Modify());
    // With the entry from Modify() still open, batch mode is refused and the register stays out of
    // it.
    EXPECT_FALSE(r.ToggleBatchEdit());
    EXPECT_FALSE(r.batchEditing());
}

TEST_P(GoodsBatchTest, ARenameMergesCategoriesAndRefusesEmptyOrSameNames)
{
    // The goods to be renamed carries shopid 2, and the count below shows that the rename reaches
    // it.
    addGoods(QStringLiteral("甲"), {{"类别", QStringLiteral("旧类")}, {"shopid", 2}});
    addGoods(QStringLiteral("乙"), {{"类别", QStringLiteral("新类")}});
    GoodsCategoryRename rename(session, *dm, messages);
    rename.Open();
    const int before = rename.categories.recordCount();
    const struct {
        const char *from, *to, *message;
    } refusals[] = {
        {"旧类", "", "请输入要修改后的名称~!"},
        {"旧类", "旧类", "修改资料不能相同!"},
    };
    // Both refusals leave the categories as they were, so the real rename below starts from the
    // same data.
    for (const auto &c : refusals) {
        messages = RecordedMessages();
        EXPECT_FALSE(rename.Rename(QString::fromUtf8(c.from), QString::fromUtf8(c.to)));
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(logRows("修改商品类别"), 0);
    messages = RecordedMessages();
    EXPECT_TRUE(rename.Rename(QStringLiteral("旧类"), QStringLiteral("新类")));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("商品类别修改成功!")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品资料 where 类别='新类'")), 2);
    // 新类 already existed, so the two categories become one and the list is one shorter. A rename
    // to an unused name would leave its length the same.
    EXPECT_EQ(rename.categories.recordCount(), before - 1);
    EXPECT_EQ(logRows("修改商品类别"), 1);
}

} // namespace

// The alias is declared in the unnamed namespace, but its name can still be used here in the rest
// of the file.
INSTANTIATE_TEST_SUITE_P(Engines, GoodsBatchTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
