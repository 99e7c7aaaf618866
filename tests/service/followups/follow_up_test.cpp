/*
 * Checks the follow-up list and the confirmation of a follow-up, on each engine testEngines()
 * returns. SetUp stores four follow-ups and one service ticket. The list tests go from
 * BuildFollowUpList or FollowUpListRules to the rows shown and the print job. The confirmation
 * tests first load a follow-up into ConfirmFollowUp and then confirm it, comparing the tables
 * before and after, because a confirmation has to write everything or nothing.
 */
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "service/followups/confirm_follow_up.h"
#include "service/followups/follow_up_list.h"
#include "service/followups/follow_up_list_rules.h"
#include "tests/common/frame/account_set_fixture.h"
#include "tests/support/query_rows.h"

namespace {

// Follow-ups of branches 1 and 2, one confirmed, and service ticket W1 of technician 32.
class FollowUpTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        // The base comes first: session and business, used below, belong to it.
        AccountSetFixture::SetUp();
        session.CurrentDate = QDate(2024, 6, 20);
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        // Both technicians have the same name, so only the ticket's 维护员ID 32 tells whom a profit
        // belongs to. The doubled quote in W2's customer is SQL escaping; the stored name has a
        // single one, followed by a %.
        for (const char *sql :
             {"insert into 雇员资料(编号,名字) values (31,'王工'),(32,'王工')",
              "insert into Zorvik_维护资料(报障单号,维护单号,维护员,维护员ID,利润,收款金额,"
              "上门服务费,人工收费,配件收费,完成) values ('B1','W1','王工',32,88.5,100,20,50,"
              "30.25,1)",
              "insert into Zorvik_业务跟进(业务单号,业务日期,跟进原因,客户名称,跟进说明,业务员,"
              "shopid,完成) values "
              "('W1','2024-06-11','维护业务','甲公司','原因:不能开机 解决:换电源','王工',1,0),"
              "('W2','2024-06-12','维护业务','O''Neil%','原因:蓝屏','王工',1,1),"
              "('W3','2024-06-13','销售业务','乙公司','原因:','李工',2,0),"
              "('W4','2024-06-14','维护业务','丙公司','原因:中毒','李工',1,0)"})
            business->exec(QString::fromUtf8(sql));
    }

    QStringList rows(const QString &sql) { return QueryRows(*business, sql); }

    // The business numbers a list shows, newest first.
    QStringList listed(const FollowUpListQuery &query)
    {
        QStringList numbers;
        // Runs the list through the same paging select as the data module, then takes the third
        // column, the business number.
        for (const QString &row : QueryRows(
                 *business, DataModule::PageSelect(query.select, query.keys, false, 100, true),
                 query.params))
            numbers << row.split(u'|').value(2);
        return numbers;
    }

    // A snapshot of the three tables a confirmation writes to: follow-ups, profits and log. Equal
    // snapshots mean that nothing was written.
    QStringList written()
    {
        return rows(QStringLiteral("select * from Zorvik_业务跟进 order by 业务单号")) +
               rows(QStringLiteral("select * from Zorvik_维护利润")) +
               rows(QStringLiteral("select 操作流程 from 操作流程"));
    }

    // Amounts are read as whole cents so that both engines give the same text: 88.5 appears as
    // 8850.
    QStringList profitRows()
    {
        return rows(QStringLiteral("select 单号,员工,cast(round(利润*100) as integer),"
                                   "cast(round(补助*100) as integer),备注 from Zorvik_维护利润"));
    }
};

TEST_P(FollowUpTest, EachStateAndSearchListsItsFollowUpsNewestFirst)
{
    using S = FollowUpState;
    using F = FollowUpSearchField;
    // The branch condition is a piece of SQL added to the statement; a single blank stands for all
    // branches.
    const QString branch1 = QStringLiteral(" and shopid=1");
    const struct {
        S state;
        std::optional<FollowUpSearch> search;
        QString branch;
        QStringList found;
        // Whether the statement stops at 1000 rows. Open follow-ups without a search and searches
        // with a typed text are not cut off; the other combinations are.
        bool limited;
    } cases[] = {
        {S::All, {}, " ", {"W4", "W3", "W2", "W1"}, true},
        {S::All, {}, branch1, {"W4", "W2", "W1"}, true},
        {S::Open, {}, branch1, {"W4", "W1"}, false},
        {S::Confirmed, {}, " ", {"W2"}, true},
        // The search with an empty text: the state's newest 1000.
        {S::Open, FollowUpSearch{F::Customer, ""}, " ", {"W4", "W3", "W1"}, true},
        // A typed text is found as typed, its quote and % too, without a limit.
        {S::All, FollowUpSearch{F::Customer, "o'neil%"}, " ", {"W2"}, false},
        {S::All, FollowUpSearch{F::Customer, "公司"}, branch1, {"W4", "W1"}, false},
        {S::Open, FollowUpSearch{F::Reason, "维护"}, " ", {"W4", "W1"}, false},
        {S::Confirmed, FollowUpSearch{F::Description, "蓝屏"}, " ", {"W2"}, false},
        {S::Open, FollowUpSearch{F::Description, "蓝屏"}, " ", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.found.join(u',') + c.branch).toStdString());
        const FollowUpListQuery query =
            BuildFollowUpList(business->dialect(), c.state, c.search, c.branch);
        EXPECT_EQ(listed(query), c.found);
        EXPECT_EQ(query.select.contains(QStringLiteral("limit 1000")), c.limited);
    }
}

TEST_P(FollowUpTest, ThePanelShowsTheFollowUpAndItsTicket)
{
    ConfirmFollowUp confirm(*business, session, messages);
    const FollowUpPanel panel = confirm.load(QStringLiteral("W1"));
    EXPECT_TRUE(panel.found);
    EXPECT_TRUE(panel.showsProfit);
    EXPECT_EQ(panel.customer, QStringLiteral("甲公司"));
    EXPECT_EQ(panel.profit.toString(2), QStringLiteral("88.50"));
    EXPECT_EQ(panel.collected.toString(2), QStringLiteral("100.00"));
    // 20 + 50 + 30.25: the visit, labour and parts charges of the ticket, independent of the 100
    // collected.
    EXPECT_EQ(panel.charged().toString(2), QStringLiteral("100.25"));
    // Other business shows no strip; without a ticket the figures are 0.
    const FollowUpPanel other = confirm.load(QStringLiteral("W3"));
    EXPECT_FALSE(other.showsProfit);
    EXPECT_TRUE(other.profit.isZero());
}

TEST_P(FollowUpTest, AConfirmationAsksThenLogsAndPostsInOneTransaction)
{
    // confirm() takes no business number; it works on the follow-up loaded last.
    ConfirmFollowUp confirm(*business, session, messages);
    confirm.load(QStringLiteral("W1"));
    const QStringList before = written();

    // No attitude: the message, nothing asked or written.
    EXPECT_EQ(confirm.confirm({}, {}, VisitKind::PrivateCar), ConfirmFollowUp::Outcome::NoAttitude);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请选择跟进意见!")});
    EXPECT_TRUE(messages.asked.isEmpty());
    // No: nothing, not even the log row.
    messages.answers = {Messages::Answer::No};
    EXPECT_EQ(confirm.confirm(QStringLiteral("满意"), {}, VisitKind::PrivateCar),
              ConfirmFollowUp::Outcome::Declined);
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("确认跟进-甲公司-维护业务-回访内容？")});
    EXPECT_EQ(written(), before);

    // 私车 then 公车: one row, the second visit's, credited to the ticket's technician.
    EXPECT_EQ(confirm.confirm(QStringLiteral("满意"), QStringLiteral("好"), VisitKind::PrivateCar),
              ConfirmFollowUp::Outcome::Confirmed);
    EXPECT_EQ(confirm.confirm(QStringLiteral("一般"), {}, VisitKind::CompanyCar),
              ConfirmFollowUp::Outcome::Confirmed);
    // The second confirmation replaced the first one's profit row, while the log keeps a row for
    // each of them.
    EXPECT_EQ(profitRows(), QStringList{QStringLiteral("W1|32|8850|200|公车")});
    // The attitude is that of the second visit, and the date is the session's CurrentDate, not the
    // clock's.
    EXPECT_EQ(rows(QStringLiteral("select 顾客态度,跟进日期,完成 from Zorvik_业务跟进 "
                                  "where 业务单号='W1'")),
              QStringList{QStringLiteral("一般|2024-06-20|1")});
    EXPECT_EQ(rows(QStringLiteral("select 操作流程 from 操作流程")),
              QStringList({QStringLiteral("回访客户-W1"), QStringLiteral("回访客户-W1")}));
}

// A failure after the old profit row was removed takes the whole confirmation back: the
// technician keeps his profit and the log has no row of it.
TEST_P(FollowUpTest, AFailingConfirmationKeepsTheProfitRow)
{
    ConfirmFollowUp confirm(*business, session, messages);
    confirm.load(QStringLiteral("W1"));
    ASSERT_EQ(confirm.confirm(QStringLiteral("满意"), {}, VisitKind::PrivateCar),
              ConfirmFollowUp::Outcome::Confirmed);
    // Taken after the first confirmation, so it holds a profit row that can be lost. The ticket
    // changed next is not part of the snapshot and does not disturb the comparison.
    const QStringList before = written();
    // A profit no amount holds: the read after the delete fails.
    business->exec(QStringLiteral("update Zorvik_维护资料 set 利润=999999999999999"));
    EXPECT_ANY_THROW(confirm.confirm(QStringLiteral("差"), {}, VisitKind::CompanyCar));
    EXPECT_EQ(written(), before);
}

TEST_P(FollowUpTest, AFollowUpGoneMeanwhileIsToldAndNothingLogged)
{
    // Loaded before the row is deleted, as when another user removes it while the window is open.
    ConfirmFollowUp confirm(*business, session, messages);
    confirm.load(QStringLiteral("W4"));
    business->exec(QStringLiteral("delete from Zorvik_业务跟进 where 业务单号='W4'"));
    EXPECT_EQ(confirm.confirm(QStringLiteral("满意"), {}, VisitKind::NotCounted),
              ConfirmFollowUp::Outcome::Gone);
    EXPECT_EQ(messages.shown, QStringList{FollowUpGoneText});
    EXPECT_TRUE(rows(QStringLiteral("select * from 操作流程")).isEmpty());
}

TEST_P(FollowUpTest, TheListRerunsItsChoiceAndPrintsWithTheCommonVariables)
{
    session.BranchAndFilter = QStringLiteral(" and shopid=1");
    FollowUpListRules list(session, *dm, messages);
    // The prompt text counts as no search at all. Taken literally it would match no customer, and
    // the two open follow-ups of branch 1 would be missing.
    list.search(FollowUpState::Open, FollowUpSearchField::Customer, FollowUpSearchPrompt);
    ASSERT_EQ(list.followUps().recordCount(), 2);
    list.followUps().locate(QStringLiteral("业务单号"), QStringLiteral("W1"));
    ASSERT_EQ(list.currentBusinessNo(), QStringLiteral("W1"));
    // W4 is confirmed outside the list. The rerun repeats the choice of open ones, so W4
    // disappears and W1 remains.
    business->exec(QStringLiteral("update Zorvik_业务跟进 set 完成=1 where 业务单号='W4'"));
    list.rerun();
    EXPECT_EQ(list.followUps().recordCount(), 1);
    EXPECT_EQ(list.followUps().asString(QStringLiteral("业务单号")), QStringLiteral("W1"));

    const std::optional<PrintJob> job = list.printJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->templateName, QStringLiteral("业务跟进资料"));
    ASSERT_EQ(job->data.size(), 1);
    EXPECT_EQ(job->data.first().name, QStringLiteral("业务跟进资料"));
    EXPECT_TRUE(job->commonVariables);

    // An empty list gives neither a print job nor a business number.
    list.search(FollowUpState::Open, FollowUpSearchField::Customer, QStringLiteral("无此客户"));
    EXPECT_FALSE(list.printJob());
    EXPECT_FALSE(list.currentBusinessNo());
    EXPECT_EQ(messages.shown.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, FollowUpTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
