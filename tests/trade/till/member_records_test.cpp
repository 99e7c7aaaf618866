/*
 * Checks how members are searched, ranked and totalled, and how one member's movements are read.
 * The fixture stores two members with cards and points, and a customer and a movement with card 0,
 * which must stay out of the results. The tests compare card numbers in order, so they check
 * ranking as well as matching.
 */
#include "schema/member_points.h"
#include "tests/trade/till/till_fixture.h"
#include "trade/till/member_records.h"

namespace {

class MemberRecordsTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        business->exec(QStringLiteral("insert into Zorvik_客户资料(名称,卡号,电话,shopid) values "
                                      "('会员甲',88,'13800001111',1),('王五',123,'13912345678',2),"
                                      "('零号',0,'13912340000',1)"));
        // The points decide the order expected below: card 123 with 50 comes before card 88 with
        // 30.
        AddPointsMovement(*business, {88, "P1", "P1", Money::fromInt(30), {}});
        AddPointsMovement(*business, {123, "P2", "P2", Money::fromInt(50), {}});
        // A movement without a card, as older data may hold: never a member.
        business->exec(QStringLiteral("insert into Zorvik_会员积分表(贵宾号,单号,结算单号,金额) "
                                      "values (0,'P3','P3',70)"));
    }
    // Keeps the order of the list, so a wrong ranking fails the comparison too.
    QList<int> cards(const QList<MemberTotal> &members)
    {
        QList<int> found;
        for (const MemberTotal &member : members)
            found << member.card;
        return found;
    }
};

TEST_P(MemberRecordsTest, SearchesMatchTheCardExactlyAndNameOrPhoneInPart)
{
    MemberRecords records(session, *business);
    using By = MemberRecords::SearchBy;
    // Branch 0 searches all branches. "139" finds card 123 there but nothing in branch 1, where
    // the only such phone belongs to card 0.
    struct Case {
        By by;
        const char *text;
        int branch;
        QList<int> cards;
    } cases[] = {
        {By::Card, "88", 0, {88}},       {By::Card, "8", 0, {}},       {By::Card, "abc", 0, {}},
        {By::Card, "0", 0, {}},          {By::Name, "会员", 0, {88}},  {By::Name, "%", 0, {}},
        {By::Phone, "1234", 0, {123}},   {By::Phone, "139", 0, {123}}, {By::Phone, "139", 1, {}},
        {By::Phone, "13", 0, {123, 88}}, {By::Phone, "13", 2, {123}},  {By::Name, "", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " branch " + std::to_string(c.branch));
        EXPECT_EQ(cards(records.Search(c.by, QString::fromUtf8(c.text), c.branch)), c.cards);
    }
}

TEST_P(MemberRecordsTest, CardZeroIsNeverListedAndTheCaptionSumsThePoints)
{
    MemberRecords records(session, *business);
    const QList<MemberTotal> top = records.TopMembers();
    EXPECT_EQ(cards(top), (QList<int>{123, 88}));
    // 50 + 30 = 80.00; the 70 points of card 0 are not in the sum.
    EXPECT_EQ(MemberRecords::Caption(top), QStringLiteral("【会员共计：2人】【合共积分= 80.00】"));
    // Set after records was built: the filter is read at the time of the call, and only card 88
    // belongs to branch 1.
    session.BranchAndFilter = QStringLiteral(" and shopid=1 ");
    EXPECT_EQ(cards(records.TopMembers()), QList<int>{88});
    const QList<PointsRecord> movements = records.Movements(88);
    ASSERT_EQ(movements.size(), 1);
    EXPECT_EQ(movements[0].points, Money::fromInt(30));
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberRecordsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
