/*
 * Compares the print jobs that the record rules hand out with the names their report layouts rely
 * on. A table gives the expected template, data names and variables for each rules class and print
 * index. The loop opens the rules, takes the job and compares these first. If a layout file is
 * then found among the resources, its variable references and field items are looked up in what
 * the job supplies, so a renamed column or variable fails here.
 */
#include "common/report/report_source.h"
#include "common/report/report_template.h"
#include "service/projects/project_rules.h"
#include "service/projects/web_contract_rules.h"
#include "service/quotes/quote_rules.h"
#include "service/register/brand_computer_rules.h"
#include "service/repairs/repair_rules.h"
#include "tests/service/service_record_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// The layouts the program brings are resources of the report library.
static const bool kLayoutsLoaded = [] {
    // Qt does not allow this macro inside a namespace, so it stands above the anonymous one.
    // Resources linked in from a static library may otherwise stay unregistered, and the layouts
    // under :/report would not be found. As the initialiser of a static it runs before any test.
    Q_INIT_RESOURCE(report_files);
    return true;
}();

namespace {

// Variables SetPrintVars gives every print.
const QStringList CommonVariables = {"机器号",   "操作员",   "公司名称", "单据电话",
                                     "单据地址", "打印日期", "页码",     "总页数"};

class RecordPrintTest : public ServiceRecordFixture {};

// Each record window's print: its template, data names and own variables; a layout the program
// brings reads only fields of the bound list and variables that are set, and prints no password.
TEST_P(RecordPrintTest, EachPrintBindsWhatItsLayoutReads)
{
    // index tells apart several prints of one rules class, such as 0 to 2 for BrandComputerRules.
    // With ownLayout false no layout file may be found, and the case ends after the names are
    // compared.
    struct Case {
        std::function<std::unique_ptr<RecordRules>()> make;
        int index;
        const char *templateName;
        QStringList dataNames;
        QStringList variables;
        bool ownLayout;
    };
    const QList<Case> cases = {
        {[&] { return std::make_unique<RepairRules>(session, *dm, messages); },
         0,
         "返修客户回执",
         {"返修资料"},
         {"标题", "制单人员", "接修人员"},
         true},
        {[&] { return std::make_unique<BrandComputerRules>(session, *dm, messages); },
         0,
         "新装电脑保修卡",
         {"新购机资料"},
         {},
         true},
        {[&] { return std::make_unique<BrandComputerRules>(session, *dm, messages); },
         1,
         "新装电脑登记资料",
         {"新购机资料"},
         {},
         true},
        {[&] { return std::make_unique<BrandComputerRules>(session, *dm, messages); },
         2,
         "新装电脑明细资料",
         {"新购机资料"},
         {},
         false},
        {[&] { return std::make_unique<QuoteRules>(session, *dm, messages); },
         0,
         "组装电脑报价单",
         {"电脑报价资料"},
         {"合计总金额"},
         true},
        {[&] { return std::make_unique<QuoteRules>(session, *dm, messages); },
         1,
         "组装电脑询价单",
         {"电脑报价资料"},
         {"合计总金额"},
         true},
        {[&] { return std::make_unique<ContractRules>(session, *dm, messages, QString()); },
         0,
         "商务项目客户数据",
         {"商务工程资料"},
         {},
         false},
        {[&] { return std::make_unique<ProjectRules>(session, *dm, messages); },
         0,
         "商务工程分配单",
         {"商务工程资料", "工程跟进资料"},
         {"标题", "客户联系人", "规定到期时间", "接单人员", "接单日期", "移交人员", "移交部门",
          "移交日期", "结单人员", "结单日期", "跟进人员", "跟进日期"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateName);
        std::unique_ptr<RecordRules> rules = c.make();
        // Nothing is entered or saved: the comparison needs the field names of the opened lists,
        // not particular rows.
        rules->Open();
        const PrintJob job = rules->printJob(c.index);
        EXPECT_EQ(job.templateName, QString::fromUtf8(c.templateName));
        QStringList names;
        for (const ReportData::Item &item : job.data)
            names << item.name;
        // This has to stop the test on a mismatch, because positions found in names are used below
        // as indexes into job.data.
        ASSERT_EQ(names, c.dataNames);
        QStringList own;
        for (const auto &[name, value] : job.variables)
            own << name;
        EXPECT_EQ(own, c.variables);
        const std::optional<ReportTemplate> layout =
            LoadTemplateFile(QStringLiteral(":/report/layouts/%1.apt").arg(job.templateName));
        // Checked both ways: a missing layout fails, and so does one that turns up for a case
        // marked as having none.
        ASSERT_EQ(layout.has_value(), c.ownLayout);
        if (!layout)
            continue;
        const QStringList known = CommonVariables + own;
        // Captures the name between the braces, so ${单据电话} yields 单据电话.
        static const QRegularExpression reference(QStringLiteral("\\$\\{([^}]+)\\}"));
        for (const ReportBand &band : layout->bands)
            for (const ReportItem &item : band.items) {
                // Variables may stand in the text of an item of whatever kind, so this runs before
                // the items that are not fields are passed over.
                for (const auto &match : reference.globalMatch(item.text))
                    EXPECT_TRUE(known.contains(match.captured(1)))
                        << match.captured(1).toStdString();
                if (item.kind != ItemKind::Field)
                    continue;
                // The item's own data name wins over that of its band. If both are empty the first
                // data set of the job is meant, which for the project print is 商务工程资料.
                const QString dataName = item.dataset.isEmpty() ? band.dataset : item.dataset;
                const qsizetype bound =
                    names.indexOf(dataName.isEmpty() ? names.first() : dataName);
                // indexOf gives -1 for a data name the job does not supply, and at() below must
                // not be reached with that.
                ASSERT_GE(bound, 0) << dataName.toStdString();
                // As the report engine finds a field: PostgreSQL folds CPU and MODEM.
                EXPECT_TRUE(job.data.at(bound).source->fieldNames().contains(item.field,
                                                                             Qt::CaseInsensitive))
                    << item.field.toStdString();
                // A field name ending in 密 is what this test takes for a password column.
                EXPECT_FALSE(item.field.endsWith(QStringLiteral("密")));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordPrintTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordPrintTest);

} // namespace
