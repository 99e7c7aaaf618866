#include "payroll/sheet/unit_work_analysis.h"

#include "core/data/dialect.h"
#include "core/data/display_mask.h"

UnitWorkAnalysis::UnitWorkAnalysis(DatabasePtr db, Messages &messages)
    : m_messages(messages)
    , m_result(db)
{
}

bool UnitWorkAnalysis::Load(const AnalysisFilter &filter)
{
    if (filter.to < filter.from) {
        m_messages.ShowInfo(QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
        return false;
    }
    QString where = QStringLiteral("日期 >= :from and 日期 <= :to");
    SqlParams params{{"from", filter.from}, {"to", filter.to}};
    if (!filter.name.isEmpty()) {
        where +=
            QStringLiteral(" and %1 like :name%2")
                .arg(filter.byDepartment ? QStringLiteral("所属部门") : QStringLiteral("员工姓名"),
                     Dialect::likeEscape());
        params.insert(QStringLiteral("name"), Dialect::likeContains(filter.name));
    }
    if (!filter.operation.isEmpty()) {
        where += QStringLiteral(" and 工序名称 like :operation") + Dialect::likeEscape();
        params.insert(QStringLiteral("operation"), Dialect::likeContains(filter.operation));
    }
    m_result.close();
    m_result.setSql(
        QStringLiteral(
            "select 所属部门, 员工姓名 as 员工名字, 工序名称, sum(单位1) as 件数量, "
            "sum(数量) as 总数量, "
            "cast(sum(cast(round(金额*10000) as bigint))/10000.0 as numeric(19,4)) as 总金额 "
            "from 计件工资明细视图 where %1 group by 所属部门, 员工姓名, 工序名称 "
            "order by 所属部门, 员工姓名, 工序名称")
            .arg(where),
        params);
    m_result.open();
    return true;
}

UnitWorkAnalysis::Totals UnitWorkAnalysis::sumOf(const std::function<bool(int row)> &counts) const
{
    Totals sums;
    for (int row = 0; row < m_result.recordCount(); ++row) {
        if (!counts(row))
            continue;
        sums.pieces += Money::fromSql(m_result.valueAt(row, QStringLiteral("件数量")));
        sums.quantity += Money::fromSql(m_result.valueAt(row, QStringLiteral("总数量")));
        sums.amount += Money::fromSql(m_result.valueAt(row, QStringLiteral("总金额")));
    }
    return sums;
}

UnitWorkAnalysis::Totals UnitWorkAnalysis::totals() const
{
    return sumOf([](int) { return true; });
}

QString UnitWorkAnalysis::GroupSummary(const QStringList &fields, const QVariantList &values) const
{
    const Totals sums = sumOf([&](int row) {
        for (int i = 0; i < fields.size(); ++i)
            if (m_result.valueAt(row, fields[i]).toString() != values.value(i).toString())
                return false;
        return true;
    });
    return QStringLiteral("（件数量= %1 件）, （总数量= %2）, （总金额= %3）")
        .arg(FormatMask(QStringLiteral("#.##"), sums.pieces),
             FormatMask(QStringLiteral("#.##"), sums.quantity),
             FormatMask(QStringLiteral("￥0.00"), sums.amount));
}

QString UnitWorkAnalysis::BandCaption(const AnalysisFilter &filter)
{
    return QStringLiteral(
               "员工计件明细汇总分析【%1=%2】【工序名称=%3】【生产日期：%4-结束日期：%5】")
        .arg(filter.byDepartment ? QStringLiteral("部门名称") : QStringLiteral("员工名称"),
             filter.name, filter.operation, filter.from.toString(QStringLiteral("yyyy-MM-dd")),
             filter.to.toString(QStringLiteral("yyyy-MM-dd")));
}
