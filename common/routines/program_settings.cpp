/*
 * Reads two INI files into plain structures and converts the one password that may be stored
 * encoded. A missing file or entry raises no error: the defaults given here, or empty texts, stand
 * in. The order inside ProgramSettings::read matters, since the remote catalog's login must be
 * known before the product library can fall back on it.
 */
#include "common/routines/program_settings.h"

#include <QSettings>
#include <QUrl>

#include <algorithm>

void ClientSettings::readFrom(const Installation &installation)
{
    QSettings ini(installation.clientSettingsFile(), QSettings::IniFormat);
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
        // QUrl gives the scheme in lower case, so HTTPS passes too; a text without a scheme
        // becomes empty, just as a missing entry does.
        const QString site = ini.value(key).toString().trimmed();
        const QString scheme = QUrl(site).scheme();
        return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ? site
                                                                                     : QString();
    };
    s.helpSite = webPage(QStringLiteral("Web/HelpSite"));
    s.webSearchSite = webPage(QStringLiteral("Web/SearchSite"));
    s.webPlatformAddress = webPage(QStringLiteral("Web/PlatformAddress"));
    s.defaultServerName =
        ini.value(QStringLiteral("Connection/DefaultServerName"), QStringLiteral("localhost"))
            .toString();
    // A text that is no number reads as 0 and so becomes 3; 1000 becomes 600, and a missing entry
    // keeps the 30 of the declaration.
    s.serverWaitSeconds = std::clamp(
        ini.value(QStringLiteral("Connection/ServerWaitSeconds"), s.serverWaitSeconds).toInt(), 3,
        600);
    s.installationGuideUrl = ini.value(QStringLiteral("Help/InstallationGuide")).toString();
    s.serverNameGuideUrl = ini.value(QStringLiteral("Help/ServerNameGuide")).toString();
    s.serverPasswordGuideUrl = ini.value(QStringLiteral("Help/ServerPasswordGuide")).toString();
    s.productLibraryHost = ini.value(QStringLiteral("ProductLibrary/Host")).toString().trimmed();
    s.productLibraryPort = ini.value(QStringLiteral("ProductLibrary/Port"), 5432).toInt();
    s.productLibraryDatabase =
        ini.value(QStringLiteral("ProductLibrary/Database"), QStringLiteral("qoln")).toString();
    // The library shares the remote catalog's fixed login unless the file names its own.
    s.productLibraryUser =
        ini.value(QStringLiteral("ProductLibrary/UserName"), s.remoteCatalogUser).toString();
    // An empty entry counts as no password of its own, even where the user name was set; the
    // fallback is taken as it stands, without decoding.
    const QString storedPassword = ini.value(QStringLiteral("ProductLibrary/Password")).toString();
    s.productLibraryPassword =
        storedPassword.isEmpty() ? s.remoteCatalogPassword : DecodeSettingSecret(storedPassword);
    s.productWebSearch = webPage(QStringLiteral("ProductLibrary/WebSearch"));
    return s;
}

namespace {

const QString SecretMark = QStringLiteral("enc:");

} // namespace

QString EncodeSettingSecret(const QString &secret)
{
    // The mark tells encoded values from plain ones: abc is stored as enc:YWJj.
    return SecretMark + QString::fromLatin1(secret.toUtf8().toBase64());
}

QString DecodeSettingSecret(const QString &stored)
{
    // A password typed into the file by hand has no mark and is used as it is; one that itself
    // begins with enc: must be stored encoded, or its rest is decoded as Base64.
    if (!stored.startsWith(SecretMark))
        return stored;
    return QString::fromUtf8(QByteArray::fromBase64(stored.mid(SecretMark.size()).toLatin1()));
}
