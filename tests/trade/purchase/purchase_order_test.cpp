/*
 * Puts purchase orders through the document frame, once per database engine: header values and
 * lines go in, the message recorder supplies the answers to questions, and Save, Modify or Delete
 * runs. Results are checked from two sides, the messages and focus the user would see and the
 * tables read back by SQL. SetUp has to build the rules and open the frame before a test touches
 * frame().
 */
#include "common/routines/standard_messages.h"
#include "core/data/db_error.h"
#include "schema/posting_service.h"
#include "schema/purchase_postings.h"
#include "tests/trade/purchase/purchase_fixture.h"
#include "trade/purchase/purchase_order.h"

namespace {

using Answer = Messages::Answer;

class PurchaseOrderTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        rules = std::make_unique<PurchaseOrderRules>(session, *dm, messages);
        frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    // Sets what New() does not fill; the two dates the validator also wants come from New(), and
    // the lines are left to the test. A failed ASSERT here ends this helper, not the calling test.
    void enterOrder()
    {
        ASSERT_TRUE(frame().New());
        frame().header().setValue(QStringLiteral("客户"), 9);
        frame().header().setValue(QStringLiteral("付款方式"), QStringLiteral("月结"));
    }
    QString saveOrder()
    {
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }

    std::unique_ptr<PurchaseOrderRules> rules;
};

TEST_P(PurchaseOrderTest, TheValidatorRefusesInItsOrder)
{
    enterOrder();
    struct Case {
        const char *column;
        QVariant emptied;
        const char *message;
        const char *focus;
    };
    const Case cases[] = {
        {"开单日期", QVariant(), "订货日期不能为空,请重新输入", "d_order"},
        {"客户", 0, "供货商名字不能为空,请重新输入", "E_supplier"},
        {"交货日期", QVariant(), "取货日期不能为空,请重新输入", "d_delivery"},
        {"付款方式", QString(), "付款方式不能为空,请重新输入", "E_payment"},
    };
    // The header is complete here, so the missing lines are the reason for the refusal.
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入订单明细数据！"));
    addLine(frame(), "LS", "3");
    // Each check is met only after the ones before it: empty everything, then fill in order.
    for (const Case &c : cases)
        frame().header().setValue(QString::fromUtf8(c.column), c.emptied);
    const QVariant filled[] = {session.CurrentDate, 9, session.CurrentDate, QStringLiteral("现金")};
    // In round i the columns before i are filled again and the rest are still empty. At i=1 the
    // date is back while 客户, 交货日期 and 付款方式 are not, so the 客户 message proves its place ahead of
    // the other two.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].message);
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(cases[i].message));
        EXPECT_EQ(frame().focus(), QString::fromUtf8(cases[i].focus));
        frame().header().setValue(QString::fromUtf8(cases[i].column), filled[i]);
    }
    EXPECT_FALSE(saveOrder().isEmpty());
}

TEST_P(PurchaseOrderTest, TheOrderKeepsFourDecimalsAndAnApprovalRowWithTheGoodsBuyPrice)
{
    enterOrder();
    addLine(frame(), "LS", "3", "0.3333");
    addLine(frame(), "LM", "2");
    EXPECT_EQ(frame().lines().asMoney(QStringLiteral("商品价格")), Money::fromInt(1)); // 进价
    const QString number = saveOrder();
    EXPECT_TRUE(number.startsWith(u'K'));
    // 3 × 0.3333 = 0.9999 plus 2 × 1 = 2 gives 2.9999; rounding to two decimals would store 3.00.
    EXPECT_EQ(money(QStringLiteral("select 订单金额 from 进货订单主表")), *Money::parse("2.9999"));
    EXPECT_EQ(value(QStringLiteral("select 业务编号 from 财_审核 where 单号=:n"), {{"n", number}})
                  .toInt(),
              90101);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 进货订单明细 where 完成=0 and 完成数量=0"))
                  .toInt(),
              2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表")).toInt(), 0);
    // Deleting takes the approval row with it.
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Delete());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 进货订单明细")).toInt(), 0);
}

// Refusals come after the branch, right and approval checks, each with its own text; an order
// of which anything was received cannot be deleted, not even by a delete that passed the
// window's check before the receipt was saved.
TEST_P(PurchaseOrderTest, ACompletedOrPartlyReceivedOrderIsKept)
{
    enterOrder();
    addLine(frame(), "LS", "3");
    const QString number = saveOrder();
    // Changes the tables behind the frame, reopens it so that it reads the new state, and clears
    // the messages so that exact comparisons start from an empty list.
    const auto set = [&](const char *sql) {
        business->exec(QString::fromUtf8(sql), {{"n", number}});
        frame().Open();
        messages.shown.clear();
    };
    set("update 财_审核 set 审核=1 where 单号=:n");
    business->exec(QStringLiteral("update 进货订单主表 set 完成=1"));
    EXPECT_FALSE(frame().Modify());
    // Takes the standard approval text from a second recorder; equality shows it was the one
    // message, although the order is marked completed too.
    RecordedMessages audited;
    MsgAudited(audited);
    EXPECT_EQ(messages.shown, audited.shown);
    set("update 财_审核 set 审核=0 where 单号=:n");
    EXPECT_FALSE(frame().Modify());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("订单已完成,不能修改!")});
    EXPECT_FALSE(frame().Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("订单已完成,不能删除!"));
    set("update 进货订单主表 set 完成=0 where 订单号=:n");
    business->exec(QStringLiteral("update 进货订单明细 set 完成数量=1"));
    EXPECT_FALSE(frame().Delete());
    EXPECT_EQ(messages.shown, QStringList{OrderReceivedText});
    // Goes past the frame's own check straight to the posting, which must refuse by itself and
    // leave the order row.
    EXPECT_THROW(PostingService(*business).removeDocument(PurchaseOrderPosting(), number), DbError);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 进货订单主表")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseOrderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
