#pragma once

#include <QApplication>

class Messages;

// The programs' application object. An exception that leaves a slot, an event handler or a
// timer would end the program with every open window and its unsaved work; here it ends the
// event instead, its text is shown through the message service and the windows stay. It keeps
// the keyboard rules every window shares (InstallKeyboardRules).
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    ~GuardedApplication() override;

    // Where the messages go; the application's own message boxes until a program sets one.
    void setMessages(Messages *messages);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void show(const QString &text);

    Messages *m_messages;
    Messages *m_ownMessages;
    bool m_showing = false;
};
