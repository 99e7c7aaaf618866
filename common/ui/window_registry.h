#pragma once

#include "common/routines/installation.h"
#include "common/routines/program_settings.h"

#include <QHash>
#include <QString>

#include <functional>

class DataModule;
class DocumentWindows;
class MenuCommands;
class Messages;
class QWidget;
class Report;
struct QMetaObject;
struct Session;

// What a window is made from: the session, the shared routines, the message boxes, the shared
// report object (Report1), the main window's commands, so that a window can run a menu
// command itself (the sales window's settle stamp runs "收款业务"), and its document windows,
// so that a list can open the document of a number (OpenBillByNumber).
struct WindowContext {
    Session &session;
    DataModule &dm;
    Messages &messages;
    Report &report;
    MenuCommands &commands;
    DocumentWindows &documents;
    Installation installation;
    ProgramSettings program;
};

// The window classes the main window can open, by class name (TCusfrm). A subsystem registers
// each of its windows once, at start, with one line:
//     windows.add<TCusfrm>([](const WindowContext &c) { return new TCusfrm(c.session, c.dm); });
// A command whose window class is not registered is shown disabled. The factory makes the
// window without a parent; the main window places it (child window, dialog or own window) and
// makes it free itself when closed.
class WindowRegistry {
public:
    using Factory = std::function<QWidget *(const WindowContext &)>;

    template <class Window, class Make> void add(Make make)
    {
        addClass(Window::staticMetaObject,
                 [make](const WindowContext &context) -> QWidget * { return make(context); });
    }

    bool contains(const QString &windowClass) const { return m_classes.contains(windowClass); }
    // The class's meta object, for finding an open window of it; nullptr when not registered.
    const QMetaObject *windowClass(const QString &windowClass) const;
    // A new window of the class; nullptr when the class is not registered.
    QWidget *create(const QString &windowClass, const WindowContext &context) const;

private:
    struct Entry {
        const QMetaObject *meta;
        Factory make;
    };
    void addClass(const QMetaObject &meta, Factory make);

    QHash<QString, Entry> m_classes;
};
