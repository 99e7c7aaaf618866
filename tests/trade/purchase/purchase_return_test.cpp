#include "schema/purchase_postings.h"
#include "schema/stock_shortage.h"
#include "tests/trade/purchase/purchase_fixture.h"
#include "trade/purchase/purchase_return.h"

namespace {

using Answer = Messages::Answer;

class PurchaseReturnTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        // Supplier 9 delivered 螺丝 in boxes at 28 on the 1st, supplier 10 loose at 3 on the 5th.
        const QString rows[] = {
            QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values "
                           "('J1',9,'2024-06-01',1),('J2',10,'2024-06-05',1)"),
            QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格) values "
                           "('J1',1,1,12,28),('J2',1,1,11,3)"),
            // A unit whose ratio was never filled in counts as one piece.
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(13,1,'包',0,9,0)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        rules = std::make_unique<PurchaseReturnRules>(session, *dm, messages);
        frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }

    std::unique_ptr<PurchaseReturnRules> rules;
};

TEST_P(PurchaseReturnTest, TheSupplierComesFirstAndItsOwnHistoryPricesTheLine)
{
    ASSERT_TRUE(frame().New());
    frame().GoodsTyped(QStringLiteral("LS"));
    EXPECT_EQ(messages.log.last().text, QStringLiteral("请选择退回供应商!"));
    EXPECT_EQ(frame().focus(), QStringLiteral("e4"));
    EXPECT_TRUE(frame().entry().goods.isEmpty());
    frame().header().setValue(QStringLiteral("编号"), 9);
    frame().GoodsTyped(QStringLiteral("LS"));
    frame().GoodsEnter(QStringLiteral("LS"));
    // Supplier 9's box at 28, not supplier 10's newer loose piece at 3.
    EXPECT_EQ(frame().entry().unitId, 12);
    EXPECT_EQ(frame().entry().price, QStringLiteral("28.00"));
    // The history lists this supplier's lines only.
    ASSERT_EQ(rules->history().recordCount(), 1);
    EXPECT_EQ(rules->history().asString(QStringLiteral("名称")), QStringLiteral("乙供应"));
    // Another unit is priced at 进价 × its ratio, never at the sales price; a history row
    // picked gives its price back.
    ASSERT_TRUE(rules->ChooseUnit(QStringLiteral("个")));
    EXPECT_EQ(frame().entry().unitId, 11);
    EXPECT_EQ(frame().entry().price, QStringLiteral("2.50"));
    ASSERT_TRUE(rules->ChooseUnit(QStringLiteral("盒")));
    EXPECT_EQ(frame().entry().price, QStringLiteral("25.00"));
    ASSERT_TRUE(rules->ChooseUnit(QStringLiteral("包")));
    EXPECT_EQ(frame().entry().price, QStringLiteral("2.50"));
    EXPECT_FALSE(rules->ChooseUnit(QStringLiteral("箱")));
    rules->PickHistory();
    EXPECT_EQ(frame().entry().price, QStringLiteral("28.00"));
}

// Without lines the empty-data message comes first; then the header checks in their order.
TEST_P(PurchaseReturnTest, TheValidatorRefusesInItsOrder)
{
    ASSERT_TRUE(frame().New());
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("没有数据可进行操作,请先输入数据!"));
    frame().header().setValue(QStringLiteral("编号"), 9);
    addLine(frame(), "LS", "1", "2.5", 11);
    struct Case {
        const char *column;
        QVariant emptied, filled;
        const char *message;
        const char *focus;
    };
    const Case cases[] = {
        {"编号", 0, 9, "退货供货商不能为空,请重新输入!", "e4"},
        {"仓号", 0, 1, "商品所在仓库不能为空,请重新输入!", "E_warehouse"},
        {"经手人", 0, 21, "经手人不能为空,请重新输入!", "E_employee"},
        {"退货日期", QVariant(), session.CurrentDate, "退货日期不能为空,请重新输入!", "d_return"},
        {"收款期限", QVariant(), 0, "退货收款期限不能为空,请重新输入!", "E_term"},
    };
    for (const Case &c : cases)
        frame().header().setValue(QString::fromUtf8(c.column), c.emptied);
    for (const Case &c : cases) {
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(frame().focus(), QString::fromUtf8(c.focus));
        frame().header().setValue(QString::fromUtf8(c.column), c.filled);
    }
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
}

// Out at the average cost with a return debt on the supplier; more than the warehouse holds is
// refused unless the branch lets stock go below zero; delete takes everything back.
TEST_P(PurchaseReturnTest, AReturnTakesStockOutAndLeavesADebtOnTheSupplier)
{
    const auto enter = [&](const char *quantity) {
        ASSERT_TRUE(frame().New());
        frame().header().setValue(QStringLiteral("编号"), 9);
        addLine(frame(), "LS", quantity, "2.5", 11);
        messages.answers = {Answer::Yes};
    };
    enter("11");
    EXPECT_FALSE(frame().Save());
    // The goods that ran short is named, as on a sales bill.
    EXPECT_EQ(messages.shown.last(), StockShortTextOf(QStringLiteral("螺丝")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 进货退货主表")).toInt(), 0);
    frame().Cancel();

    enter("4");
    EXPECT_EQ(rules->statusNotes().s2, QStringLiteral("【进货退货业务】【退货商品种类 】1"));
    EXPECT_EQ(rules->statusNotes().s3, QStringLiteral("    【退货商品总数量 】4"));
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    const QString number = frame().number();
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(6));
    EXPECT_EQ(money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1")),
              Money::fromInt(2));
    EXPECT_EQ(money(QStringLiteral("select 价格 from 商品流通表 where 单号=:n"), {{"n", number}}),
              Money::fromInt(2));
    EXPECT_EQ(money(QStringLiteral("select 借款 from 财_借贷表 where 类别='退' and 单位编号1=9 and "
                                   "单位编号=-1")),
              Money::fromInt(10));
    EXPECT_EQ(value(QStringLiteral("select 业务编号 from 财_审核")).toInt(), 90103);

    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Delete());
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(10));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_借贷表")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);

    business->exec(QStringLiteral("update 企业体系 set fssellint=1 where autoid=1"));
    enter("11");
    EXPECT_TRUE(frame().Save());
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(-1));
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseReturnTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
