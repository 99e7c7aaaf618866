#pragma once

#include <QString>
#include <QStringList>

// Every message box goes through this interface: the Qt implementation shows a QMessageBox,
// tests answer from a script and read what was shown.
class Messages {
public:
    virtual ~Messages() = default;
    // Information box with the caption "操作提示".
    virtual void ShowInfo(const QString &text) = 0;
};

// Records what would have been shown.
class RecordedMessages : public Messages {
public:
    void ShowInfo(const QString &text) override { shown << text; }
    QStringList shown;
};
