/*
 * Prints goods through the register and the report layouts and checks the outcome from the text of
 * the PDF that results. The path runs from the listed goods through PrintJobFor to PrintDocument,
 * which needs the layouts installed and session.ReportFolder set beforehand. The second test
 * covers the refusals: an empty list gives no job, and a missing right stops prints other than
 * labels.
 */
#include "common/report/report.h"
#include "common/report/report_files.h"
#include "masterdata/goods/goods_register.h"
#include "tests/common/report/pdf_text.h"
#include "tests/masterdata/goods/goods_fixture.h"

#include <QTemporaryDir>

namespace {

// The preview writes a PDF.
class PdfPreview : public ReportOutput {
public:
    explicit PdfPreview(QString path)
        : m_path(std::move(path))
    {
    }
    // PDF text can come only from preview, since this output refuses to print and its designer
    // does nothing.
    bool print(Report &, bool) override { return false; }
    void preview(Report &report) override { report.writePdf(m_path); }
    void design(Report &) override {}

private:
    QString m_path;
};

using GoodsPrintTest = GoodsTest;

TEST_P(GoodsPrintTest, ThePrintMenuPrintsTheListedGoodsThroughTheirOwnLayouts)
{
    addGoods(QStringLiteral("铅笔"), {{"类别", QStringLiteral("文具")},
                                      {"报价", QStringLiteral("1.5")},
                                      {"条形码", QStringLiteral("6901234567892")}});
    addGoods(QStringLiteral("橡皮"), {{"类别", QStringLiteral("文具")}});
    // This goods lies outside the chosen category, so finding its name in a PDF would mean the job
    // took more than the listed goods.
    addGoods(QStringLiteral("茶杯"), {{"类别", QStringLiteral("杂货")}});
    QTemporaryDir dir;
    ASSERT_TRUE(InstallDefaultReportFiles(dir.path()));
    // The folder is joined with a trailing slash here, as ReportFolder is used as a prefix for the
    // layout names.
    session.ReportFolder = dir.path() + QLatin1Char('/');
    session.CompanyName = QStringLiteral("蓝海商行");
    GoodsRegister r(session, *dm, messages);
    r.Open();
    ASSERT_TRUE(r.ChooseCategory(QStringLiteral("文具")));
    using P = GoodsRegister::GoodsPrint;
    const struct {
        P kind;
        // The right that the job carries for PrintDocument to check; 0 marks a print that needs
        // none.
        int right;
        const char *title; // empty: labels carry no title
        const char *shown;
    } cases[] = {
        {P::PriceList, 235, "蓝海商行商品报价表", "1.50"},
        {P::GoodsList, 235, "蓝海商行商品明细表", "6901234567892"},
        {P::Labels, 0, "", "1.50"}, // the barcode prints its digits itself
    };
    for (const auto &c : cases) {
        const std::optional<PrintJob> job = r.PrintJobFor(c.kind);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->right, c.right);
        const QString pdf = dir.filePath(job->templateName + QStringLiteral(".pdf"));
        PdfPreview output(pdf);
        Report report(messages, &output);
        // The rights check is answered with true throughout, so this test depends on the layouts
        // alone.
        ASSERT_EQ(PrintDocument(
                      report, session, [](int) { return true; }, *job),
                  PrintOutcome::Printed);
        // Blanks are removed first, so that a match does not depend on how the PDF spaces its
        // characters.
        const QString text = PdfText(pdf).remove(QLatin1Char(' '));
        for (const char *expected : {"铅笔", "橡皮", c.title, c.shown})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                << job->templateName.toStdString() << ": " << expected << "\n"
                << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("茶杯")));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(GoodsPrintTest, PrintingNeedsListedGoodsAndTheRightExceptForLabels)
{
    GoodsRegister r(session, *dm, messages);
    r.Open();
    // Nothing has been added yet, so the list is empty and there is no job to print.
    EXPECT_FALSE(r.PrintJobFor(GoodsRegister::GoodsPrint::Labels));
    addGoods(QStringLiteral("铅笔"), {{"类别", QStringLiteral("文具")}});
    ASSERT_TRUE(r.ChooseCategory(QStringLiteral("文具")));
    QTemporaryDir dir;
    ASSERT_TRUE(InstallDefaultReportFiles(dir.path()));
    session.ReportFolder = dir.path() + QLatin1Char('/');
    session.CurrentOperatorId = 7; // no rights granted
    PdfPreview output(dir.filePath(QStringLiteral("labels.pdf")));
    Report report(messages, &output);
    // The register's own MayPrint decides here. The labels still print for an operator without
    // rights.
    EXPECT_EQ(PrintDocument(
                  report, session, [&r](int right) { return r.MayPrint(right); },
                  *r.PrintJobFor(GoodsRegister::GoodsPrint::Labels)),
              PrintOutcome::Printed);
    EXPECT_TRUE(messages.shown.isEmpty());
    // MayPrint reports its refusal itself: the message list was empty one line earlier and now
    // holds one entry.
    EXPECT_FALSE(r.MayPrint(GoodsRegister::PrintRight));
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
