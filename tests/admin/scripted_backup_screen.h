#pragma once

#include "admin/backup_command.h"

#include <QList>
#include <QStringList>

// The backup's screen in tests: answers the file dialog with `file` and records the rest.
struct ScriptedBackupScreen : BackupScreen {
    QString chooseBackupFile(const QString &proposedName) override
    {
        proposed << proposedName;
        return file;
    }
    bool progress(const QString &, int percent) override
    {
        percents << percent;
        return !cancel;
    }
    void progressEnded() override { ++ended; }

    QString file;        // empty: the operator cancels the dialog
    bool cancel = false; // the operator cancels the copy
    QStringList proposed;
    QList<int> percents;
    int ended = 0;
};
