/*
 * Lets other code open a document window by class name and reach its state, header and number.
 * Opening goes through the command dispatcher, so modes and rights apply; the open window is then
 * looked up again by class. A DocumentFrame inside the window is asked first, an OpenableWindow
 * otherwise.
 */
#include "app/main_window/document_windows.h"

#include "app/main_window/command_dispatch.h"
#include "common/frame/openable_window.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"

#include <QMetaObject>
#include <QWidget>

DocumentFrame *DocumentFrameOf(QWidget *window)
{
    return window ? window->findChild<DocumentFrame *>() : nullptr;
}

MainDocumentWindows::MainDocumentWindows(Session &session, CommandDispatch &commands,
                                         const WindowRegistry &windows)
    : m_session(session)
    , m_commands(commands)
    , m_windows(windows)
{
}

QWidget *MainDocumentWindows::openWindow(const QString &windowClass) const
{
    // Null both for an unregistered class and for one with no window open.
    const QMetaObject *meta = m_windows.windowClass(windowClass);
    return meta ? OpenWindowOf(*meta) : nullptr;
}

EditState MainDocumentWindows::editState(const QString &windowClass)
{
    QWidget *window = openWindow(windowClass);
    if (const DocumentFrame *frame = DocumentFrameOf(window))
        return frame->editState();
    const OpenableWindow *openable = OpenableWindowOf(window);
    // Browse also stands for "no such window open".
    return openable ? openable->editState() : EditState::Browse;
}

Dataset *MainDocumentWindows::raise(const QString &windowClass)
{
    if (!m_commands.openWindowClass(windowClass))
        return nullptr;
    QWidget *window = openWindow(windowClass);
    if (DocumentFrame *frame = DocumentFrameOf(window))
        return &frame->header();
    const OpenableWindow *openable = OpenableWindowOf(window);
    return openable ? openable->header() : nullptr;
}

bool MainDocumentWindows::openNumber(const QString &windowClass, const QString &number)
{
    const OpenableWindow *openable = OpenableWindowOf(openWindow(windowClass));
    return openable && openable->openNumber(number);
}

// Both steps run in the callback because the receipts window is modal and already closed when
// openWindowClass returns. The slot is called by name, so the text must match it exactly.
void MainDocumentWindows::showReceipts(int mode, const QString &number)
{
    m_commands.openWindowClass(ReceiptsWindowClass, [this, mode, &number] {
        m_session.ReceiptWindowMode = mode;
        if (QWidget *window = openWindow(ReceiptsWindowClass))
            QMetaObject::invokeMethod(window, "setBillNoToOpen", Q_ARG(QString, number));
    });
}
