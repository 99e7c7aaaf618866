#include "core/ui/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The window a box belongs to: the one the operator works in (the active window) when it is the
// given parent's window or a window opened over it, such as a window of its own or another box.
// Closing the box then gives the keyboard back to that window, which stays in front.
QWidget *Owner(QWidget *parent)
{
    QWidget *active = QApplication::activeWindow();
    if (!parent)
        return active;
    for (QWidget *window = active; window; window = window->parentWidget())
        if (window == parent->window())
            return active;
    return parent;
}

} // namespace

void QtMessages::Inform(const QString &text, const QString &caption)
{
    QMessageBox::information(Owner(m_parent), caption, text);
}

Messages::Answer QtMessages::Ask(const QString &text, const QString &caption)
{
    return QMessageBox::question(Owner(m_parent), caption, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}
