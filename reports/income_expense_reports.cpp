/*
 * Defines the two reports on other income and expense, one listing the lines of 收支明细视图 and one
 * summing them per subject and department. Both members start from kindMember() and share the
 * helpers for condition, label and print variables, so the two windows filter and describe their
 * data alike. Each member is built once, on the first call, and shared as a constant. Whatever
 * changes between runs therefore reaches the callbacks through the request, filter or frame they
 * are given.
 */
#include "reports/income_expense_reports.h"
#include "reports/member_parts.h"

#include "core/data/database.h"

#include <QSqlQuery>

namespace {

using Variables = QList<QPair<QString, QVariant>>;

// " and 收支=<kind> and <dates>…": the lines of the chosen kind, dates as whole days, the
// window's branch and the subject and department texts found anywhere in the names.
QString kindWhere(ReportRequest &r)
{
    // The text continues an existing where, which is why the detail statement ends in "where 1=1".
    // Choice 1 of the kind selector gives 收支 = 1 and choice 0 gives 0; text 0 is the subject box
    // and text 1 the department box.
    return r.dates(QStringLiteral("v.收支日期"), true) +
           r.equals(QStringLiteral("v.收支"),
                    IsIncomeKind(r.filter) ? QStringLiteral("1") : QStringLiteral("0"), true) +
           r.branch(QStringLiteral("v.shopid")) +
           r.contains(QStringLiteral("v.科目名称"), r.filter.text(0), true) +
           r.contains(QStringLiteral("v.部门名称"), r.filter.text(1), true);
}

QString kindLabel(const ReportFrame &frame, const char *title)
{
    const ReportFilter &f = frame.filter;
    // The four texts go into one arg() call, which replaces all places in a single pass, so a "%1"
    // typed into a box stays as typed.
    return QStringLiteral("%1【部门=%2】【%3】【收支项目=%4】")
               .arg(QString::fromUtf8(title), f.text(1), choiceText(frame, 0), f.text(0)) +
           rangeLabel(f);
}

// Takes both titles and picks one by the kind. Total 0 is the count and total 1 the amount, so
// these positions must match each member's totals.
Variables kindVariables(const ReportFrame &frame, const char *income, const char *expense)
{
    const ReportFilter &f = frame.filter;
    const bool isIncome = IsIncomeKind(f);
    return {
        variable("收支类别", isIncome ? QStringLiteral("其它收入") : QStringLiteral("其它支出")),
        variable("单据标题",
                 frame.session().CompanyName + QString::fromUtf8(isIncome ? income : expense)),
        variable("单据总计", isIncome ? QStringLiteral("其它收入总金额：")
                                      : QStringLiteral("其它支出总金额：")),
        variable("查询明细类别", f.text(0)),
        variable("查询收支部门", f.text(1)),
        variable("开始日期", dayText(f.from)),
        variable("结束日期", dayText(f.to)),
        variable("收支数量", frame.totalText(0)),
        variable("收支金额", frame.totalText(1))};
}

// The kind, subject and department boxes, the dates from the month's first day, the branch.
void kindMember(ReportMember &m)
{
    m.dates = ReportDates::Always;
    m.monthAtOpen = true;
    // The position in this list is the index used by choice() and text(): 0 for f1, 1 for f2. f1
    // has no list statement, since its items depend on the kind and come from
    // IncomeExpenseSubjects(). In f2's statement the union drops duplicates, so a company row that
    // also passes the branch condition is listed once.
    m.selectors = {
        {QStringLiteral("f1"), {QStringLiteral("其它开支"), QStringLiteral("其它收入")}, {}, {}, 0},
        // The operator's branch's departments and the company itself.
        {QStringLiteral("f2"),
         {QStringLiteral("收支部门")},
         QStringLiteral(
             "select d.部门名称 from (select 编号,部门名称 from 部门资料{branchWhere}) d "
             "union select 部门名称 from 部门资料 where 编号=0 order by 1"),
         {},
         0}};
    m.print.needsRows = true;
    m.exportWithBranch = false;
    // A function and not a fixed title, because the member is shared while the kind can change
    // before each export.
    m.exportTitleFor = [](const ReportFilter &f) {
        return IsIncomeKind(f) ? QStringLiteral("收入明细") : QStringLiteral("支出明细");
    };
}

} // namespace

// The number is cast to text so that like can test its first digits: for expenses 508 and 50812
// match, 5018 does not. The names come in the order of the subject numbers, and the list is empty
// when none match.
QStringList IncomeExpenseSubjects(Database &db, bool income)
{
    QSqlQuery subjects = db.exec(
        QStringLiteral("select 科目名称 from 财_会计科目 where cast(科目编号 as varchar(20)) like "
                       ":kind order by 科目编号"),
        {{QStringLiteral("kind"), income ? QStringLiteral("502%") : QStringLiteral("508%")}});
    QStringList names;
    while (db.next(subjects))
        names << subjects.value(0).toString();
    return names;
}

const ReportMember &IncomeExpenseDetailReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkzmxfrm");
        m.caption = QStringLiteral("其它收支明细报表");
        m.picture = QStringLiteral("A-41.bmp");
        kindMember(m);
        m.columns = {
            hiddenColumn("收支日期", kReportDate),
            column("单号", "单号", ReportFooter::Count, "0"),
            column("部门名称"),
            column("类别", "科目编号"),
            column("科目名称"),
            column("说明"),
            column("金额", "开支金额", ReportFooter::Sum, "总计金额：￥0.##", kReportMoney),
            hiddenColumn("编号"),
        };
        // 单号 is hidden by position, so a column put before it would shift the index. It stays in
        // the list because the groups and the count in m1 use it.
        m.columns[1].hidden = true;
        m.groups = {QStringLiteral("收支日期"), QStringLiteral("单号")};
        m.summaries = {{QStringLiteral("（小计金额）：￥0.##"), QStringLiteral("金额")}};
        // The order matters: kindVariables() reads these totals by index, and the window finds its
        // amount column through the second one.
        m.totals = {total("m1", "统计数量（笔）：", "单号", "0"),
                    total("m2", "总计金额：", "金额", "0.##")};
        m.band = QStringLiteral("{label}");
        m.label = [](const ReportFrame &frame) { return kindLabel(frame, "其它收支明细分析"); };
        m.print.templateName = QStringLiteral("开支收入明细报表");
        m.print.dataName = QStringLiteral("开支收入明细");
        m.statement = [](ReportRequest &r) {
            ReportQuery query;
            query.select =
                QStringLiteral("select v.* from 收支明细视图 v where 1=1") + kindWhere(r);
            // Copied only after kindWhere(r) has run, as building the conditions can add their
            // values to the request.
            query.params = r.params;
            // Begins with the two group fields, so that the lines of one day and one document
            // stand together.
            query.order = {QStringLiteral("收支日期"), QStringLiteral("单号"),
                           QStringLiteral("编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            return kindVariables(frame, "其它收入明细资料", "其它支出明细资料");
        };
        return m;
    }();
    return member;
}

const ReportMember &IncomeExpenseSummaryReport()
{
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TYkzhzfrm");
        m.caption = QStringLiteral("其它收支汇总报表");
        m.picture = QStringLiteral("A-39.bmp");
        kindMember(m);
        m.columns = {
            column("部门", "部门编号"),
            column("部门名称"),
            column("类别", "科目编号"),
            column("科目名称"),
            column("收支总额", "支出总额", ReportFooter::Sum, "总计金额：￥0.##", kReportMoney),
            column("编号", "编号", ReportFooter::Count, "0"),
        };
        // Hides 编号, which must therefore stay last; the count in m1 is still taken from it.
        m.columns.last().hidden = true;
        m.groups = {QStringLiteral("部门名称")};
        m.summaries = {{QStringLiteral("（小计金额）：￥0.##"), QStringLiteral("收支总额")}};
        m.totals = {total("m1", "统计数量（笔）：", "编号", "0"),
                    total("m2", "总计金额：", "收支总额", "0.##")};
        m.band = QStringLiteral("{label}");
        m.label = [](const ReportFrame &frame) { return kindLabel(frame, "其它收支汇总分析"); };
        m.print.templateName = QStringLiteral("开支收入汇总报表");
        m.print.dataName = QStringLiteral("开支收入汇总");
        m.statement = [](ReportRequest &r) {
            // 编号 is the row's position in the result, the same however often it is read.
            ReportQuery query;
            // The inner select makes one row per subject and department: two lines of 30 and 20
            // for the same pair become one row of 50, which m1 counts once. The numbering sorts by
            // all four grouped columns, so no two rows tie and their numbers are repeatable.
            query.select =
                QStringLiteral("select s.*,row_number() over (order by s.类别,s.部门,s.科目名称,"
                               "s.部门名称) as 编号 from (select v.类别,v.科目名称,sum(v.金额) as "
                               "收支总额,v.部门,v.部门名称 from 收支明细视图 v where 1=1") +
                kindWhere(r) + QStringLiteral(" group by v.类别,v.科目名称,v.部门,v.部门名称) s");
            query.params = r.params;
            query.order = {QStringLiteral("编号")};
            return query;
        };
        m.printVariables = [](const ReportFrame &frame) {
            return kindVariables(frame, "其它收入汇总资料", "其它支出汇总资料");
        };
        return m;
    }();
    return member;
}
