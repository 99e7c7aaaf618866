/*
 * Runs the service statistics window over five seeded tickets, once for each engine, and checks
 * its rows, caption, totals and print variables. A test opens the frame, which already holds a
 * list, then goes on through query(), which fills the filter and runs Query(), or through Rerun(),
 * which changes the payment choice on the query that ran last. Refusals are read from the shared
 * messages object, and the session's branch filter bounds what a test can see.
 */
#include "service/reports/service_statistics.h"
#include "tests/reports/report_fixture.h"

namespace {

// Tickets of branch 1 (K1–K4) and branch 2 (K5), departments 3 服务部 and 4 上门组; K3 has a
// department gone and is not completed, K4 is unpaid.
class ServiceStatisticsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Both values are set after the base set-up, so nothing it puts there can replace them. K5
        // of branch 2 fits several conditions below, such as customer 甲公司 and technician 李工, and
        // is missing from the expected lists because of this filter.
        session.AllBranchesFlag = 0;
        session.BranchWhereFilter = QStringLiteral(" where shopid=1");
        // The times sit on the edges of the range 1 to 3 June: K1 is completed at the first second
        // of the 1st, K2 at the last second of the 3rd, K4 a day later. The doubled quote stores
        // the name O'Neil%.
        for (const char *sql :
             {"insert into 部门资料(编号,部门名称) values (3,'服务部'),(4,'上门组')",
              "insert into Zorvik_维护资料(报障单号,维护单号,客户名称,联系人,维护员,服务单位,"
              "报障日期,完成日期,人工收费,上门服务费,配件收费,收款金额,利润,收款,完成,shopid) "
              "values "
              "('K1','W1','甲公司','王','李工',3,'2024-06-01 09:00:00','2024-06-01 00:00:00',"
              "10.5,2,3,15.5,8.25,1,1,1),"
              "('K2','W2','O''Neil%','Lee','王工',4,'2024-06-02 09:00:00',"
              "'2024-06-03 23:59:59',20,0,0,20,5,1,1,1),"
              "('K3','-','甲公司','王','李工',9,'2024-06-03 09:00:00',null,1,0,0,0,0,0,0,1),"
              "('K4','W4','乙公司','赵','李工',3,'2024-06-04 09:00:00',"
              "'2024-06-04 10:00:00',30,0,0,0,7,0,1,1),"
              "('K5','W5','甲公司','王','李工',3,'2024-06-02 09:00:00',"
              "'2024-06-02 10:00:00',99,0,0,99,9,1,1,2)"})
            business->exec(QString::fromUtf8(sql));
    }

    // Left-out dates are passed on as invalid QDate values. The ASSERT ends only this helper, so
    // after a failed query the calling test still goes on.
    void query(ReportFrame &frame, ServiceCondition condition, const char *text,
               ServiceDateKind dates, QDate from = {}, QDate to = {})
    {
        // Position matters: the condition is the first choice and the date kind the second.
        frame.filter.choices = {int(condition), int(dates)};
        frame.filter.texts = {QString::fromUtf8(text), QString()};
        frame.filter.from = from;
        frame.filter.to = to;
        ASSERT_TRUE(frame.Query());
    }
};

TEST_P(ServiceStatisticsTest, OpensOnTheBranchsNewestTicketsWithItsCustomerNames)
{
    auto frame = open(ServiceStatisticsReport());
    EXPECT_EQ(values(*frame, "报障单号", true), QStringList({"K4", "K3", "K2", "K1"}));
    // In the engine's order of names.
    const auto sorted = [](QStringList list) {
        // The engines may collate Chinese names differently, so both lists are compared in
        // QStringList's own order, in which 乙 comes before 甲.
        list.sort();
        return list;
    };
    EXPECT_EQ(sorted(frame->list(ConditionSelector)), QStringList({"O'Neil%", "乙公司", "甲公司"}));
    EXPECT_EQ(sorted(frame->listFor(ConditionSelector, int(ServiceCondition::Department))),
              QStringList({"上门组", "服务部"}));
    EXPECT_TRUE(frame->listFor(ConditionSelector, int(ServiceCondition::Any)).isEmpty());
    // The window fills in a date range on opening and prints it in the label, although 不限日期 means
    // that the range limits nothing yet.
    EXPECT_EQ(frame->filter.from, QDate(2024, 6, 1));
    EXPECT_EQ(frame->queryLabel(), QStringLiteral("【所有业务】【不限条件=】【不限日期】"
                                                  "【开始日期：2024-06-01-结束日期：2024-06-11】"));
}

TEST_P(ServiceStatisticsTest, EachConditionAndDateKindFindsItsTickets)
{
    using C = ServiceCondition;
    using D = ServiceDateKind;
    // The range is passed to each case, also to those with D::Any. There it must have no effect:
    // the department search still finds K4, reported on 4 June.
    const QDate first(2024, 6, 1), third(2024, 6, 3);
    const struct {
        C condition;
        const char *text;
        D dates;
        QStringList found;
    } cases[] = {
        // Whole days: the 3rd's last second is in, a ticket without completion never is.
        {C::Any, "ignored", D::Completed, {"K2", "K1"}},
        {C::Any, "", D::Reported, {"K3", "K2", "K1"}},
        {C::Customer, "o'neil%", D::Any, {"K2"}},
        {C::Customer, "甲", D::Reported, {"K3", "K1"}},
        {C::Contact, "王", D::Any, {"K3", "K1"}},
        {C::Technician, "李", D::Completed, {"K1"}},
        {C::Department, "服务", D::Any, {"K4", "K1"}},
    };
    // One frame serves the whole table, so a case also shows that nothing of the previous filter
    // lingers.
    auto frame = open(ServiceStatisticsReport());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.found.join(u',').toStdString());
        query(*frame, c.condition, c.text, c.dates, first, third);
        EXPECT_EQ(values(*frame, "报障单号", true), c.found);
    }
}

TEST_P(ServiceStatisticsTest, ThePaymentFilterRerunsTheLastQueryWithTitleAndTotals)
{
    auto frame = open(ServiceStatisticsReport());
    // The opening list under 已收款.
    frame->Rerun(int(ServicePayment::Paid));
    EXPECT_EQ(values(*frame, "报障单号", true), QStringList({"K2", "K1"}));
    // A query keeps the radio button's choice.
    query(*frame, ServiceCondition::Customer, "公司", ServiceDateKind::Any);
    // 公司 is part of the customer names of K1, K3 and K4, but only K1 is paid.
    EXPECT_EQ(values(*frame, "报障单号", true), QStringList({"K1"}));
    // The text is changed without a Query(), so the rerun must still search for 公司 and find K4 and
    // K3.
    frame->filter.texts = {QStringLiteral("changed but not queried"), QString()};
    frame->Rerun(int(ServicePayment::Unpaid));
    EXPECT_EQ(values(*frame, "报障单号", true), QStringList({"K4", "K3"}));
    EXPECT_TRUE(frame->queryLabel().startsWith(QStringLiteral("【未收款业务】【客户名称=公司】")));
    frame->Rerun(int(ServicePayment::Paid));
    // Only K1 is left: one ticket with fees of 10.5 + 2 + 3 = 15.50, the same sum collected, and a
    // profit of 8.25.
    EXPECT_EQ(frame->totalText(0), QStringLiteral("1"));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥15.50"));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥15.50"));
    EXPECT_EQ(frame->totalText(3), QStringLiteral("￥8.25"));
}

TEST_P(ServiceStatisticsTest, AnEmptyValueWithoutDatesIsRefused)
{
    auto frame = open(ServiceStatisticsReport());
    frame->filter.choices = {int(ServiceCondition::Customer), int(ServiceDateKind::Any)};
    frame->filter.texts = {QString(), QString()};
    EXPECT_FALSE(frame->Query());
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("不限日期不能不限条件查询，请选择条件或查询日期~！")});
    // The refused query leaves the four tickets of the opening list in place.
    EXPECT_EQ(values(*frame, "报障单号", true).size(), 4);
}

// The print's dates come from this window's own query, never from texts other windows left.
TEST_P(ServiceStatisticsTest, ThePrintCarriesItsOwnDatesAndTotals)
{
    session.ReportFolder.clear();
    auto frame = open(ServiceStatisticsReport());
    // Asks the frame for a new print job at each call, so the second reading reflects the second
    // query.
    const auto variablesOf = [&] {
        QMap<QString, QString> vars;
        for (const auto &[name, value] : frame->printJob().variables)
            vars.insert(name, value.toString());
        return vars;
    };
    query(*frame, ServiceCondition::Any, "", ServiceDateKind::Completed, QDate(2024, 6, 1),
          QDate(2024, 6, 3));
    QMap<QString, QString> vars = variablesOf();
    EXPECT_EQ(vars.value("表单标题"), QStringLiteral("测试公司维护资料统计分析"));
    EXPECT_EQ(vars.value("查询日期"), QStringLiteral("完成日期"));
    EXPECT_EQ(vars.value("开始日期"), QStringLiteral("2024-06-01"));
    EXPECT_EQ(vars.value("结束日期"), QStringLiteral("2024-06-03"));
    // K1 and K2 were completed within the range: 15.50 + 20 = 35.50 in fees, and 8.25 + 5 = 13.25
    // in profit.
    EXPECT_EQ(vars.value("应收总额"), QStringLiteral("￥35.50"));
    EXPECT_EQ(vars.value("收款总额"), QStringLiteral("￥35.50"));
    EXPECT_EQ(vars.value("利润总计"), QStringLiteral("￥13.25"));
    EXPECT_EQ(vars.value("查询内容"), frame->queryLabel());
    query(*frame, ServiceCondition::Customer, "甲", ServiceDateKind::Any);
    vars = variablesOf();
    EXPECT_EQ(vars.value("查询日期"), QStringLiteral("不限日期"));
    // QMap::value also returns an empty string for a name it does not hold, so a blank variable
    // and an absent one both pass.
    EXPECT_EQ(vars.value("开始日期"), QString());
    EXPECT_EQ(vars.value("结束日期"), QString());
    EXPECT_EQ(frame->printJob().data.first().name, QStringLiteral("维护资料明细"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceStatisticsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
