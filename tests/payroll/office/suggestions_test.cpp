/*
 * Checks the suggestion rules without a window: what Post stores or refuses, and which rows
 * OpenList shows in which order. Posts are read back by SQL from the table, while the list is read
 * through the rules' own dataset.
 */
#include "payroll/office/suggestions.h"
#include "tests/payroll/office/office_fixture.h"

#include <gtest/gtest.h>

namespace {

using SuggestionsTest = OfficeFixture;

// A text of spaces counts as empty. The final query expects two rows, which also proves that the
// refused post stored nothing.
TEST_P(SuggestionsTest, PostsKeepTheWholeNameAndTheDateAndAnEmptyTextIsRefused)
{
    session.OperatorName = QStringLiteral("欧阳明月清风");
    SuggestionRules box(session, *dm, messages);
    EXPECT_FALSE(box.Post(QStringLiteral("  ")));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入你的建议或意见，谢谢!"));
    const QString twoHundredBytes(100, QChar(0x5efa));
    EXPECT_TRUE(box.Post(twoHundredBytes));
    EXPECT_TRUE(box.Post(QStringLiteral("再一条")));
    EXPECT_EQ(rows(QStringLiteral("select 日期,发表人,内容,shopid from Zorvik_建议表 "
                                  "order by 编号")),
              (QStringList{QStringLiteral("2024-06-11|欧阳明月清风|") + twoHundredBytes +
                               QStringLiteral("|1"),
                           QStringLiteral("2024-06-11|欧阳明月清风|再一条|1")}));
}

TEST_P(SuggestionsTest, TheListShowsTheOwnBranchNewestFirstOrEveryBranch)
{
    // Inserted oldest first, so the expected lists run against the insertion order.
    business->exec(QStringLiteral(
        "insert into Zorvik_建议表(日期,发表人,内容,shopid) values "
        "('2024-06-01','a','old',1),('2024-06-05','b','other',2),('2024-06-09','c','new',1)"));
    SuggestionRules box(session, *dm, messages);
    box.OpenList();
    EXPECT_EQ(column(box.list(), QStringLiteral("内容")),
              (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
    // Set after the rules object was built: the second OpenList must read the flag from the
    // session again and replace the earlier rows.
    session.AllBranchesFlag = 1;
    box.OpenList();
    EXPECT_EQ(column(box.list(), QStringLiteral("内容")),
              (QStringList{QStringLiteral("new"), QStringLiteral("other"), QStringLiteral("old")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SuggestionsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
