#include "common/ui/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The widget a box belongs to: the given parent, unless the operator works in a window opened
// over the parent's window (a window of its own, a dialog, another box); then that window, which
// the box keeps in front and gives the keyboard back to when it closes.
QWidget *Owner(QWidget *parent)
{
    QWidget *active = QApplication::activeWindow();
    if (!parent)
        return active;
    if (active == parent->window())
        return parent;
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
    return question(text, caption, false);
}

Messages::Answer QtMessages::AskNoFirst(const QString &text, const QString &caption)
{
    return question(text, caption, true);
}

Messages::Answer QtMessages::question(const QString &text, const QString &caption, bool noFirst)
{
    return QMessageBox::question(Owner(m_parent), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 noFirst ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}
