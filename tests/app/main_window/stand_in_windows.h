#pragma once

#include "common/frame/document_frame.h"

#include <QDialog>
#include <QWidget>

struct WindowContext;

// Stand-ins for windows of later subsystems, under their class names, so that the main
// window's tests can open, close and drive them.

// A register whose input is being entered refuses to close while `editing`.
class TCusfrm : public QWidget {
    Q_OBJECT
public:
    bool editing = false;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class TProVfrm : public QWidget {
    Q_OBJECT
};

// The employee window with its fixed-pay panel, toggled by b10Click.
class TEmpfrm : public QWidget {
    Q_OBJECT
public:
    bool fixedPayShown = false;
    Q_INVOKABLE void b10Click() { fixedPayShown = !fixedPayShown; }
};

// The purchase return window as every document window is made: it owns its DocumentFrame,
// here over the test document tables 进货退货主表 and 进货退货明细 (number column 单号).
class Tinprobackfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tinprobackfrm(const WindowContext &context);
    DocumentFrame &frame() { return *m_frame; }

private:
    DocumentDescriptor m_kind;
    DocumentHooks m_hooks;
    std::unique_ptr<DocumentFrame> m_frame; // a child of the window, gone before its kind
};

// The receipts and payments dialog: notes the mode and the number it was shown with, then
// closes.
class Tkfskfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tkfskfrm(Session &session);
    Q_INVOKABLE void setBillNoToOpen(const QString &number) { m_number = number; }
    static inline QStringList shown; // "<mode> <number>" per showing

protected:
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    QString m_number;
};
