#pragma once

#include "common/routines/installation.h"

#include <QString>

// The client settings file userfile.ini: what kind of client this computer is.
struct ClientSettings {
    QString clientKind; // "互联网客户端", "局域网客户端" or empty
    QString internetAccountSetCode;
    // A missing file or entry keeps the value already held.
    void readFrom(const Installation &installation);
};

// Keys and logins that older versions compiled in. They are settings now (PritFiles/qoln.ini),
// with the old values as defaults so that existing installations keep working.
struct ProgramSettings {
    QString remoteCatalogUser;
    QString remoteCatalogPassword; // never logged or shown
    QString legacyDigestPrefix;
    // The maker's help and tutorial pages (an http or https address; anything else is ignored):
    // help pages, tutorials and the navigation pages' links are pages under it.
    QString helpSite;
    // The web search of the customer and supplier windows (an http or https address; "{}"
    // stands for the searched name).
    QString webSearchSite;
    // The management platform address new web contracts start with (http or https; no default).
    QString webPlatformAddress;
    // The server name an internet installation may not use (Quarnet refuses it there).
    QString defaultServerName;
    // How long a call waits on a database server whose network stopped answering before it is
    // told as a lost connection (ConnectionSpec::serverWaitSeconds), 3 to 600 s.
    int serverWaitSeconds = 30;
    // Help pages the set-up tools open: installing, finding the server's name, its password.
    QString installationGuideUrl;
    QString serverNameGuideUrl;
    QString serverPasswordGuideUrl;
    // The online goods library, a PostgreSQL database ([ProductLibrary]); none while the host is
    // empty. Login and password default to the remote catalog's. A password the operator sets
    // is written encoded (EncodeSettingSecret: not readable at a glance; the file itself is
    // owner-only) and held here decoded; never logged or shown.
    QString productLibraryHost;
    int productLibraryPort = 5432;
    QString productLibraryDatabase;
    QString productLibraryUser;
    QString productLibraryPassword;
    // The web search page a goods name is looked up on (http or https; empty: none).
    QString productWebSearch;
    static ProgramSettings read(const Installation &installation);
};

// How a password stands in the settings file: encoded, so that it is not read at a glance
// (the file is owner-only besides). Decoding a text that is not encoded gives it unchanged.
QString EncodeSettingSecret(const QString &secret);
QString DecodeSettingSecret(const QString &stored);
