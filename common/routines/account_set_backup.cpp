#include "common/routines/account_set_backup.h"

#include "common/routines/owner_only.h"

#include <QFileInfo>

QString ProposedBackupName(const QString &accountSetName, const QDate &day)
{
    QString name = accountSetName;
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            c = u'_';
    return name + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak");
}

void BackUpCurrentAccountSet(const Installation &installation, const ConnectionSpec &accountSet,
                             const QString &code, const QString &file,
                             const BackupProgress &progress)
{
    AccountSetServerOf(installation, accountSet)->backUp(code, file, progress);
}

QString SafetyCopyFile(const QString &folder, const QString &code, const QDateTime &now)
{
    const QString stem = QStringLiteral("%1/%2_%3_还原前")
                             .arg(folder, code, now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
    // Never an earlier copy's name: that copy may be the very file being restored.
    QString file = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = stem + QStringLiteral("_%1.bak").arg(n);
    return file;
}

QString RestoreAccountSet(AccountSetServer &server, const QString &code, const QString &file,
                          const QString &safetyFolder, const QDateTime &now,
                          const BackupProgress &progress)
{
    RequireValidAccountSetCode(code);
    const bool current = server.hasDatabase(code);
    if (current && !MakeOwnerOnlyFolder(safetyFolder))
        throw AccountSetError(
            QStringLiteral("不能建立存放还原前备份的文件夹 %1。").arg(safetyFolder));
    const QString safetyFile = current ? SafetyCopyFile(safetyFolder, code, now) : QString();
    server.restore(code, file, safetyFile, progress);
    return safetyFile;
}
