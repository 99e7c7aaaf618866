/*
 * Opens, finds and queries document windows by the name of their class. The registry turns the
 * name into a meta-object, the command dispatch does the opening, and the window is then looked up
 * among the open ones. A name or window that is not found gives null, false or a default state.
 */
#include "core/ui/document_windows.h"

#include "core/app/session.h"
#include "core/ui/command_dispatch.h"
#include "core/ui/form_helpers.h"
#include "core/ui/window_registry.h"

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
    const QMetaObject *meta = m_windows.windowClass(windowClass);
    return meta ? OpenWindowOf(*meta) : nullptr;
}

// A window that implements OpenableWindow answers for itself before its frame is asked. With no
// window open both lookups give null and the state is Browse.
EditState MainDocumentWindows::editState(const QString &windowClass)
{
    QWidget *window = openWindow(windowClass);
    if (const auto *openable = dynamic_cast<const OpenableWindow *>(window))
        return openable->openableEditState();
    const DocumentFrame *frame = DocumentFrameOf(window);
    return frame ? frame->editState() : EditState::Browse;
}

// The result tells whether the class takes a number at all, not whether the window opened: it
// stays true when the dispatch refuses.
bool MainDocumentWindows::openNumber(const QString &windowClass, const QString &number)
{
    const QMetaObject *meta = m_windows.windowClass(windowClass);
    if (!meta || meta->indexOfClassInfo(OpenableWindowClassInfo) < 0)
        return false;
    if (m_commands.openWindowClass(windowClass)) {
        if (auto *openable = dynamic_cast<OpenableWindow *>(OpenWindowOf(*meta)))
            openable->openNumber(number);
    }
    return true;
}

Dataset *MainDocumentWindows::raise(const QString &windowClass)
{
    if (!m_commands.openWindowClass(windowClass))
        return nullptr;
    DocumentFrame *frame = DocumentFrameOf(openWindow(windowClass));
    return frame ? &frame->header() : nullptr;
}

void MainDocumentWindows::showReceipts(int mode, const QString &number)
{
    // The number is captured by reference, so the callback has to run before this method returns.
    m_commands.openWindowClass(ReceiptsWindowClass, [this, mode, &number] {
        m_session.ReceiptWindowMode = mode;
        if (QWidget *window = openWindow(ReceiptsWindowClass))
            QMetaObject::invokeMethod(window, "setBillNoToOpen", Q_ARG(QString, number));
    });
}
