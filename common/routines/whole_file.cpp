#include "common/routines/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What `write` put into the file is on the disk before the file takes the target's name.
bool syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool WriteWholeFile(const QString &path, const FileWriter &write, QString *error,
                    QFileDevice::Permissions rights)
{
    const QFileInfo target(path);
    QTemporaryFile part(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!part.open()) {
        if (error)
            *error = part.errorString();
        return false;
    }
    part.close();
    if (!write(part.fileName(), error))
        return false; // the temporary file goes with `part`
    if (!syncToDisk(part.fileName())) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), failure);
    if (failure) {
        if (error)
            *error = QString::fromStdString(failure.message());
        return false;
    }
    part.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(), rights);
    return true;
}
