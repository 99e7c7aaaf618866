#pragma once

#include "common/frame/document_frame.h"

#include <QObject>
#include <QString>

#include <functional>

class Dataset;
class Messages;
class QWidget;

// What a document window that is no DocumentFrame member tells the document windows: its edit
// state, and either its header dataset (OpenBillByNumber loads the number into it) or a
// routine that loads a number itself. The window makes one as its child; OpenableWindowOf
// finds it the way DocumentFrameOf finds a frame.
class OpenableWindow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<EditState()> editState;
        std::function<Dataset *()> header;               // may be empty
        std::function<void(const QString &)> openNumber; // may be empty
    };
    OpenableWindow(QObject *window, Hooks hooks);

    EditState editState() const { return m_hooks.editState(); }
    Dataset *header() const { return m_hooks.header ? m_hooks.header() : nullptr; }
    // True when the window took the number and loads it itself.
    bool openNumber(const QString &number) const;

    // The window's close question: while it composes, refused with "业务正在进行,请先保存或
    // 取消-<business>!"; true when refused.
    bool RefusesToClose(Messages &messages, const QString &business) const;

private:
    Hooks m_hooks;
};

OpenableWindow *OpenableWindowOf(QWidget *window);
