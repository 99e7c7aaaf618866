/*
 * Checks the debt and settlement reports of customers and suppliers, which share one ReportFrame
 * and differ in the ReportMember handed to it. Open items come from 财_借贷表, receipts and payments
 * from 财_结账主表. A test opens a frame, sets branch and filter, runs Query and then ReadAll, and
 * compares rows, footer totals, captions and print data. Branch 0 stands for every branch, and
 * refusals are read from the recorded messages.
 */
#include "reports/debt_reports.h"
#include "tests/reports/report_fixture.h"

#include "common/report/report_source.h"

namespace {

// Customers 1 A甲'%_ (contact 张三) and 2 B乙, supplier 1 丙 (the same number as customer 1). Open
// items of branch 1: A1 a receivable of 100 with 30 settled, A2 a return credit of 40 with 10
// settled, A3 with both amounts, A4 with none and 2.5 settled, A6 settled; A5 a receivable of
// 1,000,000.5 in branch 2; supplier items P1 a payable of 200 with 50 settled and P2 a purchase
// return of 20 with 5 settled. Receipts S1 (customer 1, today with a time) and S3 (customer 2,
// branch 2), the supplier's refund S2, the payment F1 of purchase J9 and the customer refund F2.
class DebtReportsTest : public ReportFixture {
protected:
    // The two party columns tell the sides apart: a customer item has -1 in 单位编号1, a supplier item
    // has -1 in 单位编号. Customer 1 and supplier 1 share a number, so a report that went by the
    // number alone would mix them. For settlements 收付 decides: 0 for S1 and S3, 1 for F1, 2 for S2
    // and 3 for F2.
    void SetUp() override
    {
        ReportFixture::SetUp();
        for (const char *sql : {
                 "insert into Zorvik_客户资料(编号,名称,联系人) values (1,'A甲''%_','张三'),"
                 "(2,'B乙','')",
                 "insert into 供货商资料(编号,名称,联系人) values (1,'丙','李四')",
                 "insert into 财_借贷表(单号,类别,单位编号,单位编号1,借款,贷款,结算金额,结算,"
                 "业务日期,期限日期,备注,shopid) values "
                 "('A1','借',1,-1,100,0,30,0,'2024-06-11','2024-06-01','销售',1),"
                 "('A2','退',1,-1,0,40,10,0,'2024-06-10',null,'退货',1),"
                 "('A3','借',2,-1,5,5,0,0,'2024-06-09',null,'',1),"
                 "('A4','借',2,-1,0,0,2.5,0,'2024-06-08',null,'',1),"
                 "('A5','借',1,-1,1000000.5,0,0,0,'2024-06-07',null,'',2),"
                 "('A6','借',1,-1,9,0,9,1,'2024-06-07',null,'',1),"
                 "('P1','贷',-1,1,0,200,50,0,'2024-06-05',null,'进货',1),"
                 "('P2','退',-1,1,20,0,5,0,'2024-06-06',null,'退货',1)",
                 "insert into 财_结账主表(单号,日期,单位,金额,方式,账户,开单人,收付,shopid) values "
                 "('S1','2024-06-11 15:00:00',1,50,5001,1,'王',0,1),"
                 "('S2','2024-06-11',1,7,1,1,'王',2,1),"
                 "('S3','2024-06-11',2,8,1,1,'王',0,2),"
                 "('F1','2024-06-10',1,80,5001,1,'王',1,1),"
                 "('F2','2024-06-10',1,9,1,1,'王',3,1)",
                 "insert into 财_结算明细(单号,单据号,总金额,本次款项) values ('F1','J9',200,80)",
                 "insert into 进货主表(进货单号,进货日期) values ('J9','2024-06-01')",
             })
            business->exec(QString::fromUtf8(sql));
    }
    // Gives a frame that is queried and read to the end. The branch is set between Open and Query
    // so that the rows belong to it, and ReadAll comes last because the checks compare the whole
    // list.
    std::unique_ptr<ReportFrame> open(const ReportMember &member, int branch = 1)
    {
        auto frame = std::make_unique<ReportFrame>(session, *dm, messages, member);
        frame->Open();
        frame->setBranch({branch, QStringLiteral("【总部】")});
        EXPECT_TRUE(frame->Query());
        frame->ReadAll();
        return frame;
    }
    static QStringList totals(const ReportFrame &frame)
    {
        return {frame.totalText(0), frame.totalText(1), frame.totalText(2)};
    }
};

TEST_P(DebtReportsTest, SignedFieldsTotalsAndRedRowsOfBothSides)
{
    // A return counts negative: A2 gives -40 owed, -10 settled and -30 left. A4 has no amount and
    // 2.5 settled, which becomes -2.5 settled and 2.5 left. A3, with both amounts filled, shows
    // null and adds nothing, so the totals are 100 - 40 = 60, 30 - 10 - 2.5 = 17.5 and 70 - 30 +
    // 2.5 = 42.5. For suppliers the return P2 is the negative one: 200 - 20 = 180.
    const struct {
        const ReportMember &member;
        QStringList numbers, settled, balance, red, totals, variables;
    } sides[] = {
        {CustomerDebtReport(),
         {"A4", "A3", "A2", "A1"},
         {"-2.5", "null", "-10", "30"},
         {"2.5", "null", "-30", "70"},
         {"A3", "A2"},
         {"￥60.00", "￥17.50", "￥42.50"},
         {"测试公司客户欠款未付明细报表", "【客户名称=】", "60.00", "17.50", "42.50"}},
        {SupplierDebtReport(),
         {"P1", "P2"},
         {"50", "-5"},
         {"150", "-15"},
         {"P2"},
         {"￥180.00", "￥45.00", "￥135.00"},
         {"测试公司供应商未付款明细报表", "【供应商名称=】", "180.00", "45.00", "135.00"}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.member.windowClass.toStdString());
        auto frame = open(side.member);
        EXPECT_EQ(values(*frame, "单号", true), side.numbers);
        EXPECT_EQ(values(*frame, "已结", true), side.settled);
        EXPECT_EQ(values(*frame, "结算余额", true), side.balance);
        QStringList red;
        // The red rows are A3, whose balance is null, and the returns A2 and P2. A4 is not among
        // them although its settled amount is negative.
        for (int row = 0; row < frame->rows().recordCount(); ++row)
            if (frame->rowRed(row))
                red << values(*frame, "单号", true).at(row);
        EXPECT_EQ(red, side.red);
        EXPECT_EQ(totals(*frame), side.totals);
        QStringList variables;
        for (const auto &[name, value] : frame->printJob().variables)
            variables << value.toString();
        EXPECT_EQ(variables, side.variables);
    }
}

TEST_P(DebtReportsTest, CustomerItemsFilterByWhatWasTypedBranchAndDays)
{
    // Customer 1's name holds a quote, % and _, so each of these typed alone must find that
    // customer's items. Were % or _ taken as a wildcard, A3 and A4 of customer 2 would appear as
    // well. Branch 0 adds A5: 60 + 1,000,000.5 = 1,000,060.50. No case finds the settled A6.
    const struct {
        const char *name;
        const char *text;
        int branch;
        QDate from, to;
        QStringList found;
        const char *receivable;
    } rows[] = {
        {"every branch, wide amounts",
         "",
         0,
         {},
         {},
         {"A5", "A4", "A3", "A2", "A1"},
         "￥1000060.50"},
        {"a quote", "'", 1, {}, {}, {"A2", "A1"}, "￥60.00"},
        {"% finds itself", "%", 1, {}, {}, {"A2", "A1"}, "￥60.00"},
        {"_ finds itself", "_", 1, {}, {}, {"A2", "A1"}, "￥60.00"},
        {"the contact", "张", 1, {}, {}, {"A2", "A1"}, "￥60.00"},
        {"one day", "", 1, QDate(2024, 6, 10), QDate(2024, 6, 10), {"A2"}, "￥-40.00"},
        {"nothing", "none", 1, {}, {}, {}, "￥0.00"},
    };
    auto frame = open(CustomerDebtReport());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // One frame serves all cases, so text, days and branch are set again each time; otherwise
        // the days of one case would limit the next.
        frame->filter.texts[0] = QString::fromUtf8(row.text);
        frame->filter.dated = row.from.isValid();
        frame->filter.from = row.from;
        frame->filter.to = row.to;
        frame->setBranch({row.branch, QStringLiteral("【x】")});
        ASSERT_TRUE(frame->Query());
        frame->ReadAll();
        EXPECT_EQ(values(*frame, "单号", true), row.found);
        EXPECT_EQ(frame->totalText(0), QString::fromUtf8(row.receivable));
    }
    // The last case left the list empty, so there is no bill to open. The message list holds this
    // refusal alone: the queries above showed none.
    EXPECT_FALSE(frame->openNumber());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
}

// Only the supplier report refuses to print an empty list.
TEST_P(DebtReportsTest, TheSupplierReportRefusesToPrintNothing)
{
    // Addresses are compared below, so each of these functions has to return a reference to one
    // lasting object.
    for (const ReportMember *member : {&CustomerDebtReport(), &SupplierDebtReport()}) {
        auto frame = open(*member);
        frame->filter.texts[0] = QStringLiteral("none");
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(frame->mayPrint(), member == &CustomerDebtReport());
    }
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
}

TEST_P(DebtReportsTest, TheDecisionCentresBranchListsItsUnsettledItems)
{
    auto frame = open(CustomerDebtReport());
    // ShowBranch runs the query itself, so only ReadAll is still needed. A5 is the one unsettled
    // item of branch 2.
    frame->ShowBranch(2, QStringLiteral("第一分店"));
    frame->ReadAll();
    EXPECT_EQ(values(*frame, "单号", true), QStringList{"A5"});
    EXPECT_EQ(frame->bandCaption(), QStringLiteral("【客户名称=】客户未收款明细分析【第一分店】"));
    EXPECT_EQ(frame->exportTitle(), QStringLiteral("【第一分店】客户未收款明细分析"));
}

TEST_P(DebtReportsTest, SettlementsTakeTheirPartyByDirectionOverWholeDays)
{
    // S1 carries the time 15:00 and must be found by a range that ends on its own day. The refunds
    // S2 and F2 may appear neither among customer receipts nor among supplier payments. Both
    // branches together give 50 + 8 = 58. A range without rows gives an empty count but a sum of
    // ￥0.00.
    const struct {
        const ReportMember &member;
        int branch;
        QDate from, to;
        QStringList found;
        QStringList totals;
    } rows[] = {
        {CustomerReceiptsReport(),
         1,
         QDate(2024, 6, 11),
         QDate(2024, 6, 11),
         {"S1"},
         {"1", "￥50.00"}},
        {CustomerReceiptsReport(),
         0,
         QDate(2024, 6, 1),
         QDate(2024, 6, 11),
         {"S1", "S3"},
         {"2", "￥58.00"}},
        {CustomerReceiptsReport(), 0, QDate(2024, 6, 10), QDate(2024, 6, 10), {}, {"", "￥0.00"}},
        {SupplierPaymentsReport(),
         0,
         QDate(2024, 6, 1),
         QDate(2024, 6, 11),
         {"F1"},
         {"1", "￥80.00"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.member.windowClass.toStdString());
        auto frame = open(row.member, row.branch);
        frame->filter.from = row.from;
        frame->filter.to = row.to;
        ASSERT_TRUE(frame->Query());
        frame->ReadAll();
        EXPECT_EQ(values(*frame, "单号", true), row.found);
        EXPECT_EQ((QStringList{frame->totalText(0), frame->totalText(1)}), row.totals);
    }
}

TEST_P(DebtReportsTest, ReceiptsOpenOnTheMonthAndRefuseAReversedRange)
{
    auto frame = open(CustomerReceiptsReport(), 0);
    EXPECT_EQ(frame->filter.from, QDate(2024, 6, 1));
    EXPECT_EQ(values(*frame, "客户名称", true), (QStringList{"A甲'%_", "B乙"}));
    EXPECT_EQ(frame->bandCaption(),
              QStringLiteral("客户已结算明细报表【客户名称=】【开始日期：2024-06-01-结束日期："
                             "2024-06-11】"));
    EXPECT_EQ(frame->exportTitle(), QStringLiteral("客户已结算明细报表"));
    // The start now lies one day past the end. The refused query must leave the two rows of the
    // earlier run in place.
    frame->filter.from = QDate(2024, 6, 12);
    EXPECT_FALSE(frame->Query());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("开始日期不能大于结束日期,请重新输入!")});
    EXPECT_EQ(frame->rows().recordCount(), 2);
    // The names are read when the box first drops down, not with the first screen.
    business->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (3,'C丁')"));
    EXPECT_EQ(frame->list(0), (QStringList{"A甲'%_", "B乙", "C丁"}));
}

TEST_P(DebtReportsTest, PaymentsPrintWithTheirLinesAndThePurchasesDate)
{
    auto frame = open(SupplierPaymentsReport(), 0);
    // The summary and the details print bind the same data under their own templates.
    const PrintJob details = frame->printJob(1);
    EXPECT_EQ(details.templateName, QStringLiteral("供应商结账明细"));
    ASSERT_EQ(details.data.size(), 2);
    EXPECT_EQ(details.data[0].name, QStringLiteral("供应商结账汇总"));
    EXPECT_EQ(details.data[1].name, QStringLiteral("供应商结账明细"));
    const PrintJob job = frame->printJob();
    EXPECT_EQ(job.templateName, QStringLiteral("供应商结账汇总"));
    ASSERT_EQ(job.data.size(), 2);
    EXPECT_EQ(job.data[0].name, QStringLiteral("供应商结账汇总"));
    EXPECT_EQ(job.data[1].name, QStringLiteral("供应商结账明细"));
    const ReportSource &lines = *job.data[1].source;
    ASSERT_EQ(lines.rowCount(), 1);
    // The line's date must be that of purchase J9, 1 June, and not that of the payment, 10 June.
    const int day = int(lines.fieldNames().indexOf(QStringLiteral("业务日期")));
    EXPECT_EQ(lines.value(0, day).toDate(), QDate(2024, 6, 1));
    // With fewer than seven variables value(6) returns an empty pair, so the check fails instead
    // of reading past the end.
    EXPECT_EQ(job.variables.value(6).second.toString(), QStringLiteral("80.00"));
    EXPECT_EQ(frame->list(0), QStringList{"丙"});
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, DebtReportsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
