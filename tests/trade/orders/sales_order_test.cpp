/*
 * Drives customer sales orders through the order frame and checks both the texts the operator is
 * shown and the rows left in the database. The tests act through `desk` and read the result back
 * with SQL on `business`, which also lets them change rows behind the frame's back.
 * `desk->messages` supplies the scripted answers and collects the shown texts, so a test clears
 * `shown` before the step whose message it compares. Deliveries come from sales bills that are
 * inserted directly and then posted, which is what moves the delivered quantity and the finished
 * flags of an order.
 */
#include "common/report/report_template.h"
#include "common/routines/standard_messages.h"
#include "schema/posting_service.h"
#include "schema/sales_order_posting.h"
#include "schema/sales_posting.h"
#include "tests/trade/orders/order_fixture.h"

namespace {

using Answer = Messages::Answer;

class SalesOrderTest : public OrderFixture {
protected:
    // A sales bill of `quantity` of goods 1 in 个 delivering against customer order `reference`.
    void deliver(const char *bill, const char *quantity, const char *reference = "C-1")
    {
        // The header insert names only :n, so it is given that one value, while the line insert
        // uses all three. The customer order number goes on the bill's line, not on its header.
        const SqlParams params{{"n", QString::fromLatin1(bill)},
                               {"q", QString::fromLatin1(quantity)},
                               {"c", QString::fromUtf8(reference)}};
        business->exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,销售仓库) "
                                      "values (:n,7,'2024-06-11',1)"),
                       {{"n", params.value("n")}});
        business->exec(QStringLiteral("insert into 销售明细(单号,商品编号,单位编号,数量,商品价格,"
                                      "客户订单号) values (:n,1,11,:q,3,:c)"),
                       params);
        // Inserting the rows alone does not touch the order. The posting carries the quantity over
        // to the order line with the same customer order number, so it has to come after both
        // inserts.
        PostingService(*business).post(SalesBillPosting(), QString::fromLatin1(bill), 1000);
    }
    QString shown() const { return desk->messages.shown.join(u'|'); }
};

TEST_P(SalesOrderTest, CustomerOrderNumberRules)
{
    // Order D0 belongs to branch 2 and has a header but no lines, so the number C-9 is taken while
    // 销售订单明细 stays empty for the check further down.
    business->exec(QStringLiteral("insert into 销售订单主表(订单号,客户订单号,客户,shopid) values "
                                  "('D0',:c,7,2)"),
                   {{"c", QStringLiteral("C-9")}});
    const QString badNumber =
        QStringLiteral("请输入正确的客户订单号，如果没有可以复制本订单号作为客户订单号!");
    const struct {
        const char *reference; // null: the default, the order's own number
        QString refusal;       // empty: saved
    } cases[] = {
        {"", badNumber},
        {"-", badNumber},
        {"C-9", CustomerOrderTakenText}, // another branch's order
        {nullptr, {}},
    };
    // Refused orders are cancelled so that the next round can start a new one. The default case
    // has to stay last: its saved order is the one the rest of the test reads and modifies.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference ? c.reference : "default");
        desk->newOrder(c.reference);
        ASSERT_TRUE(desk->addLine(1, "1"));
        desk->messages.shown.clear();
        EXPECT_EQ(desk->save(), c.refusal.isEmpty());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(shown(), c.refusal);
            desk->frame().Cancel();
        }
    }
    const QString number = desk->frame().number();
    EXPECT_EQ(value(QStringLiteral("select 客户订单号 from 销售订单主表 where 订单号=:n"),
                    {{"n", number}})
                  .toString(),
              number);
    // The query has no condition because only the default order has a line by now. It shows that
    // the number is copied to the lines as well as the header.
    EXPECT_EQ(value(QStringLiteral("select 客户订单号 from 销售订单明细")).toString(), number);
    // Fixed once saved, whatever reaches the header.
    ASSERT_TRUE(desk->frame().Modify());
    // Writes to the header dataset directly, so the refusal has to come from the save itself and
    // not from a locked input field.
    desk->frame().header().setValue(QStringLiteral("客户订单号"), QStringLiteral("C-10"));
    desk->messages.shown.clear();
    EXPECT_FALSE(desk->save());
    EXPECT_EQ(shown(), QStringLiteral("客户订单号不可以修改~！"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from 销售订单主表 where 客户订单号='C-10'")).toInt(),
        0);
}

// Packs × per pack, a grid edit of the packs, the line refusals in their order, the cost of
// the goods in the line's unit and the customer's data copied into the order.
TEST_P(SalesOrderTest, LinesInPacks)
{
    desk->newOrder("C-1");
    DocumentFrame &frame = desk->frame();
    // 3 packs of 12 give 36. Raising the packs to 4 in the grid gives 4 × 12 = 48 once the line is
    // posted, so the quantity follows the edit without being set here.
    ASSERT_TRUE(desk->addLine(1, "3", "12"));
    EXPECT_EQ(frame.lines().asMoney(QStringLiteral("数量")), Money::fromInt(36));
    frame.lines().edit();
    frame.lines().setValue(QStringLiteral("件数量"), 4);
    frame.lines().post();
    EXPECT_EQ(frame.lines().asMoney(QStringLiteral("数量")), Money::fromInt(48));
    // Each refusal also moves the focus to the field to correct. Half a pack is refused like none
    // at all. Goods 1 without a unit repeats the line already on the order, but the same goods in
    // 盒 are accepted, so a duplicate means the same goods in the same unit.
    const struct {
        int goods;
        const char *packs, *perPack, *unit;
        const char *refusal; // null: added
        const char *focus;
    } cases[] = {
        {1, "0", "1", "盒", "请输入正确件数数量!", "e7"},
        {1, "0.5", "1", "盒", "请输入正确件数数量!", "e7"},
        {1, "1", "0", "盒", "请输入件数规格数量!", "e9"},
        {2, "1", "1", nullptr, "请重新选择产品或更新商品资料-没有商品主单位!", "E_tm"},
        {1, "2", "1", nullptr, "销售订单表中已有本商品，请更改数量!", "E_tm"},
        {1, "1", "2", "盒", nullptr, "E_tm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "added");
        desk->messages.shown.clear();
        EXPECT_EQ(desk->addLine(c.goods, c.packs, c.perPack, c.unit), c.refusal == nullptr);
        EXPECT_EQ(shown(), c.refusal ? QString::fromUtf8(c.refusal) : QString());
        EXPECT_EQ(frame.focus(), QString::fromLatin1(c.focus));
    }
    // The goods' average cost in the line's unit: 2 a piece, 20 a box of 10.
    EXPECT_EQ(frame.lines().asMoney(QStringLiteral("进价")), Money::fromInt(20));
    EXPECT_EQ(frame.lines().asMoney(QStringLiteral("商品价格")), Money::fromInt(28));
    ASSERT_TRUE(desk->save()) << shown().toStdString();
    // 48 pieces at 3 make 144, and 1 pack of 2 boxes at 28 makes 56, together 200.
    EXPECT_EQ(money(QStringLiteral("select 订单金额 from 销售订单主表")), Money::fromInt(200));
    // Joining the four columns checks them in one query. A null in one of them would turn the
    // whole result into null and fail the comparison.
    EXPECT_EQ(value(QStringLiteral("select 联系人||电话||传真||地址 from 销售订单主表")).toString(),
              QStringLiteral("张三55515552东路1号"));
    EXPECT_EQ(money(QStringLiteral("select 预付款 from 销售订单主表")), Money::fromInt(50));
    // Both accepted lines must carry the header's customer order number, a cost above zero and no
    // delivery yet.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售订单明细 where 客户订单号='C-1' and "
                                   "进价>0 and 完成=0 and 完成数量=0"))
                  .toInt(),
              2);
    EXPECT_EQ(value(QStringLiteral("select 业务编号 from 财_审核")).toInt(), 90104);
}

TEST_P(SalesOrderTest, NoToEitherQuestionWritesNothing)
{
    desk->newOrder("C-1");
    ASSERT_TRUE(desk->addLine(1, "1"));
    // The first round says No to the first question, the second says Yes and then No. The order
    // stays in the New state after each, so the second round can save the same order again without
    // entering it anew.
    for (const QList<Answer> &answers : {QList{Answer::No}, QList{Answer::Yes, Answer::No}}) {
        desk->messages.answers = answers;
        EXPECT_FALSE(desk->frame().Save());
        EXPECT_EQ(desk->frame().editState(), EditState::New);
    }
    // One question in the first round and two in the second make 3. Entry 0 is therefore the first
    // question and entry 2 the second; entry 1 is the first one asked again.
    EXPECT_EQ(desk->messages.asked.size(), 3);
    EXPECT_EQ(
        desk->messages.asked.at(0),
        QStringLiteral("本订单的客户订单号是：C-1 ,请核对正确，增加后客户订单号不可以修改~！"));
    EXPECT_EQ(desk->messages.asked.at(2),
              QStringLiteral("请再次确认客户订单号-C-1 ,正确按是保存订单,按否联消保存~！"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售订单主表")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);
}

// The guards of modify, delete and removing a line, each with its own text; a delete that
// passes takes the approval row with it.
TEST_P(SalesOrderTest, Guards)
{
    const QString number = savedOrder();
    // The standard text is captured by sending it to a recorder of its own, so the expected
    // refusal follows the wording of `MsgAudited`.
    RecordedMessages audited;
    MsgAudited(audited);
    const QString otherBranch =
        QStringLiteral("当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！");
    // Each row puts one obstacle in place and takes it away again, so no case sees the one before
    // it. The last row differs: a delivered quantity still allows modifying the order but not
    // deleting it.
    const struct {
        const char *change;
        const char *undo;
        bool noRight;
        QString modifyRefusal; // empty: modify allowed
        QString deleteRefusal;
    } cases[] = {
        {"update 销售订单主表 set shopid=2", "update 销售订单主表 set shopid=1", false, otherBranch,
         otherBranch},
        {nullptr, nullptr, true, QStringLiteral("需增加权限"), QStringLiteral("需增加权限")},
        {"update 财_审核 set 审核=1", "update 财_审核 set 审核=0", false, audited.shown.join(u'|'),
         audited.shown.join(u'|')},
        {"update 销售订单主表 set 完成=1", "update 销售订单主表 set 完成=0", false,
         QStringLiteral("订单已完成,不能修改!"), QStringLiteral("订单已完成,不能删除!")},
        {"update 销售订单明细 set 完成数量=1",
         "update 销售订单明细 set 完成数量=0",
         false,
         {},
         OrderDeliveredText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.modifyRefusal.toStdString() + "/" + c.deleteRefusal.toStdString());
        if (c.change)
            business->exec(QString::fromUtf8(c.change));
        desk->session.CurrentOperatorId = c.noRight ? 2 : 1000;
        // The change went straight to the database, so the order is opened again before the guards
        // are tried.
        desk->frame().Open();
        desk->messages.shown.clear();
        EXPECT_EQ(desk->frame().Modify(), c.modifyRefusal.isEmpty());
        // Only the start of the text is compared. An empty `modifyRefusal` matches whatever was
        // shown, and the result of `Modify` above is what decides that case.
        EXPECT_TRUE(shown().startsWith(c.modifyRefusal)) << shown().toStdString();
        if (c.modifyRefusal.isEmpty()) {
            // A line of which something was delivered stays on the order.
            desk->messages.shown.clear();
            EXPECT_FALSE(desk->frame().DeleteLine());
            EXPECT_EQ(shown(), QStringLiteral("本商品已有交易数据，不能删除~!"));
            // Leaves the edit that `Modify` began, so that the delete below starts from the stored
            // order.
            desk->frame().Cancel();
        }
        desk->messages.shown.clear();
        // With Yes ready for a confirmation, a delete that fails was stopped by the guard and not
        // by the answer.
        desk->messages.answers = {Answer::Yes};
        EXPECT_FALSE(desk->frame().Delete());
        EXPECT_TRUE(shown().startsWith(c.deleteRefusal)) << shown().toStdString();
        if (c.undo)
            business->exec(QString::fromUtf8(c.undo));
    }
    desk->session.CurrentOperatorId = 1000;
    desk->frame().Open();
    desk->messages.answers = {Answer::Yes};
    // All obstacles are undone and the operator is 1000 again, so the same delete now passes and
    // must empty all three tables.
    ASSERT_TRUE(desk->frame().Delete());
    for (const char *table : {"销售订单主表", "销售订单明细", "财_审核"})
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table))).toInt(),
            0)
            << table;
    EXPECT_FALSE(number.isEmpty());
}

// Modify rewrites the lines: what the sales bills delivered stays, and no line may ask for
// less than was delivered.
TEST_P(SalesOrderTest, ModifyKeepsTheDeliveryState)
{
    savedOrder();
    deliver("X1", "20");
    ASSERT_TRUE(desk->frame().Modify());
    DocumentFrame &frame = desk->frame();
    frame.lines().edit();
    frame.lines().setValue(QStringLiteral("件数量"), 1); // 12, below the 20 delivered
    desk->messages.shown.clear();
    // Posting the line throws after the message is shown and leaves the edit open. The `cancel`
    // below drops it, so the line keeps its ordered quantity.
    EXPECT_THROW(frame.lines().post(), DatasetAbort);
    EXPECT_EQ(shown(), QStringLiteral("订货数量不能小于已完成数量!"));
    frame.lines().cancel();
    // This box line never gets a delivery. It keeps the order as a whole unfinished after the
    // piece line is filled.
    ASSERT_TRUE(desk->addLine(1, "1", "1", "盒"));
    ASSERT_TRUE(desk->save()) << shown().toStdString();
    // Returns delivered quantity and finished flag as one text, such as 20/0. The checks look only
    // at its start or its end, which leaves room for how an engine writes the quantity.
    const auto line = [&](int unit) {
        return value(
                   QStringLiteral("select 完成数量||'/'||完成 from 销售订单明细 where 单位编号=:u"),
                   {{"u", unit}})
            .toString();
    };
    EXPECT_TRUE(line(11).startsWith(u"20")) << line(11).toStdString();
    // 20 from X1 and 16 from X2 make the 36 ordered, so the piece line turns finished while the
    // header stays at 0.
    deliver("X2", "16");
    EXPECT_TRUE(line(11).endsWith(u"/1")) << line(11).toStdString();
    EXPECT_EQ(value(QStringLiteral("select 完成 from 销售订单主表")).toInt(), 0);
    // Saved again with both bills delivered, the first line stays filled.
    desk->frame().Open();
    // The rewrite of the lines has to restore the finished flag too, not just the delivered
    // quantity.
    ASSERT_TRUE(desk->frame().Modify());
    ASSERT_TRUE(desk->save()) << shown().toStdString();
    EXPECT_TRUE(line(11).endsWith(u"/1")) << line(11).toStdString();
}

// The three prints bind the order's lines and set the order's variables; each has a layout of
// its own.
TEST_P(SalesOrderTest, PrintVariablesAndLayouts)
{
    savedOrder("C-1");
    QMap<QString, QString> variables;
    for (const auto &[name, value] : desk->rules->printVariables(desk->frame().header()))
        variables.insert(name, value.toString());
    EXPECT_EQ(variables.value(QStringLiteral("客户订单号")), QStringLiteral("C-1"));
    EXPECT_EQ(variables.value(QStringLiteral("客户名称")), QStringLiteral("甲公司"));
    EXPECT_EQ(variables.value(QStringLiteral("送货地址")), QStringLiteral("东路1号"));
    EXPECT_EQ(variables.value(QStringLiteral("总金额")), QStringLiteral("108.00"));
    // The formats share one name for their line data, and each layout must load from the resources
    // built into the program under its own template name.
    for (const PrintFormat &format : SalesOrderRules::Descriptor().printFormats) {
        EXPECT_EQ(format.linesDataName, QStringLiteral("POS销售"));
        EXPECT_TRUE(
            LoadTemplateFile(QStringLiteral(":/report/layouts/%1.apt").arg(format.templateName)))
            << format.templateName.toStdString();
    }
}

// Runs every test above once for each engine that `testEngines()` returns.
INSTANTIATE_TEST_SUITE_P(Engines, SalesOrderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
