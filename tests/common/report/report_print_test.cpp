/*
 * Prints documents through PrintDocument with a PDF in place of the printer and reads the result
 * back as text. The PrintPattern fixture saves an order template into a temporary report folder; a
 * job names that template and brings its data and variables. PdfOutput records whether the report
 * was printed, previewed or designed, and rights() records which rights were asked for, so a test
 * can tell a refusal from a question that was not put. Two further tests cover the default files
 * installed into a report folder.
 */
#include "common/report/print_document.h"
#include "common/report/report_files.h"

#include "pdf_text.h"

#include "common/routines/session.h"
#include "core/data/money.h"
#include "tests/support/recorded_messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the printer and the designer: prints to a PDF and remembers what it was asked.
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(QString path)
        : m_path(std::move(path))
    {
    }
    bool print(Report &report, bool withDialog) override
    {
        // Recorded before writing, so the list shows a print that was asked for even when writing
        // the PDF fails.
        prints << withDialog;
        return report.writePdf(m_path);
    }
    void preview(Report &report) override
    {
        ++previews;
        report.writePdf(m_path);
    }
    // Writes nothing, so a design job leaves no PDF.
    void design(Report &) override { ++designs; }

    QList<bool> prints;
    int previews = 0;
    int designs = 0;

private:
    QString m_path;
};

// name goes to the member the kind reads: the text itself, the variable's name or, for the field
// and expression items, the field's name. Items without a dataset read that of their band, as
// those of the detail band below do.
ReportItem item(ItemKind kind, QRectF rect, const QString &name, const QString &dataset = {})
{
    ReportItem result;
    result.kind = kind;
    result.rect = rect;
    result.dataset = dataset;
    if (kind == ItemKind::Text)
        result.text = name;
    else if (kind == ItemKind::Variable)
        result.variable = name;
    else
        result.field = name;
    return result;
}

// A document: its header row above, its lines below, the total of the lines at the end.
ReportTemplate orderTemplate()
{
    ReportTemplate report;
    // This band names no dataset, so its field items each name 订单 themselves; the expressions of
    // the summary do the same with 订单明细.
    ReportBand header{BandKind::ReportHeader, 30, {}, {}, false, {}};
    header.items << item(ItemKind::Text, {0, 0, 190, 8}, QStringLiteral("${单据标题}"))
                 << item(ItemKind::Field, {0, 10, 90, 6}, QStringLiteral("单号"),
                         QStringLiteral("订单"))
                 << item(ItemKind::Field, {100, 10, 90, 6}, QStringLiteral("客户"),
                         QStringLiteral("订单"))
                 << item(ItemKind::Variable, {0, 18, 90, 6}, QStringLiteral("公司名称"))
                 << item(ItemKind::Variable, {100, 18, 90, 6}, QStringLiteral("操作员"))
                 << item(ItemKind::Text, {0, 24, 190, 6},
                         QStringLiteral("机器${机器号} 电话${单据电话} 地址${单据地址} "
                                        "日期${打印日期}"));
    ReportBand detail{BandKind::Detail, 7, QStringLiteral("订单明细"), {}, false, {}};
    detail.items << item(ItemKind::Field, {0, 0, 100, 7}, QStringLiteral("商品"))
                 << item(ItemKind::Field, {100, 0, 60, 7}, QStringLiteral("金额"));
    // Only the amount column, added last, is set to the right.
    detail.items.last().align = Qt::AlignRight | Qt::AlignVCenter;
    ReportBand summary{BandKind::Summary, 8, {}, {}, false, {}};
    // The total keeps the default aggregate, a sum. count is a copy of it that differs in
    // aggregate and position alone.
    ReportItem total = item(ItemKind::Expression, {100, 0, 60, 7}, QStringLiteral("金额"),
                            QStringLiteral("订单明细"));
    ReportItem count = total;
    count.aggregate = Aggregate::Count;
    count.rect.moveLeft(170);
    summary.items << item(ItemKind::Text, {0, 0, 40, 7}, QStringLiteral("合计金额")) << total
                  << count;
    report.bands = {header, detail, summary};
    return report;
}

ReportSourcePtr orderHeader()
{
    return std::make_shared<TableSource>(
        QStringList{QStringLiteral("单号"), QStringLiteral("客户")},
        QList<QVariantList>{{QStringLiteral("XS20240115001"), QStringLiteral("华南贸易公司")}});
}

ReportSourcePtr orderLines()
{
    // Amounts are given as text and typed as money. The third prints as 1234.57, and the total,
    // 0.10 + 0.20 + 1234.5678 = 1234.8678, as 1234.87.
    return std::make_shared<TableSource>(
        QStringList{QStringLiteral("商品"), QStringLiteral("金额")},
        QList<QVariantList>{{QStringLiteral("打印纸A4"), QStringLiteral("0.10")},
                            {QStringLiteral("墨盒黑色"), QStringLiteral("0.20")},
                            {QStringLiteral("订书机"), QStringLiteral("1234.5678")}},
        QList<FieldType>{{}, FieldType::money()});
}

Session printSession(const QString &folder)
{
    Session session;
    session.MachineNo = 7;
    session.OperatorName = QStringLiteral("张三");
    session.CompanyName = QStringLiteral("蓝海科技");
    session.BranchPhone = QStringLiteral("020-12345678");
    session.BranchAddress = QStringLiteral("广州市天河路1号");
    session.TodayText = QStringLiteral("2024-1-15");
    // Ends in a slash, unlike dir.path(); the tests pass both forms to Report::load().
    session.ReportFolder = folder + QLatin1Char('/');
    return session;
}

class PrintPattern : public ::testing::Test {
protected:
    // The template has to be on disk before a job runs, since PrintDocument looks it up by name in
    // the session's report folder.
    void SetUp() override
    {
        ASSERT_TRUE(
            SaveTemplateFile(orderTemplate(), dir.filePath(QStringLiteral("销售订单.apt"))));
        session = printSession(dir.path());
    }
    PrintJob orderJob() const
    {
        // mode and commonVariables keep their defaults, which the tests show to be printing with
        // the dialog and setting the common variables.
        PrintJob job;
        job.right = 17;
        job.templateName = QStringLiteral("销售订单");
        // The order of the entries is kept: the design test expects dataNames() to list the lines
        // before the header.
        job.data = {{QStringLiteral("订单明细"), orderLines()},
                    {QStringLiteral("订单"), orderHeader()}};
        job.variables = {{QStringLiteral("单据标题"), QStringLiteral("蓝海科技销售订单")}};
        return job;
    }
    // Gives a checker that grants the listed rights and notes in asked each right it is asked for.
    // The list is copied into it, but it also holds this, so it must not outlive the fixture.
    RightChecker rights(QList<int> granted)
    {
        return [this, granted](int right) {
            asked << right;
            return granted.contains(right);
        };
    }

    // The members are built in this order and depend on it: pdf needs dir, output needs pdf, and
    // report takes messages and output. Being first, dir is destroyed last, after the objects that
    // use its files.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    Session session;
    RecordedMessages messages;
    PdfOutput output{pdf};
    Report report{messages, &output};
    QList<int> asked;
};

TEST_F(PrintPattern, DocumentPdfShowsHeaderLinesExactTotalAndPrintVariables)
{
    EXPECT_EQ(PrintDocument(report, session, rights({17}), orderJob()), PrintOutcome::Printed);
    EXPECT_EQ(output.prints, QList<bool>{true}) << "printed once, with the printer dialog";
    const QString text = PdfText(pdf);
    // Covers the different sources of text: the job's own variable, the header row, the lines, the
    // total, and names inside a longer text, where 机器${机器号} becomes 机器7.
    for (const char *expected :
         {"蓝海科技销售订单", "XS20240115001", "华南贸易公司", "打印纸A4", "墨盒黑色", "订书机",
          "0.10", "0.20", "1234.57", "合计金额", "1234.87", "蓝海科技", "张三", "机器7",
          "电话020-12345678", "地址广州市天河路1号", "日期2024-1-15"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PrintPattern, DeniedPrintRightPrintsNothing)
{
    EXPECT_EQ(PrintDocument(report, session, rights({}), orderJob()), PrintOutcome::Denied);
    EXPECT_TRUE(output.prints.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintPattern, APrintWithoutARightOfItsOwnPrintsForAnOperatorHoldingNone)
{
    PrintJob job = orderJob();
    job.right = NoPrintRight;
    // The checker would refuse whatever it was asked, so Printed together with an empty asked
    // shows that the question was skipped, not answered.
    EXPECT_EQ(PrintDocument(report, session, rights({}), job), PrintOutcome::Printed);
    EXPECT_TRUE(asked.isEmpty()) << "no right is asked for";
    EXPECT_EQ(output.prints, QList<bool>{true});
}

TEST_F(PrintPattern, DesignSwitchOpensTheDesignerAndPrintsNothing)
{
    PrintJob job = orderJob();
    job.design = true;
    // Grants the job's print right 17 as well as 42, the right GuardReportDesignBox asks for.
    EXPECT_EQ(PrintDocument(report, session, rights({17, 42}), job), PrintOutcome::Designed);
    EXPECT_EQ(output.designs, 1);
    EXPECT_TRUE(output.prints.isEmpty());
    // A single slash is expected between folder and file, although ReportFolder already ends in
    // one.
    EXPECT_EQ(report.filePath(), QDir(dir.path()).filePath(QStringLiteral("销售订单.apt")));
    EXPECT_EQ(report.dataNames(),
              (QStringList{QStringLiteral("订单明细"), QStringLiteral("订单")}));
}

TEST_F(PrintPattern, MissingTemplateIsToldOnceAndNothingPrints)
{
    PrintJob job = orderJob();
    job.templateName = QStringLiteral("没有这个格式");
    EXPECT_EQ(PrintDocument(report, session, rights({17}), job), PrintOutcome::NoTemplate);
    // ASSERT rather than EXPECT, because first() below needs a message to be there.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().contains(QStringLiteral("没有这个格式.apt")));
    EXPECT_TRUE(output.prints.isEmpty());
    EXPECT_EQ(output.designs, 0);
}

TEST_F(PrintPattern, TemplateNamesMatchWithoutRegardToCase)
{
    // Saved as Pos and asked for as POS, which a case-sensitive file system would not match by
    // itself.
    ASSERT_TRUE(SaveTemplateFile(orderTemplate(), dir.filePath(QStringLiteral("Pos小票.apt"))));
    PrintJob job = orderJob();
    job.templateName = QStringLiteral("POS小票");
    job.mode = PrintMode::WithoutDialog;
    EXPECT_EQ(PrintDocument(report, session, rights({17}), job), PrintOutcome::Printed);
    EXPECT_EQ(output.prints, QList<bool>{false});
}

TEST_F(PrintPattern, VariablesOfAnEarlierPrintDoNotReachTheNext)
{
    ASSERT_TRUE(PrintDocument(report, session, rights({17}), orderJob()) == PrintOutcome::Printed);
    PrintJob transfer = orderJob();
    transfer.commonVariables = false; // a window that never sets the common variables
    transfer.variables = {{QStringLiteral("调拨单号"), QStringLiteral("DB001")}};
    transfer.design = true;
    PrintDocument(report, session, rights({17}), transfer);
    // 调拨单号 alone remains. The same Report did both jobs, so the title and the common variables of
    // the first had to be removed, not just left unset by the second.
    EXPECT_EQ(report.variables().size(), 1);
    EXPECT_FALSE(report.variable(QStringLiteral("公司名称")).isValid());
    EXPECT_FALSE(report.variable(QStringLiteral("单据标题")).isValid());

    // Set directly, outside a print, to show that load() itself does the clearing.
    report.setVariable(QStringLiteral("操作员"), QStringLiteral("李四"));
    ASSERT_TRUE(report.load(session.ReportFolder, QStringLiteral("销售订单")));
    EXPECT_TRUE(report.variables().isEmpty()) << "loading a template clears the variables";
}

TEST_F(PrintPattern, SetPrintVarsSetsTheSixCommonVariablesOnly)
{
    // Must be gone afterwards: the list is compared whole and in order, with the machine number as
    // text.
    report.setVariable(QStringLiteral("旧变量"), 1);
    SetPrintVars(report, session);
    const QList<QPair<QString, QVariant>> expected = {
        {QStringLiteral("机器号"), QStringLiteral("7")},
        {QStringLiteral("操作员"), QStringLiteral("张三")},
        {QStringLiteral("公司名称"), QStringLiteral("蓝海科技")},
        {QStringLiteral("单据电话"), QStringLiteral("020-12345678")},
        {QStringLiteral("单据地址"), QStringLiteral("广州市天河路1号")},
        {QStringLiteral("打印日期"), QStringLiteral("2024-1-15")}};
    EXPECT_EQ(report.variables(), expected);
}

TEST_F(PrintPattern, DesignSwitchStaysTickedOnlyWithRight42)
{
    // A ticked box asks for right 42 and loses its tick when that is refused; an unticked one asks
    // nothing.
    const struct {
        QList<int> granted;
        bool ticked;
        bool staysTicked;
        QList<int> asked;
    } cases[] = {
        {{}, true, false, {42}},
        {{42}, true, true, {42}},
        {{}, false, false, {}},
    };
    for (const auto &c : cases) {
        // rights() appends to asked, so without this the second case would also see the question
        // of the first.
        asked.clear();
        QCheckBox box(QStringLiteral("打印格式设计"));
        box.setChecked(c.ticked);
        GuardReportDesignBox(rights(c.granted), &box);
        EXPECT_EQ(box.isChecked(), c.staysTicked);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(PrintPattern, CancelledPdfLeavesNoFileBehind)
{
    ASSERT_TRUE(report.load(session.ReportFolder, QStringLiteral("销售订单")));
    report.setData(QStringLiteral("订单明细"), orderLines());
    QString error;
    // The callback returns false from page 1 on, which cancels the writing.
    EXPECT_FALSE(report.writePdf(
        pdf, [](int page, int) { return page < 1; }, &error));
    EXPECT_FALSE(QFile::exists(pdf));
    // Hidden files are listed too, so a temporary file left beside the PDF would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("销售订单.apt")});
}

TEST(ReportFiles, InstallWritesStampsAndTemplatesButKeepsEditedFiles)
{
    QTemporaryDir dir;
    const QString edited = dir.filePath(QStringLiteral("采购订单.apt"));
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("edited");
    // Closed so that the text is on disk before the install looks at the folder.
    file.close();
    ASSERT_TRUE(InstallDefaultReportFiles(dir.path()));
    for (const char *stamp : {"ysk.bmp", "wsk.bmp", "yjs.bmp", "wjs.bmp"}) {
        const QImage image(dir.filePath(QString::fromLatin1(stamp)));
        EXPECT_FALSE(image.isNull()) << stamp;
    }
    EXPECT_TRUE(QImage(dir.filePath(QStringLiteral("ysk.bmp"))).pixelColor(60, 8).red() > 150)
        << "approved stamps are red";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("edited"));
    // These templates must parse as well as exist, which a check of the file names would not show.
    EXPECT_TRUE(LoadTemplateFile(dir.filePath(QStringLiteral("销售订单-普通.apt"))));
    EXPECT_TRUE(LoadTemplateFile(dir.filePath(QStringLiteral("仓库调拨单1.apt"))));
}

TEST(ReportFiles, DefaultTemplatePrintsTheWindowsDataAndVariables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(InstallDefaultReportFiles(dir.path()));
    RecordedMessages messages;
    // No output is passed, because writePdf() writes the file without one.
    Report report(messages);
    ASSERT_TRUE(report.load(dir.path(), QStringLiteral("采购订单")));
    report.setData(QStringLiteral("采购订单"), orderLines());
    // Comes after load(), which clears the variables; set any earlier, they would be lost.
    SetPrintVars(report, printSession(dir.path()));
    report.setVariable(QStringLiteral("单据标题"), QStringLiteral("蓝海科技采购订单"));
    report.setVariable(QStringLiteral("供货商名称"), QStringLiteral("东方文具"));
    const QString pdf = dir.filePath(QStringLiteral("默认.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));
    // pdftotext drops the narrow spaces around the page numbers.
    const QString text = PdfText(pdf).remove(QLatin1Char(' '));
    // Written without spaces to match the text above, from which they were removed.
    for (const char *expected : {"蓝海科技采购订单", "供货商名称：东方文具", "商品", "金额",
                                 "墨盒黑色", "1234.57", "第1页/共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

} // namespace
