#pragma once

#include "common/routines/connection_rules.h"
#include "common/routines/installation.h"
#include "common/routines/messages.h"
#include "common/routines/program_settings.h"
#include "common/routines/session.h"
#include "core/data/database.h"

#include <functional>

// What start-up asks of the machine and the network; tests replace each of them.
struct StartUpEnvironment {
    std::function<QString()> computerName;
    std::function<QDateTime()> now;
    std::function<bool(const QString &host)> resolveHost;
    // Whether anything accepts connections where the server listens (its TCP port, or its Unix
    // socket when the host is a folder), waiting at most the connection's timeout.
    std::function<bool(const ConnectionSpec &server)> serverAnswers;
    // Reads the internet account set's row from the remote catalog; throws on any failure.
    std::function<std::optional<CatalogHost>(const ConnectionSpec &remoteCatalog,
                                             const QString &accountSetCode)>
        lookUpHost;
    std::function<DatabasePtr(const ConnectionSpec &)> connect;

    static StartUpEnvironment system();
};

// Start-up up to the login: reads the local settings and the client file, works out the
// connections by deployment type, checks that the database server can be reached and opens
// the account set. Every failure that ends the program shows one message first.
class StartUp {
public:
    StartUp(Installation installation, Session &session, Messages &messages,
            StartUpEnvironment environment = StartUpEnvironment::system());

    // False when the program must end (the message has been shown).
    bool run();

    DatabasePtr localConnection() const { return m_local; }
    DatabasePtr businessConnection() const { return m_business; }
    const ConnectionPlan &plan() const { return m_plan; }

private:
    bool readLocalSettings(LocalSettings &settings);
    std::optional<CatalogHost> lookUpInternetHost(const ProgramSettings &program);
    bool openBusinessConnection();
    // A value of the local settings that cannot be right, named, with what helps.
    QString wrongSetting(const QString &name, const QString &value) const;

    Installation m_installation;
    Session &m_session;
    Messages &m_messages;
    StartUpEnvironment m_env;
    ClientSettings m_client;
    ConnectionPlan m_plan;
    DatabasePtr m_local;
    DatabasePtr m_business;
};

// Shown when the database server cannot be reached.
inline const QString ServerUnreachableText = QStringLiteral("不能联上服务器，程序将会停止运行!");

// Shown when the server answered but refused the start (a wrong login, a missing database, no
// right to it): ServerUnreachableText with the engine's text on a second line. The engine's text
// is left out when it holds the password (a user named like the password, say).
QString ServerRefusalText(const QString &engineText, const QString &password);
