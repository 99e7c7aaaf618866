/*
 * Checks how a deployment type and the stored settings turn into connections, and how a start
 * succeeds or fails. The connection rules are tested as plain values through planConnections. The
 * other start-up tests write real settings files into a temporary installation and run StartUp
 * with a replaced environment, so name lookup, catalog, clock and server are under the test's
 * control. One PostgreSQL test puts the real server functions back. Installation and settings have
 * to be written before start(), and the outcome is then read from the session, the recorded
 * messages and the recorded connection targets.
 */
#include "common/routines/startup.h"

#include "common/routines/standalone_installation.h"
#include "core/data/db_error.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Connection rules per deployment type: pure, engine-independent.
TEST(ConnectionRules, FollowTheDeploymentType)
{
    const Installation installation(QStringLiteral("/inst"));
    LocalSettings settings;
    settings.web1 = QStringLiteral("db-server:5544");
    settings.web2 = QStringLiteral("user");
    settings.web3 = QStringLiteral("secret");
    settings.web4 = QStringLiteral("SHOP");
    settings.web6 = QStringLiteral("remote.example");
    settings.comid = 7;
    const auto plan = [&](const QString &type, const QString &clientCode = {},
                          std::optional<CatalogHost> host = std::nullopt) {
        return planConnections(settings, type, QStringLiteral("PC1"), clientCode, host,
                               QStringLiteral("ru"), QStringLiteral("rp"), installation);
    };

    const ConnectionPlan alone = plan(StandAlone);
    EXPECT_EQ(alone.serverName, QStringLiteral("PC1")); // web1 is ignored
    EXPECT_EQ(alone.machineNo, 1);                      // comid is ignored
    EXPECT_EQ(alone.business.sqlitePath, QStringLiteral("/inst/Data/SHOP.db"));
    EXPECT_EQ(alone.catalog.sqlitePath, QStringLiteral("/inst/Data/QOSX.db"));
    EXPECT_TRUE(alone.checkedHost.isEmpty());

    const ConnectionPlan lan = plan(Lan);
    EXPECT_EQ(lan.serverName, QStringLiteral("db-server:5544"));
    EXPECT_EQ(lan.machineNo, 7);
    // web1 is split at the colon: "db-server:5544" gives host db-server and port 5544. The
    // session's server name keeps the whole text, while the host to be checked is the bare name.
    EXPECT_EQ(lan.business.host, QStringLiteral("db-server"));
    EXPECT_EQ(lan.business.port, 5544);
    // On a server the database name is the account set code in lower case, SHOP to shop; the
    // SQLite path above keeps the code as written.
    EXPECT_EQ(lan.business.database, QStringLiteral("shop"));
    EXPECT_EQ(lan.business.user, QStringLiteral("user"));
    EXPECT_EQ(lan.catalog.database, QStringLiteral("qosx"));
    EXPECT_EQ(lan.checkedHost, QStringLiteral("db-server"));
    EXPECT_EQ(lan.business.connectTimeoutSeconds, 60);

    // A catalog entry marked SaaS sets hostedFlag and sends the business connection to web6, not
    // to the entry's own address 10.9.9.9. The client code NET1 takes precedence over web4.
    const ConnectionPlan hosted =
        plan(Internet, QStringLiteral("NET1"),
             CatalogHost{QStringLiteral("SaaS"), QStringLiteral("10.9.9.9")});
    EXPECT_EQ(hosted.hostedFlag, 1);
    EXPECT_EQ(hosted.business.host, QStringLiteral("remote.example"));
    EXPECT_EQ(hosted.business.database, QStringLiteral("net1")); // one code everywhere
    EXPECT_EQ(hosted.accountSetCode, QStringLiteral("NET1"));
    EXPECT_EQ(hosted.catalog.user, QStringLiteral("ru"));
    EXPECT_EQ(hosted.productLibrary.host, QStringLiteral("remote.example"));

    // Without the SaaS mark the entry's host is the business server, and with an empty client code
    // the account set falls back to web4, SHOP. Neither web1 nor web6 decides the business host
    // here.
    const ConnectionPlan own =
        plan(Internet, {}, CatalogHost{QString(), QStringLiteral("shop-db")});
    EXPECT_EQ(own.hostedFlag, 0);
    EXPECT_EQ(own.business.host, QStringLiteral("shop-db"));
    EXPECT_EQ(own.accountSetCode, QStringLiteral("SHOP"));
    EXPECT_EQ(own.machineNo, 7);
    EXPECT_EQ(own.checkedHost, QStringLiteral("shop-db"));
    EXPECT_EQ(own.business.connectTimeoutSeconds, 60);
}

// Runs StartUp against a temporary installation, once per engine under test. SetUp creates no
// settings file, so a test that needs one calls makeStandalone first and then changes it with
// setSettings or setClientKind before start().
class StartUpTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        installation = std::make_unique<Installation>(dir.path());
        // A fixed name and clock make the session values exact: PC1, 2024-3-15 and a month
        // starting on 2024-03-01.
        env.computerName = [] { return QStringLiteral("PC1"); };
        env.now = [] { return QDateTime(QDate(2024, 3, 15), QTime(8, 0)); };
        // Records the name before answering, so tests can tell which host was checked, or that
        // none was. Names other than these two do not resolve.
        env.resolveHost = [this](const QString &host) {
            resolved << host;
            return host == u"db-server" || host == u"shop-db";
        };
        // Stands in for the remote catalog: SHOP is listed on shop-db, and another code throws as
        // a failed query would.
        env.lookUpHost = [](const ConnectionSpec &,
                            const QString &code) -> std::optional<CatalogHost> {
            if (code != u"SHOP")
                throw DbError(QStringLiteral("not listed"));
            return CatalogHost{QString(), QStringLiteral("shop-db")};
        };
        // Reads refuseServer at call time, so a test can change it after SetUp.
        env.serverAnswers = [this](const ConnectionSpec &) { return !refuseServer; };
        // Network deployments reach a test account set of the engine under test.
        env.connect = [this](const ConnectionSpec &target) {
            // Recorded before opening, since a network target is replaced by a test account set
            // and its host and database name could not be seen from the connection afterwards.
            connected.push_back(target);
            // SQLite targets are opened as asked, so a stand-alone start reaches the files made by
            // makeStandalone whatever engine the test runs for.
            if (target.engine == Engine::SQLite)
                return Database::open(target);
            return openTestAccountSet(GetParam());
        };
    }

    // Returns what run() returned and keeps the business connection in the fixture, because the
    // StartUp object ends with this call. Messages and recorded targets are not cleared here; a
    // test that starts more than once clears them itself.
    bool start()
    {
        StartUp startUp(*installation, session, messages, env);
        const bool ok = startUp.run();
        business = startUp.businessConnection();
        return ok;
    }
    void makeStandalone() { ASSERT_TRUE(CreateStandaloneInstallation(*installation)); }
    // Changes the settings already stored, so the fields not named here keep the values of the new
    // installation. adjust runs last and can override the defaults, as the server failure cases do
    // with web1 and web4.
    void setSettings(const QString &type, const std::function<void(LocalSettings &)> &adjust = {})
    {
        DatabasePtr local = LocalSettingsFile::open(*installation);
        LocalSettings s = LocalSettingsFile::read(*local);
        s.type = type;
        s.web1 = QStringLiteral("db-server");
        s.web4 = QStringLiteral("SHOP");
        s.web6 = QStringLiteral("remote.example");
        s.comid = 5;
        if (adjust)
            adjust(s);
        LocalSettingsFile::write(*local, s);
    }
    void setClientKind(const QString &kind)
    {
        // The value reaches the file at the latest when ini is destroyed at the end of this
        // function, before StartUp reads it.
        QSettings ini(installation->clientSettingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Client/Kind"), kind);
    }
    QString storedType()
    {
        // Read from the file again rather than from the session, to show that a changed type was
        // really stored.
        DatabasePtr local = LocalSettingsFile::open(*installation);
        return LocalSettingsFile::read(*local).type;
    }

    // Declared first so that it is destroyed last: the business connection is released before the
    // folder holding its files is removed.
    QTemporaryDir dir;
    std::unique_ptr<Installation> installation;
    StartUpEnvironment env;
    Session session;
    RecordedMessages messages;
    QStringList resolved;
    std::vector<ConnectionSpec> connected;
    bool refuseServer = false;
    DatabasePtr business;
};

TEST_P(StartUpTest, StandAloneOpensTheLocalAccountSetAsMachineOne)
{
    makeStandalone();
    ASSERT_TRUE(start()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(session.DeploymentType, StandAlone);
    EXPECT_EQ(session.ServerName, QStringLiteral("PC1"));
    EXPECT_EQ(session.MachineNo, 1);
    EXPECT_EQ(session.DatabaseName, MainAccountSetCode);
    EXPECT_EQ(session.HelpPageName, QStringLiteral("108.htm"));
    EXPECT_EQ(session.TodayText, QStringLiteral("2024-3-15"));
    EXPECT_EQ(session.MonthStartDate, QDate(2024, 3, 1));
    EXPECT_TRUE(resolved.isEmpty()); // no server check on a stand-alone installation
    ASSERT_TRUE(business);
    // Finding operator 1000 shows that the connection leads to a filled account set and not to an
    // empty new file.
    EXPECT_EQ(
        business->scalar(QStringLiteral("select count(*) from 操作员 where 编号=1000")).toInt(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(StartUpTest, LanClientKindRewritesTheTypeBeforeItIsRead)
{
    makeStandalone();
    // The stored type is deliberately the wrong one. The start must replace it with Lan from the
    // client kind before choosing connections, otherwise the session would end up as machine 1 on
    // PC1.
    setSettings(StandAlone);
    setClientKind(QStringLiteral("局域网客户端"));
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // before the start.
    QSettings(installation->programSettingsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("Connection/ServerWaitSeconds"), 12);
    ASSERT_TRUE(start()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(storedType(), Lan);
    EXPECT_EQ(session.DeploymentType, Lan);
    EXPECT_EQ(session.ServerName, QStringLiteral("db-server"));
    EXPECT_EQ(session.MachineNo, 5);
    EXPECT_EQ(resolved, QStringList{QStringLiteral("db-server")}); // the configured server
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].host, QStringLiteral("db-server"));
    EXPECT_EQ(connected[0].database, QStringLiteral("shop"));
    // The server wait of qoln.ini reaches the business connection and the login's.
    EXPECT_EQ(connected[0].serverWaitSeconds, 12);
    EXPECT_EQ(session.ServerWaitSeconds, 12);
}

TEST_P(StartUpTest, InternetClientFindsItsHostInTheRemoteCatalog)
{
    makeStandalone();
    setSettings(Internet);
    ASSERT_TRUE(start()) << messages.shown.join(u'\n').toStdString();
    // With no client code set, web4 (SHOP) is looked up and the catalog answers shop-db. That host
    // is the one resolved below, not db-server from web1 or remote.example from web6.
    EXPECT_EQ(session.AccountSetHost, QStringLiteral("shop-db"));
    EXPECT_EQ(session.HelpPageName, QStringLiteral("hell.htm"));
    EXPECT_EQ(session.MachineNo, 5);
    EXPECT_EQ(resolved, QStringList{QStringLiteral("shop-db")});
}

TEST_P(StartUpTest, ServerProblemsEndStartUpWithOneMessage)
{
    struct Case {
        const char *name;
        QString type;
        QString clientCode;
        bool refuse;
        QStringList messages;
    };
    const QString hostError = QStringLiteral("获取主机错误~!请联系我们技术人员。");
    // The unlisted code OTHER makes the catalog lookup throw, which gives the host error first and
    // the unreachable text after it. A silent LAN server gives the unreachable text alone.
    const Case cases[] = {
        {"LAN server does not answer", Lan, {}, true, {ServerUnreachableText}},
        {"internet set not listed",
         Internet,
         QStringLiteral("OTHER"),
         false,
         {hostError, ServerUnreachableText}},
    };
    for (const Case &c : cases) {
        QTemporaryDir caseDir;
        // A new folder per case, because CreateStandaloneInstallation returns false for a folder
        // that already holds an installation.
        installation = std::make_unique<Installation>(caseDir.path());
        messages.shown.clear();
        refuseServer = c.refuse;
        makeStandalone();
        setSettings(c.type);
        if (!c.clientCode.isEmpty()) {
            QSettings ini(installation->clientSettingsFile(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Client/InternetAccountSetCode"), c.clientCode);
        }
        EXPECT_FALSE(start()) << c.name;
        EXPECT_EQ(messages.shown, c.messages) << c.name;
    }

    // A server name that does not resolve is reported before any connection is tried.
    QTemporaryDir caseDir;
    installation = std::make_unique<Installation>(caseDir.path());
    messages.shown.clear();
    connected.clear();
    makeStandalone();
    setSettings(Lan);
    // refuseServer is false after the last case, so the failure can come from name resolution
    // alone.
    env.resolveHost = [](const QString &) { return false; };
    EXPECT_FALSE(start());
    EXPECT_EQ(messages.shown, QStringList{ServerUnreachableText});
    EXPECT_TRUE(connected.empty());
}

// On the real server: one that cannot be reached gives the one message; one that answers but
// refuses the start says why on a second line, and the password is never shown.
TEST_P(StartUpTest, ServerFailuresSayWhatFailedButNeverThePassword)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "needs the PostgreSQL test cluster";
    const StartUpEnvironment system = StartUpEnvironment::system();
    // Lets every name through, so that the unusable addresses below get as far as the real server
    // check and connection.
    env.resolveHost = [](const QString &) { return true; };
    env.serverAnswers = system.serverAnswers;
    env.connect = system.connect;
    const ConnectionSpec cluster = testPgSpec({});
    const QString server = cluster.host + u':' + QString::number(cluster.port);
    const QString password = QStringLiteral("Pw-4711-secret");
    struct Case {
        const char *name;
        QString server;
        QString user;
        QString accountSet;
        QString engineTextMentions; // empty: the message is ServerUnreachableText alone
    };
    // Server error texts quote the database or user name, the former in lower case: NOSUCHSET
    // appears as "nosuchset". Using the password as the user name would therefore put it into that
    // text, and the expected message is then the plain one without a second line.
    const Case cases[] = {
        {"missing database", server, cluster.user, QStringLiteral("NOSUCHSET"),
         QStringLiteral("\"nosuchset\"")},
        {"unknown user", server, QStringLiteral("nobody_here"), QStringLiteral("SHOP"),
         QStringLiteral("\"nobody_here\"")},
        {"engine text holding the password", server, password, QStringLiteral("SHOP"), {}},
        {"no server on that port",
         cluster.host + QStringLiteral(":1"),
         cluster.user,
         QStringLiteral("SHOP"),
         {}},
        {"no such socket folder",
         QStringLiteral("/nonexistent-qoln-socket-folder:5432"),
         cluster.user,
         QStringLiteral("SHOP"),
         {}},
        {"TCP connection refused",
         QStringLiteral("127.0.0.1:1"),
         cluster.user,
         QStringLiteral("SHOP"),
         {}},
    };
    makeStandalone();
    for (const Case &c : cases) {
        setSettings(Lan, [&](LocalSettings &s) {
            s.web1 = c.server;
            s.web2 = c.user;
            s.web3 = password;
            s.web4 = c.accountSet;
        });
        messages.shown.clear();
        EXPECT_FALSE(start()) << c.name;
        // Has to stop the test on failure, since first() on an empty list is invalid.
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        const QString shown = messages.shown.first();
        if (c.engineTextMentions.isEmpty()) {
            EXPECT_EQ(shown, ServerUnreachableText) << c.name;
        } else {
            EXPECT_TRUE(shown.startsWith(ServerUnreachableText + u'\n')) << c.name;
            EXPECT_TRUE(shown.contains(c.engineTextMentions)) << shown.toStdString();
        }
        EXPECT_FALSE(shown.contains(password)) << c.name;
    }
}

// No installation is made, so run() fails for want of settings; today's date must have been set
// before that point.
TEST_P(StartUpTest, TheClockIsSetEvenWhenStartUpEndsAtOnce)
{
    EXPECT_FALSE(start()); // no local settings file
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(session.TodayText, QStringLiteral("2024-3-15"));
}

TEST(StandaloneInstallation, IsMadeOnceWithAnOwnerOnlySettingsFile)
{
    QTemporaryDir dir;
    const Installation installation(dir.path());
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    // A second call must refuse instead of replacing the existing data.
    EXPECT_FALSE(CreateStandaloneInstallation(installation));
    const QFile::Permissions permissions = QFile::permissions(installation.localSettingsFile());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    DatabasePtr local = LocalSettingsFile::open(installation);
    const LocalSettings settings = LocalSettingsFile::read(*local);
    EXPECT_EQ(settings.type, StandAlone);
    EXPECT_EQ(settings.web4, MainAccountSetCode);

    ConnectionSpec catalogSpec;
    catalogSpec.sqlitePath = installation.catalogFile();
    DatabasePtr catalog = Database::open(catalogSpec);
    EXPECT_EQ(catalog
                  ->scalar(QStringLiteral("select count(*) from SJKNAME where 账套代码=:a"),
                           {{"a", MainAccountSetCode}})
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StartUpTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest reports a parameterized suite that yields no tests as a failure; this permits
// testEngines() to be empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StartUpTest);

} // namespace
