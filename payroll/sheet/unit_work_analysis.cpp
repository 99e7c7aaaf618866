/*
 * Sums piece-work entries in the database and then adds up the resulting rows in memory. Load
 * checks the dates, builds the name filters and opens m_result with one row per department,
 * employee and operation name. totals and GroupSummary both go through sumOf, which scans that
 * loaded result, so they describe the last successful Load and run no query themselves.
 * BandCaption depends on the filter alone.
 */
#include "payroll/sheet/unit_work_analysis.h"

#include "core/data/dialect.h"
#include "core/data/display_mask.h"

UnitWorkAnalysis::UnitWorkAnalysis(DatabasePtr db, Messages &messages)
    : m_messages(messages)
    , m_dialect(db->dialect())
    , m_result(db)
{
}

bool UnitWorkAnalysis::Load(const AnalysisFilter &filter)
{
    // Both ends are included in the query, so equal dates are accepted and mean one day.
    if (filter.to < filter.from) {
        m_messages.ShowInfo(QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
        return false;
    }
    // The range's entries are summed by their numbers first, on the table and its (date,
    // employee) index alone; only those sums meet the names, which the filters and the groups
    // read. The amount is the view's 金额 in 1/10000 units: each factor rounded to units, the
    // product rounded half away from zero.
    QString where = QStringLiteral("1=1");
    SqlParams params{{"from", filter.from}, {"to", filter.to}};
    // A blank name adds no condition. The text goes in as a bound parameter; only the column name
    // is chosen here, and it must be one that the inner select r gives out.
    if (!filter.name.isEmpty()) {
        where +=
            QStringLiteral(" and %1 %2 :name%3")
                .arg(filter.byDepartment ? QStringLiteral("所属部门") : QStringLiteral("员工名字"),
                     m_dialect.caseInsensitiveLike(filter.name), Dialect::likeEscape());
        params.insert(QStringLiteral("name"), Dialect::likeContains(filter.name));
    }
    if (!filter.operation.isEmpty()) {
        where += QStringLiteral(" and 工序名称 %1 :operation%2")
                     .arg(m_dialect.caseInsensitiveLike(filter.operation), Dialect::likeEscape());
        params.insert(QStringLiteral("operation"), Dialect::likeContains(filter.operation));
    }
    // Reached only after the date check, so a refused range leaves the previous rows loaded.
    m_result.close();
    // Example of the rounding: 1.5 pieces at 0.0333 give 15000 * 333 = 4995000, plus 5000 is
    // 5000000, and / 10000 is 500 units, or 0.0500. The left joins keep entries whose employee,
    // department or operation is gone, under an empty name. The outer grouping is by name, so two
    // employees of one name in one department share a row.
    m_result.setSql(
        QStringLiteral(
            "select 所属部门, 员工名字, 工序名称, sum(件数量) as 件数量, sum(总数量) as 总数量, "
            "cast(sum(单位金额)/10000.0 as numeric(19,4)) as 总金额 from ("
            "select coalesce(d.部门名称,'') as 所属部门, coalesce(e.名字,'') as 员工名字, "
            "coalesce(o.工序名称,'') as 工序名称, s.件数量, s.总数量, s.单位金额 from ("
            "select 部门, 工号, 工序, sum(单位1) as 件数量, sum(数量) as 总数量, "
            "sum((cast(round(数量*10000) as bigint)*cast(round(单件工价*10000) as bigint) "
            "+ case when 数量*单件工价 < 0 then -5000 else 5000 end)/10000) as 单位金额 "
            "from 计件数据表 where 日期 >= :from and 日期 <= :to group by 部门, 工号, 工序) s "
            "left join 雇员资料 e on e.编号=s.工号 left join 部门资料 d on d.编号=s.部门 "
            "left join 工序价格 o on o.编号=s.工序) r where %1 "
            "group by 所属部门, 员工名字, 工序名称 order by 所属部门, 员工名字, 工序名称")
            .arg(where),
        params);
    m_result.open();
    return true;
}

// Scans the whole result on each call and adds the rows that `counts` accepts; with none accepted
// the sums stay at their starting value.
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
    // Values are compared as text, field by field. An empty field list accepts every row and so
    // gives the grand total.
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
    // The multi-argument arg fills all places in one pass, so a typed name that contains something
    // like %3 is not expanded again.
    return QStringLiteral(
               "员工计件明细汇总分析【%1=%2】【工序名称=%3】【生产日期：%4-结束日期：%5】")
        .arg(filter.byDepartment ? QStringLiteral("部门名称") : QStringLiteral("员工名称"),
             filter.name, filter.operation, filter.from.toString(QStringLiteral("yyyy-MM-dd")),
             filter.to.toString(QStringLiteral("yyyy-MM-dd")));
}
