#include "common/ui/guarded_application.h"

#include "common/ui/keyboard_rules.h"
#include "common/ui/qt_messages.h"
#include "core/data/dataset.h"

#include <QtDebug>

#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_ownMessages(new QtMessages)
{
    m_messages = m_ownMessages;
    InstallKeyboardRules(*this);
}

GuardedApplication::~GuardedApplication()
{
    delete m_ownMessages;
}

void GuardedApplication::setMessages(Messages *messages)
{
    m_messages = messages ? messages : m_ownMessages;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatasetAbort &) {
        // A refusing hook has told the operator already.
    } catch (const std::exception &error) {
        show(OperatorText(error));
    } catch (...) {
        show(QStringLiteral("操作没有完成：发生了意外的错误。"));
    }
    return true;
}

void GuardedApplication::show(const QString &text)
{
    // A failure in an event the message box itself brings (a paint, a timer) would otherwise
    // stack one box on another.
    if (m_showing) {
        qWarning().noquote() << text;
        return;
    }
    m_showing = true;
    try {
        m_messages->ShowInfo(text);
    } catch (...) {
        qWarning().noquote() << text;
    }
    m_showing = false;
}
