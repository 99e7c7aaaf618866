/*
 * Checks the SQL, captions and alert texts behind the ticket list. BuildTicketList turns a filter,
 * an optional search, a branch condition and a point in time into a select with its keys,
 * parameters and caption, and firstPage() runs that select through the data module's paging as the
 * database would see it. Four seeded tickets cover the combinations of branch, completion and
 * payment the filters tell apart. Time comes from the fixture's now, so the overdue results do not
 * depend on the day of the run.
 */
#include "common/routines/data_module.h"
#include "service/tickets/ticket_list.h"
#include "tests/service/tickets/ticket_fixture.h"

namespace {

class TicketListTest : public TicketFixture {
protected:
    void SetUp() override
    {
        // The tickets go into the account set that the base set-up prepares. Only B1 is overdue on
        // 11 June: B2 is open but due on the 20th, and B3 and B4 are completed, although their
        // deadline of the 5th has passed.
        TicketFixture::SetUp();
        // Report day, branch, 完成, 收款, numbers, deadline, customer, contact, machine, receipt.
        business->exec(QStringLiteral(
            "insert into Zorvik_维护资料(报障单号,报障日期,shopid,完成,收款,维护单号,规定日期,"
            "客户名称,联系人,机器编号,回执单号) values "
            "('B1','2024-06-01 09:00:00',1,0,0,'-','2024-06-03 09:00:00','O''Neil%公司','Lee',"
            "'M1','R1'),"
            "('B2','2024-06-02 09:00:00',2,0,0,'-','2024-06-20 09:00:00','乙','zhang','M2','R2'),"
            "('B3','2024-06-03 09:00:00',1,1,0,'W3','2024-06-05 09:00:00','丙','Lee','X1','R3'),"
            "('B4','2024-06-04 09:00:00',1,1,1,'W4','2024-06-05 09:00:00','丁','王','M1','R1')"));
    }

    // The first page of the list, its report numbers newest first.
    QStringList firstPage(const TicketListQuery &query)
    {
        QStringList numbers;
        // A row comes back as its columns joined by a bar, and the report number is the second of
        // them.
        for (const QString &row :
             rows(DataModule::PageSelect(query.select, query.keys, false, 100, true), query.params))
            numbers << row.section(u'|', 1, 1);
        return numbers;
    }
};

TEST_P(TicketListTest, EachFilterAndSearchFindsItsTicketsNewestFirst)
{
    using F = TicketFilter;
    using S = TicketSearchField;
    // The branch text is appended to a condition, hence the leading and. A single blank means all
    // branches.
    const QString oneBranch = QStringLiteral(" and shopid=1");
    // Searches match parts of a value and ignore case: m1 finds M1, and W finds W3 and W4 through
    // their completion numbers. A customer search looks at the contact too, which is how lee finds
    // B1 and B3. Wildcards are taken literally: % finds only the name that contains one, and _
    // finds nothing.
    const struct {
        F filter;
        std::optional<TicketSearch> search;
        QString branch;
        QStringList found;
        const char *caption;
    } cases[] = {
        {F::All, {}, " ", {"B4", "B3", "B2", "B1"}, "近期500条业务数据"},
        {F::All, {}, oneBranch, {"B4", "B3", "B1"}, "近期500条业务数据"},
        {F::Unfinished, {}, " ", {"B2", "B1"}, "所有未完成的业务数据"},
        {F::Uncollected, {}, " ", {"B3"}, "所有已完成服务、未收款的业务数据"},
        {F::Overdue, {}, " ", {"B1"}, "所有报障后未按规定时间完成的业务数据"},
        {F::Overdue, {}, oneBranch, {"B1"}, "所有报障后未按规定时间完成的业务数据"},
        // Searching from 超时未完成 searches the unfinished tickets.
        {F::Overdue,
         TicketSearch{S::Customer, "o'neil%"},
         " ",
         {"B1"},
         "【客户名称=o'neil%】所有未完成的业务数据"},
        {F::All,
         TicketSearch{S::Customer, "lee"},
         " ",
         {"B3", "B1"},
         "【客户名称=lee】近期500条业务数据"},
        {F::All,
         TicketSearch{S::Customer, "%"},
         oneBranch,
         {"B1"},
         "【客户名称=%】近期500条业务数据"},
        {F::All,
         TicketSearch{S::Number, "W"},
         " ",
         {"B4", "B3"},
         "【业务单号=W】近期500条业务数据"},
        {F::Uncollected,
         TicketSearch{S::Number, "3"},
         " ",
         {"B3"},
         "【业务单号=3】所有已完成服务、未收款的业务数据"},
        {F::All,
         TicketSearch{S::MachineNo, "m1"},
         oneBranch,
         {"B4", "B1"},
         "【机器编号=m1】近期500条业务数据"},
        {F::Unfinished,
         TicketSearch{S::ReceiptNo, "R"},
         " ",
         {"B2", "B1"},
         "【回执编号=R】所有未完成的业务数据"},
        {F::All, TicketSearch{S::ReceiptNo, "_"}, " ", {}, "【回执编号=_】近期500条业务数据"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const TicketListQuery query =
            BuildTicketList(business->dialect(), c.filter, c.search, c.branch, now);
        EXPECT_EQ(firstPage(query), c.found);
        EXPECT_EQ(query.caption, QString::fromUtf8(c.caption) + TicketCaptionSuffix);
    }
}

TEST_P(TicketListTest, TheRecentListStopsAtFiveHundred)
{
    // With the four seeded tickets the table holds nine more than the limit. The added ones are
    // all older, so a cut at the wrong end would drop B1 to B4.
    for (int i = 0; i < RecentTicketCount + 5; ++i)
        business->exec(QStringLiteral("insert into Zorvik_维护资料(报障单号,报障日期) values "
                                      "(:n,'2024-05-01 08:00:00')"),
                       {{"n", QStringLiteral("B%1").arg(1000 + i)}});
    const TicketListQuery query =
        BuildTicketList(business->dialect(), TicketFilter::All, {}, QStringLiteral(" "), now);
    // Counts the unpaged select, because firstPage() would add a page limit of its own. The alias
    // t is there because PostgreSQL can demand one for a subquery.
    const QString count = QStringLiteral("select count(*) from (%1) t").arg(query.select);
    EXPECT_EQ(business->scalar(count, query.params).toInt(), RecentTicketCount);
    // The newest are kept.
    EXPECT_EQ(firstPage(query).mid(0, 4), QStringList({"B4", "B3", "B2", "B1"}));
}

TEST_P(TicketListTest, TheOverdueAlertHasOneTextPerOverdueTicket)
{
    // B1 is the one overdue ticket, so the alert below has exactly one text to build.
    business->exec(
        QStringLiteral("update Zorvik_维护资料 set 上门=1,型号品牌='联想',故障原因='黑屏',"
                       "备注='急' where 报障单号='B1'"));
    const TicketListQuery overdue = OverdueTicketsQuery(QStringLiteral(" "), now);
    QStringList texts;
    QSqlQuery query = business->exec(overdue.select, overdue.params);
    // The select's columns are read by position and must stay in the order customer, model, cause,
    // on-site flag, remark.
    while (query.next())
        texts << OverdueAlertText(query.value(0).toString(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toInt() != 0,
                                  query.value(4).toString());
    EXPECT_EQ(texts,
              QStringList{"需上门服务-<客户>O'Neil%公司 - 联想<故障原因>黑屏-急   超时未完成,"
                          "请注意跟进!"});
    // Without the on-site flag the opening words go, and without a remark its dash goes as well.
    EXPECT_EQ(OverdueAlertText("乙", "戴尔", "蓝屏", false, ""),
              QStringLiteral("<客户>乙 - 戴尔<故障原因>蓝屏   超时未完成,请注意跟进!"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketListTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketListTest);

} // namespace
