/*
 * Holds the dialog's widgets together with the keep choices and the rules object that acts on
 * them.
 */
#pragma once

#include "admin/backup_screen.h"
#include "admin/data_initialisation.h"
#include "common/routines/installation.h"

#include <QDialog>

class QCheckBox;
class QLabel;

// "系统数据初始化和局部删除数据": keep choices, initialise, reopen, back up.
class TZQtywfrm : public QDialog {
    Q_OBJECT
public:
    TZQtywfrm(Session &session, DataModule &dm, Messages &messages, Installation installation,
              QWidget *parent = nullptr);

private:
    void showKeep();
    void showState();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Installation m_installation;
    DataInitialisation m_logic;
    // Starts from the defaults of KeepChoices, so the dialog opens with everything kept.
    KeepChoices m_keep;
    QtBackupScreen m_backupScreen{this};
    QLabel *l1;
    QCheckBox *c1, *c2, *c3, *c5, *c4, *c6, *call;
};
