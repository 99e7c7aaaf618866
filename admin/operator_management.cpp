/*
 * Checks and carries out two tasks: the logged-in operator changing the own password, and adding a
 * new operator. Both test the boxes one after another and stop at the first refusal, which shows a
 * message and names the box for the focus. The database is changed only when every check has
 * passed, with the log row in the same transaction. The boxes are passed by reference because a
 * refusal may clear some of them for the caller to show.
 */
#include "admin/operator_management.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/passwords.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

OperatorManagement::OperatorManagement(Session &session, DataModule &dm, Messages &messages,
                                       QString legacyPrefix)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_legacyPrefix(std::move(legacyPrefix))
{
}

// The caller picks the page through the session before opening: FormMode 2 means a new operator,
// and every other value falls back to the password page.
OperatorManagement::Page OperatorManagement::page() const
{
    return m_session.FormMode == 2 ? Page::NewOperator : Page::ChangePassword;
}

// Without the all-branches flag the list holds just the operator's own branch. AddOperator checks
// the choice again, so this list is not the only barrier.
QStringList OperatorManagement::branchNames()
{
    if (m_session.AllBranchesFlag == 1)
        return FillCombo(m_dm, QStringLiteral("select shop from 企业体系 order by autoid"),
                         QStringLiteral("shop"));
    return FillCombo(m_dm, QStringLiteral("select shop from 企业体系 where autoid=:id"),
                     QStringLiteral("shop"), {{"id", m_session.CurrentBranchId}});
}

// Always returns false, so a check can show its message, set the focus and leave the caller in one
// return statement.
bool OperatorManagement::refuse(const char *text, Box box, Box &focus)
{
    m_messages.ShowInfo(QString::fromUtf8(text));
    focus = box;
    return false;
}

bool OperatorManagement::ChangePassword(PasswordBoxes &boxes, Box &focus)
{
    focus = Box::None;
    // An empty box stands for the default password, so an operator who never set one can
    // still choose a password of their own.
    const QString oldPassword = boxes.oldPassword.isEmpty() ? DefaultPassword : boxes.oldPassword;
    Database &db = *m_dm.Connection1();
    // By id, not by name: the logged-in operator is who changes the password.
    const QVariant stored = db.scalar(QStringLiteral("select 密码 from 操作员 where 编号=:id"),
                                      {{"id", m_session.CurrentOperatorId}});
    // An invalid value means no row was found for this id; it gets the same message as a wrong
    // password. The stored text is trimmed before it is compared.
    if (!stored.isValid() ||
        !VerifyPassword(stored.toString().trimmed(), oldPassword, m_legacyPrefix)) {
        // After a wrong old password all three boxes start again, while a mismatch of the new ones
        // further down keeps the old password.
        boxes = PasswordBoxes{};
        return refuse("旧密码错误,请重新输入正确密码!", Box::OldPassword, focus);
    }
    if (boxes.newPassword.isEmpty())
        return refuse("请输入新密码!", Box::NewPassword, focus);
    if (boxes.confirmPassword.isEmpty())
        return refuse("请确认密码!", Box::ConfirmPassword, focus);
    if (boxes.newPassword != boxes.confirmPassword) {
        boxes.newPassword.clear();
        boxes.confirmPassword.clear();
        return refuse("确认新密码不对，请重新输入!", Box::NewPassword, focus);
    }

    Transaction transaction(db);
    db.exec(QStringLiteral("update 操作员 set 密码=:a where 编号=:b"),
            {{"a", HashPassword(boxes.newPassword)}, {"b", m_session.CurrentOperatorId}});
    LogOperation(db, m_session, QStringLiteral("修改密码"));
    transaction.commit();
    m_messages.ShowInfo(QStringLiteral("操作员密码修改成功，下次登陆就会生效!"));
    return true;
}

// Expects the name already trimmed, as a name of blanks would otherwise not count as empty. The
// length is counted in QString's UTF-16 units, not bytes: ten Chinese characters pass, eleven are
// refused. Returns an empty string when the name is acceptable.
QString OperatorNameRefusal(const QString &trimmedName)
{
    if (trimmedName.isEmpty())
        return QStringLiteral("请输入新操作员名字!");
    if (trimmedName.size() > 10)
        return QStringLiteral("操作员名字不能超过10个字!");
    return {};
}

bool OperatorManagement::AddOperator(NewOperatorBoxes &boxes, Box &focus)
{
    focus = Box::None;
    if (boxes.branchName.isEmpty())
        return refuse("请选择所属企业机构名称!", Box::Branch, focus);
    // Trimmed in place, so the check for duplicates, the insert and the caller's box all use the
    // same name.
    boxes.name = boxes.name.trimmed();
    if (const QString refusal = OperatorNameRefusal(boxes.name); !refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        focus = Box::Name;
        return false;
    }
    if (boxes.password.isEmpty())
        return refuse("请输入操作员口令!", Box::Password, focus);
    if (boxes.confirmPassword.isEmpty())
        return refuse("请确认口令!", Box::PasswordConfirm, focus);
    if (boxes.password != boxes.confirmPassword) {
        boxes.password.clear();
        boxes.confirmPassword.clear();
        return refuse("确认操作口令不对，请重新输入!", Box::Name, focus);
    }

    Database &db = *m_dm.Connection1();
    // Searches all branches, not just the chosen one: a name can be used once in the whole
    // company. The log finds its operators by name, so two alike could not be told apart there.
    if (db.scalar(QStringLiteral("select 编号 from 操作员 where 操作员=:name"),
                  {{"name", boxes.name}})
            .isValid())
        return refuse("操作员名字相同，请重新更改!", Box::Name, focus);

    // The box gives a name, but the operator row needs the id. Should two branches share a name,
    // the order makes the lowest id the first one found.
    const QVariant branch =
        db.scalar(QStringLiteral("select autoid from 企业体系 where shop=:shop order by autoid"),
                  {{"shop", boxes.branchName}});
    // An operator who sees only the own branch adds operators only to it, whatever the box
    // was made to say.
    if (!branch.isValid() ||
        (m_session.AllBranchesFlag != 1 && branch.toInt() != m_session.CurrentBranchId))
        return refuse("请选择所属企业机构名称!", Box::Branch, focus);

    // The log tells what happened, so it is written with the operator, not before it.
    Transaction transaction(db);
    // The confirmation equals the password by now, so either could be hashed; only the hash is
    // stored.
    db.exec(QStringLiteral("insert into 操作员(操作员,密码,shopid) values (:name,:password,:shop)"),
            {{"name", boxes.name},
             {"password", HashPassword(boxes.confirmPassword)},
             {"shop", branch.toInt()}});
    LogOperation(db, m_session, QStringLiteral("新增操作员"));
    transaction.commit();
    m_messages.ShowInfo(QStringLiteral("新增操作员成功!"));
    return true;
}
