#pragma once

#include "common/frame/open_by_number.h"

class CommandDispatch;
class QWidget;
class WindowRegistry;
struct Session;

// The frame of a document window: the DocumentFrame the window owns (made with the window, or
// a widget inside it, as its parent); null for a window that is no document.
DocumentFrame *DocumentFrameOf(QWidget *window);

// The document windows as the main window opens them, for OpenBillByNumber. A class is opened
// the way its menu command opens it (the command's modes and rights, one window per class),
// so a document window needs nothing beyond its registration and its command row; the edit
// state and the header are those of the open window's DocumentFrame, or of its OpenableWindow
// when it has no frame.
class MainDocumentWindows : public DocumentWindows {
public:
    MainDocumentWindows(Session &session, CommandDispatch &commands, const WindowRegistry &windows);

    EditState editState(const QString &windowClass) override;
    Dataset *raise(const QString &windowClass) override;
    // The receipts window's command (its right); the window reads its mode from
    // ReceiptWindowMode and takes the number through its setBillNoToOpen(QString) before it
    // is shown.
    void showReceipts(int mode, const QString &number) override;
    bool openNumber(const QString &windowClass, const QString &number) override;

private:
    QWidget *openWindow(const QString &windowClass) const;

    Session &m_session;
    CommandDispatch &m_commands;
    const WindowRegistry &m_windows;
};

// The class of the receipts and payments window.
inline const QString ReceiptsWindowClass = QStringLiteral("Tkfskfrm");
