/*
 * Builds everything a login needs in a temporary folder and in test databases, then hands out one
 * LoginLogic wired to it. The constructor prepares the catalog, both account sets, the session and
 * the scripted environment; a test then changes the public fields, and the first call of logic()
 * creates the data module and the login from them. Connections that the login asks for go through
 * connect(), which turns the target's name into one of the prepared databases or throws as the
 * flags say.
 */
#pragma once

#include "common/login/login_logic.h"
#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "common/routines/passwords.h"
#include "core/data/db_error.h"
#include "schema/schema_builder.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

// A login on one engine: a catalog whose server date is fixed, two account sets (QOLN and
// SHOP2), a local settings file and a scripted environment.
class LoginFixture {
public:
    // The field today starts at this same day, so a test makes the two dates differ by moving
    // today alone.
    static inline const QDate ServerDay = QDate(2024, 3, 15);

    explicit LoginFixture(Engine engine)
        : m_engine(engine)
    {
        installation = std::make_unique<Installation>(dir.path());
        // QFile creates a missing file but not a missing folder, so the folders are made before
        // any file is written.
        QDir().mkpath(installation->dataFolder());
        QDir().mkpath(installation->pritFiles());
        LocalSettings initial;
        // Differs from the 1 that a first registration gives, so a test can tell a kept comid from
        // a newly written one.
        initial.comid = 42;
        local = LocalSettingsFile::create(*installation, initial);

        catalog = openEmptyDatabase(engine);
        SchemaBuilder::createCatalog(*catalog);
        // With a table in the view's place the test decides the server's date. The view has to go
        // first, because a table cannot take its name while it exists.
        catalog->execDirect(QStringLiteral("drop view foundday"));
        catalog->execDirect(QStringLiteral("create table foundday (id integer, today date)"));
        catalog->exec(QStringLiteral("insert into foundday(id,today) values(0,:a)"),
                      {{"a", ServerDay}});
        catalog->exec(QStringLiteral(
            "insert into SJKNAME(账套代码,账套名称,类别,IP地址) values('SHOP2','第二账套','','')"));
        // The keys are lower case because connect() lowers the name before it searches here.
        sets["qoln"] = openTestAccountSet(engine);
        sets["shop2"] = openTestAccountSet(engine);
        for (const QString &file :
             {installation->catalogFile(), installation->accountSetFile(QStringLiteral("QOLN")),
              installation->accountSetFile(QStringLiteral("SHOP2"))}) {
            // The files stay empty: connect() uses only the base name of such a path and returns a
            // prepared database.
            QFile touch(file);
            touch.open(QIODevice::WriteOnly);
        }
        // Both sets get the same operators, so the same login works after a switch of set. The
        // clerk belongs to shopid 2 and is active; gone has the same password but 停用 set to 1.
        for (auto &[code, db] : sets) {
            db->exec(QStringLiteral(
                         "insert into 操作员(操作员,密码,代码,shopid,停用) values(:a,:b,:c,2,0)"),
                     {{"a", QStringLiteral("clerk")},
                      {"b", HashPassword(QStringLiteral("pw"))},
                      {"c", QStringLiteral("777")}});
            db->exec(QStringLiteral(
                         "insert into 操作员(操作员,密码,代码,shopid,停用) values(:a,:b,:c,1,1)"),
                     {{"a", QStringLiteral("gone")},
                      {"b", HashPassword(QStringLiteral("pw"))},
                      {"c", QStringLiteral("888")}});
        }

        session.DeploymentType = StandAlone;
        session.ServerName = QStringLiteral("PC1");
        session.ComputerName = QStringLiteral("PC1");
        session.DatabaseName = QStringLiteral("QOLN");
        session.RemoteHost = QStringLiteral("remote.example:6543");
        session.EditionName = QStringLiteral("所有功能");

        // These closures hold this and read the fields at each call. The fixture must therefore
        // stay at one address, but a day or flag changed later still takes effect.
        env.now = [this] { return QDateTime(today, QTime(9, 30)); };
        env.probe = [this](const QString &url, int) {
            probed << url;
            return remoteAnswers;
        };
        env.machineId = [] { return QStringLiteral("machine-A"); };
        env.connect = [this](const ConnectionSpec &target) { return connect(target); };
    }

    // An SQLite target is known by its file's base name, a target on another engine by its
    // database name. Either way SHOP2 becomes shop2 and finds the second set.
    DatabasePtr connect(const ConnectionSpec &target)
    {
        // Recorded before anything can throw, so failed attempts are in the list too.
        connected.push_back(target);
        const QString name = target.engine == Engine::SQLite
                                 ? QFileInfo(target.sqlitePath).completeBaseName().toLower()
                                 : target.database.toLower();
        if (name == u"qosx") {
            if (catalogDown)
                throw DbError(QStringLiteral("catalog down"));
            return catalog;
        }
        if (businessDown)
            throw DbError(QStringLiteral("server down"));
        const auto found = sets.find(name);
        // A missing name ends in a DbError, where sets[name] would quietly add an empty entry.
        if (found == sets.end())
            throw DbError(QStringLiteral("no database ") + name);
        return found->second;
    }

    // The data module as start-up leaves it: on the account set QOLN.
    LoginLogic &logic()
    {
        // Built on the first call only, so settings such as DeploymentType are made before it, and
        // later calls keep the state of the same login. The data module takes its set straight
        // from the map, so businessDown does not stop this step.
        if (!m_logic) {
            dm = std::make_unique<DataModule>(session, sets["qoln"], local);
            LoginSettings settings;
            settings.fallbackRemoteHost = QStringLiteral("fallback.example");
            settings.sharedTemplatesFolder = QStringLiteral("/mnt/templates");
            m_logic =
                std::make_unique<LoginLogic>(*installation, session, *dm, messages, settings, env);
        }
        return *m_logic;
    }
    // Reads the stored settings again at each call, so it shows what was saved and not what the
    // session holds.
    int comid() { return LocalSettingsFile::read(*local).comid; }

    QTemporaryDir dir;
    std::unique_ptr<Installation> installation;
    DatabasePtr local, catalog;
    std::map<QString, DatabasePtr> sets;
    Session session;
    RecordedMessages messages;
    LoginEnvironment env;
    QDate today = ServerDay;
    bool remoteAnswers = true;
    bool catalogDown = false;
    bool businessDown = false;
    QStringList probed;
    std::vector<ConnectionSpec> connected;
    std::unique_ptr<DataModule> dm;

private:
    Engine m_engine;
    // Declared last and so destroyed first, while the data module, session and messages it was
    // built on still exist.
    std::unique_ptr<LoginLogic> m_logic;
};
