/*
 * Checks the steps a program start takes before its first window: deciding whether a graphical
 * session exists, ending in an orderly way without one, moving an old settings file and fixing the
 * time zone. The session decision is tried as a function on a table of cases, then through the
 * real binary in a child process with a changed environment. The settings and time zone tests
 * change environment variables of the test process itself, so the order of setting, calling and
 * putting back matters there.
 */
#include "common/routines/program_start.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(GraphicalSession, IsFoundFromThePlatformAndItsDisplayServer)
{
    // A chosen platform counts before the displays: "xcb" with just a Wayland display expects
    // false, while "wayland;xcb" with DISPLAY=":0" expects true, as one entry of the list with its
    // display is enough.
    const struct {
        const char *name;
        QStringList arguments;
        const char *platform;
        const char *display;
        const char *wayland;
        bool expected;
    } cases[] = {
        {"nothing set", {}, "", "", "", false},
        {"X display", {}, "", ":0", "", true},
        {"Wayland display", {}, "", "", "wayland-0", true},
        {"offscreen", {}, "offscreen", "", "", true},
        {"vnc with options", {}, "vnc:size=800x600", "", "", true},
        {"xcb without its display", {}, "xcb", "", "wayland-0", false},
        {"wayland without its display", {}, "wayland", ":0", "", false},
        {"second choice has its display", {}, "wayland;xcb", ":0", "", true},
        {"argument chooses offscreen", {"qoln", "-platform", "offscreen"}, "", "", "", true},
        {"argument wins over the environment",
         {"qoln", "-platform", "xcb"},
         "offscreen",
         "",
         "",
         false},
    };
    for (const auto &c : cases) {
        QProcessEnvironment environment;
        // An empty string in the table leaves the variable out altogether, so the cases test an
        // absent variable, not an empty one.
        const auto set = [&](const char *name, const char *value) {
            if (*value)
                environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        };
        set("QT_QPA_PLATFORM", c.platform);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(HasGraphicalSession(c.arguments, environment), c.expected) << c.name;
    }
}

// Started without a display, the program says so in one line and ends with 1 instead of
// letting Qt abort with a core dump.
TEST(GraphicalSession, ProgramWithoutADisplaySaysSoInOneLine)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: a test run under "offscreen" would hand it to the child,
    // which would then count as having a session.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QOLN_HOME"), home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QOLN_BINARY), {});
    ASSERT_TRUE(program.waitForFinished(10000));
    // A Qt abort would show here as CrashExit; the exit code means something only after a normal
    // exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    // The whole of stderr is compared, so an extra Qt warning beside the one line fails too.
    EXPECT_EQ(program.readAllStandardError(), QByteArray(NoGraphicalSessionText) + '\n');
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// A file that cannot be opened reads as empty, so comparing with non-empty contents also catches a
// missing file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so its contents are on disk for the next step. A
// failed ASSERT leaves this helper only; the calling test goes on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Grid layouts saved before the program named its organisation lay under Qt's
// "Unknown Organization": they move once to where the grids now read them.
TEST(UserSettings, MoveOnceFromWhereQtKeptThemForAnUnnamedOrganisation)
{
    QTemporaryDir config;
    const QString oldFile = config.path() + QStringLiteral("/Unknown Organization/QOLN.ini");
    const QByteArray layouts("[GridSave]\nTMainfrm.grid\\0000=a@b\n");
    writeFile(oldFile, layouts);
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // umask returns the mask it replaces: PrepareProgram starts from 022, and the former mask can
    // be put back right after it.
    const mode_t previousMask = ::umask(022);
    PrepareProgram(QStringLiteral("QOLN"));
    ::umask(previousMask);
    // Where the grids read their layouts (Qt fixes the user settings folder at first use).
    const QString gridsRead =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())
            .fileName();
    qputenv("XDG_CONFIG_HOME", previousConfig);

    const QString newFile = UserSettingsFile(config.path(), QStringLiteral("QOLN"));
    EXPECT_EQ(contentsOf(newFile), layouts);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(oldFile).path())); // the emptied folder goes too
    // Ties the path QSettings works out to the one the move writes to; if they differed, the moved
    // layouts would never be read.
    EXPECT_EQ(gridsRead, newFile);

    // Once: a file in the new place wins, an old one left again stays where it is.
    writeFile(oldFile, "[GridSave]\n");
    // The old file now has other contents than the new one, so overwriting would show in the next
    // check.
    MoveUserSettingsFromOldPlace(config.path(), QStringLiteral("QOLN"));
    EXPECT_EQ(contentsOf(newFile), layouts);
    EXPECT_TRUE(QFileInfo::exists(oldFile));
}

TEST(LocalTimeZone, IsTheDefaultZoneFileReadOnceAndATimeZoneSetIsKept)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "only glibc looks the zone file up again on every conversion";
#endif
    // A null array means TZ was unset, an empty one that it was set to nothing; the guard restores
    // either state, also after a failed check.
    const QByteArray before = qgetenv("TZ");
    const auto restore = qScopeGuard([&before] {
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
    });
    const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0));
    const struct {
        const char *set; // nullptr: unset
        const char *expected;
    } cases[] = {{nullptr, ":/etc/localtime"}, {"Asia/Shanghai", "Asia/Shanghai"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.set)
            qputenv("TZ", c.set);
        else
            qunsetenv("TZ");
        // Taken after TZ is set and before the call, as the reference for this case. The QDateTime
        // is built anew each time so that the conversion runs again.
        const int offset = QDateTime(summer.date(), summer.time()).offsetFromUtc();
        ReadLocalTimeZoneOnce();
        EXPECT_EQ(qgetenv("TZ"), QByteArray(c.expected));
        // Local times convert as they did before.
        EXPECT_EQ(QDateTime(summer.date(), summer.time()).offsetFromUtc(), offset);
    }
}

} // namespace
