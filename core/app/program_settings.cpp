/*
 * Reads the client's and the program's settings from two INI files of the installation. The part
 * of a key before the slash is the INI section. A missing key falls back to a default, while a key
 * present with an empty value stays empty.
 */
#include "core/app/program_settings.h"

#include <QSettings>
#include <QUrl>

void ClientSettings::readFrom(const Installation &installation)
{
    QSettings ini(installation.clientSettingsFile(), QSettings::IniFormat);
    // The member's present value is the default, so a file without the key leaves it unchanged;
    // surrounding blanks are cut.
    clientKind = ini.value(QStringLiteral("Client/Kind"), clientKind).toString().trimmed();
    internetAccountSetCode =
        ini.value(QStringLiteral("Client/InternetAccountSetCode"), internetAccountSetCode)
            .toString()
            .trimmed();
}

ProgramSettings ProgramSettings::read(const Installation &installation)
{
    QSettings ini(installation.programSettingsFile(), QSettings::IniFormat);
    ProgramSettings s;
    s.remoteCatalogUser =
        ini.value(QStringLiteral("RemoteCatalog/UserName"), QStringLiteral("velkan")).toString();
    s.remoteCatalogPassword =
        ini.value(QStringLiteral("RemoteCatalog/Password"), QStringLiteral("qapmotrelu"))
            .toString();
    s.legacyDigestPrefix =
        ini.value(QStringLiteral("Passwords/LegacyDigestPrefix"), QStringLiteral("590417"))
            .toString();
    // Only web pages are handed to the browser.
    const auto webPage = [&ini](const QString &key) {
        // An address typed without its scheme gives an empty string, as does a missing key. QUrl
        // puts the scheme in lower case, so "HTTPS" passes the comparison too.
        const QString site = ini.value(key).toString().trimmed();
        const QString scheme = QUrl(site).scheme();
        return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ? site
                                                                                     : QString();
    };
    s.helpSite = webPage(QStringLiteral("Web/HelpSite"));
    s.webSearchSite = webPage(QStringLiteral("Web/SearchSite"));
    s.defaultServerName =
        ini.value(QStringLiteral("Connection/DefaultServerName"), QStringLiteral("localhost"))
            .toString();
    s.installationGuideUrl = ini.value(QStringLiteral("Help/InstallationGuide")).toString();
    s.serverNameGuideUrl = ini.value(QStringLiteral("Help/ServerNameGuide")).toString();
    s.serverPasswordGuideUrl = ini.value(QStringLiteral("Help/ServerPasswordGuide")).toString();
    return s;
}
