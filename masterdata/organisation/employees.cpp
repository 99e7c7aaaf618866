/*
 * Gives the shared register rules what is particular to employees: the table, texts and searches,
 * the defaults of a new row, the question before saving and the steps done within the save. A new
 * row gets a number when it is appended and another look at it in numberRow; after the post,
 * keepWithRow passes the name on to the payroll entries. Two further lists follow the department
 * of the current row.
 */
#include "masterdata/organisation/employees.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "schema/payroll_entry_names.h"

namespace {

// The opening select is put together once, when the rules are constructed, so a later change of
// the session's branch filter does not reach a register already made.
RegisterKind EmployeeKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("雇员资料");
    kind.usage = UsageKind::Employee;
    kind.pictureKind = QStringLiteral("雇员");
    // Save tests these in the order given and stops at the first empty one, so the order decides
    // which message the operator sees first.
    kind.required = {{QStringLiteral("性别"), QStringLiteral("性别不能为空,请重新输入!")},
                     {QStringLiteral("名字"), QStringLiteral("雇员名字不能为空,请重新输入!")},
                     {QStringLiteral("婚姻状况"), QStringLiteral("婚否不能为空,请重新输入!")},
                     {QStringLiteral("入职时间"), QStringLiteral("入职日期不能为空,请重新输入!")},
                     {QStringLiteral("部门代码"), QStringLiteral("所属部门不能为空,请重新输入!")},
                     {QStringLiteral("籍贯"), QStringLiteral("登记户籍不能为空,请重新输入!")},
                     {QStringLiteral("身份证号"), QStringLiteral("身份证号不能为空,请重新输入!")}};
    kind.requiredCaption = QStringLiteral("操作提示");
    kind.logNew = QStringLiteral("新增员工资料");
    kind.logModify = QStringLiteral("修改员工资料");
    kind.logDelete = QStringLiteral("删除员工资料");
    kind.busyName = QStringLiteral("员工管理");
    // BranchAndFilter carries only the login's branch number.
    kind.openingSql = QStringLiteral("select * from 雇员资料 where 离职=0 %1 order by 编号 desc")
                          .arg(session.BranchAndFilter);
    // Every branch; an employee without a department or position is found too.
    kind.searchFrom = QStringLiteral("select m.* from 雇员资料 m left join 部门资料 n on "
                                     "n.编号=m.部门代码 left join 工作职务 t on t.编号=m.岗位代码");
    // Search adds this behind an "and", so it has to use the alias m that searchFrom gives the
    // employee table.
    kind.enabledCondition = QStringLiteral("m.离职=0");
    const QString order = QStringLiteral("m.名字");
    // Search picks an entry by its position: 0 is the name, 1 the registered or home address, 2
    // the department, 3 the position. Reordering them means reordering the window's search
    // captions too.
    kind.searches = {{{QStringLiteral("m.名字")}, {}, false, order},
                     {{QStringLiteral("m.籍贯"), QStringLiteral("m.家庭地址")}, {}, false, order},
                     {{QStringLiteral("n.部门名称")}, {}, false, order},
                     {{QStringLiteral("t.职务")}, {}, false, order}};
    // Read again after a save or delete, so that the shared employee list takes up the change.
    kind.lookups = {&DataModule::Q_Employee};
    // Print picks these by position as well. The first names no template, so its job carries
    // neither data nor variables; the second gets both.
    kind.prints = {{QStringLiteral("导出雇员资料"), 0, {}, {}, {}, QStringLiteral("雇员详细资料")},
                   {QStringLiteral("打印雇员资料登记表"), 0, QStringLiteral("员工资料报填表"),
                    QStringLiteral("员工详细资料"), QStringLiteral("单据标题"),
                    QStringLiteral("雇员资料登记表")}};
    return kind;
}

} // namespace

EmployeeRules::EmployeeRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, EmployeeKind(session))
    , m_positions(dm.Connection1())
    , m_jobs(dm.Connection1())
{
    // Names of the department, position and kind of work, for the list and the printed form.
    list().addLookupField(QStringLiteral("入职部门"), QStringLiteral("部门代码"), &dm.Q_Department,
                          QStringLiteral("编号"), QStringLiteral("部门名称"));
    // Looked up in the shared dataset rather than in m_positions: that one holds a single
    // department's positions, so employees of other departments would show no name.
    list().addLookupField(QStringLiteral("职位"), QStringLiteral("岗位代码"), &dm.Q_Gzjw,
                          QStringLiteral("编号"), QStringLiteral("职务"));
    list().addLookupField(QStringLiteral("业务工种"), QStringLiteral("工种代码"), &dm.Q_Gz,
                          QStringLiteral("编号"), QStringLiteral("工种"));
}

// Works on the current row, so the list must be open and not empty. With 基本工资 3000, 交通补贴 200, 其它补贴
// 50 and the other parts 0, the total is 3250.
Money EmployeeRules::PayTotal()
{
    Money total;
    for (const char *part :
         {"基本工资", "特岗补贴", "养老补贴", "交通补贴", "医疗补贴", "其它补贴"})
        total += Money::fromSql(list().value(QString::fromUtf8(part)));
    return total;
}

bool EmployeeRules::MayShowFixedPay()
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, 132);
}

// The first call loads because m_positions is not open yet; later ones read only when the
// department differs. Going from an employee of department 5 to another of department 5 runs no
// query, going on to department 7 runs both. An empty list or a null department is asked for as 0.
void EmployeeRules::LoadDepartmentLists()
{
    const QVariant department =
        list().isEmpty() ? QVariant() : list().value(QStringLiteral("部门代码"));
    if (m_positions.isOpen() && department == m_listedDepartment)
        return;
    m_listedDepartment = department;
    const SqlParams params{{QStringLiteral("department"), department.toInt()}};
    m_dm.RunSql(m_positions,
                QStringLiteral("select * from 工作职务 where 部门=:department order by 编号"),
                params);
    // The subquery turns the department into its branch: department 12 with shopid 3 lists the
    // rows whose 部门 is 3.
    m_dm.RunSql(m_jobs,
                QStringLiteral("select * from 工作种类 where 部门=(select shopid from 部门资料 "
                               "where 编号=:department) order by 编号"),
                params);
}

// The values come from the lookup fields added in the constructor, so the form prints names
// instead of codes.
QList<QPair<QString, QVariant>> EmployeeRules::printVariables()
{
    return {{QStringLiteral("所属部门"), list().value(QStringLiteral("入职部门"))},
            {QStringLiteral("工作职务"), list().value(QStringLiteral("职位"))},
            {QStringLiteral("业务工种"), list().value(QStringLiteral("业务工种"))}};
}

// The base class sets the branch first. The number set here is provisional, since numberRow takes
// it afresh on saving.
void EmployeeRules::fillDefaults(Dataset &row)
{
    RegisterRules::fillDefaults(row);
    row.setValue(QStringLiteral("编号"), NextIntId(*m_dm.Connection1(), QStringLiteral("雇员资料"),
                                                   QStringLiteral("编号")));
    row.setValue(QStringLiteral("入职时间"), m_session.CurrentDate);
    row.setValue(QStringLiteral("性别"), QStringLiteral("-"));
    row.setValue(QStringLiteral("婚姻状况"), QStringLiteral("未婚"));
    row.setValue(QStringLiteral("标志"), 1);
    // With 0 the row meets the opening select's condition when Save reads the list again.
    row.setValue(QStringLiteral("离职"), 0);
}

// AskYesNoIsNo returns true for No, so the answer is turned round: true lets the save go on.
bool EmployeeRules::checkRow(Dataset &row, QString &)
{
    return !m_messages.AskYesNoIsNo(QStringLiteral("确认输入雇员-") +
                                    row.asString(QStringLiteral("名字")) +
                                    QStringLiteral("的资料吗?"));
}

// Has to run before the post, and runs again when the save is restarted. If 57 was shown and
// another machine has stored 57 meanwhile, this row becomes 58. A modified row keeps its number,
// by which its payroll entries are found.
void EmployeeRules::numberRow(Dataset &row)
{
    // Another machine may have added an employee since the number was shown.
    if (state() == State::New)
        row.setValue(
            QStringLiteral("编号"),
            NextIntId(*m_dm.Connection1(), QStringLiteral("雇员资料"), QStringLiteral("编号")));
}

// Runs on every modification, whether or not the name changed. The state still tells New from
// Modify here, because Save goes back to Browse only afterwards.
void EmployeeRules::keepWithRow(Dataset &row)
{
    if (state() == State::Modify)
        RenameInPayrollEntries(*m_dm.Connection1(), row.value(QStringLiteral("编号")).toInt(),
                               row.asString(QStringLiteral("名字")));
}
