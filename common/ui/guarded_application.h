#pragma once

#include "core/data/server_wait.h"

#include <QApplication>

class Messages;

// The programs' application object. An exception that leaves a slot, an event handler or a
// timer would end the program with every open window and its unsaved work; here it ends the
// event instead, its text is shown through the message service and the windows stay. Its
// windows carry the program's icon, and it keeps the keyboard rules every window shares
// (InstallKeyboardRules). While a call of its own thread waits on a database server, every
// window shows the wait cursor.
class GuardedApplication : public QApplication, private ServerWaitObserver {
public:
    GuardedApplication(int &argc, char **argv);
    ~GuardedApplication() override;

    // Where the messages go; the application's own message boxes until a program sets one.
    void setMessages(Messages *messages);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void show(const QString &text);
    void serverWaitStarted() override;
    void serverWaitEnded() override;
    void restoreCursorAfterWait();

    Messages *m_messages;
    Messages *m_ownMessages;
    bool m_showing = false;
    int m_serverWaits = 0;
    bool m_waitCursor = false;
    bool m_restoreQueued = false;
};
