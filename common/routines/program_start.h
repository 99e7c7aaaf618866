#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// What every program of the suite does first, before its QCoreApplication exists: the files and
// folders it makes are its user's only (umask 077), it is named for its per-user settings
// (QSettings: organisation "QOLN", the given application name) and a settings file an older
// version kept under Qt's "Unknown Organization" folder is moved to the named place once.
void PrepareProgram(const QString &applicationName);

// With TZ unset, the C library reads the zone file's status again on every local time
// conversion, and the PostgreSQL driver converts each date it reads as local time: a year of
// dated rows made as many file look-ups. TZ is set to the same default zone file (":" names it,
// as the library and Qt both understand), which the library then reads once. A TZ already set
// is kept. Called first in main(), before any thread runs.
void ReadLocalTimeZoneOnce();

// The per-user settings file (grid layouts) of `applicationName` in `configFolder`, and the
// place it had before the organisation was named. Moves the old file when the new one does not
// exist yet; a file already in the new place wins and the old one stays where it is.
QString UserSettingsFile(const QString &configFolder, const QString &applicationName);
void MoveUserSettingsFromOldPlace(const QString &configFolder, const QString &applicationName);

// Whether a window can be shown: Qt's platform (`-platform` among the arguments, else
// QT_QPA_PLATFORM) draws without a display server (offscreen, minimal, vnc, linuxfb, …), or the
// display server it needs is named (DISPLAY for xcb, WAYLAND_DISPLAY for wayland; either one
// when no platform is chosen).
bool HasGraphicalSession(const QStringList &arguments, const QProcessEnvironment &environment);
// The one line a graphical program prints, on stderr, when there is none; it then ends with 1.
inline constexpr char NoGraphicalSessionText[] =
    "QOLN needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.";
// HasGraphicalSession for a program's own arguments and environment; without one it prints
// NoGraphicalSessionText and answers false (before Qt could abort with a core dump).
bool RequireGraphicalSession(int argc, char *argv[]);
