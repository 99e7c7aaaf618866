/*
 * Checks the shared message helpers in two groups. The fixed texts and the delete question need
 * just a recorder, which keeps the text and caption and hands back queued answers. The helpers
 * that look at data (empty check, stepping, combo filling, bill search) run against the fixture's
 * tables, once per engine, and are judged by their result, the dataset's position and the message
 * shown.
 */
#include "common/routines/standard_messages.h"
#include "core/data/dataset.h"
#include "tests/admin/admin_fixture.h"

#include <functional>

namespace {

// Pairs a helper with the text it must show. The literals are UTF-8, so they go through
// QString::fromUtf8 before they are compared.
struct FixedMessage {
    std::function<void(Messages &)> show;
    const char *text;
};

TEST(StandardMessages, EachFixedMessageShowsItsTextUnderTheInformationCaption)
{
    const FixedMessage cases[] = {
        {MsgInProgress, "业务正在进行中,请先保存单据!"},
        {MsgRecordUsed, "本条记录已产生数据,不能更改或删除!"},
        {MsgAudited, "业务已审核,不能更改或删除,如要继续操作,请先执行反审核~!"},
        {MsgPaid, "本单据已收或付款,不能更改或删除,请与上级联系!"},
        {MsgSystemData, "系统数据,不能删除或修改！"},
        {MsgDeleted, "数据删除成功！"},
        {MsgUnsaved, "尚有数据未保存，请先保存数据！"},
        // What a shop operator can do, not the settings file and key behind it.
        {MsgNoHelpSite, "帮助页面暂时无法打开：本软件还没有设置帮助网站。"
                        "请联系为你安装软件的技术人员设置帮助网址。"},
    };
    for (const FixedMessage &message : cases) {
        RecordedMessages recorded;
        message.show(recorded);
        // A fatal check, because log[0] is read next and an empty log would be indexed out of
        // range.
        ASSERT_EQ(recorded.log.size(), 1);
        EXPECT_EQ(recorded.log[0].text, QString::fromUtf8(message.text));
        EXPECT_EQ(recorded.log[0].caption, QStringLiteral("操作提示"));
        EXPECT_TRUE(recorded.asked.isEmpty());
    }
}

TEST(StandardMessages, DeleteQuestionIsAWarningAndOnlyYesConfirms)
{
    for (auto [answer, confirmed] :
         {std::pair{Messages::Answer::Yes, true}, std::pair{Messages::Answer::No, false}}) {
        RecordedMessages recorded;
        // The answer is queued before the call, since the helper asks and returns within it.
        recorded.answers << answer;
        EXPECT_EQ(ConfirmDeleteRecord(recorded), confirmed);
        ASSERT_EQ(recorded.log.size(), 1);
        EXPECT_EQ(recorded.log[0].text,
                  QStringLiteral("数据被删除后将不能恢复,你是否确实删除该记录!"));
        EXPECT_EQ(recorded.log[0].caption, QStringLiteral("警告!"));
    }
}

class StandardMessagesData : public AdminTest {
protected:
    // Two groups, in display order.
    void openTwoRows(Dataset &dataset)
    {
        // Sets the connection itself, so it serves a dataset built with or without one. The rows
        // are numbered from 0, so the two groups are rows 0 and 1.
        dataset.setConnection(db);
        dataset.setSql(
            QStringLiteral("select 权限组别 from 权限类别 where 权限组别 in (1,2) order by 排列"));
        dataset.open();
    }
};

TEST_P(StandardMessagesData, EmptyDataIsOnlyAnOpenDatasetWithoutRows)
{
    Dataset dataset(db);
    // The dataset has not been opened yet. False therefore means "no complaint", not "there are
    // rows"; a caller can't take it as proof of data.
    EXPECT_FALSE(IsEmptyData(messages, dataset));
    EXPECT_TRUE(messages.shown.isEmpty()) << "a closed dataset says nothing";

    // No group is below 0, so this query opens properly and has zero rows, the one state that is
    // reported.
    dataset.setSql(QStringLiteral("select 权限组别 from 权限类别 where 权限组别<0"));
    dataset.open();
    EXPECT_TRUE(IsEmptyData(messages, dataset));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});

    messages.shown.clear();
    openTwoRows(dataset);
    EXPECT_FALSE(IsEmptyData(messages, dataset));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(StandardMessagesData, SteppingPastTheEndIsSilentOnceThenTold)
{
    enum Step { Next, Prior };
    struct Case {
        Step step;
        int row;
        const char *message; // nullptr: silent
    };
    // One continuous walk, so the order of the entries matters. From row 0 the first Next moves to
    // row 1, the second runs into the end in silence, and the third finds the end already reached
    // and says so. Turning back is silent again: Prior moves to row 0, and the same pattern
    // repeats at the start.
    const Case steps[] = {
        {Next, 1, nullptr},
        {Next, 1, nullptr}, // reaches the end and stays on the last row
        {Next, 1, "已经是最后一条记录~!"},
        {Prior, 0, nullptr},
        {Prior, 0, nullptr}, // reaches the start and stays on the first row
        {Prior, 0, "已经是最上一条记录~!"},
        {Next, 1, nullptr},
    };
    Dataset dataset;
    openTwoRows(dataset);
    // Moving to row 1 and back leaves the dataset on row 0 with its start not yet run into, so the
    // walk begins in a known state.
    dataset.setRecNo(0);
    dataset.next();
    dataset.prior(); // on the first row without standing before it
    int index = 0;
    for (const Case &step : steps) {
        // Cleared at each step, so the comparison below sees just what this step showed.
        messages.shown.clear();
        if (step.step == Next)
            NextRecord(messages, dataset);
        else
            PriorRecord(messages, dataset);
        EXPECT_EQ(dataset.recNo(), step.row) << "step " << index;
        EXPECT_EQ(messages.shown,
                  step.message ? QStringList{QString::fromUtf8(step.message)} : QStringList{})
            << "step " << index;
        ++index;
    }
}

TEST_P(StandardMessagesData, FillComboListsTheFieldOfEveryRowInOrder)
{
    EXPECT_EQ(FillCombo(*dm, QStringLiteral("select shop from 企业体系 order by autoid"),
                        QStringLiteral("shop")),
              (QStringList{QStringLiteral("企业总部"), QStringLiteral("第一分店")}));
    // The value is bound, so it is compared as one odd shop name and matches nothing. Spliced into
    // the SQL, its or '1'='1' would list both shops.
    EXPECT_EQ(FillCombo(*dm, QStringLiteral("select shop from 企业体系 where shop=:s"),
                        QStringLiteral("shop"), {{"s", QStringLiteral("x' or '1'='1")}}),
              QStringList{});
}

TEST_P(StandardMessagesData, BillSearchRefusesWhileEditingNeedsTextAndCountsWhatItFound)
{
    struct Case {
        const char *state;
        const char *text;
        const char *shop;
        SearchOutcome outcome;
        const char *message;
    };
    // Each row fails one check further on than the row before. State 确定 refuses although text is
    // given; 新增 passes but the text is empty; then text is given but no shop matches; last, "%"
    // matches both shops, which gives the count of 2 in the message.
    const Case cases[] = {
        {"确定", "X", "企业总部", SearchOutcome::RefusedWhileEditing,
         "单据在新增或修改状态下不能查询，查询操作取消~！"},
        {"新增", "", "企业总部", SearchOutcome::NeedsText, "请先输入业务单号或选择查询数据~！"},
        {"新增", "X", "无此机构", SearchOutcome::NotFound,
         "按查找条件没有查找到业务数据，请重新输入查找条件再次查询！"},
        {"新增", "X", "%", SearchOutcome::Found, "共查询业务单据共：2 单"},
    };
    for (const Case &c : cases) {
        RecordedMessages recorded;
        Dataset query(db);
        // The rows found depend on the bound shop alone. The search text does not enter this
        // query; it just has to be non-empty.
        const QString sql =
            QStringLiteral("select autoid from 企业体系 where shop like :s order by autoid");
        EXPECT_EQ(SearchBills(recorded, *dm, QString::fromUtf8(c.state), QString::fromUtf8(c.text),
                              query, sql, {{"s", QString::fromUtf8(c.shop)}}),
                  c.outcome);
        EXPECT_EQ(recorded.shown, QStringList{QString::fromUtf8(c.message)});
        // Two bills were found and rows count from 0, so the last one is row 1.
        if (c.outcome == SearchOutcome::Found)
            EXPECT_EQ(query.recNo(), 1) << "the search ends on the last bill";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StandardMessagesData, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// When testEngines() returns nothing, the suite has no instance, which GoogleTest would otherwise
// report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StandardMessagesData);

} // namespace
