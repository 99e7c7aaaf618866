/*
 * Fills a temporary file through the caller's `write` and renames it over the target, so readers
 * find the old content or the new.
 */
#include "core/app/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

bool WriteWholeFile(const QString &path, const FileWriter &write, QString *error)
{
    const QFileInfo target(path);
    // In the target's own folder, because a rename cannot cross file systems.
    QTemporaryFile part(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!part.open()) {
        if (error)
            *error = part.errorString();
        return false;
    }
    // Closed but still on disk, so that `write` can open it by name.
    part.close();
    if (!write(part.fileName(), error))
        return false; // the temporary file goes with `part`
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), failure);
    if (failure) {
        if (error)
            *error = QString::fromStdString(failure.message());
        return false;
    }
    // The temporary name is gone after the rename, so `part` must not try to delete it.
    part.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}
