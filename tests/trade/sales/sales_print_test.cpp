#include "core/report/report.h"
#include "core/report/report_files.h"
#include "tests/core/report/pdf_text.h"
#include "tests/trade/sales/sales_fixture.h"

namespace {

class SalesPrintTest : public SalesFixture {};

// Printing writes a PDF instead of paper.
class PdfPrinter : public ReportOutput {
public:
    explicit PdfPrinter(QString path)
        : m_path(std::move(path))
    {
    }
    bool print(Report &report, bool) override { return report.writePdf(m_path); }
    void preview(Report &) override {}
    void design(Report &) override {}

private:
    QString m_path;
};

// Each of the five prints has a layout of its own that shows the bill: the lines (or the
// serials) and its figures.
TEST_P(SalesPrintTest, EachPrintShowsTheBillThroughItsOwnLayout)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    desk->session.ReportFolder = folder.path() + QLatin1Char('/');
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "4"));
    desk->frame->header().setValue(QStringLiteral("税项比例"), 1);
    const QString number = saveNew();
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) "
                                  "values ('SN7001',1,'J0',:n,1)"),
                   {{"n", number}});
    const QString pdf = folder.filePath(QStringLiteral("print.pdf"));
    PdfPrinter printer(pdf);
    Report report(desk->messages, &printer);
    desk->frame->setReport(&report);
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
    for (const auto &row : cases) {
        SCOPED_TRACE(row.format);
        QFile::remove(pdf);
        ASSERT_EQ(desk->frame->Print(row.format, false), PrintOutcome::Printed)
            << desk->messages.shown.join(u'|').toStdString();
        const QString text = PdfText(pdf).remove(u' ');
        for (const QString &expected : row.shown)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        EXPECT_TRUE(text.contains(number)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
