/*
 * Lets a document window answer through its hooks for its edit state and its way of loading a
 * number.
 */
#include "common/frame/openable_window.h"

#include "common/routines/messages.h"

#include <QWidget>

OpenableWindow::OpenableWindow(QObject *window, Hooks hooks)
    : QObject(window)
    , m_hooks(std::move(hooks))
{
}

bool OpenableWindow::openNumber(const QString &number) const
{
    // Calling an empty std::function would throw, so a missing hook answers false.
    if (!m_hooks.openNumber)
        return false;
    m_hooks.openNumber(number);
    return true;
}

bool OpenableWindow::RefusesToClose(Messages &messages, const QString &business) const
{
    if (editState() == EditState::Browse)
        return false;
    messages.ShowInfo(QStringLiteral("业务正在进行,请先保存或取消-%1!").arg(business));
    return true;
}

OpenableWindow *OpenableWindowOf(QWidget *window)
{
    return window ? window->findChild<OpenableWindow *>() : nullptr;
}
