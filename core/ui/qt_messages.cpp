#include "core/ui/qt_messages.h"

#include <QMessageBox>

void QtMessages::Inform(const QString &text, const QString &caption)
{
    QMessageBox::information(m_parent, caption, text);
}

Messages::Answer QtMessages::Ask(const QString &text, const QString &caption)
{
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}
