#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"

#include <QList>
#include <QString>

class DataModule;

// The rights window "操作员权限" (Tuserqxfrm) without its controls: the operators of a branch,
// the right groups, the catalogue of the selected group, the selected operator's rights, and
// every operator and rights action.
class OperatorRights {
public:
    // Rights that the group grant and the grant of all rights never hand out: each is
    // weighty enough to be granted on its own. 40 is among them because the catalogue hides it
    // from everybody but the system operator.
    static const QList<int> &RightsGrantedOneByOne();
    // Rights that only the system operator sees in the catalogue.
    static const QList<int> &RightsHiddenFromCatalogue();
    static constexpr int SystemOperatorId = 1000;
    // The right that opens this window; every action asks for it again when pressed, so that
    // a window left open never acts for an operator without it.
    static constexpr int RightsWindowRight = 25;

    OperatorRights(Session &session, DataModule &dm, Messages &messages);
    OperatorRights(const OperatorRights &) = delete;
    OperatorRights &operator=(const OperatorRights &) = delete;

    // g1, G_1, DBGridEh3 and DBGridEh2.
    Dataset operators, groups, catalogue, rights;

    // Opens the lists on the operator's own branch, active operators only.
    void Open();
    bool isModifying() const { return m_modifying; }
    int selectedOperatorId() const { return m_selectedOperatorId; }
    QString selectedOperatorName() const { return m_selectedOperatorName; }
    int selectedGroup() const { return m_selectedGroup; }
    QString operatorFilter() const { return m_branchPart + m_disabledPart; }

    // Branch list of an operator who sees all branches; empty for anyone else.
    QStringList BranchNames();
    // Shows the operators of the branch with that name; an unknown name changes nothing.
    void ChooseBranch(const QString &branchName);
    // "包括所有停用": the list shows disabled operators too.
    void SetIncludeDisabled(bool include);
    bool includesDisabled() const { return m_disabledPart.isEmpty(); }

    // 新增: tells the operator to reopen the window afterwards and sets FormMode for the
    // operator dialog; false when refused.
    bool PrepareNewOperator();
    // After the operator dialog closed.
    void OperatorDialogClosed();
    // 修改: false when refused; the operator row is then being edited.
    bool BeginModify();
    // 确定 while modifying: false, still modifying, when the row is refused. The operator stays
    // selected, unless being disabled took it out of the list.
    bool PostModify();
    // 取消 while modifying; the operator stays selected.
    void CancelModify();
    // 删除: true when the operator was deleted.
    bool DeleteOperator();
    // 恢复密码为默认值: true when the password was reset.
    bool ResetPassword();
    // Whether the pass-code dialog may be opened for the current operator row (tells why not).
    bool MayAssignPassCode();
    // 重新分配局域网机器号: true when the register was emptied.
    bool ClearMachineNumbers();
    // Closing is refused while an operator row is being modified.
    bool CanClose();

    // 新增权限 (also a double-click in the catalogue): the catalogue's current right.
    bool AddRight();
    // 删除权限: the catalogue's current right.
    bool RemoveRight();
    // Double-click on the operator's rights: that right.
    bool RemoveGrantedRight();
    // 添加本组权限, 删除本组权限, 增加所有权限, 删除所有权限.
    bool GrantGroup();
    bool RevokeGroup();
    bool GrantAll();
    bool RevokeAll();

private:
    Database &db();
    // The acting operator holds RightsWindowRight (a refusal tells which right is missing).
    bool mayAct();
    void operatorScrolled();
    void groupScrolled();
    void applyOperatorFilter();
    void reloadCatalogue();
    void reloadRights();
    void leaveModify();
    // Only the system operator changes the system operator's row, password or rights.
    bool mayChange(int operatorId);
    // The rights actions: only for an operator holding the window's right, not while
    // modifying, only with a selected operator whose rights this operator may change and a
    // list to act on.
    bool mayChangeRights(bool listReady);
    void withdraw(int right);
    bool operatorSelected() const { return m_selectedOperatorId != 0; }
    QString excludedRightsList() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    bool m_modifying = false;
    int m_selectedOperatorId = 0;
    QString m_selectedOperatorName;
    int m_selectedGroup = 0;
    QString m_branchPart;
    QString m_disabledPart = QStringLiteral(" and 停用=0");
};
