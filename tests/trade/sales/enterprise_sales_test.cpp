#include "tests/trade/sales/enterprise_desk.h"

#include <functional>

namespace {

using Answer = Messages::Answer;

// The enterprise window's rules on the same account set as the sales bill's.
class EnterpriseSalesTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        enterprise = std::make_unique<EnterpriseDesk>(*desk);
        rules = &enterprise->rules;
        frame = &enterprise->frame;
    }
    bool addPacks(const char *perPack, const char *packs)
    {
        return enterprise->addPacks(perPack, packs);
    }
    std::unique_ptr<EnterpriseDesk> enterprise;
    EnterpriseSalesRules *rules = nullptr;
    DocumentFrame *frame = nullptr;
};

// 12 × 5 = 60; a grid edit of the packs to 6 gives 72; the bill posts like a sales bill and
// its delete takes everything back.
TEST_P(EnterpriseSalesTest, PacksDeliveryPrepaymentAndParity)
{
    desk->session.NegativeStockAllowed = 0;
    ASSERT_TRUE(frame->New());
    EXPECT_EQ(frame->focus(), QStringLiteral("a3")); // a bill starts with its customer
    EXPECT_EQ(frame->header().asInt(QStringLiteral("客户编号")), 0);
    rules->CustomerChosen(7);
    EXPECT_EQ(frame->header().asString(QStringLiteral("送货电话")), QStringLiteral("5551"));
    EXPECT_EQ(frame->header().asString(QStringLiteral("送货地址")), QStringLiteral("东路1号"));
    EXPECT_EQ(frame->header().asInt(QStringLiteral("销售员")), 21);
    // No stock check: 60 pieces out of 20 in stock.
    ASSERT_TRUE(addPacks("12", "5"));
    Dataset &lines = frame->lines();
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")).toString(2), QStringLiteral("60.00"));
    lines.edit();
    lines.setValue(QStringLiteral("件数量"), 6);
    // Enter in the grid writes the change.
    EXPECT_TRUE(frame->PostLineEdit());
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")).toString(2), QStringLiteral("72.00"));
    frame->header().setValue(QStringLiteral("预付款"), 100);
    EXPECT_EQ(rules->totals().due.toString(2), QStringLiteral("216.00")); // 72 × 3
    EXPECT_EQ(rules->dueAfterPrepayment().toString(2), QStringLiteral("116.00"));
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Save()) << desk->messages.shown.join(u'|').toStdString();
    EXPECT_EQ(stock().toString(2), QStringLiteral("-52.00"));
    EXPECT_EQ(business->scalar(QStringLiteral("select shopid from 销售主表")).toInt(), 1);
    // Modified, it posts once.
    ASSERT_TRUE(frame->Modify());
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Save());
    EXPECT_EQ(stock().toString(2), QStringLiteral("-52.00"));
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Delete());
    EXPECT_EQ(stock().toString(2), QStringLiteral("20.00"));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 财_借贷表")).toInt(), 0);
}

TEST_P(EnterpriseSalesTest, PackChecksAndTheSecondLineQuestion)
{
    ASSERT_TRUE(frame->New());
    rules->CustomerChosen(7);
    desk->messages.shown.clear();
    EXPECT_FALSE(addPacks("0", "5"));
    EXPECT_EQ(desk->messages.shown, QStringList{QStringLiteral("请输入销售商品总数量!")});
    // A goods picked with the packs untouched has no quantity yet (1 per pack, 0 packs).
    rules->pack() = {};
    frame->entry().goods = QStringLiteral("1");
    frame->entry().name = QStringLiteral("螺丝");
    frame->NameChanged();
    EXPECT_EQ(frame->entry().quantity, QStringLiteral("0"));
    ASSERT_TRUE(addPacks("1", "2"));
    desk->messages.answers = {Answer::No};
    EXPECT_FALSE(addPacks("1", "3"));
    desk->messages.answers = {Answer::Yes};
    EXPECT_TRUE(addPacks("1", "3"));
    EXPECT_EQ(frame->lines().recordCount(), 2);
    // A pack count changed in the grid is written with Enter before the bill is saved.
    frame->lines().edit();
    frame->lines().setValue(QStringLiteral("件数量"), 4);
    desk->messages.shown.clear();
    EXPECT_FALSE(frame->Save());
    EXPECT_EQ(desk->messages.shown,
              QStringList{QStringLiteral("更改数据没有提交,请在明细表按 Enter 按键刷新修改数据!")});
    frame->lines().cancel();
    frame->Cancel();
}

// Packs typed before the goods is picked stay with it (the pick sets the pack unit); when the
// goods leaves the panel (taken out of the goods box, or its line added) the pack boxes start
// again.
TEST_P(EnterpriseSalesTest, PackBoxesStartAgainWhenTheGoodsLeavesThePanel)
{
    const auto panel = [&] {
        const EnterprisePackEntry &pack = rules->pack();
        return QStringList{pack.perPack, pack.unit, pack.packs, pack.orderReference,
                           frame->entry().quantity};
    };
    const QStringList empty{"1", "", "0", "-", "0"};
    ASSERT_TRUE(frame->New());
    rules->CustomerChosen(7);
    EXPECT_EQ(panel(), empty);
    const std::pair<const char *, std::function<void()>> leaves[] = {
        {"goods box emptied", [&] { frame->GoodsTyped(QString()); }},
        {"line added", [&] { ASSERT_TRUE(frame->AddLine()); }},
    };
    for (const auto &[name, leave] : leaves) {
        SCOPED_TRACE(name);
        rules->pack().perPack = QStringLiteral("12");
        rules->pack().packs = QStringLiteral("5");
        rules->PackChanged();
        enterprise->pick();
        EXPECT_EQ(panel(), (QStringList{"12", "件", "5", "-", "60"}));
        rules->pack().unit = QStringLiteral("箱");
        rules->pack().orderReference = QStringLiteral("KD1");
        desk->messages.answers = {Answer::Yes}; // a second line of the goods
        leave();
        EXPECT_TRUE(frame->entry().name.isEmpty());
        EXPECT_EQ(panel(), empty);
    }
    frame->lines().first();
    EXPECT_EQ(frame->lines().asString(QStringLiteral("件单位")), QStringLiteral("箱"));
    EXPECT_EQ(frame->lines().asString(QStringLiteral("客户订单号")), QStringLiteral("KD1"));
    frame->Cancel();
}

// A saved bill of either sales window meets the guards of modify and delete in their order: each
// row adds one more reason, and the earliest one refuses; delete checks serials last.
TEST_P(EnterpriseSalesTest, BothWindowsGuardChangesInOrder)
{
    business->exec(QStringLiteral("insert into 操作员(编号,操作员) values (1001,'张三')"));
    const struct {
        const char *name;
        DocumentFrame *frame;
        std::function<void()> enter;
    } windows[] = {
        {"sales bill", desk->frame.get(),
         [&] {
             desk->newBill();
             ASSERT_TRUE(desk->addLine(1, "1"));
         }},
        {"enterprise bill", frame,
         [&] {
             ASSERT_TRUE(frame->New());
             rules->CustomerChosen(7);
             ASSERT_TRUE(addPacks("1", "1"));
         }},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.name);
        Session &session = desk->session;
        session.CurrentOperatorId = 1000;
        session.CurrentBranchId = 1;
        window.enter();
        desk->messages.answers = {Answer::Yes};
        ASSERT_TRUE(window.frame->Save());
        const QString number = window.frame->number();
        const auto exec = [&](const char *sql) {
            business->exec(QString::fromUtf8(sql), {{"n", number}});
        };
        const struct {
            const char *reason;
            std::function<void()> arrange;
            const char *modify; // the refusal's start; nothing: modify goes ahead
            const char *remove;
        } rows[] = {
            {"serials",
             [&] {
                 exec("insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) values "
                      "('SN1',1,'J0',:n,1)");
             },
             nullptr, "本单已录入序列号条形码"},
            {"settled", [&] { exec("insert into 财_结算明细(单号,单据号) values ('S1',:n)"); },
             "本单据已收或付款", "本单据已收或付款"},
            {"approved", [&] { exec("update 财_审核 set 审核=1 where 单号=:n"); }, "业务已审核",
             "业务已审核"},
            {"no right", [&] { session.CurrentOperatorId = 1001; }, "需增加权限", "需增加权限"},
            {"another branch", [&] { session.CurrentBranchId = 2; },
             "当前操作人员不能操作非所属机构", "当前操作人员不能操作非所属机构"},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.reason);
            row.arrange();
            desk->messages.shown.clear();
            if (row.modify) {
                EXPECT_FALSE(window.frame->Modify());
                ASSERT_EQ(desk->messages.shown.size(), 1);
                EXPECT_TRUE(desk->messages.shown.first().startsWith(QString::fromUtf8(row.modify)))
                    << desk->messages.shown.first().toStdString();
            } else {
                EXPECT_TRUE(window.frame->Modify());
                window.frame->Cancel();
            }
            desk->messages.shown.clear();
            EXPECT_FALSE(window.frame->Delete());
            ASSERT_EQ(desk->messages.shown.size(), 1);
            EXPECT_TRUE(desk->messages.shown.first().startsWith(QString::fromUtf8(row.remove)))
                << desk->messages.shown.first().toStdString();
        }
        EXPECT_EQ(business
                      ->scalar(QStringLiteral("select count(*) from 销售主表 where 销售单号=:n"),
                               {{"n", number}})
                      .toInt(),
                  1);
    }
}

// The enterprise bill has no price levels: a wholesale customer's bill, modified, still takes
// the unit's 销售价.
TEST_P(EnterpriseSalesTest, AWholesaleCustomerPaysTheUnitPrice)
{
    ASSERT_TRUE(frame->New());
    rules->CustomerChosen(8);
    ASSERT_TRUE(addPacks("1", "2"));
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Save());
    ASSERT_TRUE(frame->Modify());
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(addPacks("1", "3"));
    frame->lines().last();
    EXPECT_EQ(frame->lines().asMoney(QStringLiteral("商品价格")).toString(2),
              QStringLiteral("3.00"));
    frame->Cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, EnterpriseSalesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
