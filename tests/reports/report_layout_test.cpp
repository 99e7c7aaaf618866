#include "reports/purchase_reports.h"
#include "reports/report_layout.h"
#include "reports/sales_order_reports.h"
#include "reports/sales_reports.h"
#include "reports/stock_reports.h"
#include "reports/till_reports.h"
#include "reports/trade_report_members.h"

#include "common/report/report.h"
#include "common/report/report_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The default layout installs where the folder has only the plain one, binds the member's data
// name and groups, and a layout the operator designed is kept.
TEST(ReportLayout, InstallsTheMembersLayoutWhereTheFolderLacksOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    const ReportMember &member = GoodsFlowReport();
    ASSERT_TRUE(InstallMemberLayout(folder.path(), member));
    const QString path = ReportTemplatePath(folder.path(), QStringLiteral("商品流动明细表"));
    std::optional<ReportTemplate> layout = LoadTemplateFile(path);
    ASSERT_TRUE(layout);
    QStringList groups;
    QString detailData;
    QStringList texts;
    for (const ReportBand &band : layout->bands) {
        if (band.kind == BandKind::GroupHeader)
            groups << band.groupField;
        if (band.kind == BandKind::Detail)
            detailData = band.dataset;
        for (const ReportItem &item : band.items)
            texts << item.text;
    }
    EXPECT_EQ(groups, (QStringList{"日期", "单号"}));
    EXPECT_EQ(detailData, QStringLiteral("商品流动明细"));
    EXPECT_TRUE(texts.contains(QStringLiteral("${单据标题}")));
    EXPECT_TRUE(texts.contains(QStringLiteral("${查询内容}")));
    EXPECT_EQ(layout->page.size, QStringLiteral("Letter"));

    layout->title = QStringLiteral("designed");
    ASSERT_TRUE(SaveTemplateFile(*layout, path));
    ASSERT_TRUE(InstallMemberLayout(folder.path(), member));
    EXPECT_EQ(LoadTemplateFile(path)->title, QStringLiteral("designed"));
}

// Every trade report's template gets a default layout bound to the member's data name.
TEST(ReportLayout, EveryTradeReportGetsALayoutForItsDataName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    for (const ReportMember *member : TradeReportMembers()) {
        SCOPED_TRACE(member->windowClass.toStdString());
        ASSERT_TRUE(InstallMemberLayout(folder.path(), *member));
        const std::optional<ReportTemplate> layout =
            LoadTemplateFile(ReportTemplatePath(folder.path(), member->print.templateName));
        ASSERT_TRUE(layout);
        QStringList data;
        for (const ReportBand &band : layout->bands)
            if (band.kind == BandKind::Detail)
                data << band.dataset;
        EXPECT_EQ(data, QStringList{member->print.dataName});
    }
}

// An operator without the till lines' cost right prints their default layout without the cost
// columns; a layout the operator designed is printed as it is (its cost fields find no data).
TEST(ReportLayout, TheDefaultLayoutLeavesOutWithheldColumnsButADesignedOneIsKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    const ReportMember &member = TillLinesReport();
    ASSERT_TRUE(InstallMemberLayout(folder.path(), member));
    const std::optional<ReportTemplate> layout =
        MemberLayoutWithout(folder.path(), member, 0, TillCostColumns());
    ASSERT_TRUE(layout);
    QStringList fields, texts;
    for (const ReportBand &band : layout->bands)
        for (const ReportItem &item : band.items) {
            fields << item.field;
            texts << item.text;
        }
    EXPECT_TRUE(fields.contains(QStringLiteral("销售金额")));
    for (const QString &cost : TillCostColumns()) {
        EXPECT_FALSE(fields.contains(cost)) << cost.toStdString();
        EXPECT_FALSE(texts.contains(cost)) << cost.toStdString();
    }

    ReportTemplate designed = MemberLayout(member);
    designed.title = QStringLiteral("designed");
    ASSERT_TRUE(
        SaveTemplateFile(designed, ReportTemplatePath(folder.path(), member.print.templateName)));
    EXPECT_FALSE(MemberLayoutWithout(folder.path(), member, 0, TillCostColumns()));
}
