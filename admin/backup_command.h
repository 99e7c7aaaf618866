#pragma once

#include "common/routines/installation.h"

#include <QString>

class DataModule;
class Messages;
struct Session;

// What a backup asks of the screen besides message boxes; tests answer from a script.
class BackupScreen {
public:
    virtual ~BackupScreen() = default;
    // The file on this computer the backup goes to, `proposedName` offered; empty: cancelled.
    virtual QString chooseBackupFile(const QString &proposedName) = 0;
    // Shown while the copy runs (percent -1: unknown). False cancels it.
    virtual bool progress(const QString &step, int percent) = 0;
    // The copy has ended, however.
    virtual void progressEnded() = 0;
};

// "系统备份" of the main menu and "备份数据库" of the initialisation: the account set in use into
// the file the operator chooses on this computer, complete or not at all, owner-only. An
// internet client is told that its host backs up; a failure is told as a failure with its
// reason. True when the file was written (and logged).
bool BackUpAccountSet(const Session &session, DataModule &dm, Messages &messages,
                      const Installation &installation, BackupScreen &screen);

// "系统恢复": where and how an account set is restored, by deployment type. QOLN itself never
// restores; the maintenance tool does.
void ShowRestoreAdvice(const Session &session, DataModule &dm, Messages &messages);
