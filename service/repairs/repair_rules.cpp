/*
 * Holds the queries, save checks and record rules for repairs. Whether a repair is finished is
 * derived from its dates: beforeWrite() stores the result in 完成, the queries select by that column
 * and deleteRefusal() protects finished records. The free functions work on their arguments alone,
 * and RepairRules supplies them with the session's branch filter and the current row.
 */
#include "service/repairs/repair_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"

namespace {

const QString Table = QStringLiteral("Zorvik_返修管理");

QString Q(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Opens with unfinished repairs only. Both field lists name the date first and then 流水号, which
// settles the order among repairs of the same day.
RecordQuery RepairOpeningQuery(const QString &branchFilter)
{
    return {QStringLiteral("select * from Zorvik_返修管理 where 完成=0 ") + branchFilter,
            {},
            {QStringLiteral("返修日期"), QStringLiteral("流水号")},
            {QStringLiteral("返修日期"), QStringLiteral("流水号")},
            true};
}

RecordQuery RepairSearchQuery(const Dialect &dialect, RepairStatus status, RepairField field,
                              const QString &text, const QString &branchFilter)
{
    static const QHash<RepairField, QString> columns = {{RepairField::Customer, Q("顾客名称")},
                                                        {RepairField::Goods, Q("保修品名")},
                                                        {RepairField::Fault, Q("保修原因")}};
    static const QHash<RepairStatus, QString> states = {
        {RepairStatus::All, QString()},
        {RepairStatus::Open, Q(" and 完成=0")},
        {RepairStatus::Completed, Q(" and 完成<>0")}};
    // All five parts go in with one arg() call, so a percent sign inside one part is not taken for
    // a placeholder. Customer with Open gives a condition on 顾客名称 followed by "and 完成=0" and the
    // branch filter.
    const QString select = QStringLiteral("select * from Zorvik_返修管理 where %1 %2 :text%3%4%5")
                               .arg(columns.value(field), dialect.caseInsensitiveLike(text),
                                    Dialect::likeEscape(), states.value(status), branchFilter);
    const SqlParams params{{QStringLiteral("text"), Dialect::likeContains(text)}};
    // An empty text matches very widely, so for all or completed repairs the result is cut at the
    // latest 1000 and carries its own order. Open repairs skip this and use the ordinary form
    // below even without a text.
    if (status != RepairStatus::Open && text.isEmpty())
        return {select + QStringLiteral(" order by 返修日期 desc, 流水号 desc limit 1000"), params};
    return {select,
            params,
            {QStringLiteral("返修日期"), QStringLiteral("流水号")},
            {QStringLiteral("返修日期"), QStringLiteral("流水号")},
            true};
}

QList<RecordCheck> RepairChecks()
{
    // Builds a check that refuses a date without its employee: 送修日期 filled and 送修员工 empty is
    // stopped, while both empty passes. The names are copied into the returned function, which
    // outlives this call.
    const auto dateWithoutEmployee = [](const char *date, const char *employee) {
        return [date = Q(date), employee = Q(employee)](const Dataset &row) {
            return !HasNoDate(row, date) && NoEmployee(row, employee);
        };
    };
    return {
        RequireDate(Q("返修日期"), Q("接修日期不能为空,请重新输入!")),
        RequireEmployee(Q("接修人员"), Q("接修人员不能为空,请重新输入!")),
        RequireText(Q("顾客名称"), Q("顾客名称不能为空,请重新输入!")),
        RequireText(Q("联系人"), Q("联系人名字不能为空,请重新输入!")),
        RequireText(Q("电话"), Q("联系电话不能为空,请重新输入!")),
        RequireText(Q("保修品名"), Q("返修产品不能为空,请重新输入!")),
        {[](const Dataset &row) { return qRound(row.value(Q("数量")).toDouble()) < 1; },
         Q("返修数量不能为空,请重新输入!"), Q("数量")},
        RequireText(Q("保修原因"), Q("返修原因不能为空,请重新输入!")),
        {dateWithoutEmployee("送修日期", "送修员工"), Q("送回返修须选择取回送回返修员工!"),
         Q("送修员工")},
        {dateWithoutEmployee("取回日期", "经手人"), Q("客户取回须选择取回操作员工!"), Q("经手人")},
    };
}

// Gives 1 only when all three dates are present: sent out, returned and collected. One missing
// date is enough for 0.
int RepairCompleted(const Dataset &row)
{
    return HasNoDate(row, Q("送修日期")) || HasNoDate(row, Q("返回日期")) ||
                   HasNoDate(row, Q("取回日期"))
               ? 0
               : 1;
}

RepairRules::RepairRules(Session &session, DataModule &dm, Messages &messages)
    : RecordRules(session, dm, messages,
                  {Table,
                   QStringLiteral("流水号"),
                   QStringLiteral("单号"),
                   QStringLiteral("1"),
                   QStringLiteral("输入日期"),
                   QStringLiteral("保修单"),
                   QStringLiteral("返修业务管理"),
                   RepairChecks(),
                   {{QStringLiteral("客户回执单"), QStringLiteral("返修客户回执"),
                     QStringLiteral("返修资料")}}})
{
    list().addLookupField(QStringLiteral("退修单位"), QStringLiteral("返修单位"), &dm.Q_Provider,
                          QStringLiteral("编号"), QStringLiteral("名称"));
}

// Opens Q_Phone beforehand; NarrowCarriers() later filters this same dataset.
RecordQuery RepairRules::openingQuery() const
{
    m_dm.EnsureOpen(m_dm.Q_Phone);
    return RepairOpeningQuery(m_session.BranchAndFilter);
}

// Starts a new repair with a quantity of 1, which already satisfies the quantity check, and with
// the session's date.
void RepairRules::fillNew(Dataset &row)
{
    row.setValue(QStringLiteral("数量"), 1);
    row.setValue(QStringLiteral("返修日期"), m_session.CurrentDate);
}

// Recomputed at each write, so removing one of the three dates from a finished repair makes it
// open again.
void RepairRules::beforeWrite(Dataset &row)
{
    row.setValue(QStringLiteral("完成"), RepairCompleted(row));
}

// No value means the deletion may go ahead. The stored 完成 is tested, not the dates, so it reflects
// the last write.
std::optional<QString> RepairRules::deleteRefusal() const
{
    if (list().asInt(QStringLiteral("完成")) == 0)
        return std::nullopt;
    return QStringLiteral("本单已完成整个返修过程,不能删除!");
}

// Limits Q_Phone to this branch's carriers while open is true and shows all its rows again when
// false. The filter text is set on both calls and takes in the branch current at that moment; only
// the switch differs.
void RepairRules::NarrowCarriers(bool open)
{
    Dataset &carriers = m_dm.Q_Phone;
    carriers.setFilter(
        QStringLiteral("shopid=%1 and 类别='货运物流'").arg(m_session.CurrentBranchId));
    carriers.setFiltered(open);
}

// The employee is stored as a number, so the receipt's name is looked up in Q_Employee. The other
// two values come from the session, not from the record.
QList<QPair<QString, QVariant>> RepairRules::receiptVariables() const
{
    const Dataset &row = list();
    return {
        {QStringLiteral("标题"), m_session.CompanyName + QStringLiteral("客户返修回执")},
        {QStringLiteral("制单人员"), m_session.OperatorName},
        {QStringLiteral("接修人员"),
         m_dm.Q_Employee.lookupValue(QStringLiteral("编号"), row.value(QStringLiteral("接修人员")),
                                     QStringLiteral("名字"))}};
}
