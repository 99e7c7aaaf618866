#pragma once

#include "core/app/installation.h"
#include "core/app/local_settings.h"
#include "core/app/messages.h"

#include <QStringList>

// The boxes of the connection dialog and the columns of 一般数据表 row 1 they hold.
struct ConnectionFields {
    QString edition;  // c3: one of ConnectionSettings::Editions(), or empty (bbid kept)
    QString type;     // c1: type
    QString server;   // e1: web1, the PostgreSQL host[:port]
    QString password; // e3: web3, never shown: typed again at every save
    QString login;    // e2: web2
    QString catalog;  // e4: web4
    QString company;  // e5: web5
};

// Quarnet's rules: how QOLN on this computer reaches its database server.
class ConnectionSettings {
public:
    enum class Field { None, Edition, Type, Server, Password, Login, Catalog, Company };

    ConnectionSettings(Installation installation, Messages &messages);
    // The editions the box offers, standing for bbid 1, 2 and 6.
    static const QStringList &Editions();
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
    // False, with the message shown and `focus` naming the box to correct, when a check
    // refuses or the save fails.
    bool Save(const ConnectionFields &fields, Field *focus = nullptr);

private:
    Installation m_installation;
    Messages &m_messages;
    DatabasePtr m_local;
    ConnectionFields m_fields;
    int m_edition = 0;
    QString m_title;
    QString m_defaultServerName;
};
