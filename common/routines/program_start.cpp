/*
 * Sets up the process before its windows: time zone, file creation mask, the names Qt builds its
 * settings path from, and the move of an older settings file to that path. A separate check
 * decides from the command line and environment whether a graphical platform can start, so that a
 * program can end with a message instead of being aborted by Qt.
 */
#include "common/routines/program_start.h"

#include "common/routines/owner_only.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include <sys/stat.h>

namespace {

const QString Organisation = QStringLiteral("QOLN");
// Where Qt put the settings of a program that named no organisation.
const QString UnnamedOrganisation = QStringLiteral("Unknown Organization");

// The platform names the arguments or the environment choose, in Qt's order of trying.
QStringList chosenPlatforms(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Stops one short of the end, because the name follows the option. The last option wins and
    // replaces the environment's choice altogether.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == u"-platform" || arguments[i] == u"--platform")
            chosen = arguments[i + 1];
    QStringList names;
    for (const QString &entry : chosen.split(u';', Qt::SkipEmptyParts))
        names << entry.section(u':', 0, 0).trimmed(); // "vnc:size=800x600" names vnc
    return names;
}

} // namespace

void ReadLocalTimeZoneOnce()
{
#ifdef __GLIBC__
    // With TZ unset, glibc checks /etc/localtime again on calls such as localtime; with the file
    // named, it is loaded once. A zone the user set stays.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
}

void PrepareProgram(const QString &applicationName)
{
    ReadLocalTimeZoneOnce();
    ::umask(077);
    // Both names and the move below must come before the first default QSettings: Qt derives its
    // path from the names, and a file already written there stops the move.
    QCoreApplication::setOrganizationName(Organisation);
    QCoreApplication::setApplicationName(applicationName);
    MoveUserSettingsFromOldPlace(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), applicationName);
}

QString UserSettingsFile(const QString &configFolder, const QString &applicationName)
{
    return configFolder + u'/' + Organisation + u'/' + applicationName + QStringLiteral(".ini");
}

void MoveUserSettingsFromOldPlace(const QString &configFolder, const QString &applicationName)
{
    const QString oldFolder = configFolder + u'/' + UnnamedOrganisation;
    const QString oldFile = oldFolder + u'/' + applicationName + QStringLiteral(".ini");
    const QString newFile = UserSettingsFile(configFolder, applicationName);
    if (!QFileInfo::exists(oldFile) || QFileInfo::exists(newFile))
        return;
    // A rename makes no folders, so the target's folder comes first.
    if (!MakeOwnerOnlyFolder(QFileInfo(newFile).path()) || !QFile::rename(oldFile, newFile))
        return; // the grids then start from their own layouts; nothing is lost
    // The renamed file keeps its old mode, which the umask does not touch.
    QFile::setPermissions(newFile, OwnerOnlyFile);
    QDir().rmdir(oldFolder); // only when nothing else is left in it
}

bool HasGraphicalSession(const QStringList &arguments, const QProcessEnvironment &environment)
{
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const QStringList platforms = chosenPlatforms(arguments, environment);
    if (platforms.isEmpty())
        return x11 || wayland;
    // One usable entry is enough: for wayland;xcb with only DISPLAY set, wayland is passed over
    // and xcb gives true.
    for (const QString &platform : platforms) {
        if (platform == u"xcb") {
            if (x11)
                return true;
        } else if (platform.startsWith(u"wayland")) {
            if (wayland)
                return true;
        } else {
            return true; // draws without a display server
        }
    }
    return false;
}

bool RequireGraphicalSession(int argc, char *argv[])
{
    // Works from the raw argc and argv, so it can run before the application object exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (HasGraphicalSession(arguments, QProcessEnvironment::systemEnvironment()))
        return true;
    std::fprintf(stderr, "%s\n", NoGraphicalSessionText);
    return false;
}
