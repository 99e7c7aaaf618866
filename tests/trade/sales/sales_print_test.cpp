#include "common/report/report.h"
#include "common/report/report_files.h"
#include "tests/common/report/pdf_text.h"
#include "tests/trade/sales/enterprise_desk.h"

namespace {

class SalesPrintTest : public SalesFixture {
protected:
    // The default layouts in a report folder of the test's own.
    void installLayouts()
    {
        ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
        desk->session.ReportFolder = folder.path() + QLatin1Char('/');
    }
    // Prints format `format` of `frame` into a PDF and checks that it shows each text.
    void expectPrinted(DocumentFrame &frame, int format, const QStringList &shown)
    {
        SCOPED_TRACE(format);
        const QString pdf = folder.filePath(QStringLiteral("print.pdf"));
        QFile::remove(pdf);
        PdfOutput printer(pdf);
        Report report(desk->messages, &printer);
        frame.setReport(&report);
        ASSERT_EQ(frame.Print(format, false), PrintOutcome::Printed)
            << desk->messages.shown.join(u'|').toStdString();
        frame.setReport(nullptr);
        const QString text = PdfText(pdf).remove(u' ');
        for (const QString &expected : shown)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
    QTemporaryDir folder;
};

// Each of the five prints has a layout of its own that shows the bill: the lines (or the
// serials) and its figures.
TEST_P(SalesPrintTest, EachPrintShowsTheBillThroughItsOwnLayout)
{
    installLayouts();
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "4"));
    desk->frame->header().setValue(QStringLiteral("税项比例"), 1);
    const QString number = saveNew();
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) "
                                  "values ('SN7001',1,'J0',:n,1)"),
                   {{"n", number}});
    // 4 × 3 = 12.00, tax 1 % = 0.12, due 12.12, rounded up 13.
    const struct {
        int format;
        QStringList shown;
    } cases[] = {
        {0, {"测试公司商品销售单", "螺丝", "12.12", "13", "甲公司"}},
        {1, {"测试公司商品销售单", "螺丝", "12.00", "12.12", "钱七"}},
        {2, {"测试公司商品销售单", "螺丝", "东路1号", "5551", "12.12"}},
        {3, {"测试公司商品销售单", "螺丝", "1%", "0.12", "12.12"}},
        {4, {"测试公司销售商品序列号条码明细表", "SN7001", "螺丝", "甲公司"}},
    };
    for (const auto &row : cases)
        expectPrinted(*desk->frame, row.format, row.shown + QStringList{number});
}

// The enterprise bill's two prints (monthly and cash) show its packs, delivery data and the
// amount left after the prepayment; a bill for an order prints the order's remark.
TEST_P(SalesPrintTest, EnterpriseBillPrintsPacksDeliveryAndPrepayment)
{
    installLayouts();
    business->exec(QStringLiteral("insert into 销售订单主表(订单号,客户订单号,客户,备注) values "
                                  "('D1','K1',7,'分两批送')"));
    EnterpriseDesk enterprise(*desk);
    ASSERT_TRUE(enterprise.frame.New());
    enterprise.rules.CustomerChosen(7);
    Dataset &header = enterprise.frame.header();
    header.setValue(QStringLiteral("订单编号"), QStringLiteral("D1"));
    header.setValue(QStringLiteral("预付款"), 100);
    header.setValue(QStringLiteral("联系人"), QStringLiteral("孙八"));
    ASSERT_TRUE(enterprise.addPacks("12", "5"));
    desk->messages.answers = {Messages::Answer::Yes};
    ASSERT_TRUE(enterprise.frame.Save()) << desk->messages.shown.join(u'|').toStdString();
    const QString number = enterprise.frame.number();
    // 60 × 3 = 180, less 100 paid in advance: 80 due.
    const QStringList shown = {"测试公司出仓单", number, "螺丝", "甲公司", "5551",
                               "东路1号",        "60",   "180",  "100",    "80",
                               "分两批送"};
    expectPrinted(enterprise.frame, 0, shown + QStringList{QStringLiteral("孙八")});
    expectPrinted(enterprise.frame, 1, shown);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
