/*
 * Carries out a backup's screen requests with Qt dialogs. The progress dialog is created by the
 * first progress report, reused by the later ones and destroyed by progressEnded, so the next
 * backup starts with a new one that is not already cancelled.
 */
#include "admin/backup_screen.h"

#include "common/ui/form_helpers.h"

#include <QApplication>
#include <QProgressDialog>

QtBackupScreen::QtBackupScreen(QWidget *parent)
    : m_parent(parent)
{
}

QtBackupScreen::~QtBackupScreen() = default;

QString QtBackupScreen::chooseBackupFile(const QString &proposedName)
{
    return ChooseBackupFile(m_parent, QStringLiteral("系统备份"), proposedName);
}

bool QtBackupScreen::progress(const QString &step, int percent)
{
    if (!m_progress) {
        m_progress =
            std::make_unique<QProgressDialog>(step, QStringLiteral("取消"), 0, 100, m_parent);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        // Otherwise the dialog would reset and hide itself on reaching 100; it has to stay until
        // progressEnded.
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    m_progress->setLabelText(step);
    // The engine may not say how far it is: a busy bar then.
    m_progress->setRange(0, percent < 0 ? 0 : 100);
    if (percent >= 0)
        m_progress->setValue(percent);
    // Lets the dialog repaint and take a click on 取消 while the copy is running; the line below
    // reports that click.
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

void QtBackupScreen::progressEnded()
{
    m_progress.reset();
}
