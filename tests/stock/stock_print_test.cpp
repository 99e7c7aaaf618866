/*
 * Prints a stock transfer and a weighing sheet through the report code, once for each engine in
 * testEngines(), and examines what reaches the output. Both tests install the default report files
 * in a temporary folder and point the session at it before printing. The transfer test uses an
 * output that draws nothing, so the variables left on the shared report can be read; the weighing
 * test writes a PDF and compares its text.
 */
#include "common/report/print_document.h"
#include "common/report/report_files.h"
#include "stock/stock_transfer.h"
#include "stock/weight_tally.h"
#include "tests/common/report/pdf_text.h"
#include "tests/stock/stock_fixture.h"

#include <QTemporaryDir>

namespace {

// Stands in for the designer: the report keeps what the print gave it.
class DesignerStandIn : public ReportOutput {
public:
    bool print(Report &, bool) override { return true; }
    void preview(Report &) override {}
    void design(Report &) override {}
};

} // namespace

class StockPrintTest : public StockFixture {};

// A variable another window's print set on the shared report is gone when the transfer
// prints: each print starts with none but its own and the common ones.
TEST_P(StockPrintTest, ATransferPrintKeepsNoVariableOfAnotherWindowsPrint)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    // The session's folder is given with its closing slash, which QTemporaryDir::path() leaves
    // off.
    session.ReportFolder = folder.path() + QLatin1Char('/');
    DesignerStandIn designer;
    Report report(messages, &designer);
    PrintJob requisition;
    requisition.templateName = QStringLiteral("仓库领料单");
    requisition.variables = {{QStringLiteral("领料人员"), QStringLiteral("钱七")}};
    requisition.design = true;
    ASSERT_EQ(PrintDocument(
                  report, session, [](int) { return true; }, requisition),
              PrintOutcome::Designed);
    // Proves the variable really was on the report; without this the EXPECT_FALSE at the end could
    // pass because nothing had ever set it.
    ASSERT_TRUE(report.variable(QStringLiteral("领料人员")).isValid());

    StockTransferRules rules(session, *dm, messages);
    DocumentFrame &frame = rules.frame();
    frame.Open();
    ASSERT_TRUE(frame.New());
    frame.header().setValue(QStringLiteral("调出仓"), 1);
    frame.header().setValue(QStringLiteral("调入仓"), 2);
    frame.header().setValue(QStringLiteral("经手人"), 21);
    addScrews(frame, "3");
    ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    frame.setReport(&report);
    ASSERT_EQ(frame.Print(0, true), PrintOutcome::Designed)
        << messages.shown.join(u'|').toStdString();
    // The frame lets go of the report, but the report lives until the test ends, so its variables
    // can still be read below.
    frame.setReport(nullptr);
    EXPECT_FALSE(report.variable(QStringLiteral("领料人员")).isValid());
    EXPECT_EQ(report.variable(QStringLiteral("调拨单号")).toString(), frame.number());
    EXPECT_TRUE(report.variable(QStringLiteral("公司名称")).isValid());
}

// The weighing sheet's default layout prints every piece under its title and the tally's totals
// below them.
TEST_P(StockPrintTest, TheWeighingSheetPrintsThePiecesAndTheirTotals)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    session.ReportFolder = folder.path() + QLatin1Char('/');
    LocalSettingsFile::createScratchTables(*local, {QStringLiteral("临时重量计算表")});
    WeightTally tally(local);
    tally.Clear();
    for (const char *weight : {"12.5", "13", "11.5"})
        ASSERT_TRUE(tally.Add(messages, QString::fromLatin1(weight)));
    const QString pdf = folder.filePath(QStringLiteral("重量计算.pdf"));
    PdfOutput printer(pdf);
    Report report(messages, &printer);
    ASSERT_EQ(PrintDocument(
                  report, session, [](int) { return true; },
                  *tally.PrintJobOf(QStringLiteral("蓝海科技"), false)),
              PrintOutcome::Printed);
    const QString text = PdfText(pdf).simplified();
    // 12.5 + 13 + 11.5 = 37.00, and 37 / 3 = 12.333 prints as 12.33. Pieces appear as typed, while
    // the two weights below them carry two decimals. simplified() has folded line breaks and runs
    // of blanks into single spaces.
    EXPECT_TRUE(text.contains(QStringLiteral("蓝海科技重量计算单 序号 重量 1 12.5 2 13 3 11.5 "
                                             "总重量： 37.00 总件数： 3 均重量： 12.33")))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
