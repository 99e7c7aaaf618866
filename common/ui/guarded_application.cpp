#include "common/ui/guarded_application.h"

#include "common/ui/keyboard_rules.h"
#include "common/ui/qt_messages.h"
#include "core/data/dataset.h"

#include <QIcon>
#include <QThread>
#include <QtDebug>

#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_ownMessages(new QtMessages)
{
    m_messages = m_ownMessages;
    // Every window without an icon of its own, the work area's children too, shows this one
    // rather than the toolkit's.
    setWindowIcon(QIcon(QStringLiteral(":/ui/program_icon.png")));
    InstallKeyboardRules(*this);
    SetServerWaitObserver(this);
}

GuardedApplication::~GuardedApplication()
{
    SetServerWaitObserver(nullptr);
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

// A save runs many statements, each a wait of its own: the cursor is set at the first and put
// back once the program is back in its event loop, not between them.
void GuardedApplication::serverWaitStarted()
{
    if (QThread::currentThread() != thread())
        return;
    ++m_serverWaits;
    if (m_waitCursor)
        return;
    setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

void GuardedApplication::serverWaitEnded()
{
    if (QThread::currentThread() != thread() || --m_serverWaits > 0 || !m_waitCursor ||
        m_restoreQueued)
        return;
    m_restoreQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { restoreCursorAfterWait(); }, Qt::QueuedConnection);
}

void GuardedApplication::restoreCursorAfterWait()
{
    m_restoreQueued = false;
    if (m_serverWaits > 0 || !m_waitCursor)
        return;
    restoreOverrideCursor();
    m_waitCursor = false;
}
