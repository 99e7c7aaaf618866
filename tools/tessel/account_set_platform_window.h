#pragma once

#include "tools/tessel/account_set_platform.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;

// Tessel's one window over AccountSetPlatform: the account-set list with its name and code
// boxes and commands on the left, attach, backup and restore on the right.
class AccountSetPlatformWindow : public QDialog, private PlatformDialogs {
    Q_OBJECT
public:
    AccountSetPlatformWindow(const Installation &installation, Messages &messages,
                             PlatformEnvironment environment = PlatformEnvironment::system(),
                             QWidget *parent = nullptr);
    ~AccountSetPlatformWindow() override;
    // Reads the settings; false (the reason shown) when the platform cannot run.
    bool load();
    AccountSetPlatform &platform() { return m_platform; }

    QTableWidget *g3;
    QLineEdit *Edit1, *Edit2;
    QPushButton *B7, *XPButton1, *XPButton2, *XPButton3, *XPButton4, *XPButton5, *XPButton6,
        *XPButton7, *XPButton9;

private:
    QString chooseBackupFile(const QString &proposedName) override;
    QString chooseRestoreFile() override;
    bool progress(const QString &step, int percent) override;
    void progressEnded() override;

    // Runs a command, then shows the list as it is and moves the focus where the rules ask.
    void run(void (AccountSetPlatform::*command)());
    void showList();

    Installation m_installation;
    Messages &m_messages;
    AccountSetPlatform m_platform;
    QLabel *m_place, *l2;
    std::unique_ptr<QProgressDialog> m_progress;
};
