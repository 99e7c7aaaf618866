#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"

#include <QString>
#include <QStringList>

class DataModule;

// The operator dialog "操作员管理": an operator changes the own password (FormMode 1) or an
// administrator adds an operator (FormMode 2). The dialog's boxes are handed in and cleared
// here as the rules say; `focus` names the box the operator should type into next.
// Login names are compared as typed after trimming, so a name is stored trimmed; an empty or
// overlong name is refused. The refusal text, or nothing when the name can be stored.
QString OperatorNameRefusal(const QString &trimmedName);

class OperatorManagement {
public:
    enum class Page { ChangePassword = 1, NewOperator = 2 };
    enum class Box {
        None,
        OldPassword,
        NewPassword,
        ConfirmPassword,
        Branch,
        Name,
        Password,
        PasswordConfirm
    };

    struct PasswordBoxes {
        QString oldPassword, newPassword, confirmPassword;
    };
    struct NewOperatorBoxes {
        QString branchName, name, password, confirmPassword;
    };

    // `legacyPrefix` lets a password stored by an older version still be recognised.
    OperatorManagement(Session &session, DataModule &dm, Messages &messages, QString legacyPrefix);

    // The page the opener asked for through FormMode; anything but 2 is the password page.
    Page page() const;
    // The branches a new operator may be put in: all of them for an operator who sees all
    // branches, else only the own one.
    QStringList branchNames();

    // True when the new password is stored (the dialog closes).
    bool ChangePassword(PasswordBoxes &boxes, Box &focus);
    // True when the operator is added (the dialog closes). A database error is thrown after
    // everything of this save has been rolled back.
    bool AddOperator(NewOperatorBoxes &boxes, Box &focus);

private:
    bool refuse(const char *text, Box box, Box &focus);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QString m_legacyPrefix;
};
