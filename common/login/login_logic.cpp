/*
 * Carries a login from the choice of an account set to a filled session. show() reads the catalog,
 * connects to the account set as a candidate and loads its operators; pickOperator or
 * lookUpPassCode then settles who logs in, and logIn checks the password, upgrades the set and
 * builds a new session in a copy. The shared session is replaced only at the end, after the
 * lookups have moved to the candidate connection, so a refused login leaves it unchanged. m_ready
 * and m_dateMismatch decide whether a prepared dialog may log in at all.
 */
#include "common/login/login_logic.h"

#include "common/login/check_password.h"
#include "common/login/machine_number.h"
#include "common/routines/connection_rules.h"
#include "common/routines/database_file.h"
#include "common/routines/login_reads.h"
#include "core/data/dataset.h"
#include "core/data/db_error.h"

#include <QSqlQuery>

namespace {

const QString CatalogDatabase = QStringLiteral("qosx");
const QString DateAdvice = QStringLiteral("为免操作错误，请退出软件校对本机与主机时间!");

// Month and day have no leading zeros: 5 March 2024 gives 2024-3-5.
QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-M-d"));
}

// Tells whether two specs lead to the same database. Two empty SQLite paths do not match; for
// servers the host, port, database and user count, while the password and the waiting time do not.
bool sameTarget(const ConnectionSpec &a, const ConnectionSpec &b)
{
    if (a.engine != b.engine)
        return false;
    if (a.engine == Engine::SQLite)
        return !a.sqlitePath.isEmpty() && a.sqlitePath == b.sqlitePath;
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user;
}

// A stand-alone database is a file: SQLite would make a missing one an empty database.
ConnectionSpec existingSqliteFile(const DatabaseFile &file)
{
    file.requireUsable();
    ConnectionSpec target;
    target.engine = Engine::SQLite;
    target.sqlitePath = file.path();
    return target;
}

QString deploymentLabel(const QString &type)
{
    if (type == StandAlone)
        return QStringLiteral("单机-");
    if (type == Lan)
        return QStringLiteral("局域网多用户-");
    if (type == Internet)
        return QStringLiteral("互联网连锁机构-");
    if (type == u"客户端")
        return QStringLiteral("局域网客户端-");
    // For another type the caption simply ends with the edition name.
    return {};
}

} // namespace

QString MainWindowCaption(const QString &branchName, const QString &editionName,
                          const QString &deploymentType)
{
    return QStringLiteral("【") + branchName + QStringLiteral("】") + editionName +
           deploymentLabel(deploymentType);
}

// Starts from the shared folder, or the own one when no share is set up. Example: a Lan computer B
// with server A and flag 1 fails the first rule, gets the shared folder from the second, and the
// last two leave it. On computer A itself the third rule puts the own folder back. With flag 0 the
// last rule gives the own folder for every deployment type.
QString ReportFolderFor(const QString &deploymentType, int sharedReportsFlag,
                        const QString &serverName, const QString &computerName,
                        const QString &ownFolder, const QString &sharedFolder)
{
    // The rules are applied in this order and the last one that matches wins.
    const QString shared = sharedFolder.isEmpty() ? ownFolder : sharedFolder;
    QString folder;
    if (deploymentType == Lan && sharedReportsFlag == 0)
        folder = ownFolder;
    if (deploymentType != Lan || sharedReportsFlag != 0)
        folder = shared;
    if (deploymentType == Lan && serverName == computerName)
        folder = ownFolder;
    if (deploymentType == StandAlone || deploymentType == Internet || sharedReportsFlag == 0)
        folder = ownFolder;
    return folder;
}

LoginLogic::LoginLogic(Installation installation, Session &session, DataModule &dm,
                       Messages &messages, LoginSettings settings, LoginEnvironment environment)
    : m_installation(std::move(installation))
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_settings(std::move(settings))
    , m_env(std::move(environment))
{
}

LoginLogic::~LoginLogic() = default;

QString LoginLogic::caption() const
{
    return m_everLoggedIn ? ChangeOperatorCaption : LoginCaption;
}

bool LoginLogic::accountSetsVisible() const
{
    // Once somebody has logged in, changing the operator keeps the account set: switching it
    // would move the open windows to another database.
    return !m_everLoggedIn && m_session.DeploymentType != Internet;
}

// Forgets what an earlier showing gathered, so that an early return or an exception while
// preparing cannot leave old operators or an old connection behind. The session and m_everLoggedIn
// are not touched.
void LoginLogic::resetDialogState()
{
    m_ready = false;
    m_dateMismatch = false;
    m_accountSets.clear();
    m_currentSet = -1;
    m_accountSetCode.clear();
    m_accountSetName.clear();
    m_remoteServerAddress.clear();
    m_accountSetHost.clear();
    m_serverDate = {};
    m_codeLoginFlag = 0;
    m_candidate.reset();
    m_operators.clear();
    m_prompt.clear();
    m_picked = {};
}

LoginLogic::Prepared LoginLogic::show()
{
    resetDialogState();
    if (m_session.DeploymentType == Internet)
        return prepareInternetLogin();
    // The first login starts on the account set start-up opened; later ones keep the one in use.
    return prepareLocalLogin(m_everLoggedIn ? m_session.AccountSetCode : m_session.DatabaseName);
}

void LoginLogic::pickAccountSet(int row)
{
    // The list may be hidden, and a row may be outside the list; both leave the state as it is.
    if (!accountSetsVisible() || row < 0 || row >= m_accountSets.size())
        return;
    // Copied before the reset, which clears the list the code is taken from.
    const QString code = m_accountSets.at(row).code;
    resetDialogState();
    prepareLocalLogin(code);
}

ConnectionSpec LoginLogic::catalogSpec() const
{
    if (m_session.DeploymentType == StandAlone)
        return existingSqliteFile(DatabaseFile::catalog(m_installation));
    ConnectionSpec catalog = postgresAt(m_session.ServerName, CatalogDatabase,
                                        m_session.SqlUserName, m_session.SqlPassword);
    catalog.serverWaitSeconds = m_session.ServerWaitSeconds;
    return catalog;
}

ConnectionSpec LoginLogic::businessSpec(const QString &code) const
{
    if (m_session.DeploymentType == StandAlone)
        return existingSqliteFile(DatabaseFile::accountSet(m_installation, code));
    // An internet login must have set m_accountSetHost before this is called; prepareInternetLogin
    // does so just before connecting.
    const QString host =
        m_session.DeploymentType == Internet ? m_accountSetHost : m_session.ServerName;
    ConnectionSpec business = postgresAt(host, code, m_session.SqlUserName, m_session.SqlPassword);
    business.serverWaitSeconds = m_session.ServerWaitSeconds;
    return business;
}

// Gives back the data module's own connection when it already leads to the target. Login and
// windows then share one object, which switchLookupsTo recognises by comparing the pointers.
DatabasePtr LoginLogic::connectTo(const ConnectionSpec &target)
{
    const DatabasePtr current = m_dm.Connection1();
    if (current && sameTarget(current->target(), target)) {
        // The windows hold this connection: one the server dropped is opened again in place,
        // so that they work again too, and a server still away is told as this login's failure.
        current->reopenIfClosed();
        return current;
    }
    return m_env.connect(target);
}

bool LoginLogic::checkServerDate(Database &catalog, const QString &first, const QString &second)
{
    // A value that is not a date becomes an invalid QDate. That never equals the local date, so it
    // counts as a mismatch.
    m_serverDate =
        catalog.scalar(QStringLiteral("select today from foundday where id=0 ")).toDate();
    const QDate local = m_env.now().date();
    if (local == m_serverDate)
        return true;
    m_messages.ShowInfo(first + dateText(m_serverDate) + QStringLiteral(", 本机日期是：") +
                        dateText(local) + second + DateAdvice);
    // OK stays disabled for this showing of the dialog, whichever operator is picked.
    m_dateMismatch = true;
    return false;
}

// Appends to m_operators, so the list has to be empty beforehand; resetDialogState sees to that.
bool LoginLogic::loadOperators()
{
    QSqlQuery rows = m_candidate->exec(LoginReads::Operators);
    bool first = true;
    while (m_candidate->next(rows)) {
        // Only the first row's flag counts. Without any operators it stays at the 0 set by the
        // reset.
        if (first)
            m_codeLoginFlag = rows.value(1).toInt();
        first = false;
        m_operators << rows.value(0).toString().trimmed();
    }
    return true;
}

// An empty code means that the catalog failed, any other code that this account set did. For a
// stand-alone installation the text comes from the database file concerned, for the others from
// the engine's error.
QString LoginLogic::connectionFailureText(const QString &code, const DbError &error) const
{
    if (m_session.DeploymentType != StandAlone) {
        return (code.isEmpty() ? QStringLiteral("不能连接账套目录：")
                               : QStringLiteral("不能连接账套数据库：")) +
               OperatorText(error);
    }
    return (code.isEmpty() ? DatabaseFile::catalog(m_installation)
                           : DatabaseFile::accountSet(m_installation, code))
        .problem(error);
}

// Answers Ready even after a failure: the dialog then opens with m_ready still false, so logIn
// refuses, but another account set can be picked from the list.
LoginLogic::Prepared LoginLogic::prepareLocalLogin(const QString &wantedCode)
{
    m_prompt = QStringLiteral("选择操作员、输入密码、进入系统");
    QString failingCode; // empty while the catalog is read: the message names the right file
    try {
        DatabasePtr catalog = m_env.connect(catalogSpec());
        QSqlQuery rows =
            catalog->exec(QStringLiteral("select 账套代码,账套名称,建账日期 from sjkname where "
                                         "账套代码<>'网上提交' order by 编号"));
        while (catalog->next(rows)) {
            m_accountSets << AccountSetRow{rows.value(0).toString().trimmed(),
                                           rows.value(1).toString().trimmed(),
                                           rows.value(2).toDate()};
            // The row has just been appended, so its index is the size less one: a match on the
            // third row gives 2. If a code occurs twice, the later row is taken.
            if (m_accountSets.last().code == wantedCode)
                m_currentSet = static_cast<int>(m_accountSets.size()) - 1;
        }
        rows.finish();
        // The wanted set comes first, then the one in use after an earlier login, and only before
        // any login the first of the list.
        if (m_currentSet >= 0) {
            m_accountSetCode = m_accountSets.at(m_currentSet).code;
            m_accountSetName = m_accountSets.at(m_currentSet).name;
        } else if (m_everLoggedIn) {
            m_accountSetCode = m_session.AccountSetCode; // kept even when the catalog lost it
            m_accountSetName = m_session.AccountSetName;
        } else if (!m_accountSets.isEmpty()) {
            m_currentSet = 0;
            m_accountSetCode = m_accountSets.first().code;
            m_accountSetName = m_accountSets.first().name;
        } else {
            m_messages.ShowInfo(
                m_session.DeploymentType == StandAlone
                    ? DatabaseFile::catalog(m_installation)
                          .wrongContent(QStringLiteral("账套目录 %1 中没有可用的账套。")
                                            .arg(m_installation.catalogFile()))
                    : QStringLiteral("服务器的账套目录中没有可用的账套。"));
            // There is nothing to connect to, so m_ready stays false and the dialog opens without
            // operators.
            return Prepared::Ready;
        }
        // A mismatch does not stop the preparation: the operators are still loaded, and
        // m_dateMismatch, not the return value, holds the login back.
        if (m_session.DeploymentType == Lan)
            checkServerDate(*catalog, QStringLiteral("主机服务器日期是:"),
                            QStringLiteral(" 两机日期不相符，"));
        failingCode = m_accountSetCode;
        m_candidate = connectTo(businessSpec(m_accountSetCode));
        loadOperators();
        // Set last, so that an exception from connecting or from reading the operators leaves it
        // false.
        m_ready = true;
    } catch (const DatabaseFileError &error) {
        m_candidate.reset();
        m_operators.clear();
        m_messages.ShowInfo(QString::fromStdString(error.what()));
    } catch (const DbError &error) {
        // Operators read before the error are dropped together with the connection. The account
        // sets stay, so the list can still be used.
        m_candidate.reset();
        m_operators.clear();
        m_messages.ShowInfo(connectionFailureText(failingCode, error));
    }
    return Prepared::Ready;
}

// Works in a fixed order: probe the remote host, connect to the catalog there, compare the dates,
// stamp the account set's row, then connect to the account set. A database error at any of these
// steps answers Terminate, while differing dates only block OK.
LoginLogic::Prepared LoginLogic::prepareInternetLogin()
{
    const QString hostError = QStringLiteral("获取主机时间错误~!请联系我们技术人员。");
    m_prompt = m_session.LoginNoticeText;

    // The page's content is not used: the request only tells whether the remote host answers.
    const QString webHost = postgresAt(m_session.RemoteHost, {}, {}, {}).host;
    const bool answered = m_env.probe(
        QStringLiteral("http://") + webHost + QStringLiteral("/cs.htm"), m_settings.probeTimeoutMs);
    // The fallback is taken only when the probe failed and a fallback is configured. Otherwise the
    // remote host is tried, even though it did not answer over HTTP.
    m_remoteServerAddress = answered || m_settings.fallbackRemoteHost.isEmpty()
                                ? m_session.RemoteHost
                                : m_settings.fallbackRemoteHost;
    DatabasePtr catalog;
    try {
        catalog = m_env.connect(remoteCatalogSpec(
            m_remoteServerAddress, m_settings.remoteCatalogUser, m_settings.remoteCatalogPassword));
        // Reading the date is part of the same try, so a catalog that connects but cannot be
        // queried ends the login too.
        m_serverDate =
            catalog->scalar(QStringLiteral("select today from foundday where id=0 ")).toDate();
    } catch (const DbError &) {
        m_messages.ShowInfo(hostError);
        return Prepared::Terminate;
    }
    const QDate local = m_env.now().date();
    if (local != m_serverDate) {
        m_messages.ShowInfo(QStringLiteral("远程服务器日期是:") + dateText(m_serverDate) +
                            QStringLiteral(", 本机日期是：") + dateText(local) +
                            QStringLiteral(" 日期不相符，") + DateAdvice);
        m_dateMismatch = true;
    }
    // There is no list to choose from here; the configured database name is the account set.
    m_accountSetCode = m_session.DatabaseName;
    try {
        QSqlQuery set =
            catalog->exec(QStringLiteral("select 账套名称 from sjkname where 账套代码=:a"),
                          {{QStringLiteral("a"), m_accountSetCode}});
        // If the catalog does not know the code, the notice stays as the prompt and the name stays
        // empty, but the login goes on.
        if (catalog->next(set)) {
            m_accountSetName = set.value(0).toString().trimmed();
            m_prompt = m_accountSetName + QStringLiteral("-欢迎回来");
        }
        set.finish();
        QDateTime now = m_env.now();
        // Cuts the time to whole seconds: 10:15:30.482 is stored as 10:15:30.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        catalog->exec(QStringLiteral("update SJKNAME set 最近上机=:a where 账套代码=:b"),
                      {{QStringLiteral("a"), now}, {QStringLiteral("b"), m_accountSetCode}});
    } catch (const DbError &) {
        m_messages.ShowInfo(hostError);
        return Prepared::Terminate;
    }

    // A hosted account set lies on the host just chosen, so it follows the fallback as well. This
    // must come before businessSpec, which reads the result.
    m_accountSetHost = m_session.HostedFlag == 1 ? m_remoteServerAddress : m_session.AccountSetHost;
    try {
        m_candidate = connectTo(businessSpec(m_accountSetCode));
        loadOperators();
    } catch (const DbError &) {
        m_candidate.reset();
        m_messages.ShowInfo(QStringLiteral("连接远程服务器错误~!请联系我们技术人员。"));
        return Prepared::Terminate;
    }
    m_ready = true;
    return Prepared::Ready;
}

bool LoginLogic::pickOperator(const QString &name)
{
    // Cleared first, so every failure below leaves nobody picked, and logIn cannot go on with the
    // operator chosen before.
    m_picked = {};
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !m_candidate)
        return false;
    try {
        QSqlQuery row =
            m_candidate->exec(LoginReads::OperatorByName, {{QStringLiteral("a"), trimmed}});
        // An unknown name is answered without a message; logIn and lookUpPassCode each word their
        // own.
        if (!m_candidate->next(row))
            return false;
        const int id = row.value(0).toInt();
        const int branch = row.value(1).toInt();
        // ReadBranchScope runs further queries on this connection, so the read is ended first.
        row.finish();
        // Assigned as a whole once the scope has been read; an exception on the way leaves
        // m_picked empty.
        m_picked = Picked{trimmed, id, ReadBranchScope(*m_candidate, id, branch)};
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    m_prompt = trimmed + QStringLiteral("所属机构：") + m_picked.scope.branchName;
    return true;
}

LoginLogic::PassCode LoginLogic::lookUpPassCode(const QString &code)
{
    if (code.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入操作员通行代码~!"));
        return PassCode::Empty;
    }
    QString name;
    if (m_candidate) {
        try {
            QSqlQuery row =
                m_candidate->exec(LoginReads::OperatorByPassCode, {{QStringLiteral("a"), code}});
            if (m_candidate->next(row))
                name = row.value(0).toString().trimmed();
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
            return PassCode::NotFound;
        }
    }
    // No connection, no matching operator and a failed pick all end here. On success pickOperator
    // has already stored the operator and set the prompt, so the dialog only has to show them.
    if (name.isEmpty() || !pickOperator(name)) {
        m_messages.ShowInfo(QStringLiteral("不正确的通行代码，请重新输入!"));
        return PassCode::NotFound;
    }
    return PassCode::Found;
}

// Expects CurrentBranchId and its text to be set in the session already. A branch without a record
// keeps the terms, flags and defaults that came with the copied session, but the three share
// filters are built again in either case.
void FillSessionFromBranch(const DatabasePtr &db, Session &next)
{
    Dataset branch(db);
    branch.setSql(LoginReads::BranchRecord, {{QStringLiteral("a"), next.CurrentBranchId}});
    branch.open();
    if (!branch.isEmpty()) {
        next.ReceiptTermDays = branch.asInt(QStringLiteral("skqx"));
        next.PaymentTermDays = branch.asInt(QStringLiteral("fkqx"));
        next.RepairTermDays = branch.asInt(QStringLiteral("wxqx"));
        next.NegativeStockAllowed = branch.asInt(QStringLiteral("fssellint"));
        next.CustomersShared = branch.asInt(QStringLiteral("kfgxint"));
        next.SharedReportsFlag = branch.asInt(QStringLiteral("gxbaostr"));
        next.ProductsShared = branch.asInt(QStringLiteral("spgxint"));
        next.AutoMnemonicFlag = branch.asInt(QStringLiteral("spzjmint"));
        next.SuppliersShared = branch.asInt(QStringLiteral("gysgxint"));
        next.DefaultWarehouseId = branch.asInt(QStringLiteral("wareid"));
        next.DefaultBankId = branch.asInt(QStringLiteral("bankid"));
        next.DefaultEmployeeId = branch.asInt(QStringLiteral("empid"));
        next.DefaultCustomerId = branch.asInt(QStringLiteral("cusid"));
        next.DefaultSupplierId = branch.asInt(QStringLiteral("Provid"));
        next.DefaultDepartmentId = branch.asInt(QStringLiteral("Deparid"));
        next.CompanyName = next.CompanyTitle = branch.asString(QStringLiteral("shop")).trimmed();
        next.BranchPhone = branch.asString(QStringLiteral("phone")).trimmed();
        next.BranchAddress = branch.asString(QStringLiteral("address")).trimmed();
    }
    // For branch 3 this is " and shopid=3", with no blank at the end, unlike the session's
    // BranchAndFilter. Data shared between branches gets an empty filter instead.
    const QString ownBranch = QStringLiteral(" and shopid=") + next.CurrentBranchIdText;
    next.CustomerShareFilter = next.CustomersShared ? QString() : ownBranch;
    next.ProductShareFilter = next.ProductsShared ? QString() : ownBranch;
    next.SupplierShareFilter = next.SuppliersShared ? QString() : ownBranch;
}

// Needs the SharedReportsFlag of the new session, so FillSessionFromBranch has to run first.
QString LoginLogic::reportFolder(const Session &next) const
{
    return ReportFolderFor(next.DeploymentType, next.SharedReportsFlag, next.ServerName,
                           next.ComputerName, m_installation.pritFiles(),
                           m_settings.sharedTemplatesFolder);
}

LoginLogic::Result LoginLogic::logIn(const QString &operatorName, const QString &password)
{
    const QString name = operatorName.trimmed();
    if (name.isEmpty()) {
        m_messages.Inform(QStringLiteral("请选择操作人员或输入通行代码!"),
                          QStringLiteral("操作提示!"));
        return Result::NoOperator;
    }
    // No message here: a failed preparation and a date mismatch have each shown theirs already.
    if (!m_ready || m_dateMismatch || !m_candidate)
        return Result::Refused;
    // The name in the box may have been typed, or its earlier pick may have failed, so it is
    // looked up now. An unknown name gets the same text as a wrong password.
    if (m_picked.name != name && !pickOperator(name)) {
        m_messages.ShowInfo(WrongPasswordText);
        return Result::WrongPassword;
    }
    try {
        int id = 0;
        // CheckPassword finds the operator by name once more. The number must equal the picked
        // one, because the branch scope applied below was read for that operator.
        if (!CheckPassword(*m_candidate, m_settings.legacyDigestPrefix, name, password, &id) ||
            id != m_picked.id) {
            m_messages.ShowInfo(WrongPasswordText);
            return Result::WrongPassword;
        }
        // Comes after the password check, so only an operator who may log in starts an upgrade,
        // and before the branch record is read from the set.
        if (!bringAccountSetUpToDate())
            return Result::Refused;

        // Everything goes into a copy first: a refusal below leaves the session as it was.
        Session next = m_session;
        // Must precede FillSessionFromBranch, which reads the branch record by the number set
        // here.
        ApplyBranchScope(m_picked.scope, next);
        next.OperatorName = name;
        next.CurrentOperatorId = id;
        next.AccountSetCode = m_accountSetCode;
        next.AccountSetName = m_accountSetName;
        next.CodeLoginFlag = m_codeLoginFlag;
        // Only Lan and internet logins read a server date; a stand-alone one keeps the date
        // already in the session.
        if (m_serverDate.isValid())
            next.ServerDate = m_serverDate;
        if (next.DeploymentType == Internet) {
            next.RemoteServerAddress = m_remoteServerAddress;
            next.AccountSetHost = m_accountSetHost;
        }
        FillSessionFromBranch(m_candidate, next);
        next.ReportFolder = reportFolder(next);
        next.ImagesFolder = m_installation.images() + u'/';
        next.GroupPanelHint = QStringLiteral("拖动表格列到这里可进行多项分组排列");

        // An internet client keeps its configured comid.
        if (next.DeploymentType != Internet) {
            const DatabasePtr local = m_dm.Connection2();
            // No number means that the computer gets no place in this account set; the login ends
            // while the session and the open windows are still as they were.
            const std::optional<int> machineNo = AssignMachineNo(
                *m_candidate, local.get(), m_env.machineId(), next.DeploymentType, m_messages);
            if (!machineNo)
                return Result::Refused;
            next.MachineNo = *machineNo;
        }

        // Last, after every refusal: a window asked to close may save under the earlier operator.
        if (m_everLoggedIn && m_closeEarlierWindows && !m_closeEarlierWindows())
            return Result::WindowsKept;
        // Throws when a lookup cannot be opened. The assignment to the session below is then
        // skipped, and the error is shown as a refused login.
        switchLookupsTo(m_candidate, next.DeploymentType);
        m_mainCaption =
            MainWindowCaption(next.CurrentBranchName, next.EditionName, next.DeploymentType);
        m_statusText = QStringLiteral("     登陆用户: ") + name;
        // Placed after the last step that can refuse or throw, so the session is either replaced
        // as a whole or not at all.
        m_session = next;
        m_everLoggedIn = true;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return Result::Refused;
    }
    // The next login has to pick its operator again, with the branch scope read anew.
    m_picked = {};
    return Result::LoggedIn;
}

// False only when the account set cannot be used without the upgrade. After a failure that leaves
// it usable the message is shown and the login continues.
bool LoginLogic::bringAccountSetUpToDate()
{
    try {
        m_env.upgradeAccountSet(m_candidate);
        return true;
    } catch (const SchemaUpgradeError &error) {
        // The code stands in when the catalog gave no name for the set.
        m_messages.ShowInfo(AccountSetUpgradeFailureText(
            m_accountSetName.isEmpty() ? m_accountSetCode : m_accountSetName, error));
        return error.setUsable();
    }
}

QString AccountSetUpgradeFailureText(const QString &accountSet, const SchemaUpgradeError &error)
{
    const QString outcome =
        error.setUsable()
            ? QStringLiteral(
                  "账套照旧打开，可以照常使用，只是部分查找会慢一些；下次登录时会再次升级。")
            : QStringLiteral(
                  "本程序只能使用升级后的账套，现在不能登录；请排除下面的问题后重新登录。");
    // All four texts go in with one arg call, so a "%1" inside the engine's text is not taken for
    // a placeholder.
    return QStringLiteral("账套“%1”的升级没有完成（%2），账套没有改动。\n%3\n%4")
        .arg(accountSet, error.step().what, outcome, error.engineText());
}

void LoginLogic::switchLookupsTo(const DatabasePtr &business, const QString &deploymentType)
{
    const DatabasePtr previous = m_dm.Connection1();
    try {
        // With the same connection nothing is exchanged, but the lookups are still opened for the
        // new operator.
        if (previous != business)
            m_dm.setBusinessConnection(business);
        openLookups(deploymentType);
    } catch (const DbError &) {
        // The login fails as a whole: the windows go on with the account set they had.
        if (previous != business) {
            m_dm.setBusinessConnection(previous);
            // Before the first login there were no lookups of an earlier operator to restore.
            // m_session still holds the earlier deployment type, because logIn assigns the new
            // session only after this method.
            if (m_everLoggedIn) {
                try {
                    openLookups(m_session.DeploymentType);
                } catch (const DbError &) {
                    // They open again at their next use; the login's own error is the one shown.
                }
            }
        }
        // Passes the first error on to logIn, which shows it and answers Refused.
        throw;
    }
}

void LoginLogic::openLookups(const QString &deploymentType)
{
    if (deploymentType == Internet)
        m_dm.OpenCoreLookups();
    else
        m_dm.OpenAllLookups();
}

// Gives up the login being prepared without touching the session. With m_ready false logIn refuses
// until show() or pickAccountSet has prepared again.
void LoginLogic::cancel()
{
    m_picked = {};
    m_candidate.reset();
    m_ready = false;
}
