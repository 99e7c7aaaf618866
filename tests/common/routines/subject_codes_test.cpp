/*
 * Checks the numbering of accounting subjects and the reasons for refusing to delete one, against
 * a test account set of each engine. Rows are inserted either directly, to set up gaps and limits,
 * or through the proposed child code. A refusal comes back as code 0 with a text for the user.
 */
#include "common/routines/subject_codes.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class SubjectCodesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { db = openTestAccountSet(GetParam()); }
    void add(qint64 code, qint64 parent, int deletable = 1)
    {
        db->exec(QStringLiteral("insert into 财_会计科目(科目编号,科目名称,所属科目,对应类别,删除) "
                                "values (:a,'项',:b,5,:c)"),
                 {{"a", code}, {"b", parent}, {"c", deletable}});
    }
    // Adds the child the routine proposes and returns its code (0 when refused).
    qint64 addChild(qint64 current, qint64 currentParent)
    {
        // The routine proposes a code without storing it; the insert below is what makes the next
        // proposal count on.
        const SubjectCode next = NewChildSubjectCode(*db, current, currentParent);
        if (next.code)
            add(next.code, current);
        return next.code;
    }
    DatabasePtr db;
};

TEST_P(SubjectCodesTest, ChildrenGoThreeLevelsDownAndCountFromTheLargestCode)
{
    // Each level appends two digits to its parent: 502, 50201, 5020101, 502010101. The last is the
    // third level below 502, so a further child is refused.
    EXPECT_EQ(addChild(502, -1), 50201);
    EXPECT_EQ(addChild(50201, 502), 5020101);
    EXPECT_EQ(addChild(5020101, 50201), 502010101);
    const SubjectCode deeper = NewChildSubjectCode(*db, 502010101, 5020101);
    EXPECT_EQ(deeper.code, 0);
    EXPECT_EQ(deeper.refusal, QStringLiteral("最多只可以开三级科目，只可以增加同级科目！"));

    add(50299, 502);
    EXPECT_EQ(addChild(50299, 502), 5029901);
    // Siblings follow the largest code, not the first gap nor the parent.
    add(50205, 502);
    EXPECT_EQ(NewSiblingSubjectCode(*db, 502).code, 0); // 50299 is the largest: no 100th
    // The argument is the common parent: the largest child of 5020101 is 502010101, so the next is
    // 502010102.
    EXPECT_EQ(NewSiblingSubjectCode(*db, 5020101).code, 502010102);
    EXPECT_EQ(NewSiblingSubjectCode(*db, 50299).code, 5029902);
}

TEST_P(SubjectCodesTest, NoHundredthSiblingAndNoSiblingOfATopItem)
{
    add(50298, 502);
    EXPECT_EQ(NewSiblingSubjectCode(*db, 502).code, 50299);
    add(50299, 502);
    const SubjectCode full = NewSiblingSubjectCode(*db, 502);
    EXPECT_EQ(full.code, 0);
    EXPECT_EQ(full.refusal, QStringLiteral("最多99个同级科目，操作取消！"));
    // The parent -1 marks a top item, which has its own refusal text.
    EXPECT_EQ(NewSiblingSubjectCode(*db, -1).refusal,
              QStringLiteral("本项只能增加下级科目，操作取消！"));
}

TEST_P(SubjectCodesTest, DeletionRefusals)
{
    // Sets up one subject per outcome: 50801 has a child, 50802 gets a cash flow row, and 50803
    // and 5080101 have neither and may be deleted.
    add(50801, 508);
    add(5080101, 50801);
    add(50802, 508);
    add(50803, 508);
    db->exec(QStringLiteral("insert into 财_现金流量表(单号,类别编号) values ('Z1',50802)"));
    // 508 has children by now but still gives the system data text, so that check comes before the
    // one for children.
    const struct {
        qint64 code;
        QString refusal;
    } cases[] = {
        {502, QStringLiteral("系统数据,不能删除或修改！")},
        {508, QStringLiteral("系统数据,不能删除或修改！")},
        {90105, QStringLiteral("系统数据,不能删除或修改！")}, // seeded, 删除 0
        {50802, QStringLiteral("本会计科目已产生交易数据,不能删除!")},
        {50801, QStringLiteral("本会计科目下有子目录,不能删除!")},
        {50803, QString()},
        {5080101, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubjectDeletionRefusal(*db, c.code), c.refusal) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Engines, SubjectCodesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
