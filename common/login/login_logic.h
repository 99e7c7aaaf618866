#pragma once

#include "common/login/branch_scope.h"
#include "common/login/login_environment.h"
#include "common/routines/data_module.h"
#include "common/routines/installation.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "schema/schema_upgrade.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>

class DbError;

// A row of the account-set grid.
struct AccountSetRow {
    QString code;  // 账套代码
    QString name;  // 账套名称
    QDate created; // 建账日期
};

// The login dialog's rules (TLoginFrm without widgets): the two login paths, the operator and
// pass-code look-ups, the password check and what a successful login puts into the session.
// Everything picked in the dialog stays here until the password has been checked; a cancelled
// dialog leaves the session, the account set and the business connection as they were.
class LoginLogic {
public:
    enum class Prepared { Ready, Terminate };
    enum class PassCode { Empty, NotFound, Found };
    // WindowsKept: a window of the earlier operator would not close; he stays logged in.
    enum class Result { LoggedIn, NoOperator, WrongPassword, Refused, WindowsKept };

    LoginLogic(Installation installation, Session &session, DataModule &dm, Messages &messages,
               LoginSettings settings, LoginEnvironment environment);
    ~LoginLogic();

    // A change of operator closes the earlier operator's windows once the next operator's
    // password is right and before anything of the session changes, so that no window opened
    // under the earlier operator's rights works for the next one; false when one stayed open.
    void setCloseEarlierWindows(std::function<bool()> closeWindows)
    {
        m_closeEarlierWindows = std::move(closeWindows);
    }

    // The dialog is shown: runs the login path of the deployment type. Terminate: the program
    // must end (the message has been shown).
    Prepared show();

    // Nobody has logged in yet: "操作员登陆系统"; afterwards "更换操作员".
    QString caption() const;
    bool everLoggedIn() const { return m_everLoggedIn; }

    // The account-set grid; shown only before the first login of a stand-alone or LAN client.
    bool accountSetsVisible() const;
    const QList<AccountSetRow> &accountSets() const { return m_accountSets; }
    int currentAccountSet() const { return m_currentSet; }
    // A cell of the grid was clicked: the login path runs again on that account set.
    void pickAccountSet(int row);

    QStringList operators() const { return m_operators; }
    // The operator is found by pass code only.
    bool operatorBoxReadOnly() const { return m_codeLoginFlag == 1; }
    QString prompt() const { return m_prompt; } // l5
    bool okEnabled() const { return m_ready && !m_dateMismatch && !m_picked.name.isEmpty(); }
    bool dateMismatch() const { return m_dateMismatch; }

    // An operator was picked in the list; false when it is not an active operator.
    bool pickOperator(const QString &name);
    QString pickedOperator() const { return m_picked.name; }
    // The pass code typed in e_dm; Found picks its operator.
    PassCode lookUpPassCode(const QString &code);

    // OK: checks the password and, only then, takes the operator into the session.
    Result logIn(const QString &operatorName, const QString &password);
    // The main window's caption and status pane after the last successful login.
    QString mainWindowCaption() const { return m_mainCaption; }
    QString statusText() const { return m_statusText; }

    // Cancel: forgets what was picked in the dialog.
    void cancel();

private:
    // The data module's look-ups on the chosen account set; on failure everything is as before.
    void switchLookupsTo(const DatabasePtr &business, const QString &deploymentType);
    void openLookups(const QString &deploymentType);
    struct Picked {
        QString name;
        int id = 0;
        BranchScope scope;
    };

    // False when the account set must not be opened; a failed step has been told either way.
    bool bringAccountSetUpToDate();
    Prepared prepareLocalLogin(const QString &wantedCode);
    Prepared prepareInternetLogin();
    void resetDialogState();
    bool loadOperators();
    ConnectionSpec catalogSpec() const;
    ConnectionSpec businessSpec(const QString &code) const;
    DatabasePtr connectTo(const ConnectionSpec &target);
    // What the operator hears when the catalog (empty code) or an account set fails.
    QString connectionFailureText(const QString &code, const DbError &error) const;
    bool checkServerDate(Database &catalog, const QString &first, const QString &second);
    QString reportFolder(const Session &next) const;

    Installation m_installation;
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    LoginSettings m_settings;
    LoginEnvironment m_env;

    bool m_everLoggedIn = false;
    std::function<bool()> m_closeEarlierWindows;
    // Dialog-local state, committed to the session by a successful login.
    bool m_ready = false;
    bool m_dateMismatch = false;
    QList<AccountSetRow> m_accountSets;
    int m_currentSet = -1;
    QString m_accountSetCode, m_accountSetName;
    QString m_remoteServerAddress, m_accountSetHost;
    QDate m_serverDate;
    int m_codeLoginFlag = 0;
    DatabasePtr m_candidate; // the chosen account set
    QStringList m_operators;
    QString m_prompt;
    Picked m_picked;
    QString m_mainCaption, m_statusText;
};

inline const QString LoginCaption = QStringLiteral("操作员登陆系统");
inline const QString ChangeOperatorCaption = QStringLiteral("更换操作员");
inline const QString WrongPasswordText = QStringLiteral("密码错误,请重新输入正确密码!");

// What the operator is told when an upgrade step of account set `accountSet` failed: the set
// is unchanged, whether it opens as it is, and the engine's text on a line of its own.
QString AccountSetUpgradeFailureText(const QString &accountSet, const SchemaUpgradeError &error);

// The main window's caption after a login: "【branch】" + edition name + deployment label.
QString MainWindowCaption(const QString &branchName, const QString &editionName,
                          const QString &deploymentType);

// The operator's branch row (CurrentBranchId) into the session: its name, phone and address,
// defaults, terms, flags and sharing filters. Login and the settings windows share it, so a
// saved branch reaches the session at once.
void FillSessionFromBranch(const DatabasePtr &db, Session &session);

// Where the report templates are read from, by the rule of the deployment: the shared folder
// only for a LAN client (or another kind of client) whose branch shares templates and which is
// not the server itself; every other computer uses its own folder.
QString ReportFolderFor(const QString &deploymentType, int sharedReportsFlag,
                        const QString &serverName, const QString &computerName,
                        const QString &ownFolder, const QString &sharedFolder);
