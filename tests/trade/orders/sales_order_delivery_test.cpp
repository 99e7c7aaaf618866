#include "tests/trade/orders/order_fixture.h"
#include "trade/sales/enterprise_sales.h"
#include "trade/sales/sales_order_pick.h"

namespace {

using Answer = Messages::Answer;

// A sales bill (or enterprise bill) on the order desk's connection, delivering against orders.
struct BillSide {
    BillSide(OrderDesk &desk, bool enterprise)
        : messages(desk.messages)
    {
        if (enterprise)
            rules =
                std::make_unique<EnterpriseSalesRules>(desk.session, *desk.dm, desk.messages, link);
        else
            rules = std::make_unique<SalesBillRules>(desk.session, *desk.dm, desk.messages, link);
        frame = std::make_unique<DocumentFrame>(
            desk.session, *desk.dm, desk.messages,
            enterprise ? EnterpriseSalesKind() : SalesBillKind(), *rules);
        rules->attach(*frame);
        frame->Open();
    }
    // A new bill for customer 7 against the order `order`, as the order finder leaves it.
    void newBill(const QString &order)
    {
        ASSERT_TRUE(frame->New());
        frame->header().setValue(QStringLiteral("订单编号"), order);
        frame->header().setValue(QStringLiteral("客户编号"), 7);
        frame->header().setValue(QStringLiteral("销售员"), 21);
    }
    bool save()
    {
        messages.answers = {Answer::Yes};
        return frame->Save();
    }

    RecordedMessages &messages;
    SalesOrderPick link;
    std::unique_ptr<SalesBillRules> rules;
    std::unique_ptr<DocumentFrame> frame;
};

class SalesOrderDeliveryTest : public OrderFixture {
protected:
    // The order line of goods 1 in 个 and the order: "完成数量/完成/order 完成".
    QString state()
    {
        return value(QStringLiteral("select cast(l.完成数量 as integer)||'/'||l.完成||'/'||h.完成 "
                                    "from 销售订单明细 l join 销售订单主表 h on h.订单号=l.单号 "
                                    "where l.单位编号=11"))
            .toString();
    }
};

// The import brings each open line's remainder at today's cost, after asking before it
// replaces typed lines; a line typed on an order bill carries the customer order number; save,
// modify and delete of the bill keep the order's completion.
TEST_P(SalesOrderDeliveryTest, PickImportAndCompletion)
{
    const QString order = savedOrder("C-1");
    business->exec(QStringLiteral("update 商品资料 set 平均价=2.5 where 商品编号=1"));
    BillSide bill(*desk, false);
    bill.newBill(order);
    bill.frame->entry().goods = QStringLiteral("1");
    bill.frame->entry().name = QStringLiteral("螺丝");
    bill.frame->NameChanged();
    ASSERT_TRUE(bill.frame->AddLine());
    Dataset &lines = bill.frame->lines();
    EXPECT_EQ(lines.asString(QStringLiteral("客户订单号")), QStringLiteral("C-1"));
    desk->messages.answers = {Answer::No};
    EXPECT_FALSE(ImportSalesOrderLines(*bill.frame, *desk->dm, desk->messages, false));
    EXPECT_EQ(desk->messages.asked.last(), ReplaceLinesQuestion);
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), Money::fromInt(1));
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(ImportSalesOrderLines(*bill.frame, *desk->dm, desk->messages, false));
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), Money::fromInt(36));
    EXPECT_EQ(lines.asMoney(QStringLiteral("进价")), *Money::parse("2.5"));
    EXPECT_EQ(lines.asMoney(QStringLiteral("件数量")), Money::fromInt(3));
    lines.edit();
    lines.setValue(QStringLiteral("数量"), 30);
    lines.post();

    struct Step {
        const char *what;
        std::function<bool()> act;
        const char *state;
    };
    const Step steps[] = {
        {"a part delivered", [&] { return bill.save(); }, "30/0/0"},
        {"the rest delivered",
         [&] {
             if (!bill.frame->Modify())
                 return false;
             lines.edit();
             lines.setValue(QStringLiteral("数量"), 36);
             lines.post();
             return bill.save();
         },
         "36/1/1"},
        {"the bill deleted",
         [&] {
             desk->messages.answers = {Answer::Yes};
             return bill.frame->Delete();
         },
         "0/0/0"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(step.act()) << desk->messages.shown.join(u'|').toStdString();
        EXPECT_EQ(state(), QString::fromLatin1(step.state));
    }
    // Nothing is open any more once delivered: the import adds nothing.
    bill.newBill(order);
    business->exec(QStringLiteral("update 销售订单明细 set 完成数量=数量,完成=1"));
    EXPECT_FALSE(ImportSalesOrderLines(*bill.frame, *desk->dm, desk->messages, false));
    EXPECT_TRUE(lines.isEmpty());
}

// An order changed down to what was delivered is complete: the window shows it, and its line,
// as soon as the change is saved.
TEST_P(SalesOrderDeliveryTest, AnOrderCompletedByItsChangeShowsDoneAtOnce)
{
    const QString order = savedOrder("C-1");
    BillSide bill(*desk, false);
    bill.newBill(order);
    ASSERT_TRUE(ImportSalesOrderLines(*bill.frame, *desk->dm, desk->messages, false));
    bill.frame->lines().edit();
    bill.frame->lines().setValue(QStringLiteral("数量"), 30);
    bill.frame->lines().post();
    ASSERT_TRUE(bill.save()) << desk->messages.shown.join(u'|').toStdString();

    DocumentFrame &orders = desk->frame();
    orders.Open();
    ASSERT_TRUE(orders.header().locate(QStringLiteral("订单号"), order));
    ASSERT_TRUE(orders.Modify());
    orders.lines().edit();
    orders.lines().setValue(QStringLiteral("件规格"), 10);
    orders.lines().post();
    ASSERT_TRUE(desk->save()) << desk->messages.shown.join(u'|').toStdString();
    EXPECT_EQ(state(), QStringLiteral("30/1/1"));
    EXPECT_EQ(orders.header().asInt(QStringLiteral("完成")), 1);
    EXPECT_EQ(orders.lines().asInt(QStringLiteral("完成")), 1);
}

// The enterprise bill brings the order's delivery data and prepayment with its lines, and lists
// a goods' open order lines of the customer.
TEST_P(SalesOrderDeliveryTest, EnterpriseImportAndOpenLinesOfAGoods)
{
    const QString order = savedOrder("C-1");
    business->exec(QStringLiteral("update 销售订单主表 set 电话='777',地址='西路9号',预付款=20"));
    BillSide bill(*desk, true);
    bill.newBill(order);
    ASSERT_TRUE(ImportSalesOrderLines(*bill.frame, *desk->dm, desk->messages, true));
    const Dataset &header = bill.frame->header();
    EXPECT_EQ(header.asString(QStringLiteral("送货电话")), QStringLiteral("777"));
    EXPECT_EQ(header.asString(QStringLiteral("送货地址")), QStringLiteral("西路9号"));
    EXPECT_EQ(header.asMoney(QStringLiteral("预付款")), Money::fromInt(20));
    Dataset open(business);
    OpenOrderLinesOfGoods(*desk->dm, open, 7, 1);
    ASSERT_EQ(open.recordCount(), 1);
    EXPECT_EQ(open.asString(QStringLiteral("客户订单号")), QStringLiteral("C-1"));
    EXPECT_EQ(open.asString(QStringLiteral("订货客商")), QStringLiteral("甲公司"));
    business->exec(QStringLiteral("update 销售订单主表 set 终止=1"));
    OpenOrderLinesOfGoods(*desk->dm, open, 7, 1);
    EXPECT_TRUE(open.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesOrderDeliveryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
