#include "common/routines/database_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace {

// Whether the file system says there is no file at `path`. A folder on the way that this user
// may not enter hides a file as well, and that is no missing file.
bool isMissing(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

// What works for a stand-alone installation until the set-up tools exist: qoln-install makes
// whatever part of an installation is missing, the local settings file last, and keeps every
// account set it finds.
const QString InstallerRuns = QStringLiteral("运行 qoln-install（scripts/run 启动时会自动运行它）");

} // namespace

DatabaseFile::DatabaseFile(QString what, QString path, QString missingAdvice, QString damagedAdvice)
    : m_what(std::move(what))
    , m_path(std::move(path))
    , m_missingAdvice(std::move(missingAdvice))
    , m_damagedAdvice(std::move(damagedAdvice))
{
}

DatabaseFile DatabaseFile::localSettings(const Installation &installation)
{
    const QString keeps = QStringLiteral("，建立新的本机设置；已有的账套不受影响。");
    return DatabaseFile(QStringLiteral("本机设置文件"), installation.localSettingsFile(),
                        QStringLiteral("单机使用时请") + InstallerRuns + keeps,
                        QStringLiteral("单机使用时可把它移到别处，再") + InstallerRuns + keeps);
}

DatabaseFile DatabaseFile::catalog(const Installation &installation)
{
    const QString settings = installation.localSettingsFile();
    const QString keeps =
        QStringLiteral("，建立新的本机设置和账套目录；Data 文件夹中的账套不受影响。");
    return DatabaseFile(
        QStringLiteral("账套目录"), installation.catalogFile(),
        QStringLiteral("单机使用时可把本机设置文件 %1 移到别处，再").arg(settings) + InstallerRuns +
            keeps,
        QStringLiteral("单机使用时可把它和本机设置文件 %1 一起移到别处，再").arg(settings) +
            InstallerRuns + keeps);
}

DatabaseFile DatabaseFile::accountSet(const Installation &installation, const QString &code)
{
    // A missing account set is never replaced by an empty one: its data exist only in the file.
    return DatabaseFile(
        QStringLiteral("账套“%1”的数据库").arg(code), installation.accountSetFile(code),
        QStringLiteral(
            "程序不会建立空账套来代替它：请把该文件放回原处（例如从备份恢复）后重新启动。"),
        QStringLiteral("请把完好的副本（例如备份）放回原处后重新启动。"));
}

QString DatabaseFile::whyUnusable() const
{
    const QFileInfo file(m_path);
    if (!file.exists())
        return isMissing(m_path)
                   ? QStringLiteral("找不到%1 %2。").arg(m_what, m_path) + m_missingAdvice
                   : outOfReach();
    const QFileInfo folder(file.absolutePath());
    if (!file.isReadable() || !file.isWritable() || !folder.isWritable())
        return outOfReach();
    return {};
}

void DatabaseFile::requireUsable() const
{
    if (const QString why = whyUnusable(); !why.isEmpty())
        throw DatabaseFileError(why);
}

QString DatabaseFile::problem(const DbError &error) const
{
    switch (error.kind()) {
    case DbError::Kind::Damaged:
        LogEngineFailure(error);
        return QStringLiteral("%1 %2 已损坏或不是数据库文件，不能使用；程序没有改动它。")
                   .arg(m_what, m_path) +
               m_damagedAdvice;
    case DbError::Kind::NoAccess:
        LogEngineFailure(error);
        return outOfReach();
    default:
        return QStringLiteral("不能打开%1 %2。").arg(m_what, m_path) + OperatorText(error);
    }
}

QString DatabaseFile::outOfReach() const
{
    // A disk the system made read-only after a fault refuses as a file without rights does.
    return QStringLiteral("不能读写%1 %2：它所在的磁盘或文件夹可能已变为只读（例如磁盘出错后），"
                          "或者运行本程序的用户没有读写该文件及其所在文件夹的权限。"
                          "请检查磁盘（出错的磁盘请先修复）和这些权限。")
        .arg(m_what, m_path);
}

QString DatabaseFile::wrongContent(const QString &sentence) const
{
    return sentence + m_damagedAdvice;
}
