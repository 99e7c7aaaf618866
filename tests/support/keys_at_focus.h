#pragma once

#include <QApplication>
#include <QTest>

// Keys as a clerk types them: into whatever control has the keyboard now.

inline void TypeAtFocus(const QString &keys)
{
    QTest::keyClicks(QApplication::focusWidget(), keys);
}

// The key, and what it started.
inline void PressAtFocus(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}

// The object name of the control that has the keyboard; empty when none has.
inline QString FocusName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}
