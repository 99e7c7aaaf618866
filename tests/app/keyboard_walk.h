#pragma once

#include "common/ui/keyboard_rules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <string>

// Walks of a window's focus chain by Tab or Shift+Tab, as a clerk without a mouse walks it.

// The buttons that check one another out with `button` (radio buttons, a row of tool buttons
// that shows one state): its exclusive group, or its auto-exclusive siblings; empty when it
// stands alone.
inline QList<QAbstractButton *> ExclusiveButtons(QAbstractButton *button)
{
    if (!button->isCheckable())
        return {};
    if (button->group())
        return button->group()->exclusive() ? button->group()->buttons()
                                            : QList<QAbstractButton *>{};
    QList<QAbstractButton *> group;
    if (button->autoExclusive()) {
        for (QAbstractButton *sibling :
             button->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            if (sibling->isCheckable() && sibling->autoExclusive() && !sibling->group())
                group << sibling;
        }
    }
    return group;
}

// The control a focused widget belongs to: the end of its focus proxies, and the spin box,
// combo box or item view around it (a cell editor is its grid's, a date box's line its box's).
// A group of exclusive buttons is one control: Tab stops once in it, the arrows move inside.
inline QWidget *KeyControl(QWidget *widget, const QWidget *window)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (const QList<QAbstractButton *> group = ExclusiveButtons(button); !group.isEmpty())
            return group.first();
    }
    QWidget *control = widget;
    for (QWidget *up = widget; up && up != window; up = up->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up) ||
            qobject_cast<QAbstractItemView *>(up))
            control = up;
    }
    return control;
}

// What Tab may reach in the window: every visible, enabled control that takes Tab.
inline QSet<QWidget *> TabStops(QWidget *window)
{
    QSet<QWidget *> stops;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->isEnabled() && widget->window() == window->window() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            stops.insert(KeyControl(widget, window));
    }
    return stops;
}

// A name for a control in a failure's text.
inline std::string ControlName(const QWidget *control)
{
    if (!control)
        return "nothing";
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(control->metaObject()->className()), control->objectName())
        .toStdString();
}

struct FocusWalk {
    QSet<QWidget *> reached;
    bool cameBack = false;
    QWidget *lastControl = nullptr; // where the walk ended
};

// Presses Tab (Shift+Tab backwards) on the focused widget until the keyboard is back at
// `start`, at most `presses` times, and notes every control of the window it reached.
inline FocusWalk WalkFocus(QWidget *window, QWidget *start, bool forward, int presses)
{
    FocusWalk walk;
    walk.lastControl = start;
    for (int press = 0; press < presses; ++press) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        if (forward)
            QTest::keyClick(focused, Qt::Key_Tab);
        else
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *control = KeyControl(QApplication::focusWidget(), window);
        walk.lastControl = control;
        if (!control || !window->isAncestorOf(control))
            break;
        walk.reached.insert(control);
        if (control == start) {
            walk.cameBack = walk.reached.size() > 1; // not when it never left
            break;
        }
    }
    return walk;
}

// Presses enough for one round: a stop each control, every cell of every grid, which an
// editable grid walks before Tab leaves it, and every part of a date box, which Tab walks too.
inline int RoundOfPresses(const QSet<QWidget *> &stops)
{
    int presses = stops.size() + 2;
    for (QWidget *stop : stops) {
        if (auto *view = qobject_cast<QAbstractItemView *>(stop); view && view->model())
            presses += view->model()->rowCount() * view->model()->columnCount();
        if (auto *moment = qobject_cast<QDateTimeEdit *>(stop))
            presses += moment->sectionCount();
    }
    return presses;
}

// Whether Escape typed in `focused` runs a shortcut of its window's own (the till's goes back
// to its barcode box) rather than closing the window.
inline bool EscapeHasAMeaningOfItsOwn(QWidget *focused)
{
    for (QWidget *up = focused; up; up = up->parentWidget()) {
        for (const QShortcut *shortcut :
             up->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly)) {
            if (shortcut->isEnabled() && shortcut->key() == QKeySequence(Qt::Key_Escape))
                return true;
        }
    }
    return false;
}

// Presses Tab until a button reading 退出… has the keyboard, at most `presses` times, then Space
// on it: how a window whose Escape means something else is left by keys, the desktop keeping
// keys such as Alt+Esc for itself. Whether such a button was reached.
inline bool PressQuitButtonByKeys(QWidget *window, int presses)
{
    for (int press = 0; press <= presses; ++press) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !window->isAncestorOf(focused))
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(focused);
            button && button->text().remove(u'&').startsWith(QStringLiteral("退出"))) {
            QTest::keyClick(button, Qt::Key_Space);
            return true;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return false;
}

// How many connections a signal has. The member is protected; a pointer to it taken through a
// derived class may be called on any object.
struct SignalPeek : QObject {
    static auto receiverCount() { return &SignalPeek::receivers; }
};

// Whether a list's signal, or a list of items' item signal, is listened to (beyond the one
// connection a list of items makes itself to raise its item signal).
inline bool Listened(const QAbstractItemView *view, const char *signal, const char *itemSignal)
{
    const bool ofItems = qobject_cast<const QTreeWidget *>(view) ||
                         qobject_cast<const QListWidget *>(view) ||
                         qobject_cast<const QTableWidget *>(view);
    return (view->*SignalPeek::receiverCount())(signal) > int(ofItems) ||
           (ofItems && (view->*SignalPeek::receiverCount())(itemSignal) > 0);
}

// Whether a double click on a row of the list takes something.
inline bool TakesADoubleClick(const QAbstractItemView *view)
{
    return Listened(view, SIGNAL(doubleClicked(QModelIndex)),
                    qobject_cast<const QListWidget *>(view)
                        ? SIGNAL(itemDoubleClicked(QListWidgetItem *))
                    : qobject_cast<const QTableWidget *>(view)
                        ? SIGNAL(itemDoubleClicked(QTableWidgetItem *))
                        : SIGNAL(itemDoubleClicked(QTreeWidgetItem *, int)));
}

// Whether Enter on the list takes its row: the shared pick keys, or its activation (which Enter
// raises) listened to.
inline bool TakesEnter(QAbstractItemView *view)
{
    return view->findChild<PickKeys *>(QString(), Qt::FindDirectChildrenOnly) ||
           Listened(view, SIGNAL(activated(QModelIndex)),
                    qobject_cast<const QListWidget *>(view)
                        ? SIGNAL(itemActivated(QListWidgetItem *))
                    : qobject_cast<const QTableWidget *>(view)
                        ? SIGNAL(itemActivated(QTableWidgetItem *))
                        : SIGNAL(itemActivated(QTreeWidgetItem *, int)));
}
