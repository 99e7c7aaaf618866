/*
 * Describes four reports as ReportMember values: columns, selectors, totals, print forms and the
 * callbacks that build the query and the print variables. Each description is built once, on the
 * first call of its function, and handed out by reference. The two open-item reports share
 * openItems() and differ in which amount counts as positive; the two settlement reports share
 * settlementMember() and settlements(). The print variables read the frame's totals by position,
 * so the order of m.totals and the helpers that index it must change together.
 */
#include "reports/debt_reports.h"
#include "reports/member_parts.h"

#include "common/report/report_source.h"
#include "common/routines/session.h"
#include "core/data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using Variables = QList<QPair<QString, QVariant>>;

// " and (a like :p or b like :q)": the typed text found in any of the columns; an empty text
// keeps the rows where any of them is not null.
QString anyContains(ReportRequest &r, const QStringList &columns, const QString &text)
{
    // contains() returns a condition that starts with " and ". That prefix is cut off so that the
    // conditions can be joined with "or", and one " and (...)" is put around the whole; without
    // the brackets the "or" would escape the other filters.
    QStringList each;
    for (const QString &column : columns)
        each << r.contains(column, text, true).mid(QStringLiteral(" and ").size());
    return QStringLiteral(" and (%1)").arg(each.join(QStringLiteral(" or ")));
}

// The open items of one side, unsettled. `own` is the amount that counts positive for the
// side, `other` the one that counts negative; a row with both amounts non-zero leaves 已结 and
// 结算余额 empty, one with both zero shows −结算金额 and 结算金额.
ReportQuery openItems(ReportRequest &r, const char *view, const char *own, const char *other)
{
    // For the customer side, 借款 100, 贷款 0 and 结算金额 30 give 已结 30, 结算余额 70 and 差额 100. The opposite
    // row, 借款 0, 贷款 40 and 结算金额 10, gives −10, −30 and −40. The columns can therefore be summed
    // across both kinds: 差额 60 less 已结 20 leaves 结算余额 40.
    const QString o = QString::fromUtf8(own), t = QString::fromUtf8(other);
    ReportQuery query;
    // "where 1=1" lets each filter piece begin with " and ", whether or not the others are empty.
    // The placeholders are filled before the pieces are appended, so they touch only this literal.
    query.select =
        QStringLiteral(
            "select v.*,case when v.%2=0 then -v.结算金额 when v.%3=0 then v.结算金额 end as 已结,"
            "case when v.%2=0 then v.结算金额-v.%3 when v.%3=0 then v.%2-v.结算金额 end "
            "as 结算余额,v.%2-v.%3 as 差额 from %1 v where 1=1")
            .arg(QString::fromUtf8(view), o, t) +
        anyContains(r, {QStringLiteral("v.名称"), QStringLiteral("v.联系人")}, r.filter.text(0)) +
        r.dates(QStringLiteral("v.业务日期"), false) + QStringLiteral(" and v.结算=0") +
        r.branch(QStringLiteral("v.shopid"));
    // Taken after the select is built, because the filter helpers called there collect their bound
    // values in r.
    query.params = r.params;
    query.order = {QStringLiteral("业务日期"), QStringLiteral("自动编号")};
    return query;
}

// {branchWhere} stays in the text to be replaced later. It follows the view's name directly, so
// its replacement has to bring its own "where" or be empty. Keeping it inside the derived table
// leaves the outer query free to have a "where" of its own in either case. "distinct" lists a
// party with several open items once.
QString openItemsList(const char *view)
{
    // The operator's own branches, as the default list at open is.
    return QStringLiteral("select distinct 名称 from (select 名称,结算 from %1{branchWhere}) v "
                          "where v.结算=0 and v.名称 is not null order by 名称")
        .arg(QString::fromUtf8(view));
}

// Pairs masks with columns by position, so callers pass at least four masks in the order 借款, 贷款,
// 已结, 结算余额.
QList<ReportMember::Summary> summaries(const QStringList &masks)
{
    const QStringList columns{QStringLiteral("借款"), QStringLiteral("贷款"),
                              QStringLiteral("已结"), QStringLiteral("结算余额")};
    QList<ReportMember::Summary> all;
    for (int i = 0; i < columns.size(); ++i)
        all.push_back({masks[i], columns[i], ReportFooter::Sum});
    return all;
}

// Totals 0, 1 and 2 are 差额, 已结 and 结算余额, as both open-item reports list them in m.totals.
// Reordering that list would print the sums under the wrong names.
Variables debtVariables(const ReportFrame &frame, const char *title)
{
    return titled(frame, title) << variable("欠款总额", frame.totalNumberText(0))
                                << variable("已结总额", frame.totalNumberText(1))
                                << variable("结算余额", frame.totalNumberText(2));
}

// The receipts or payments of a date range whose party's name holds the typed text.
ReportQuery settlements(ReportRequest &r, const char *view, const char *party)
{
    // The filter uses the name qualified with "v.", the order list the bare column name. Ordering
    // by party first keeps the rows of one party together, then by day and serial number.
    const QString name = QStringLiteral("v.") + QString::fromUtf8(party);
    ReportQuery query;
    query.select = QStringLiteral("select v.* from %1 v where 1=1").arg(QString::fromUtf8(view)) +
                   r.dates(QStringLiteral("v.日期"), true) + r.branch(QStringLiteral("v.shopid")) +
                   r.contains(name, r.filter.text(0), true);
    query.params = r.params;
    query.order = {QString::fromUtf8(party), QStringLiteral("日期"), QStringLiteral("流水号")};
    return query;
}

// Puts the typed party in front of the date range given by the overload for the filter alone:
// choice "客户名称" with the text "ABC" starts the label with 【客户名称=ABC】.
QString rangeLabel(const ReportFrame &frame, const char *choice)
{
    const ReportFilter &f = frame.filter;
    return QStringLiteral("【%1=%2】").arg(QString::fromUtf8(choice), f.text(0)) + rangeLabel(f);
}

// `party` and `amount` are names of print variables, which differ between the two reports. Total 0
// is the number of entries and total 1 the sum of 金额, in the order settlementMember() sets.
Variables settlementVariables(const ReportFrame &frame, const char *title, const char *party,
                              const char *amount)
{
    const ReportFilter &f = frame.filter;
    return titled(frame, title) << variable(party, f.text(0))
                                << variable("开始日期", dayText(f.from))
                                << variable("结束日期", dayText(f.to))
                                << variable("业务数量", frame.totalNumberText(0))
                                << variable(amount, frame.totalNumberText(1));
}

// Sets what both settlement reports have in common. Callers run it before their own settings,
// since they then complete m.totals[0], which is left without a column here because the party's
// column is named differently in each view.
void settlementMember(ReportMember &m, const char *choice)
{
    m.dates = ReportDates::Always;
    m.monthAtOpen = true;
    m.groupPanel = false;
    m.totals = {total("m1", "业务明细(笔)：", "", "#"),
                total("m2", "已结总额：", "金额", "￥0.00")};
    m.openField = QStringLiteral("单号");
    m.exportWithBranch = false;
    // The lambda keeps the pointer, not a copy of the text, and lives as long as the static
    // description, so `choice` has to be a string literal or something equally lasting.
    m.label = [choice](const ReportFrame &frame) { return rangeLabel(frame, choice); };
}

// The allocation lines of the payments the query lists, each with its purchase's date.
QList<ReportData::Item> paymentLines(ReportFrame &frame, Database &db)
{
    // The frame's own query, with the same parameters, serves as a derived table, so the lines
    // belong to exactly the payments that the current filter lists. It can be nested because its
    // sort order is held apart from the select. The left join keeps a line whose 单据号 matches no
    // purchase, with an empty 业务日期.
    QSqlQuery lines = db.exec(
        QStringLiteral("select d.自动编号,d.单号,d.单据号,d.总金额,d.结算金额,d.本次款项,"
                       "p.进货日期 as 业务日期 from 财_结算明细 d "
                       "join (select r.单号 from (%1) r) s on s.单号=d.单号 "
                       "left join 进货主表 p on p.进货单号=d.单据号 order by d.单号,d.自动编号")
            .arg(frame.query().select),
        frame.query().params);
    // The names are read from the result, so they follow the select by themselves; the types
    // further down do not.
    QStringList fields;
    for (int i = 0; i < lines.record().count(); ++i)
        fields << lines.record().fieldName(i);
    // The rows are copied out, so the table source does not depend on the query after this
    // function returns.
    QList<QVariantList> rows;
    while (db.next(lines)) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << lines.value(i);
        rows << row;
    }
    // One type for each of the seven selected columns, by position: the number, two defaults for
    // 单号 and 单据号, three amounts and the date. A column added to the select needs its type at the
    // same place.
    const QList<FieldType> types{
        {FieldType::Kind::Integer}, {}, {}, kReportMoney, kReportMoney, kReportMoney, kReportDate};
    return {{QStringLiteral("供应商结账明细"), std::make_shared<TableSource>(fields, rows, types)}};
}

} // namespace

// Customers owe the firm here, so 借款 is the positive side and 贷款 the negative one.
const ReportMember &CustomerDebtReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYxswskfrm");
        m.caption = QStringLiteral("客户未收款统计报表");
        m.picture = QStringLiteral("A-2.bmp");
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("客户名称")},
                        openItemsList("客户结算视图"),
                        {},
                        0}};
        m.columns = {
            column("单位编号"),
            column("业务日期", "", ReportFooter::None, "", kReportDate),
            column("名称", "应收款客户名称"),
            column("单号", "业务单号", ReportFooter::Count, "业务= 0 项"),
            column("备注", "业务类别"),
            column("借款", "应收款项", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("贷款", "应付款项", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("已结", "已结款项", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("结算余额", "结算余额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("期限日期", "收款期限", ReportFooter::None, "", kReportDate),
            column("差额", "", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        // 差额 is hidden in the grid but must stay in the list, because total m1 sums it. The call
        // hides whichever column is last, so a new column belongs before it.
        m.columns.last().hidden = true;
        m.summaries = summaries(
            {QStringLiteral("应收款项=￥#.00"), QStringLiteral("应付款项=￥#.00"),
             QStringLiteral("已结算金额=￥#.00"), QStringLiteral("未收款项总计：￥0.00")});
        // debtVariables() reads these three by index, so their order is fixed.
        m.totals = {total("m1", "应收款项：", "差额", "￥0.00"),
                    total("m2", "已结款项：", "已结", "￥0.00"),
                    total("m3", "结余总额：", "结算余额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("{label}客户未收款明细分析{branch}");
        m.exportTitle = QStringLiteral("客户未收款明细分析");
        m.print = {QStringLiteral("客户欠款明细"), QStringLiteral("客户欠款明细")};
        m.redWhenPositive = QStringLiteral("贷款");
        m.statement = [](ReportRequest &r) { return openItems(r, "客户结算视图", "借款", "贷款"); };
        m.printVariables = [](const ReportFrame &frame) {
            return debtVariables(frame, "客户欠款未付明细报表");
        };
        return m;
    }();
    return member;
}

// Mirrors the customer report with the sides exchanged: what is owed to the supplier, 贷款, counts
// positive.
const ReportMember &SupplierDebtReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYjhwffrm");
        m.caption = QStringLiteral("供应商未付款统计报表");
        m.picture = QStringLiteral("A-3.bmp");
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("供应商名称")},
                        openItemsList("供应商结算视图"),
                        {},
                        0}};
        m.columns = {
            column("编号"),
            column("名称", "供应商名称"),
            column("业务日期", "", ReportFooter::None, "", kReportDate),
            column("单号", "", ReportFooter::Count, "业务= 0 项"),
            column("备注"),
            column("借款", "应收款项", ReportFooter::Sum, "￥#.00", kReportMoney),
            column("贷款", "应付款项", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("已结", "已结金额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("结算余额", "结算余额", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("期限日期", "", ReportFooter::None, "", kReportDate),
            column("差额", "", ReportFooter::Sum, "￥0.00", kReportMoney),
        };
        m.columns.last().hidden = true;
        m.summaries =
            summaries({QStringLiteral("应收款项=￥#.##"), QStringLiteral("应付款项=￥#.##"),
                       QStringLiteral("已结金额=￥#.##"), QStringLiteral("结算余额=￥#.##")});
        m.totals = {total("m1", "应付金额：", "差额", "￥0.00"),
                    total("m2", "已结总额：", "已结", "￥0.00"),
                    total("m3", "结余应付：", "结算余额", "￥0.00")};
        m.openField = QStringLiteral("单号");
        m.band = QStringLiteral("{label}供应商未付款明细分析{branch}");
        m.exportTitle = QStringLiteral("供应商未付款明细分析");
        m.exportWithBranch = false;
        m.print = {QStringLiteral("供应商未付款明细"), QStringLiteral("供应商未付款明细")};
        // Set after m.print is assigned, since the assignment replaces the whole form and would
        // discard it.
        m.print.needsRows = true;
        m.redWhenPositive = QStringLiteral("借款");
        m.statement = [](ReportRequest &r) {
            // With the amounts swapped, 贷款 100, 借款 0 and 结算金额 30 give 已结 30 and 结算余额 70, the same
            // signs a customer's receivable has on its side.
            return openItems(r, "供应商结算视图", "贷款", "借款");
        };
        m.printVariables = [](const ReportFrame &frame) {
            return debtVariables(frame, "供应商未付款明细报表");
        };
        return m;
    }();
    return member;
}

// Lists the receipts from customers in a date range, on the common settings of settlementMember().
const ReportMember &CustomerReceiptsReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkfjzfkmxfrm");
        m.caption = QStringLiteral("客户已结算明细报表");
        m.picture = QStringLiteral("A-38.bmp");
        settlementMember(m, "客户名称");
        // The names come from the customer records and not from the open items, so a customer who
        // has settled everything can still be chosen.
        m.selectors = {
            {QStringLiteral("f1"),
             {QStringLiteral("客户名称")},
             QStringLiteral(
                 "select 名称 from Zorvik_客户资料{branchWhere} order by 公私 desc,名称"),
             {},
             0}};
        m.columns = {
            column("单号"),
            column("日期", "", ReportFooter::None, "", kReportDate),
            column("客户名称", "", ReportFooter::Count, "已收款业务= 0 笔"),
            column("金额", "", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("开单人", "制单人"),
            column("结算账户"),
            column("备注"),
        };
        // Completes the entry count that settlementMember() leaves without a column; the view
        // names the party 客户名称.
        m.totals[0].column = QStringLiteral("客户名称");
        m.band = QStringLiteral("客户已结算明细报表{label}");
        m.exportTitle = QStringLiteral("客户已结算明细报表");
        m.print = {QStringLiteral("客户已结算明细"), QStringLiteral("客户已结算明细")};
        m.statement = [](ReportRequest &r) {
            return settlements(r, "客户结账明细视图", "客户名称");
        };
        m.printVariables = [](const ReportFrame &frame) {
            return settlementVariables(frame, "客户已结算明细报表", "客户名称", "收款金额");
        };
        return m;
    }();
    return member;
}

// The one report here with extra print data: besides the payments, paymentLines() supplies the
// documents each payment was allocated to.
const ReportMember &SupplierPaymentsReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYgysfkmxfrm");
        m.caption = QStringLiteral("供应商结算明细报表");
        m.picture = QStringLiteral("A-37.bmp");
        settlementMember(m, "供应商名称");
        m.selectors = {{QStringLiteral("f1"),
                        {QStringLiteral("供应商名称")},
                        openItemsList("供应商结算视图"),
                        {},
                        0}};
        m.columns = {
            column("单号"),
            column("日期", "", ReportFooter::None, "", kReportDate),
            column("供货商名称", "", ReportFooter::Count, "已收款业务= 0 笔"),
            column("联系姓名"),
            column("金额", "", ReportFooter::Sum, "￥0.00", kReportMoney),
            column("付款方式"),
            column("付款账户"),
            column("备注"),
            column("开单人", "制单人"),
        };
        // The view spells the party's column 供货商名称, while the selector, the label and the print
        // variable say 供应商名称. Queries and columns have to use the view's spelling.
        m.totals[0].column = QStringLiteral("供货商名称");
        m.band = QStringLiteral("供应商已结算明细报表{label}");
        m.exportTitle = QStringLiteral("供应商已结账明细");
        m.print = {QStringLiteral("供应商结账汇总"), QStringLiteral("供应商结账汇总")};
        m.print.caption = QStringLiteral("打印供应商付款汇总报表");
        // The details print binds the same data under its own template.
        ReportPrintForm details = m.print;
        // `details` is a copy of m.print, so it is taken once the shared settings are complete;
        // only the template and the caption differ.
        details.templateName = QStringLiteral("供应商结账明细");
        details.caption = QStringLiteral("打印供应商付款明细报表");
        m.morePrints = {details};
        m.pagePrintCaption = QStringLiteral("打印统计页面");
        m.statement = [](ReportRequest &r) {
            return settlements(r, "供应商结账明细视图", "供货商名称");
        };
        m.printData = paymentLines;
        m.printVariables = [](const ReportFrame &frame) {
            // The title is passed empty because the first variable's value is replaced by the
            // company's name. This counts on titled() putting its title entry at index 0.
            Variables all = settlementVariables(frame, "", "供应商名称", "付款金额");
            all[0].second = frame.session().CompanyName;
            return all;
        };
        return m;
    }();
    return member;
}
