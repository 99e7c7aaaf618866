/*
 * Brings the program from its local settings to an open account set, filling the session on the
 * way. StartUp::run reads the settings, looks up the internet host where needed, makes the
 * connection plan, copies the results into the session, tests the server and then opens the
 * business connection. The steps depend on that order, since later ones read m_local, m_plan and
 * the session. Outside calls go through StartUpEnvironment, whose system() supplies the real
 * clock, network and database functions.
 */
#include "common/routines/startup.h"

#include "common/routines/database_file.h"
#include "common/routines/login_reads.h"
#include "common/routines/owner_only.h"
#include "core/data/db_error.h"

#include <QHostInfo>
#include <QLocalSocket>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpSocket>

StartUpEnvironment StartUpEnvironment::system()
{
    StartUpEnvironment env;
    env.computerName = [] { return QSysInfo::machineHostName(); };
    env.now = [] { return QDateTime::currentDateTime(); };
    env.resolveHost = [](const QString &host) {
        if (host.trimmed().isEmpty())
            return false; // an empty name would resolve to this computer and prove nothing
        // fromName blocks the calling thread until the lookup has ended.
        return QHostInfo::fromName(host).error() == QHostInfo::NoError;
    };
    env.serverAnswers = [](const ConnectionSpec &server) {
        // The sockets wait in milliseconds, so a timeout of 5 seconds becomes 5000.
        const int waitMs = server.connectTimeoutSeconds * 1000;
        // As for libpq, a host that starts with "/" is the folder of the server's Unix socket.
        if (server.host.startsWith(u'/')) {
            QLocalSocket socket;
            // Host "/var/run/postgresql" with port 5432 gives "/var/run/postgresql/.s.PGSQL.5432",
            // the name PostgreSQL gives its socket file.
            socket.connectToServer(
                QStringLiteral("%1/.s.PGSQL.%2").arg(server.host).arg(server.port));
            return socket.waitForConnected(waitMs);
        }
        QTcpSocket socket;
        socket.connectToHost(server.host, static_cast<quint16>(server.port));
        return socket.waitForConnected(waitMs);
    };
    env.lookUpHost = [](const ConnectionSpec &remoteCatalog,
                        const QString &code) -> std::optional<CatalogHost> {
        DatabasePtr catalog = Database::open(remoteCatalog);
        QSqlQuery row = catalog->exec(
            QStringLiteral("select 类别,IP地址 from SJKNAME where 账套代码=:a"), {{"a", code}});
        // A missing row is thrown like a failed connection, so the caller handles both in one
        // place.
        if (!catalog->next(row))
            throw DbError(QStringLiteral("account set %1 is not in the remote catalog").arg(code));
        return CatalogHost{row.value(0).toString().trimmed(), row.value(1).toString().trimmed()};
    };
    env.connect = [](const ConnectionSpec &target) { return Database::open(target); };
    return env;
}

QString ServerRefusalText(const QString &engineText, const QString &password)
{
    // The password is tested for being empty first because every string contains the empty string;
    // without that test, a login with no password would never show the engine's text.
    if (engineText.isEmpty() || (!password.isEmpty() && engineText.contains(password)))
        return ServerUnreachableText;
    return ServerUnreachableText + u'\n' + engineText;
}

// The session and the messages are kept as references and must outlive this object. Nothing is
// read or opened before run().
StartUp::StartUp(Installation installation, Session &session, Messages &messages,
                 StartUpEnvironment environment)
    : m_installation(std::move(installation))
    , m_session(session)
    , m_messages(messages)
    , m_env(std::move(environment))
{
}

bool StartUp::run()
{
    // The clock values come first: nothing later (a missing picture, a bad setting) may leave
    // documents with an empty date.
    m_session.setClock(m_env.now());
    // The month start is worked out from the session's CurrentDate, so the clock has to be set
    // before it.
    m_session.MonthStartDate = MonthStart(m_session.CurrentDate);
    m_session.ComputerName = m_env.computerName();

    // Installations made by older versions under a lax umask: their data become owner-only.
    RestrictToOwner(m_installation.dataFolder());
    RestrictToOwner(m_installation.pritFiles());

    LocalSettings settings;
    if (!readLocalSettings(settings))
        return false;

    m_session.RemoteHost = settings.web6;
    m_session.RemoteServerAddress = settings.web6;
    m_session.DeploymentType = settings.type;
    m_session.HelpPageName =
        settings.type == Internet ? QStringLiteral("hell.htm") : QStringLiteral("108.htm");
    m_session.SettingsEditionCode = settings.bbid;

    const ProgramSettings program = ProgramSettings::read(m_installation);
    // Stays empty for the other deployment types and after a failed lookup. A failed lookup does
    // not end the start here: the plan is made without a host, and the checks further down decide.
    std::optional<CatalogHost> internetHost;
    if (settings.type == Internet)
        internetHost = lookUpInternetHost(program);

    m_plan = planConnections(
        settings, settings.type, m_session.ComputerName, m_client.internetAccountSetCode,
        internetHost, program.remoteCatalogUser, program.remoteCatalogPassword, m_installation);
    // planConnections is not given the server wait, so it is added to both connections afterwards,
    // before either the check or the connection uses the plan.
    m_plan.business.serverWaitSeconds = program.serverWaitSeconds;
    m_plan.catalog.serverWaitSeconds = program.serverWaitSeconds;
    m_session.ServerWaitSeconds = program.serverWaitSeconds;
    m_session.ServerName = m_plan.serverName;
    m_session.MachineNo = m_plan.machineNo;
    m_session.HostedFlag = m_plan.hostedFlag;
    m_session.AccountSetHost = m_plan.accountSetHost;
    m_session.SqlUserName = settings.web2;
    m_session.SqlPassword = settings.web3;
    // The account set code comes from the plan, not straight from the settings.
    // openBusinessConnection uses this value to find the account set's file and to name it in
    // messages.
    m_session.DatabaseName = m_plan.accountSetCode;
    m_session.LoginNoticeText = settings.web5;
    m_session.PosSettingPostmid = settings.postmid;
    m_session.PosSettingPosdyid = settings.posdyid;
    m_session.PosSettingPosdycs = settings.posdycs;
    m_session.MachineBankId = settings.bankid;
    m_session.MachineWarehouseId = settings.wareid;
    m_session.MachineCustomerId = settings.cusid;

    // The check runs on the configured server, once the settings are known. A server that
    // answers and still fails the connection refused it, and says why (see ServerRefusalText);
    // the engine's texts for "not there" differ by language and are not read.
    if (settings.type != StandAlone &&
        (!m_env.resolveHost(m_plan.checkedHost) || !m_env.serverAnswers(m_plan.business))) {
        // Either failure ends here. A host name that does not resolve skips the connection
        // attempt, so its timeout is not spent.
        m_messages.ShowInfo(ServerUnreachableText);
        return false;
    }
    return openBusinessConnection();
}

// Opens the local settings, lets the client file override the deployment type, and only then reads
// the settings, so that settings.type already carries the override. Any other client kind leaves
// the stored type as it is. On failure the message has been shown and run() only has to stop.
bool StartUp::readLocalSettings(LocalSettings &settings)
{
    try {
        m_local = LocalSettingsFile::open(m_installation);
        m_client.readFrom(m_installation);
        if (m_client.clientKind == u"互联网客户端")
            LocalSettingsFile::setDeploymentType(*m_local, Internet);
        else if (m_client.clientKind == u"局域网客户端")
            LocalSettingsFile::setDeploymentType(*m_local, Lan);
        settings = LocalSettingsFile::read(*m_local);
        LocalSettingsFile::createScratchTables(*m_local);
    } catch (const LocalSettingsError &error) {
        // This error's text is shown to the operator as it stands, while a database error is first
        // put into words by DatabaseFile.
        m_messages.ShowInfo(QString::fromStdString(error.what()));
        return false;
    } catch (const DbError &error) {
        m_messages.ShowInfo(DatabaseFile::localSettings(m_installation).problem(error));
        return false;
    }
    // Later steps only compare the type with StandAlone or Internet, so an unknown value would be
    // treated as a server installation if it were not stopped here.
    if (settings.type != StandAlone && settings.type != Lan && settings.type != Internet) {
        m_messages.ShowInfo(wrongSetting(QStringLiteral("部署类型"), settings.type));
        return false;
    }
    return true;
}

std::optional<CatalogHost> StartUp::lookUpInternetHost(const ProgramSettings &program)
{
    // The client file's code wins; web4 from the local settings is used only when that file names
    // none.
    const QString code = m_client.internetAccountSetCode.isEmpty()
                             ? LocalSettingsFile::read(*m_local).web4
                             : m_client.internetAccountSetCode;
    // Stored before the lookup, so the session has the code even when the lookup fails.
    m_session.InternetAccountSetCode = code;
    try {
        return m_env.lookUpHost(remoteCatalogSpec(m_session.RemoteHost, program.remoteCatalogUser,
                                                  program.remoteCatalogPassword),
                                code);
    } catch (const std::exception &) {
        m_messages.ShowInfo(QStringLiteral("获取主机错误~!请联系我们技术人员。"));
        return std::nullopt;
    }
}

QString StartUp::wrongSetting(const QString &name, const QString &value) const
{
    const DatabaseFile file = DatabaseFile::localSettings(m_installation);
    // Passing all three texts to one arg call fills them in a single pass, so a "%1" inside the
    // path or the value stays as it is.
    return file.wrongContent(
        QStringLiteral("本机设置文件 %1 中的%2“%3”不正确。").arg(file.path(), name, value));
}

bool StartUp::openBusinessConnection()
{
    const bool standAlone = m_session.DeploymentType == StandAlone;
    // For a stand-alone installation, an empty path means that the plan has no file for this
    // account set code, so the message names the code as the wrong setting.
    if (standAlone && m_plan.business.sqlitePath.isEmpty()) {
        m_messages.ShowInfo(wrongSetting(QStringLiteral("账套代码"), m_session.DatabaseName));
        return false;
    }
    const DatabaseFile file = DatabaseFile::accountSet(m_installation, m_session.DatabaseName);
    // Only a stand-alone account set is a local file to examine; for a server the reason stays
    // empty and the connection is tried directly.
    if (const QString why = standAlone ? file.whyUnusable() : QString(); !why.isEmpty()) {
        m_messages.ShowInfo(why);
        return false;
    }
    try {
        m_business = m_env.connect(m_plan.business);
        // The first query belongs to the same try, so a database that opens but cannot answer it
        // counts as a failed start.
        m_business->exec(LoginReads::CompanyRecord);
    } catch (const DbError &error) {
        // Dropped so that businessConnection() does not hand out a connection that failed its
        // first query.
        m_business.reset();
        m_messages.ShowInfo(standAlone
                                ? file.problem(error)
                                : ServerRefusalText(error.engineText(), m_plan.business.password));
        return false;
    }
    return true;
}
