/*
 * Puts the message service's notices and yes/no questions on screen as Qt message boxes; both
 * kinds of question share one helper and differ only in the default button.
 */
#pragma once

#include "common/routines/messages.h"

class QWidget;

// Message boxes on screen.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }
    void Inform(const QString &text, const QString &caption) override;
    Answer Ask(const QString &text, const QString &caption) override;
    Answer AskNoFirst(const QString &text, const QString &caption) override;

private:
    Answer question(const QString &text, const QString &caption, bool noFirst);

    // May be null; the active window then owns the box.
    QWidget *m_parent;
};
