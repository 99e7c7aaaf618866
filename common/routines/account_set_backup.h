#pragma once

#include "common/routines/account_sets.h"

#include <QDateTime>

// Backup and restore of whole account sets, shared by Tessel, the main window's backup command
// and the system initialisation. No widgets: the caller chooses the file and shows `progress`
// (which may cancel); a failure throws AccountSetError (or DbError) with the reason,
// cancelling throws OperationCancelled, and either way nothing is left half done.

// The file name a backup dialog proposes: the set's name and the day as yyyy-MM-dd, whatever
// the locale ("总店2026-12-12.bak"). Characters that would make the name a path become "_".
QString ProposedBackupName(const QString &accountSetName, const QDate &day);

// Why a backup may not be written to `file`: the file is, or its name would replace, a
// database of the installation (an account set or the catalog in the data folder, the local
// settings file) or one of the files SQLite keeps beside it. Paths are compared as the file
// system resolves them (links, "..", a folder reached by another name) and names without regard
// to case, as some file systems fold it. Empty when the backup may go there.
QString BackupTargetRefusal(const Installation &installation, const QString &file);

// The account set `code` of `server` into `file`, for every program that backs up: refused
// (AccountSetError) when BackupTargetRefusal names a reason, before anything is written.
void WriteAccountSetBackup(AccountSetServer &server, const Installation &installation,
                           const QString &code, const QString &file,
                           const BackupProgress &progress = {});

// The main window's backup command: the account set that `accountSet` (the business
// connection's target) is open on, into `file`.
void BackUpCurrentAccountSet(const Installation &installation, const ConnectionSpec &accountSet,
                             const QString &code, const QString &file,
                             const BackupProgress &progress = {});

// The file a safety copy of `code` taken at `now` goes to, in `folder`: a name no file has yet.
QString SafetyCopyFile(const QString &folder, const QString &code, const QDateTime &now);

// Replaces the account set by the backup in `file`. Refused at once while the set is in use.
// The backup is loaded beside the set and checked first (a damaged file, or one holding no
// account set a login can open, is refused before anything is written for it); then a safety
// copy of the current set is written into `safetyFolder` and the backup put in the set's place
// in one step. Returns the safety copy's path (empty when the set
// had no database yet, as when attaching a set from a backup).
QString RestoreAccountSet(AccountSetServer &server, const QString &code, const QString &file,
                          const QString &safetyFolder, const QDateTime &now,
                          const BackupProgress &progress = {});
