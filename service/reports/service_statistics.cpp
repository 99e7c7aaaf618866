/*
 * Describes the service ticket statistics as one ReportMember: selectors, columns, totals,
 * captions and the two queries over 维护资料视图. The member is built once and keeps nothing about a
 * search; its lambdas get the current filter through the request or frame they are called with.
 * Both queries start from ticketsOf and end in newestFirst, the search adding its condition and
 * date range in between. Selector and option indexes are cast to the enums of the header, so the
 * order of the lists and of the enums must stay the same.
 */
#include "service/reports/service_statistics.h"

#include "reports/member_parts.h"

#include "core/data/dialect.h"

namespace {

// The view's column each condition field searches.
const char *conditionColumn(int condition)
{
    switch (ServiceCondition(condition)) {
    case ServiceCondition::Contact:
        return "联系人";
    case ServiceCondition::Technician:
        return "维护员";
    case ServiceCondition::Department:
        return "类别名字";
    case ServiceCondition::Customer:
    case ServiceCondition::Any:
        break;
    }
    // Any shares the customer column, because the search statement still needs a column for its
    // null test when no condition is chosen.
    return "客户名称";
}

// Builds the statement for a list of values to pick from. Only %1 is filled in here; {branchWhere}
// stays in the text as a marker. It stands inside the subquery, so a where clause put there does
// not collide with the outer null test.
QString distinctValues(const char *column)
{
    return QStringLiteral("select distinct %1 from (select %1 from 维护资料视图{branchWhere}) v "
                          "where %1 is not null order by %1")
        .arg(QString::fromUtf8(column));
}

// The fragment is appended to an existing where clause, hence the leading " and"; the empty string
// leaves all tickets in. A null 收款 would satisfy neither comparison.
const char *paymentCondition(int option)
{
    switch (ServicePayment(option)) {
    case ServicePayment::Paid:
        return " and 收款<>0";
    case ServicePayment::Unpaid:
        return " and 收款=0";
    case ServicePayment::All:
        break;
    }
    return "";
}

// Falls back in the same way as paymentCondition, so an option outside the list is both unfiltered
// and labelled 所有业务.
const char *paymentLabel(int option)
{
    switch (ServicePayment(option)) {
    case ServicePayment::Paid:
        return "已收款业务";
    case ServicePayment::Unpaid:
        return "未收款业务";
    case ServicePayment::All:
        break;
    }
    return "所有业务";
}

// Shared by the refusal, the search statement and the print variables, so that all three agree on
// when the date range counts.
bool anyDate(const ReportFilter &filter)
{
    return ServiceDateKind(filter.choice(DateKindSelector)) == ServiceDateKind::Any;
}

// The ticket columns with the total charge, of the branch, in the payment filter.
QString ticketsOf(ReportRequest &r)
{
    // The "where 1=1" gives the optional fragments something to attach to. 维护收费 is worked out per
    // row: labour 50, call-out 30 and parts 20 give 100, and a null in one of the three makes the
    // whole sum null.
    return QStringLiteral("select v.*,v.人工收费+v.上门服务费+v.配件收费 as 维护收费 "
                          "from 维护资料视图 v where 1=1") +
           r.branch(QStringLiteral("v.shopid")) +
           QString::fromUtf8(paymentCondition(r.filter.option));
}

// Copies r.params, so whatever adds a parameter must run before this call. Passing ticketsOf(r) as
// an argument meets that, since arguments are evaluated before the body starts.
ReportQuery newestFirst(ReportRequest &r, const QString &select, int cap)
{
    ReportQuery query;
    query.select = select;
    query.params = r.params;
    // 自动编号 is the sort key and comes in through v.*; descending order puts the highest number
    // first.
    query.order = {QStringLiteral("自动编号")};
    query.descending = true;
    query.cap = cap;
    return query;
}

QString serviceLabel(const ReportFrame &frame)
{
    const ReportFilter &f = frame.filter;
    // Paid tickets of customer ABC by report day give 【已收款业务】【客户名称=ABC】【报障日期】 and then the range.
    // All four values go into one arg call, so a %1 typed by the operator is not mistaken for a
    // placeholder.
    return QStringLiteral("【%1】【%2=%3】【%4】")
               .arg(QString::fromUtf8(paymentLabel(f.option)), choiceText(frame, ConditionSelector),
                    f.text(ConditionSelector), choiceText(frame, DateKindSelector)) +
           rangeLabel(f);
}

} // namespace

const ReportMember &ServiceStatisticsReport()
{
    // A local static is built on the first call only, and the returned reference stays valid until
    // the program ends.
    static const ReportMember member = [] {
        ReportMember m;
        m.windowClass = QStringLiteral("TZWhzlcsfrm");
        m.caption = QStringLiteral("维护资料查询与统计");
        m.picture = QStringLiteral("D-10.bmp");
        m.dates = ReportDates::Always;
        m.monthAtOpen = true;
        m.branchButton = false;
        ReportSelector condition{QStringLiteral("f2"),
                                 {QStringLiteral("客户名称"), QStringLiteral("联系人"),
                                  QStringLiteral("维护员"), QStringLiteral("维护单位"),
                                  QStringLiteral("不限条件")},
                                 distinctValues("客户名称")};
        // Gives each condition its own value list at its own index, choice 2 reading 维护员 for
        // example. The loop relies on Any being the last enumerator.
        for (int choice = 0; choice < int(ServiceCondition::Any); ++choice)
            condition.choiceListSql << distinctValues(conditionColumn(choice));
        // Any has no values to offer; the empty entry keeps the list as long as the five choices.
        condition.choiceListSql << QString();
        condition.initialChoice = int(ServiceCondition::Any);
        ReportSelector dateKind{
            QString(),
            {QStringLiteral("报障日期"), QStringLiteral("完成日期"), QStringLiteral("不限日期")}};
        dateKind.initialChoice = int(ServiceDateKind::Any);
        m.selectors = {condition, dateKind};
        // The index of the button arrives as filter.option: 已收款 is 1, which is
        // ServicePayment::Paid and becomes 收款<>0.
        m.options = {QStringLiteral("全部"), QStringLiteral("已收款"), QStringLiteral("未收款")};
        m.optionsRerunLast = true;
        const char *money = "￥0.00";
        // The first name is the field, the second the heading, as with 类别名字 shown as 维修部门. The
        // three single charges have no footer; their sum is already in 维护收费. 自动编号 is carried
        // hidden as the sort key.
        m.columns = {
            column("维护员", "维护员"),
            column("维护单号", "维护单号"),
            column("报障日期", "报障日期"),
            column("完成日期", "完成日期"),
            flagColumn("完成", "完成"),
            flagColumn("收款", "收款"),
            column("维护收费", "维护收费", ReportFooter::Sum, money, kReportMoney),
            column("收款金额", "已收金额", ReportFooter::Sum, money, kReportMoney),
            column("利润", "利润小计", ReportFooter::Sum, money, kReportMoney),
            column("客户名称", "客户名称", ReportFooter::Count, "业务小计= 0 单"),
            column("型号品牌", "型号品牌"),
            flagColumn("本店购买", "本店购买"),
            flagColumn("保修期", "保修期"),
            flagColumn("软件维护", "软件维护"),
            flagColumn("硬件维护", "硬件维护"),
            column("故障原因", "故障原因"),
            column("解决办法", "解决办法"),
            column("人工收费", "人工收费", ReportFooter::None, "", kReportMoney),
            column("配件收费", "配件收费", ReportFooter::None, "", kReportMoney),
            column("上门服务费", "上门服务费", ReportFooter::None, "", kReportMoney),
            column("联系人", "联系人"),
            column("电话", "电话"),
            column("地址", "地址"),
            column("回执单号", "回执单号"),
            column("备注", "备注"),
            column("类别名字", "维修部门"),
            column("销售单号", "销售单号"),
            hiddenColumn("自动编号"),
        };
        m.summaries = {
            {QStringLiteral("业务共= 0 项"), QStringLiteral("客户名称"), ReportFooter::Count},
            {QStringLiteral("维护收费共= ￥0.00"), QStringLiteral("维护收费")},
            {QStringLiteral("已收款项共= ￥0.00"), QStringLiteral("收款金额")},
            {QStringLiteral("产生利润共= ￥0.00"), QStringLiteral("利润")}};
        // The order matters: printVariables picks the totals by position, 1 to 3 being charges,
        // collections and profit.
        m.totals = {total("m1", "合共单据（笔）：", "客户名称", "0"),
                    total("m2", "收款总额：", "维护收费", money),
                    total("m3", "已收金额：", "收款金额", money),
                    total("m4", "维护利润：", "利润", money)};
        m.band = QStringLiteral("维护数据分析统计{label}");
        m.exportTitle = QStringLiteral("维护资料统计分析");
        m.exportWithBranch = false;
        m.print.templateName = QStringLiteral("维护资料明细表");
        m.print.dataName = QStringLiteral("维护资料明细");
        m.print.titleVariable = QStringLiteral("表单标题");
        m.print.needsRows = true;
        m.label = serviceLabel;
        // An empty value with 不限日期 is refused whichever condition field is chosen; with a value or
        // a date kind the empty result lets the search run.
        m.refusal = [](const ReportFilter &f) {
            return f.text(ConditionSelector).isEmpty() && anyDate(f)
                       ? QStringLiteral("不限日期不能不限条件查询，请选择条件或查询日期~！")
                       : QString();
        };
        // The latest 500 tickets of the branch.
        m.openStatement = [](ReportRequest &r) -> std::optional<ReportQuery> {
            return newestFirst(r, ticketsOf(r), 500);
        };
        m.statement = [](ReportRequest &r) {
            const int condition = r.filter.choice(ConditionSelector);
            QString select = ticketsOf(r);
            // 不限条件 ignores the value; a field finds the value as typed whatever its letter
            // case, never a null.
            const QString column =
                QStringLiteral("v.") + QString::fromUtf8(conditionColumn(condition));
            const QString text = condition == int(ServiceCondition::Any)
                                     ? QString()
                                     : r.filter.text(ConditionSelector);
            // With a field chosen and no value, this lists the tickets where that field is filled
            // in: 维护员 left empty finds those that have a technician. The other branch needs no
            // null test, since a like never matches null.
            if (text.isEmpty()) {
                select += QStringLiteral(" and %1 is not null").arg(column);
            } else {
                select +=
                    QStringLiteral(" and %1 %2 :value%3")
                        .arg(column, r.dialect.caseInsensitiveLike(text), Dialect::likeEscape());
                // Has to be in r.params before newestFirst copies them, or :value would have
                // nothing bound to it.
                r.params.insert(QStringLiteral("value"), Dialect::likeContains(text));
            }
            // Any is already excluded here, so whatever is not Reported means the completion day.
            if (!anyDate(r.filter))
                select += r.dates(ServiceDateKind(r.filter.choice(DateKindSelector)) ==
                                          ServiceDateKind::Reported
                                      ? QStringLiteral("v.报障日期")
                                      : QStringLiteral("v.完成日期"),
                                  true);
            return newestFirst(r, select, 0);
        };
        m.printVariables = [](const ReportFrame &frame) {
            const ReportFilter &f = frame.filter;
            // Without a date limit the filter may still hold two days that the query ignored; the
            // printout leaves them blank.
            const bool dated = !anyDate(f);
            return QList<QPair<QString, QVariant>>{
                variable("表单标题",
                         frame.session().CompanyName + QStringLiteral("维护资料统计分析")),
                variable("查询内容", frame.queryLabel()),
                variable("应收总额", frame.totalText(1)),
                variable("收款总额", frame.totalText(2)),
                variable("利润总计", frame.totalText(3)),
                variable("查询日期", choiceText(frame, DateKindSelector)),
                variable("开始日期", dated ? dayText(f.from) : QString()),
                variable("结束日期", dated ? dayText(f.to) : QString())};
        };
        return m;
    }();
    return member;
}
