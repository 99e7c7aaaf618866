/*
 * Writes a file under a temporary name and renames it over the target once its content is complete
 * and flushed. Until the rename each failure returns early, and the QTemporaryFile object removes
 * its file when it goes out of scope. Failures found here are worded by FileNotWrittenText; when
 * the writer itself fails, the error text is left to it.
 */
#include "common/routines/whole_file.h"

#include <QDebug>
#include <QDir>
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
    // The file lies in the target's own folder because a rename replaces a file in one step only
    // within one file system.
    QTemporaryFile part(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!part.open()) {
        if (error)
            *error = FileNotWrittenText(path, part.errorString());
        return false;
    }
    // Only the name is needed from here on, as the writer opens the path itself.
    part.close();
    if (!write(part.fileName(), error))
        return false; // the temporary file goes with `part`
    if (!syncToDisk(part.fileName())) {
        if (error)
            *error = FileNotWrittenText(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    std::error_code failure;
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do.
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), failure);
    if (failure) {
        if (error)
            *error = FileNotWrittenText(path, QString::fromStdString(failure.message()));
        return false;
    }
    // The temporary name no longer exists after the rename, so there is nothing left for the
    // destructor to remove.
    part.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(), rights);
    return true;
}

QString FileNotWrittenText(const QString &path, const QString &systemText)
{
    qWarning().noquote() << "file not written:" << path << systemText;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
    // Tested before the rights, because a missing folder also counts as not writable.
    if (!folder.isDir())
        return QStringLiteral("文件夹 %1 不存在，文件没有保存。请选择一个已有的文件夹。")
            .arg(shown);
    if (!folder.isWritable())
        return QStringLiteral("不能在文件夹 %1 中写入文件（没有写入的权限），文件没有保存。"
                              "请选择另一个文件夹。")
            .arg(shown);
    return QStringLiteral("文件没有能写入文件夹 %1：磁盘可能已满或已不可用。请检查磁盘后再试。")
        .arg(shown);
}
