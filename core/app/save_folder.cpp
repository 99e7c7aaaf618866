/*
 * Remembers the folder of the last saved file in the user's settings and offers it for the next
 * save.
 */
#include "core/app/save_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

const QString LastFolderKey = QStringLiteral("Files/LastSaveFolder");

// The user's own settings, where the grid layouts are kept too.
std::unique_ptr<QSettings> UserSettings()
{
    // The organization and application names choose the file, so they must be set before the first
    // call.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

} // namespace

QString SaveDialogFolder()
{
    const QString last = UserSettings()->value(LastFolderKey).toString();
    // The remembered folder may have been deleted or its drive removed since; then the documents
    // folder serves, and failing that the home folder.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberSaveFolder(const QString &savedFile)
{
    UserSettings()->setValue(LastFolderKey, QFileInfo(savedFile).absolutePath());
}
