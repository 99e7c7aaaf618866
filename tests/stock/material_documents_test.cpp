/*
 * Runs the material requisition and the material return through the same steps, as both are
 * MaterialRules objects that differ in the side and kind they are given. The table kMembers holds
 * what sets them apart, above all the direction in which stock moves. A test makes the rules,
 * starts a document in their frame, fills the header, adds screws and saves. It then compares
 * stock, flows, approval entry and messages with what that document should leave behind.
 */
#include "stock/material_documents.h"
#include "tests/stock/stock_fixture.h"

namespace {

struct Member {
    const char *name;
    // The side and kind are kept as functions and called when a test runs, so this table does not
    // depend on the order in which static objects of other files are initialised.
    const MaterialSide &(*side)();
    const DocumentDescriptor &(*kind)();
    int sign; // the stock a line moves: out (-1) or in (+1)
    const char *sameRefusal;
};

const Member kMembers[] = {
    {"requisition", &RequisitionSide, &MaterialRequisitionKind, -1,
     "领料员工和仓管人员不能是同一个人,请重新输入!"},
    {"return", &ReturnSide, &MaterialReturnKind, 1, "退料员工和仓管人员不能是同一个人,请重新输入!"},
};

} // namespace

class MaterialDocumentsTest : public StockFixture {
protected:
    // Opens the frame before handing the rules over, so the caller can go straight on to New() or
    // test the state before it.
    std::unique_ptr<MaterialRules> make(const Member &member)
    {
        auto rules =
            std::make_unique<MaterialRules>(session, *dm, messages, member.side(), member.kind());
        rules->frame().Open();
        return rules;
    }
    // The column names come from the side, as the two documents keep the department and the two
    // employees under their own names. The frame must be editing.
    void fill(const Member &member, Dataset &header, int taker, int keeper)
    {
        const MaterialSide &side = member.side();
        header.setValue(QString::fromUtf8(side.department), 5);
        header.setValue(QString::fromUtf8(side.taker), taker);
        header.setValue(QString::fromUtf8(side.keeper), keeper);
    }
};

TEST_P(MaterialDocumentsTest, TheSamePersonIsTheSameNumberAndAnotherUnitMovesItsMainUnits)
{
    for (const Member &member : kMembers) {
        SCOPED_TRACE(member.name);
        std::unique_ptr<MaterialRules> rules = make(member);
        DocumentFrame &frame = rules->frame();
        ASSERT_TRUE(frame.New());
        EXPECT_EQ(frame.header().asInt(QString::fromUtf8(member.side().warehouse)), 1);
        // Employee 21 is entered both as taker and as keeper, which the first Save() must refuse.
        fill(member, frame.header(), 21, 21);
        addScrews(frame, "1", "箱");
        // The price follows the unit chosen: 24 is the price of a whole 箱, not of one main unit.
        EXPECT_EQ(frame.lines().asMoney(QStringLiteral("商品价格")), Money::fromInt(24));
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(member.sameRefusal));
        // 钱七 and 钱七 are two employees.
        fill(member, frame.header(), 22, 21);
        // Read after the refused save and before the good one, so the difference below belongs to
        // a single posting.
        const Money before = stock(1);
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
        // One 箱 holds 12 main units, so the requisition changes the stock by 12 × -1 = -12 and the
        // return by 12 × 1 = +12.
        EXPECT_EQ(stock(1), before + Money::fromInt(12 * member.sign));
        EXPECT_EQ(flows(frame.number()), 1);
        EXPECT_EQ(value(QStringLiteral("select 业务编号 from 财_审核 where 单号=:n"),
                        {{"n", frame.number()}})
                      .toInt(),
                  member.kind().posting.approvalCode);
        // Deleting takes the movement back, so the second document starts from the same stock as
        // the first.
        ASSERT_TRUE(frame.Delete());
        EXPECT_EQ(stock(1), before);
    }
}

TEST_P(MaterialDocumentsTest, QuestionsAndConfirmationsAsEachDocumentSaysThem)
{
    std::unique_ptr<MaterialRules> requisition = make(kMembers[0]);
    DocumentFrame &frame = requisition->frame();
    ASSERT_TRUE(frame.New());
    fill(kMembers[0], frame.header(), 22, 21);
    addScrews(frame, "2");
    EXPECT_EQ(requisition->statusNotes().s2, QStringLiteral("【仓库领料 】【领料商品种类 】1"));
    ASSERT_TRUE(frame.Save());
    // The question is the last entry but one, because the confirmation of the save is logged after
    // it.
    EXPECT_EQ(messages.log.at(messages.log.size() - 2).text, QStringLiteral("是否新增领料单!"));
    EXPECT_EQ(messages.log.at(messages.log.size() - 2).caption, QStringLiteral("询问!"));
    EXPECT_EQ(messages.shown.last(), frame.number() + QStringLiteral(" 领料单新增成功!"));
    ASSERT_TRUE(frame.Modify());
    ASSERT_TRUE(frame.Save());
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改领料单?-单号: ") + frame.number());

    std::unique_ptr<MaterialRules> back = make(kMembers[1]);
    DocumentFrame &returns = back->frame();
    ASSERT_TRUE(returns.New());
    fill(kMembers[1], returns.header(), 22, 21);
    addScrews(returns, "2");
    ASSERT_TRUE(returns.Save());
    // The wording differs on purpose between the documents: the return leaves its number out of
    // this confirmation and of the question below, while the requisition gives it in both.
    EXPECT_EQ(messages.shown.last(), QStringLiteral("退料单新增成功!"));
    ASSERT_TRUE(returns.Modify());
    ASSERT_TRUE(returns.Save());
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改退料单?"));
}

TEST_P(MaterialDocumentsTest, TheFinderWritesItsEmployeeOnlyWhileEditing)
{
    std::unique_ptr<MaterialRules> rules = make(kMembers[0]);
    FinderPick pick;
    pick.caller = 18;
    pick.values = {
        {HandBackValue::Into::Field, QStringLiteral("q1"), QStringLiteral("领料人"), 22}};
    // No document has been started yet, so the pick is refused. The same pick is accepted once
    // New() has put the frame into editing.
    EXPECT_FALSE(rules->ApplyFinderPick(pick));
    ASSERT_TRUE(rules->frame().New());
    EXPECT_TRUE(rules->ApplyFinderPick(pick));
    EXPECT_EQ(rules->frame().header().asInt(QStringLiteral("领料人")), 22);
    // The frame is still editing here, so only the caller number can be the reason for this
    // refusal.
    pick.caller = 25; // the material return's
    EXPECT_FALSE(rules->ApplyFinderPick(pick));
}

INSTANTIATE_TEST_SUITE_P(Engines, MaterialDocumentsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
