/*
 * Declares the Qt implementation of BackupScreen, which keeps a plain pointer to its parent widget
 * and owns the progress dialog.
 */
#pragma once

#include "admin/backup_command.h"

#include <memory>

class QProgressDialog;
class QWidget;

// The backup's file dialog and progress window over `parent`.
class QtBackupScreen : public BackupScreen {
public:
    explicit QtBackupScreen(QWidget *parent);
    // Defined in the source file, because deleting the unique_ptr's dialog needs the complete
    // QProgressDialog type.
    ~QtBackupScreen() override;

    QString chooseBackupFile(const QString &proposedName) override;
    bool progress(const QString &step, int percent) override;
    void progressEnded() override;

private:
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_progress;
};
