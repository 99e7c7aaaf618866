#include "core/report/print_document.h"
#include "core/report/report_files.h"
#include "stock/stock_transfer.h"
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
    frame.setReport(nullptr);
    EXPECT_FALSE(report.variable(QStringLiteral("领料人员")).isValid());
    EXPECT_EQ(report.variable(QStringLiteral("调拨单号")).toString(), frame.number());
    EXPECT_TRUE(report.variable(QStringLiteral("公司名称")).isValid());
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
