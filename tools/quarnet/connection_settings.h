#pragma once

#include "common/routines/installation.h"
#include "common/routines/local_settings.h"
#include "common/routines/messages.h"

#include <QStringList>

#include <functional>

// The boxes of the connection dialog and the columns of 一般数据表 row 1 they hold.
struct ConnectionFields {
    QString
        edition;  // c3: the name of one of Editions() (common/routines/editions.h), else bbid kept
    QString type; // c1: type
    QString server;   // e1: web1, the PostgreSQL host[:port]
    QString password; // e3: web3, never shown: typed again at every save
    QString login;    // e2: web2
    QString catalog;  // e4: web4
    QString company;  // e5: web5
};

// Tries a connection to a server; empty when it connects, else why not (the engine's text).
using ConnectionProbe = std::function<QString(const ConnectionSpec &server)>;

// How long Quarnet waits for a server it tries before saving.
constexpr int ConnectionProbeTimeoutSeconds = 5;

// Connects to `server` and closes again, waiting at most its connectTimeoutSeconds.
QString ProbeConnection(const ConnectionSpec &server);

// Quarnet's rules: how QOLN on this computer reaches its database server.
class ConnectionSettings {
public:
    enum class Field { None, Edition, Type, Server, Password, Login, Catalog, Company };

    ConnectionSettings(Installation installation, Messages &messages,
                       ConnectionProbe probe = ProbeConnection);
    // The deployment types QOLN knows.
    static const QStringList &Types();
    // Typing in the server box: at most 25 characters unless the type is stand-alone. A longer
    // name read from the settings stays whole; only growing it past the limit is refused.
    static bool ServerNameAccepted(const QString &type, const QString &before,
                                   const QString &after);

    // Window shown: loads row 1 (never the password). False, with the reason shown, when the
    // local settings file cannot be read.
    bool Show();
    const ConnectionFields &fields() const { return m_fields; }
    QString title() const { return m_title; }
    // Login, catalog and company travel with the row unseen, except a box whose value is
    // missing: without it the save could never pass its check.
    bool shows(Field field) const;

    // Checks in order, then writes web1 to web5, type and bbid of row 1 in one statement.
    // A server setting (局域网, 互联网) is tried first with the typed server, login and
    // password, and one that does not connect is stored only after the operator says so.
    // 单机 needs no server box: empty ones keep what the row holds. False, with the message
    // shown and `focus` naming the box to correct, when a check refuses or the save fails.
    bool Save(const ConnectionFields &fields, Field *focus = nullptr);

private:
    // False when the typed server does not connect and the operator keeps it unsaved.
    bool connectsOrAccepted(const ConnectionFields &fields);

    Installation m_installation;
    Messages &m_messages;
    ConnectionProbe m_probe;
    DatabasePtr m_local;
    ConnectionFields m_fields;
    int m_edition = 0;
    QString m_title;
    QString m_defaultServerName;
};
