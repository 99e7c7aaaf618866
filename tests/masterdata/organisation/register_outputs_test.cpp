/*
 * Checks what the customer, supplier and employee registers hand out: printed lists, exports and
 * the picture kept with a row. Print(index) on the rules gives a PrintJob, or nothing when it is
 * refused. PrintDocument turns the job into a report, and an output that writes a PDF lets the
 * test search the printed text. The fixture installs the default templates in a temporary folder,
 * seeds one row per register and opens the lookups last.
 */
#include "common/report/report.h"
#include "common/report/report_files.h"
#include "masterdata/organisation/customers.h"
#include "masterdata/organisation/employees.h"
#include "masterdata/organisation/suppliers.h"
#include "tests/common/frame/account_set_fixture.h"
#include "tests/common/report/pdf_text.h"
#include "tests/support/test_pictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prints go to a PDF whose text the test reads.
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(QString path)
        : m_path(std::move(path))
    {
    }
    // The flag is ignored and the report goes straight to the file. The result of writePdf is
    // handed back as the result of the print.
    bool print(Report &report, bool) override { return report.writePdf(m_path); }
    void preview(Report &) override {}
    void design(Report &) override {}

private:
    QString m_path;
};

// Prints and pictures of the registers: a customer, a supplier and an employee with a
// department and a position.
class RegisterOutputsTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Without the templates no print can work. A fatal failure in SetUp makes GoogleTest skip
        // the test body, so the cause is reported once instead of as missing texts.
        ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
        session.ReportFolder = folder.path();
        session.CompanyName = QStringLiteral("蓝海科技");
        session.OperatorName = QStringLiteral("李四");
        session.CurrentOperatorId = 1000;
        business->exec(
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,联系人,地区,地址,预付款) values "
                           "(7,'丁公司','张三','佛山','佛山禅城','12.5')"));
        business->exec(QStringLiteral("insert into 供货商资料(编号,名称,联系人,地址,账号,删除) "
                                      "values (8,'东方文具','王五','广州天河','工行 6222',1)"));
        business->exec(QStringLiteral(
            "insert into 部门资料(编号,所属部门,部门名称,负责人,部门电话,shopid) values "
            "(10,1,'销售部','王','1',1)"));
        business->exec(
            QStringLiteral("insert into 工作职务(编号,职务,部门) values (20,'经理',10)"));
        business->exec(QStringLiteral(
            "insert into 雇员资料(编号,名字,性别,部门代码,岗位代码,身份证号,出生日期) values "
            "(3,'赵六','男',10,20,'440106','1990-05-04')"));
        // Opened after the department and position are inserted, so that the employee list can
        // print 销售部 and 经理 in place of the codes 10 and 20.
        dm->OpenAllLookups();
    }

    // The text of what the register's print item `index` printed.
    QString printed(RegisterRules &rules, int index)
    {
        // The list is loaded first because an empty one gives no job. Without a job the result is
        // an empty string, in which none of the expected texts is found.
        rules.Open();
        const std::optional<PrintJob> job = rules.Print(index);
        if (!job)
            return {};
        const QString pdf = folder.filePath(QStringLiteral("打印.pdf"));
        PdfOutput output(pdf);
        Report report(messages, &output);
        EXPECT_EQ(PrintDocument(
                      report, session, [](int) { return true; }, *job),
                  PrintOutcome::Printed);
        // Text taken from a PDF may have spaces that come from its layout, so they are removed.
        // Expected texts must be written without spaces too: the account 工行 6222 is looked for as
        // 工行6222.
        return PdfText(pdf).remove(QLatin1Char(' '));
    }

    // Holds the templates and the printed PDF, and is removed with its contents when the fixture
    // is destroyed.
    QTemporaryDir folder;
};

TEST_P(RegisterOutputsTest, EachRegisterPrintsItsListThroughItsTemplate)
{
    CustomerRules customers(session, *dm, messages);
    SupplierRules suppliers(session, *dm, messages);
    EmployeeRules employees(session, *dm, messages);
    // The index counts the print items of its own register, so the same number means different
    // things: 1 is a printed list for suppliers and employees, but an export for customers. The
    // prepayment 12.5 must come out with two decimals as 12.50.
    const struct {
        RegisterRules &rules;
        int index;
        QStringList expected;
    } cases[] = {
        {customers,
         0,
         {"蓝海科技客户资料明细报表", "丁公司", "佛山禅城", "12.50", "客户合计：1",
          "制单人员：李四"}},
        {suppliers, 1, {"蓝海科技供货商资料明细表", "东方文具", "王五", "供应商合计：1"}},
        {suppliers, 2, {"蓝海科技供货商资料明细表——返修资料", "东方文具", "广州天河", "工行6222"}},
        {employees, 1, {"蓝海科技雇员资料登记表", "赵六", "销售部", "经理", "1990-05-04"}},
    };
    for (const auto &c : cases) {
        const QString text = printed(c.rules, c.index);
        for (const QString &expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

TEST_P(RegisterOutputsTest, PrintsAndExportsNeedTheirRightAndRows)
{
    // Operator 1001 starts without any row in gyqxmx, where rights are held as pairs of operator
    // and right number.
    session.CurrentOperatorId = 1001;
    business->exec(QStringLiteral("insert into 操作员(编号,操作员) values (1001,'张三')"));
    CustomerRules customers(session, *dm, messages);
    customers.Open();
    EXPECT_FALSE(customers.Print(0)); // right 235
    EXPECT_FALSE(customers.Print(1));
    // The right counts from the next call on; the customer rules are neither rebuilt nor reopened.
    business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (1001,235)"));
    const std::optional<PrintJob> exported = customers.Print(1);
    ASSERT_TRUE(exported);
    // An export is a job as well, recognised by its empty template name.
    EXPECT_TRUE(exported->templateName.isEmpty());
    // The repair sheet checks no right; an empty list prints nothing.
    SupplierRules suppliers(session, *dm, messages);
    suppliers.Open();
    EXPECT_TRUE(suppliers.Print(2));
    // The operator is the same as for the successful print above, so the refusal that follows
    // comes from the empty list alone.
    business->exec(QStringLiteral("delete from 供货商资料"));
    suppliers.Open();
    EXPECT_FALSE(suppliers.Print(2));
}

TEST_P(RegisterOutputsTest, APictureIsStoredOnlyAsAPictureAndGoesWithItsRow)
{
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=0")); // deletable
    CustomerRules customers(session, *dm, messages);
    SupplierRules suppliers(session, *dm, messages);
    EmployeeRules employees(session, *dm, messages);
    // Pictures are stored under the kind and the row's number. The owners 7, 8 and 3 are the rows
    // seeded in SetUp.
    const struct {
        RegisterRules &rules;
        const char *kind;
        int owner;
    } cases[] = {{customers, "客户", 7}, {suppliers, "供货商", 8}, {employees, "雇员", 3}};
    for (const auto &c : cases) {
        const auto pictures = [&] {
            return business
                ->scalar(
                    QStringLiteral("select count(*) from 图片库 where 类别=:k and 图片编号=:o"),
                    {{"k", QString::fromUtf8(c.kind)}, {"o", c.owner}})
                .toInt();
        };
        c.rules.Open();
        ASSERT_TRUE(c.rules.list().locate(c.rules.kind().key, c.owner)) << c.kind;
        // The question comes before the bytes are checked, and its wording depends on whether the
        // row has a picture: 新增 here, 修改 once the red one is stored.
        EXPECT_FALSE(c.rules.StorePicture(QByteArrayLiteral("no picture")));
        EXPECT_EQ(messages.shown.last(), QStringLiteral("图片没有正确保存，请重新操作。"));
        EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增图片？"));
        EXPECT_TRUE(c.rules.StorePicture(TestJpeg(Qt::red)));
        EXPECT_TRUE(c.rules.StorePicture(TestJpeg(Qt::blue)));
        EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改图片？"));
        // The second picture replaces the first and does not add a row. Picture() must then return
        // the stored bytes unchanged.
        EXPECT_EQ(pictures(), 1) << c.kind;
        EXPECT_EQ(c.rules.Picture(), TestJpeg(Qt::blue));
        // Not while a row is being entered: it has no number of its own yet.
        ASSERT_TRUE(c.rules.New());
        EXPECT_FALSE(c.rules.StorePicture(TestJpeg(Qt::red)));
        c.rules.Cancel();
        // New has moved the register away from the seeded row, so it is located again before
        // Delete.
        ASSERT_TRUE(c.rules.list().locate(c.rules.kind().key, c.owner));
        EXPECT_TRUE(c.rules.Delete()) << c.kind << messages.shown.join(u'|').toStdString();
        // The picture is in a table of its own, so Delete has to remove it along with the row or
        // it would be left without an owner.
        EXPECT_EQ(pictures(), 0) << c.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterOutputsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
