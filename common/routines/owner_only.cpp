/*
 * Keeps folders private on disk: missing ones are created with mode 0700 from the topmost missing
 * parent down, and trees that exist are walked to strip group and other bits.
 */
#include "common/routines/owner_only.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

void takeOthersRights(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // lstat describes the link itself, whereas chmod would follow it and change the target's mode.
    if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return;
    // st_mode also holds the file type, which 07777 masks off: 0100644 becomes 0600.
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        ::chmod(name.constData(), status.st_mode & ~(S_IRWXG | S_IRWXO) & 07777);
}

} // namespace

bool MakeOwnerOnlyFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !MakeOwnerOnlyFolder(parent))
        return false;
    // The second look accepts a folder that another process made in the meantime.
    return QDir().mkdir(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(folder).isDir();
}

void RestrictToOwner(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    takeOthersRights(folder);
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        takeOthersRights(entries.next());
}
