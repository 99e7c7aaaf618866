/*
 * Keeps one folder path in the user's settings between save dialogs, checking it again when it is
 * read.
 */
#include "common/routines/save_folder.h"

#include "common/routines/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastFolderKey = QStringLiteral("Files/LastSaveFolder");

} // namespace

QString SaveDialogFolder()
{
    const QString last = UserSettings()->value(LastFolderKey).toString();
    // A remembered folder may have been deleted or unmounted since, so it counts only while it
    // still exists.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberSaveFolder(const QString &savedFile)
{
    UserSettings()->setValue(LastFolderKey, QFileInfo(savedFile).absolutePath());
}
