/*
 * Holds the rules of departments and of the positions within them. DepartmentRules guards the
 * tree: roots and system rows are protected, a department needs a branch and a parent, and it
 * can't end up beneath itself. It also loads the staff of the current department. PositionRules is
 * a separate list that Load narrows to one department, and its Save also refreshes the lookup from
 * which the staff list takes position names.
 */
#include "masterdata/organisation/departments.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

namespace {

RegisterKind DepartmentKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("部门资料");
    kind.usage = UsageKind::Department;
    kind.required = {{QStringLiteral("部门名称"), QStringLiteral("部门名称不能为空,请重新输入!")},
                     {QStringLiteral("负责人"), QStringLiteral("部门负责人不能为空,请重新输入!")},
                     {QStringLiteral("部门电话"), QStringLiteral("部门电话不能为空,请重新输入!")}};
    kind.requiredCaption = QStringLiteral("操作提示");
    kind.logNew = QStringLiteral("新增部门名称");
    kind.logModify = QStringLiteral("修改部门名称");
    kind.logDelete = QStringLiteral("删除部门");
    kind.savedText = QStringLiteral("已成功更新部门资料!");
    kind.deletedText = QStringLiteral("已成功删除部门资料!");
    kind.busyName = QStringLiteral("部门管理");
    // With AllBranchesFlag 1 every department is listed. Otherwise branch 3 gives "where shopid=3
    // or 编号=0": its own departments plus row 0, the company root that the branch roots name as
    // their parent.
    kind.openingSql =
        session.AllBranchesFlag == 1
            ? QStringLiteral("select * from 部门资料 order by 编号")
            : QStringLiteral("select * from 部门资料 where shopid=%1 or 编号=0 order by 编号")
                  .arg(session.CurrentBranchId);
    kind.lookups = {&DataModule::Q_Department};
    return kind;
}

// A parent of 0 means directly under the company root; -1 counts as a root as well.
bool IsRoot(const Dataset &row)
{
    const int parent = row.asInt(QStringLiteral("所属部门"));
    return parent == 0 || parent == -1;
}

} // namespace

DepartmentRules::DepartmentRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, DepartmentKind(session))
    , m_staff(dm.Connection1())
{
    // 职位 is no column of the query: it's found by matching 岗位代码 with 编号 in Q_Gzjw. The select in
    // LoadStaff must therefore keep 岗位代码, although the grid doesn't show it.
    m_staff.addLookupField(QStringLiteral("职位"), QStringLiteral("岗位代码"), &dm.Q_Gzjw,
                           QStringLiteral("编号"), QStringLiteral("职务"));
}

void DepartmentRules::LoadStaff()
{
    // With no department to go by, the query still runs with -1, so the staff of an earlier
    // department don't stay listed.
    const int department = list().isEmpty() ? -1 : list().asInt(QStringLiteral("编号"));
    m_dm.RunSql(m_staff,
                QStringLiteral("select 编号,名字,性别,部门代码,岗位代码,学历,入职时间,联系电话 "
                               "from 雇员资料 where 部门代码=:department and 离职=0 order by 名字"),
                {{QStringLiteral("department"), department}});
}

void DepartmentRules::fillDefaults(Dataset &row)
{
    row.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
}

bool DepartmentRules::mayModify(Dataset &row)
{
    // Roots are open to operator 1000 alone, and row 0 to nobody: a row 5 with parent 0 may be
    // changed by operator 1000 but not by 1001, while row 0 is refused to both.
    if (IsRoot(row) && m_session.CurrentOperatorId != 1000) {
        m_messages.ShowInfo(QStringLiteral("企业架构名称不能在此修改，请在企业设置中更改资料~!"));
        return false;
    }
    if (row.asInt(QStringLiteral("编号")) == 0) {
        MsgSystemData(m_messages);
        return false;
    }
    return true;
}

// Returns false in every case, so a check can show its text, name the field to focus and refuse in
// one return statement.
bool DepartmentRules::refuse(const QString &text, const QString &field, QString &focus)
{
    m_messages.ShowInfo(text);
    focus = field;
    return false;
}

bool DepartmentRules::checkFirst(Dataset &row, QString &focus)
{
    if (row.asString(QStringLiteral("shopid")).isEmpty())
        return refuse(QStringLiteral("所属机构不能为空!"), QStringLiteral("shopid"), focus);
    const QVariant parent = row.value(QStringLiteral("所属部门"));
    // A branch root keeps its place under the company root; nothing else goes there.
    const bool rootKept = state() == State::Modify && IsRoot(row);
    // An empty text would also convert to 0, so null and empty are ruled out here and get their
    // own message below. A new department with parent 0 is refused at this point.
    if (!rootKept && !parent.isNull() && parent.toString() != QString() && parent.toInt() == 0)
        return refuse(QStringLiteral("所属部门不能是机构名称，如是机构名称请在机构架构里面设置!"),
                      QStringLiteral("所属部门"), focus);
    if (parent.isNull() || parent.toString().isEmpty())
        return refuse(QStringLiteral("所属部门不能为空!"), QStringLiteral("所属部门"), focus);
    return true;
}

bool DepartmentRules::checkRow(Dataset &row, QString &focus)
{
    // Prevents a loop, which would cut the departments in it off from the root: with 5 under 2,
    // moving 2 under 5 is refused. Only a change is checked, since a new row has nothing beneath
    // it yet.
    if (state() == State::Modify &&
        IsUnderItself(*m_dm.Connection1(), kind().table, kind().key, QStringLiteral("所属部门"),
                      row.asInt(QStringLiteral("编号")), row.asInt(QStringLiteral("所属部门"))))
        return refuse(QStringLiteral("所属部门不能是本部门或其下级部门!"),
                      QStringLiteral("所属部门"), focus);
    // The question comes last, so it's asked only once the loop check has passed. Any answer but
    // Yes stops the save without naming a field to focus.
    return m_messages.Ask(QStringLiteral("是否更新部门资料!"), QStringLiteral("询问!")) ==
           Messages::Answer::Yes;
}

bool DepartmentRules::mayDelete(Dataset &row)
{
    // Both conditions must hold: row 7 with 删除 1 may go, row 7 with 删除 0 is system data, and row 0
    // stays whatever its 删除 says.
    if (row.asInt(QStringLiteral("编号")) != 0 && row.asInt(QStringLiteral("删除")) != 0)
        return true;
    MsgSystemData(m_messages);
    return false;
}

// The base class is constructed before m_positions, so ListRules may bind to the dataset here but
// must not use it until the member exists.
PositionRules::PositionRules(Session &session, DataModule &dm, Messages &messages)
    : ListRules(session, dm, messages, m_positions)
    , m_positions(dm.Connection1())
{
    m_positions.setUpdateTable(QStringLiteral("工作职务"), {QStringLiteral("编号")});
}

void PositionRules::Load(int department)
{
    m_dm.RunSql(m_positions, QStringLiteral("select * from 工作职务 where 部门=:department"),
                {{QStringLiteral("department"), department}});
}

// 部门 is set at once, so the new row passes the first check in Save and is found by Load for the
// same department.
void PositionRules::New(int department)
{
    append();
    m_positions.setValue(QStringLiteral("部门"), department);
    m_positions.setValue(QStringLiteral("删除"), 1);
}

bool PositionRules::Save(QString &focus)
{
    if (m_positions.asString(QStringLiteral("部门")).isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请选择所属部门"));
        focus = QStringLiteral("部门");
        return false;
    }
    // A name of spaces alone is refused like an empty one, and the row isn't posted.
    if (m_positions.asString(QStringLiteral("职务")).trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("职位名称不能为空,请重新输入!"));
        focus = QStringLiteral("职务");
        return false;
    }
    post(QStringLiteral("输入部门职位"));
    // Closing and reopening makes the lookup read its rows again; without it the staff list
    // couldn't show the name just saved.
    m_dm.Q_Gzjw.close();
    m_dm.Q_Gzjw.open();
    m_messages.ShowInfo(QStringLiteral("更新部门职位成功!"));
    return true;
}

bool PositionRules::Delete()
{
    if (IsEmptyData(m_messages, m_positions))
        return false;
    Database &db = *m_dm.Connection1();
    // A non-null result is the place where the position is in use, and it brings the text that
    // explains the refusal.
    if (const UsageProbe *use =
            FindUsage(db, UsageKind::Position, m_positions.value(QStringLiteral("编号")))) {
        m_messages.ShowInfo(QString::fromUtf8(use->refusal));
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    // The log entry and the removal share one transaction, so neither is committed without the
    // other. It starts only after the question, so no transaction is held open while the operator
    // decides.
    Transaction transaction(db);
    LogOperation(db, m_session, QStringLiteral("删除部门职位"));
    m_positions.remove();
    transaction.commit();
    return true;
}
