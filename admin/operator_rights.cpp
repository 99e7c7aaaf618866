/*
 * Holds the rules for maintaining operators and their rights, working on four datasets that a
 * window displays. Scrolling the operator or group list updates the selected ids, and these drive
 * the queries for the catalogue and the granted rights. Actions ask for the window's right first,
 * then check the state and the target, write to the database and reload what changed. While an
 * operator row is being modified, scrolling that list and the rights actions have no effect until
 * PostModify or CancelModify ends the edit. FormMode in the session follows the state: 0 while
 * modifying, 2 for adding an operator, 1 otherwise.
 */
#include "admin/operator_rights.h"

#include "admin/operator_management.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/passwords.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

#include <QStringList>

namespace {

// The state is tested first, so a dataset that was never opened or has been closed, such as rights
// during an edit, counts as having no rows.
bool hasRows(const Dataset &dataset)
{
    return dataset.isOpen() && !dataset.isEmpty();
}

// Gives the text for an SQL "in" list: 11, 234 and 40 become "11,234,40". Only integers come in,
// so nothing needs quoting.
QString numberList(const QList<int> &numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

} // namespace

// GrantGroup and GrantAll leave these out of their inserts; AddRight can still grant them. The
// list contains all the rights hidden from the catalogue, so that a bulk grant does not hand out a
// right the acting operator cannot see. A right added to the hidden list belongs here too.
const QList<int> &OperatorRights::RightsGrantedOneByOne()
{
    static const QList<int> rights{11, 44, 234, 38, 39, 235, 40};
    return rights;
}

const QList<int> &OperatorRights::RightsHiddenFromCatalogue()
{
    static const QList<int> rights{11, 234, 40};
    return rights;
}

OperatorRights::OperatorRights(Session &session, DataModule &dm, Messages &messages)
    : operators(dm.Connection1())
    , groups(dm.Connection1())
    , catalogue(dm.Connection1())
    , rights(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
    // The password is never loaded into the list; the reset writes it by key.
    operators.setSql(
        QStringLiteral("select 停用,编号,操作员,代码,shopid from 操作员 order by 编号"));
    // The key column decides which row a post writes to, so it has to stay in the select above.
    operators.setUpdateTable(QStringLiteral("操作员"), {QStringLiteral("编号")});
    groups.setSql(QStringLiteral("select 权限组别,组别名称,排列 from 权限类别 order by 排列"));
    // The lambdas hold this object's address, which is one reason the class cannot be copied. The
    // datasets are the context objects, so the connections end with them.
    QObject::connect(&operators, &Dataset::afterScroll, &operators, [this] { operatorScrolled(); });
    QObject::connect(&groups, &Dataset::afterScroll, &groups, [this] { groupScrolled(); });
}

Database &OperatorRights::db()
{
    return *m_dm.Connection1();
}

bool OperatorRights::mayAct()
{
    return CheckRight(m_session, db(), m_messages, RightsWindowRight);
}

// The text goes into the "not in" conditions of both bulk grants, which keeps them in step with
// the list.
QString OperatorRights::excludedRightsList() const
{
    return numberList(RightsGrantedOneByOne());
}

// For branch 3 the filter becomes "shopid=3 and 停用=0". It is set before the operators are opened,
// and it replaces whatever was chosen earlier for the branch or the disabled operators.
void OperatorRights::Open()
{
    m_branchPart = QStringLiteral("shopid=%1").arg(m_session.CurrentBranchId);
    m_disabledPart = QStringLiteral(" and 停用=0");
    operators.setFilter(operatorFilter());
    operators.setFiltered(true);
    groups.open();
    operators.open();
}

QStringList OperatorRights::BranchNames()
{
    if (m_session.AllBranchesFlag == 0)
        return {};
    return FillCombo(m_dm, QStringLiteral("select shop from 企业体系 order by autoid"),
                     QStringLiteral("shop"));
}

// Ignored during an edit, because a new filter could take the edited row out of the list.
void OperatorRights::ChooseBranch(const QString &branchName)
{
    if (m_modifying)
        return;
    // If two branches share the name, the sorting puts the one with the lowest autoid first. An
    // invalid result means that no branch has the name, and the filter is left alone.
    const QVariant branch =
        db().scalar(QStringLiteral("select autoid from 企业体系 where shop=:shop order by autoid"),
                    {{"shop", branchName}});
    if (!branch.isValid()) {
        m_messages.ShowInfo(QStringLiteral("没有此企业机构，操作取消"));
        return;
    }
    m_branchPart = QStringLiteral("shopid=%1").arg(branch.toInt());
    applyOperatorFilter();
}

// During an edit the choice is only remembered; leaveModify applies it when it sets the filter
// again. Before Open there is no branch part, and the filter would start with "and".
void OperatorRights::SetIncludeDisabled(bool include)
{
    m_disabledPart = include ? QString() : QStringLiteral(" and 停用=0");
    if (!m_modifying && !m_branchPart.isEmpty())
        applyOperatorFilter();
}

void OperatorRights::applyOperatorFilter()
{
    operators.setFilter(operatorFilter());
    operators.setFiltered(true);
}

// Keeps the id and name apart from the dataset, so the rights actions do not depend on its cursor.
// Id 0 stands for no operator and makes operatorSelected false. During an edit the selection stays
// on the operator being modified.
void OperatorRights::operatorScrolled()
{
    if (m_modifying)
        return;
    const bool hasRow = hasRows(operators) && operators.recNo() >= 0;
    m_selectedOperatorId = hasRow ? operators.asInt(QStringLiteral("编号")) : 0;
    m_selectedOperatorName = hasRow ? operators.asString(QStringLiteral("操作员")) : QString();
    reloadRights();
}

// Both lists depend on the group, so both are loaded again. Group 0 means that none is selected,
// and the group actions then refuse.
void OperatorRights::groupScrolled()
{
    const bool hasRow = hasRows(groups) && groups.recNo() >= 0;
    m_selectedGroup = hasRow ? groups.asInt(QStringLiteral("权限组别")) : 0;
    reloadCatalogue();
    reloadRights();
}

void OperatorRights::reloadCatalogue()
{
    // The hidden rights are left out in the query itself, so AddRight, which takes the catalogue's
    // current row, cannot reach them for an ordinary operator.
    QString sql = QStringLiteral("select 编号,明细,说明,排列,组别 from 权限明细 where 组别=:a");
    if (m_session.CurrentOperatorId != SystemOperatorId)
        sql += QStringLiteral(" and 编号 not in (%1)").arg(numberList(RightsHiddenFromCatalogue()));
    sql += QStringLiteral(" order by 排列,编号");
    m_dm.RunSql(catalogue, sql, {{"a", m_selectedGroup}});
}

// Reads from ygqxfpst while the changes are written to gyqxmx, so the list has to be queried again
// after each change.
void OperatorRights::reloadRights()
{
    m_dm.RunSql(rights,
                QStringLiteral("select * from ygqxfpst where 雇员号=:a and 组别=:b order by 排列"),
                {{"a", m_selectedOperatorId}, {"b", m_selectedGroup}});
}

bool OperatorRights::mayChange(int operatorId)
{
    if (operatorId == SystemOperatorId && m_session.CurrentOperatorId != SystemOperatorId) {
        MsgSystemData(m_messages);
        return false;
    }
    return true;
}

// Questions that need no message come between the two that may show one: first the window's right,
// last the protection of the system operator. listReady is worked out by the caller, since each
// action depends on a different list or on none.
bool OperatorRights::mayChangeRights(bool listReady)
{
    if (!mayAct() || m_modifying || !operatorSelected() || !listReady)
        return false;
    return mayChange(m_selectedOperatorId);
}

// Does no checking of its own; callers must have passed mayChangeRights. A right the operator does
// not hold matches no row, and nothing is deleted.
void OperatorRights::withdraw(int right)
{
    m_dm.ExecInTransaction(QStringLiteral("delete from gyqxmx where gyno=:a and qxno=:b"),
                           {{"a", m_selectedOperatorId}, {"b", right}});
    reloadRights();
}

bool OperatorRights::PrepareNewOperator()
{
    if (!mayAct())
        return false;
    m_messages.ShowInfo(QStringLiteral("新增操作员后请退出权限分配页面重新进入再分配使用权限~！"));
    // The operator dialog reads this to show its new-operator page. OperatorDialogClosed must
    // follow, or the session keeps the value 2.
    m_session.FormMode = 2;
    return true;
}

// Needed after a cancelled dialog too, because FormMode has to go back to 1 either way.
void OperatorRights::OperatorDialogClosed()
{
    m_session.FormMode = 1;
    if (operators.isOpen())
        operators.refresh();
}

// Checks the row under the cursor, not the stored id, because that is the row edit() works on.
bool OperatorRights::BeginModify()
{
    if (!mayAct() || m_modifying || !hasRows(operators))
        return false;
    if (!mayChange(operators.asInt(QStringLiteral("编号"))))
        return false;
    m_session.FormMode = 0;
    operators.edit();
    m_modifying = true;
    // With the list closed, no rights are shown beside a row in change. The reload that follows
    // leaveModify's scrolling opens it again.
    rights.close();
    return true;
}

bool OperatorRights::PostModify()
{
    if (!m_modifying || !mayAct())
        return false;
    const QString name = operators.asString(QStringLiteral("操作员")).trimmed();
    if (const QString refusal = OperatorNameRefusal(name); !refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        return false;
    }
    // The trimmed name is put in the row before the search for duplicates, so after that refusal
    // the row shows the name as it was compared.
    operators.setValue(QStringLiteral("操作员"), name);
    // Login finds the operator by name, so a rename must not take another operator's name.
    if (db().scalar(QStringLiteral("select 编号 from 操作员 where 操作员=:name and 编号<>:id"),
                    {{"name", name}, {"id", operators.asInt(QStringLiteral("编号"))}})
            .isValid()) {
        m_messages.ShowInfo(QStringLiteral("操作员名字相同，请重新更改!"));
        return false;
    }
    // The filter compares with exactly 0, so the value is brought to 0 or 1: -1 becomes 1, and an
    // empty value becomes 0.
    operators.setValue(QStringLiteral("停用"),
                       operators.value(QStringLiteral("停用")).toInt() != 0 ? 1 : 0);
    // If the post throws, leaveModify is not reached and the edit goes on.
    operators.post();
    leaveModify();
    return true;
}

void OperatorRights::CancelModify()
{
    if (!m_modifying)
        return;
    operators.cancel();
    leaveModify();
}

void OperatorRights::leaveModify()
{
    // Cleared before the filter is applied, because operatorScrolled ignores scrolling while the
    // flag is set and the selection would not be updated.
    m_modifying = false;
    m_session.FormMode = 1;
    // Read before the filter is applied, which may move the cursor to another row.
    const QVariant edited = operators.value(QStringLiteral("编号"));
    // A disabled operator may have left the filtered list. Otherwise the edited operator stays
    // selected, so that the next action (a password reset) is not aimed at another one.
    applyOperatorFilter();
    operators.locate(QStringLiteral("编号"), edited);
}

bool OperatorRights::DeleteOperator()
{
    if (!mayAct() || m_modifying || !hasRows(operators))
        return false;
    const int id = operators.asInt(QStringLiteral("编号"));
    // Stricter than mayChange: the system operator cannot be deleted even by itself.
    if (id == SystemOperatorId) {
        MsgSystemData(m_messages);
        return false;
    }
    // A single cash flow row with this operator's number is enough to refuse, so that such rows
    // keep an operator to refer to.
    if (!m_dm.OpenTempQuery(
                 QStringLiteral("select 自动编号 from 财_现金流量表 where 操作员编号=:a"),
                 {{"a", id}})
             ->isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("本操作员已产生业务数据,不能删除!"));
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    // The deletion and its log entry are committed together, so neither is stored without the
    // other. The list is refreshed only after the commit.
    Transaction transaction(db());
    db().exec(QStringLiteral("delete from 操作员 where 编号=:id"), {{"id", id}});
    LogOperation(db(), m_session, QStringLiteral("操作员删除"));
    transaction.commit();
    operators.refresh();
    return true;
}

bool OperatorRights::ResetPassword()
{
    if (!mayAct() || m_modifying || !hasRows(operators))
        return false;
    const int id = operators.asInt(QStringLiteral("编号"));
    const QString name = operators.asString(QStringLiteral("操作员"));
    // Resetting the system operator would let anyone with this window log in as it.
    if (!mayChange(id))
        return false;
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否恢复操作员-%1 的密码为系统默认值？").arg(name)))
        return false;
    // Only the hash is stored; the plain default appears just in the message below.
    m_dm.ExecInTransaction(QStringLiteral("update 操作员 set 密码=:a where 编号=:b"),
                           {{"a", HashPassword(DefaultPassword)}, {"b", id}});
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // calls, a name containing "%2" would take the place meant for the password.
    m_messages.ShowInfo(QStringLiteral("修改操作员-%1 的密码为系统默认值成功,密码是：%2")
                            .arg(name, DefaultPassword));
    return true;
}

bool OperatorRights::MayAssignPassCode()
{
    if (!mayAct() || m_modifying || !hasRows(operators))
        return false;
    return mayChange(operators.asInt(QStringLiteral("编号")));
}

bool OperatorRights::ClearMachineNumbers()
{
    if (!mayAct())
        return false;
    // Running clients keep their numbers in memory; a machine that logs in next could be given
    // one of them and write the same document numbers.
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("清空系统机号记录后，局域网内所有客户端都必须退出系统并重新登陆，"
                           "否则会产生相同的单据号。是否继续？")))
        return false;
    // A row with autoid 0 is kept.
    m_dm.ExecInTransaction(QStringLiteral("delete from jywjh where autoid<>0"));
    m_messages.ShowInfo(
        QStringLiteral("清空系统机号记录成功，局域网内每台机器登陆系统后会重新分配机器代号~！"));
    return true;
}

bool OperatorRights::CanClose()
{
    if (!m_modifying)
        return true;
    m_messages.ShowInfo(QStringLiteral("业务正在进行,请先保存或取消-操作员管理!"));
    return false;
}

// Works on the catalogue's current row, so this is also the way to grant a right that the bulk
// grants leave out.
bool OperatorRights::AddRight()
{
    if (!mayChangeRights(hasRows(catalogue)))
        return false;
    const int right = catalogue.asInt(QStringLiteral("编号"));
    // Looks for the pair first, so that an operator does not get the same right twice.
    if (!m_dm.OpenTempQuery(QStringLiteral("select gyno from gyqxmx where gyno=:a and qxno=:b"),
                            {{"a", m_selectedOperatorId}, {"b", right}})
             ->isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("本权限已添加，操作取消！"));
        return false;
    }
    m_dm.ExecInTransaction(QStringLiteral("insert into gyqxmx(gyno,qxno) values (:a,:b)"),
                           {{"a", m_selectedOperatorId}, {"b", right}});
    reloadRights();
    return true;
}

// The right comes from the catalogue, so it need not be one the operator holds; the result is true
// even when nothing was there to delete.
bool OperatorRights::RemoveRight()
{
    if (!mayChangeRights(hasRows(catalogue)))
        return false;
    withdraw(catalogue.asInt(QStringLiteral("编号")));
    return true;
}

bool OperatorRights::RemoveGrantedRight()
{
    if (!mayChangeRights(hasRows(rights)))
        return false;
    // The rows of this list carry the right's number in 权限编号, not in 编号 as the catalogue does.
    withdraw(rights.asInt(QStringLiteral("权限编号")));
    return true;
}

bool OperatorRights::GrantGroup()
{
    if (!mayChangeRights(m_selectedGroup != 0))
        return false;
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("是添加操作员-%1 本组操作权限？").arg(m_selectedOperatorName)))
        return false;
    // The group's rights are replaced as a whole: either all of it or nothing.
    Transaction transaction(db());
    // Deleting first keeps rights already held from being inserted a second time. The deletion
    // covers the whole group, the insert does not: with rights 10, 11 and 12 in a group, 10 and 12
    // are written and 11 is gone afterwards.
    db().exec(QStringLiteral("delete from gyqxmx where gyno=:op and qxno in "
                             "(select 编号 from 权限明细 where 组别=:g)"),
              {{"op", m_selectedOperatorId}, {"g", m_selectedGroup}});
    // In the select list no column gives the parameter a type, so the cast names it.
    db().exec(QStringLiteral("insert into gyqxmx(gyno,qxno) select CAST(:op AS INTEGER),编号 "
                             "from 权限明细 where 组别=:g and 编号 not in (%1)")
                  .arg(excludedRightsList()),
              {{"op", m_selectedOperatorId}, {"g", m_selectedGroup}});
    transaction.commit();
    reloadRights();
    return true;
}

// Removes the group's rights without exception, including those that GrantGroup leaves out.
bool OperatorRights::RevokeGroup()
{
    if (!mayChangeRights(m_selectedGroup != 0))
        return false;
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    m_dm.ExecInTransaction(QStringLiteral("delete from gyqxmx where gyno=:op and qxno in "
                                          "(select 编号 from 权限明细 where 组别=:g)"),
                           {{"op", m_selectedOperatorId}, {"g", m_selectedGroup}});
    reloadRights();
    return true;
}

// Needs no list or group, hence the fixed true. Rights from RightsGrantedOneByOne that the
// operator held are deleted as well and not inserted again; the closing message says that such
// rights are assigned by hand.
bool OperatorRights::GrantAll()
{
    if (!mayChangeRights(true))
        return false;
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("是添加操作员-%1 所有操作权限？").arg(m_selectedOperatorName)))
        return false;
    Transaction transaction(db());
    db().exec(QStringLiteral("delete from gyqxmx where gyno=:op"), {{"op", m_selectedOperatorId}});
    db().exec(QStringLiteral("insert into gyqxmx(gyno,qxno) select CAST(:op AS INTEGER),编号 "
                             "from 权限明细 where 编号 not in (%1)")
                  .arg(excludedRightsList()),
              {{"op", m_selectedOperatorId}});
    transaction.commit();
    reloadRights();
    m_messages.ShowInfo(
        QStringLiteral("操作员-%1 增加所有的权限成功,高级权限几个比够重要功能需人手分配！")
            .arg(m_selectedOperatorName));
    return true;
}

// Covers all groups, not just the one selected, and also the rights granted one by one.
bool OperatorRights::RevokeAll()
{
    if (!mayChangeRights(true))
        return false;
    if (m_messages.AskYesNoIsNo(
            QStringLiteral("是否删除操作员-%1 所有操作权限？").arg(m_selectedOperatorName)))
        return false;
    m_dm.ExecInTransaction(QStringLiteral("delete from gyqxmx where gyno=:a "),
                           {{"a", m_selectedOperatorId}});
    reloadRights();
    m_messages.ShowInfo(
        QStringLiteral("删除操作员-%1 所有操作权限成功！").arg(m_selectedOperatorName));
    return true;
}
