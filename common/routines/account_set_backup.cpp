/*
 * Names, checks and starts backups and restores of account sets; the copying itself is done by an
 * AccountSetServer. A backup passes BackupTargetRefusal() before the server is called, so a target
 * that would replace a live database ends in an AccountSetError. A restore first works out a name
 * for a safety copy of the existing database and hands it to the server together with the file to
 * restore.
 */
#include "common/routines/account_set_backup.h"

#include "common/routines/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// What SQLite keeps beside a database file, after its name.
const QStringList CompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                       QStringLiteral("-journal")};

// Whether two existing paths name one file or folder (false when either cannot be reached).
bool sameFile(const QString &one, const QString &other)
{
    // The overload with an error code returns false instead of throwing. equivalent() compares the
    // files themselves, not the spelling of their paths, so links and differently written paths
    // still match.
    std::error_code failure;
    return std::filesystem::equivalent(QFile::encodeName(one).toStdString(),
                                       QFile::encodeName(other).toStdString(), failure);
}

// Whether `name` is a database file whose own name `isDatabase` accepts, or a file SQLite keeps
// beside one.
bool namesDatabase(const QString &name, const std::function<bool(const QString &)> &isDatabase)
{
    if (isDatabase(name))
        return true;
    // The suffix is cut off and the rest tested again: "a.db-wal" becomes "a.db", which counts as
    // a database name.
    for (const QString &suffix : CompanionSuffixes)
        if (name.endsWith(suffix, Qt::CaseInsensitive) && isDatabase(name.chopped(suffix.size())))
            return true;
    return false;
}

} // namespace

QString ProposedBackupName(const QString &accountSetName, const QDate &day)
{
    QString name = accountSetName;
    // Path separators in an account set's name would otherwise turn part of it into a folder:
    // "A/B" on 5 March 2024 gives "A_B2024-03-05.bak".
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            c = u'_';
    return name + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak");
}

// Returns the message for the operator, or an empty string when the target is acceptable. The
// check by folder and name also covers files that do not exist yet; the second check compares
// existing files by identity.
QString BackupTargetRefusal(const Installation &installation, const QString &file)
{
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    const QString settings = QFileInfo(installation.localSettingsFile()).fileName();
    const auto isSettings = [&](const QString &name) {
        return name.compare(settings, Qt::CaseInsensitive) == 0;
    };
    const auto isDataFile = [](const QString &name) {
        return name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
    };
    // The name takes the place of a database even where none has it yet (a -wal or -journal
    // SQLite would read as the database's own).
    bool refused = (sameFile(folder, installation.dataFolder()) &&
                    namesDatabase(target.fileName(), isDataFile)) ||
                   (sameFile(folder, installation.pritFiles()) &&
                    namesDatabase(target.fileName(), isSettings));
    // A link to one of them elsewhere.
    if (!refused && target.exists()) {
        // A harmless-looking name in another folder can still be a link to a live database, so the
        // target is compared with each database and companion file found. Those that do not exist
        // simply fail to match.
        QStringList databases = {installation.localSettingsFile()};
        for (const QString &suffix : CompanionSuffixes)
            databases << installation.localSettingsFile() + suffix;
        const QDir data(installation.dataFolder());
        for (const QString &name : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (namesDatabase(name, isDataFile))
                databases << data.filePath(name);
        refused = std::any_of(databases.cbegin(), databases.cend(),
                              [&](const QString &database) { return sameFile(file, database); });
    }
    if (!refused)
        return {};
    return QStringLiteral("不能把备份写到 %1：这是本机正在使用的数据库文件（账套、账套目录或"
                          "本机设置文件）所在的位置，写入会替换其中的数据。请另选文件夹或文件名。")
        .arg(QDir::toNativeSeparators(file));
}

void WriteAccountSetBackup(AccountSetServer &server, const Installation &installation,
                           const QString &code, const QString &file, const BackupProgress &progress)
{
    // This must come before backUp(), since a refusal is only useful while the target is still
    // untouched.
    if (const QString refusal = BackupTargetRefusal(installation, file); !refusal.isEmpty())
        throw AccountSetError(refusal);
    server.backUp(code, file, progress);
}

void BackUpCurrentAccountSet(const Installation &installation, const ConnectionSpec &accountSet,
                             const QString &code, const QString &file,
                             const BackupProgress &progress)
{
    // The temporary that AccountSetServerOf() returns lives until the end of this full expression,
    // which covers the whole backup.
    WriteAccountSetBackup(*AccountSetServerOf(installation, accountSet), installation, code, file,
                          progress);
}

QString SafetyCopyFile(const QString &folder, const QString &code, const QDateTime &now)
{
    // Code "001" at 14:07:09 on 5 March 2024 gives "001_2024-03-05_140709_还原前". The three values
    // are filled in by one arg() call, so a "%1" inside the folder or code is not replaced again.
    const QString stem = QStringLiteral("%1/%2_%3_还原前")
                             .arg(folder, code, now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
    // Never an earlier copy's name: that copy may be the very file being restored.
    QString file = stem + QStringLiteral(".bak");
    // A second copy within the same second gets "_2", the next "_3". The name is only looked up,
    // not reserved: no file is created here.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = stem + QStringLiteral("_%1.bak").arg(n);
    return file;
}

// Returns the name of the safety copy, or an empty string when the server had no database under
// this code.
QString RestoreAccountSet(AccountSetServer &server, const QString &code, const QString &file,
                          const QString &safetyFolder, const QDateTime &now,
                          const BackupProgress &progress)
{
    // Checked first because the code goes on to become part of a file name.
    RequireValidAccountSetCode(code);
    const bool current = server.hasDatabase(code);
    // The folder is needed only when there is a database to save. If it cannot be made, the
    // restore stops before the server changes anything.
    if (current && !MakeOwnerOnlyFolder(safetyFolder))
        throw AccountSetError(
            QStringLiteral("不能建立存放还原前备份的文件夹 %1。").arg(safetyFolder));
    const QString safetyFile = current ? SafetyCopyFile(safetyFolder, code, now) : QString();
    server.restore(code, file, safetyFile, progress);
    return safetyFile;
}
