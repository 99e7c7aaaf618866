#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/enterprise_sales.h"

namespace {

using Answer = Messages::Answer;

// The enterprise window's rules on the same account set as the sales bill's.
class EnterpriseSalesTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        rules = std::make_unique<EnterpriseSalesRules>(desk->session, *desk->dm, desk->messages,
                                                       desk->orders);
        frame = std::make_unique<DocumentFrame>(desk->session, *desk->dm, desk->messages,
                                                EnterpriseSalesKind(), *rules);
        rules->attach(*frame);
        frame->Open();
    }
    // Goods 1 in packs of `perPack`, `packs` of them.
    bool addPacks(const char *perPack, const char *packs)
    {
        frame->entry().goods = QStringLiteral("1");
        frame->entry().name = QStringLiteral("螺丝");
        frame->NameChanged();
        rules->pack().perPack = QString::fromLatin1(perPack);
        rules->pack().packs = QString::fromLatin1(packs);
        rules->PackChanged();
        return frame->AddLine();
    }
    std::unique_ptr<EnterpriseSalesRules> rules;
    std::unique_ptr<DocumentFrame> frame;
};

// 12 × 5 = 60; a grid edit of the packs to 6 gives 72; the bill posts like a sales bill and
// its delete takes everything back.
TEST_P(EnterpriseSalesTest, PacksDeliveryPrepaymentAndParity)
{
    desk->session.NegativeStockAllowed = 0;
    ASSERT_TRUE(frame->New());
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
    lines.post();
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
    ASSERT_TRUE(addPacks("1", "2"));
    desk->messages.answers = {Answer::No};
    EXPECT_FALSE(addPacks("1", "3"));
    desk->messages.answers = {Answer::Yes};
    EXPECT_TRUE(addPacks("1", "3"));
    EXPECT_EQ(frame->lines().recordCount(), 2);
    frame->Cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, EnterpriseSalesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
